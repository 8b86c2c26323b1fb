#include "shell/DirectReports.h"

#include "foundation/SqlValue.h"
#include "reporting/Report.h"

namespace prg::shell {
namespace {

const QString kStockColumns = QStringLiteral(
    "select STOKNO, MALZEMEADI, KALANSTOKMIKTARI, SATISFIYATI1, SATISFIYATI2, SATISFIYATI3, ALISFIYATI1, ALISFIYATI2, "
    "ALISFIYATI3, BIRIM, MARKA, GRUPKODU, URETICI from STOK where SIRKETKODU = ? ");

} // namespace

const std::vector<DirectReportKind>& DirectReports::all()
{
    static const std::vector<DirectReportKind> kinds = {DirectReportKind::DebitCredit, DirectReportKind::NegativeStock,
                                                        DirectReportKind::PositiveStock, DirectReportKind::ChequesInPortfolio,
                                                        DirectReportKind::NotesInPortfolio};
    return kinds;
}

DirectReport DirectReports::of(DirectReportKind kind, const QString& companyCode)
{
    const QVariant company = sqlQuote(companyCode);
    // The two portfolio states are one condition inside the company's rows: the "or" never
    // reaches past the company condition.
    const QVariantList portfolio = {company, sqlQuote(QStringLiteral("PORTFÖY")), sqlQuote(QStringLiteral("İADE"))};
    switch (kind) {
    case DirectReportKind::DebitCredit:
        return {kind, QStringLiteral("Borc Alacak Raporu"), QStringLiteral("carihareket.frf"),
                QStringLiteral("select CARIUNVAN as ACIKLAMA, count(*) as ADET, sum(BORC) as TOPLAM_BORC, "
                               "sum(ALACAK) as TOPLAM_ALACAK, sum(BORC) - sum(ALACAK) as BAKIYE from CARI_HAREKET "
                               "where SIRKETKODU = ? group by CARIUNVAN"),
                {company}};
    case DirectReportKind::NegativeStock:
        return {kind, QStringLiteral("Eksi Stok Raporu"), QStringLiteral("stokenvanteri1.frf"),
                kStockColumns + QStringLiteral("and KALANSTOKMIKTARI < ? order by STOK.STOKNO"), {company, 0.0}};
    case DirectReportKind::PositiveStock:
        return {kind, QStringLiteral("Artı Stok Raporu"), QStringLiteral("stokenvanteri1.frf"),
                kStockColumns + QStringLiteral("and KALANSTOKMIKTARI > ? order by STOK.STOKNO"), {company, 0.0}};
    case DirectReportKind::ChequesInPortfolio:
        return {kind, QStringLiteral("Portföydeki Çekler Raporu"), QStringLiteral("cekrapor1.frf"),
                QStringLiteral("select ISLEMTARIHI, GIRISCARIUNVAN, BANKA, CEKNO, TARIHI, VADELITUTAR, BORCLUSU, ODEMEDURUMU, "
                               "ACIKLAMA from CEKLER where SIRKETKODU = ? and (ODEMEDURUMU = ? or ODEMEDURUMU = ?) "
                               "order by CEKLER.GIRISCARIUNVAN"),
                portfolio};
    case DirectReportKind::NotesInPortfolio:
        return {kind, QStringLiteral("Portföydeki Senetler Raporu"), QStringLiteral("senetrapor1.frf"),
                QStringLiteral("select * from SENETLER where SIRKETKODU = ? and (ODEMEDURUMU = ? or ODEMEDURUMU = ?) "
                               "order by SENETLER.GIRISCARIUNVAN"),
                portfolio};
    }
    return {};
}

reporting::ReportDocument DirectReports::layout(db::Database& db, const SignInContext& context, const QString& folder,
                                                DirectReportKind kind)
{
    const DirectReport r = of(kind, context.companyCode);
    reporting::Report report = reporting::Report::load(folder, r.templateName);
    report.values().append(QStringLiteral("SIRKETUNVANI"), context.companyTitle);
    // The rows are read while the report is laid out, in one read-only unit of work.
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    report.setData(reporting::queryDataSet(uow, r.sql, r.params));
    reporting::ReportDocument doc = report.layout();
    uow.commit();
    return doc;
}

} // namespace prg::shell
