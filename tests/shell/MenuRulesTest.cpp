// The main menu's rules without its window: the sales-target figures over a two-year book
// around New Year, and the queries of the direct reports.
#include "shell/DirectReports.h"
#include "shell/SalesTarget.h"

#include "support/TestDatabase.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::test;
using namespace prg::shell;
using namespace Qt::StringLiterals;

namespace {

class SalesTargetTest : public ScreenTest {
protected:
    void addInvoice(const QDateTime& when, double total, const QString& type = u"SATIŞ FATURASI"_s,
                    const QString& state = u"ESKİ FATURA"_s, const QString& company = kCompany)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, FATURATURU, FATURADURUMU, FATURATARIHI, GENELTOPLAM) "
                    "values (?, ?, ?, ?, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCFATURA"_s), company, type, state, when, total});
        uow.commit();
    }

    static QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
};

} // namespace

TEST_F(SalesTargetTest, FiguresCountOnlyTheirOwnYearMonthWeekAndDay)
{
    addInvoice(at(2026, 1, 2), 1000);            // a year earlier, same month and day
    addInvoice(at(2026, 12, 28), 1234.5);        // Monday of ISO week 53 of 2026
    addInvoice(at(2027, 1, 1, 10, 30), 200);     // New Year's Day, with a time
    addInvoice(at(2027, 1, 2, 15, 0), 50);       // "today", late in the day
    addInvoice(at(2027, 1, 4), 7);               // Monday of ISO week 1 of 2027
    addInvoice(at(2027, 1, 2), 5000, u"SATIŞ FATURASI"_s, u"YENİ FATURA"_s); // not saved yet
    addInvoice(at(2027, 1, 2), 3000, u"ALIŞ FATURASI"_s);                   // a purchase
    addInvoice(at(2027, 1, 2), 9000, u"SATIŞ FATURASI"_s, u"ESKİ FATURA"_s, kOtherCompany);

    struct Case {
        QDate today;
        QString year, day, month, week;
    };
    const Case cases[] = {
        // Saturday 2 January 2027 lies in ISO week 53 of 2026: the week began in December.
        {QDate(2027, 1, 2), u"257,00"_s, u"50,00"_s, u"257,00"_s, u"1.484,50"_s},
        // Thursday 31 December 2026, the same ISO week seen from the old year.
        {QDate(2026, 12, 31), u"2.234,50"_s, u"0"_s, u"1.234,50"_s, u"1.484,50"_s},
        // Monday 4 January 2027: ISO week 1 of 2027.
        {QDate(2027, 1, 4), u"257,00"_s, u"7,00"_s, u"257,00"_s, u"7,00"_s},
        // A day without any sales at all: every figure "0".
        {QDate(2025, 6, 15), u"0"_s, u"0"_s, u"0"_s, u"0"_s},
    };
    for (const Case& c : cases) {
        const std::optional<SalesFigures> f = SalesTarget::compute(db(), session().context(), c.today);
        ASSERT_TRUE(f.has_value());
        const std::string day = c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(f->year, c.year) << day;
        EXPECT_EQ(f->today, c.day) << day;
        EXPECT_EQ(f->month, c.month) << day;
        EXPECT_EQ(f->week, c.week) << day;
    }
}

TEST_F(SalesTargetTest, WeekRangeIsTheIsoWeekOfTheDay)
{
    for (QDate d(2020, 12, 20); d <= QDate(2027, 1, 10); d = d.addDays(1)) {
        const DateRange w = SalesTarget::isoWeekOf(d);
        int wYear = 0;
        int dYear = 0;
        ASSERT_EQ(w.from.weekNumber(&wYear), d.weekNumber(&dYear)) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(wYear, dYear);
        ASSERT_EQ(w.from.dayOfWeek(), 1);
        ASSERT_EQ(w.from.daysTo(w.to), 7);
        ASSERT_TRUE(w.from <= d && d < w.to);
    }
}

TEST_F(SalesTargetTest, WithoutTheInvoiceReportRightNothingIsComputed)
{
    for (const QVariant& right : {QVariant(u"H"_s), QVariant()}) {
        db::UnitOfWork uow(db());
        uow.execute(u"update KULLANICILAR set FORMGIRISI = ? where MODULADI = 'fatura rapor'"_s, {right});
        uow.commit();
        EXPECT_FALSE(SalesTarget::compute(db(), session().context(), QDate(2027, 1, 2)).has_value());
    }
}

namespace {

class DirectReportsTest : public DatabaseTest {
protected:
    std::vector<db::Row> rows(DirectReportKind kind)
    {
        const DirectReport r = DirectReports::of(kind, kCompany);
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        return uow.query(r.sql, r.params);
    }

