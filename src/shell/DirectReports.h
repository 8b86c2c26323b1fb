#pragma once

#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"
#include "reporting/ReportDocument.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace prg::shell {

// The five reports the main menu runs directly ("Raporlar" -> "Çok Kullanılan Raporlar"):
// a fixed query of the signed-in company bound to a fixed template.
enum class DirectReportKind {
    DebitCredit,        // "Borc Alacak Raporu": account movements summed per account title
    NegativeStock,      // "Eksi Stok Raporu": items whose remaining stock is below zero
    PositiveStock,      // "Artı Stok Raporu": items whose remaining stock is above zero
    ChequesInPortfolio, // "Portföydeki Çekler Raporu": cheques "PORTFÖY" or "İADE"
    NotesInPortfolio    // "Portföydeki Senetler Raporu": promissory notes "PORTFÖY" or "İADE"
};

struct DirectReport {
    DirectReportKind kind;
    QString caption;      // the menu item
    QString templateName; // "carihareket.frf", ...
    QString sql;          // with its company condition and ordering
    QVariantList params;
};

class DirectReports {
public:
    static const std::vector<DirectReportKind>& all();
    static DirectReport of(DirectReportKind kind, const QString& companyCode);

    // Fills the report's template (read from `folder`) with its rows, read on `db` (the main
    // menu's own connection), and the company's title, and lays it out for the preview.
    // Throws reporting::ReportError for a template that cannot be read or does not fit the
    // rows, db::DbError for a database error.
    static reporting::ReportDocument layout(db::Database& db, const SignInContext& context, const QString& folder,
                                            DirectReportKind kind);
};

} // namespace prg::shell
