#pragma once

#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace prg::shell {

// The main menu's sales-target panel ("Hedef Durumu"): the sums of the company's saved sales
// invoices (FATURATURU "SATIŞ FATURASI", FATURADURUMU "ESKİ FATURA") this year, today, this
// month and this week, each shown with "#,###.00" ("0" for an empty sum).
//
// Every figure is a date range on FATURATARIHI (start inclusive, end exclusive), so that a
// time part never drops an invoice and the (company, date) index serves the query:
//   year  1 January to 1 January of the next year;
//   today today to tomorrow;
//   month the first of this month to the first of the next;
//   week  Monday to the next Monday of today's ISO-8601 week, which in the first days of
//         January may begin in December (week 53 or 1 of the ISO week-year).
struct SalesFigures {
    QString year;  // "Yıllık Satış :"
    QString today; // "Bugünkü Satış :"
    QString month; // "Bu Ayki Satış :"
    QString week;  // "Bu Haftaki Satış :"
};

struct DateRange {
    QDate from; // inclusive
    QDate to;   // exclusive
};

class SalesTarget {
public:
    static DateRange yearOf(const QDate& day);
    static DateRange monthOf(const QDate& day);
    static DateRange isoWeekOf(const QDate& day);
    static DateRange dayOf(const QDate& day);

    // The four figures as of `today`; nothing when the user has no "fatura rapor" entry right
    // (an empty right counts as refused), and then the panel keeps what it shows.
    static std::optional<SalesFigures> compute(db::Database& db, const SignInContext& context, const QDate& today);
};

} // namespace prg::shell