    void addPortfolioRow(const QString& table, const QString& company, const QString& state, const QString& drawer)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into %1 (KAYITNO, SIRKETKODU, ODEMEDURUMU, GIRISCARIUNVAN) values (?, ?, ?, ?)"_s.arg(table),
                    {uow.nextKey(u"AUTOINC"_s + table), company, state, drawer});
        uow.commit();
    }
};

} // namespace

TEST_F(DirectReportsTest, PortfolioReportsListOnlyPortfolioAndReturnedRowsOfTheCompany)
{
    for (const auto& [table, kind] : {std::pair{u"CEKLER"_s, DirectReportKind::ChequesInPortfolio},
                                      std::pair{u"SENETLER"_s, DirectReportKind::NotesInPortfolio}}) {
        addPortfolioRow(table, kCompany, u"PORTFÖY"_s, u"B MÜŞTERİ"_s);
        addPortfolioRow(table, kCompany, u"İADE"_s, u"A MÜŞTERİ"_s);
        addPortfolioRow(table, kCompany, u"TAHSİL"_s, u"C MÜŞTERİ"_s);
        // A returned row of the other company: with "or" outside the company condition it would show.
        addPortfolioRow(table, kOtherCompany, u"İADE"_s, u"D DİĞER"_s);
        addPortfolioRow(table, kOtherCompany, u"PORTFÖY"_s, u"E DİĞER"_s);

        const std::vector<db::Row> listed = rows(kind);
        QStringList drawers;
        for (const db::Row& r : listed)
            drawers << r.text(u"GIRISCARIUNVAN") + u'/' + r.text(u"ODEMEDURUMU");
        EXPECT_EQ(drawers, (QStringList{u"A MÜŞTERİ/İADE"_s, u"B MÜŞTERİ/PORTFÖY"_s})) << table.toStdString();
    }
    // Laid out with their templates: the rows of the company's portfolio, and no other.
    SignInContext context;
    context.companyCode = kCompany;
    context.companyTitle = u"ÖRNEK TİCARET"_s;
    for (const DirectReportKind kind : {DirectReportKind::ChequesInPortfolio, DirectReportKind::NotesInPortfolio}) {
        const QString text = DirectReports::layout(db(), context, QStringLiteral(PRG_BIN_DIR), kind).layoutText();
        EXPECT_TRUE(text.contains(u"A MÜŞTERİ"_s) && text.contains(u"B MÜŞTERİ"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"C MÜŞTERİ"_s) || text.contains(u"DİĞER"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"ÖRNEK TİCARET"_s));
    }
}

TEST_F(DirectReportsTest, StockAndDebitCreditReports)
{
    {
        db::UnitOfWork uow(db());
        const auto item = [&](const QString& company, const QString& code, double remaining) {
            uow.execute(u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, KALANSTOKMIKTARI) values (?, ?, ?, 'X', ?)"_s,
                        {uow.nextKey(u"AUTOINCSTOK"_s), company, code, remaining});
        };
        item(kCompany, u"S2"_s, -3);
        item(kCompany, u"S1"_s, 5);
        item(kCompany, u"S3"_s, 0);
        item(kCompany, u"S0"_s, -1);
        item(kOtherCompany, u"S9"_s, -7);
        const auto move = [&](const QString& company, const QString& title, double debit, double credit) {
            uow.execute(u"insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIUNVAN, BORC, ALACAK) values (?, ?, ?, ?, ?)"_s,
                        {uow.nextKey(u"AUTOINCCARIHAREKET"_s), company, title, debit, credit});
        };
        move(kCompany, u"ALİ"_s, 100, 0);
        move(kCompany, u"ALİ"_s, 0, 30);
        move(kOtherCompany, u"ALİ"_s, 500, 0);
        uow.commit();
    }
    const auto codes = [&](DirectReportKind kind) {
        QStringList out;
        for (const db::Row& r : rows(kind))
            out << r.text(u"STOKNO");
        return out;
    };
    EXPECT_EQ(codes(DirectReportKind::NegativeStock), (QStringList{u"S0"_s, u"S2"_s}));
    EXPECT_EQ(codes(DirectReportKind::PositiveStock), QStringList{u"S1"_s});

    const std::vector<db::Row> balance = rows(DirectReportKind::DebitCredit);
    ASSERT_EQ(balance.size(), 1u);
    EXPECT_EQ(balance[0].text(u"ACIKLAMA"), u"ALİ"_s);
    EXPECT_EQ(balance[0].integer(u"ADET"), 2);
    EXPECT_DOUBLE_EQ(balance[0].number(u"BAKIYE"), 70.0);

    // Every one of them fits its template.
    SignInContext context;
    context.companyCode = kCompany;
    for (const DirectReportKind kind : DirectReports::all())
        EXPECT_GE(DirectReports::layout(db(), context, QStringLiteral(PRG_BIN_DIR), kind).pageCount(), 1)
            << DirectReports::of(kind, kCompany).caption.toStdString();
}
