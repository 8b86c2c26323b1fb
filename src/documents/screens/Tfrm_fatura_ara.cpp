/*
 * Builds two look-up dialogs, one over invoices and one over waybills, and registers both with the
 * screen opener. Each constructor offers the search entries for its table and presets the search
 * column from the request or the default. It then lays out the grid columns and hands
 * LookupDialog::configure a query builder bound to the session's company, which the dialog runs as
 * the user types. In both dialogs KAYITNO is the result column, so the caller gets the record key
 * and reads the other fields from the chosen row.
 */
#include "documents/screens/Tfrm_fatura_ara.h"

#include "documents/InvoiceSearch.h"
#include "documents/screens/Open.h"
#include "ui/ScreenOpener.h"

namespace prg::documents {

using ui::GridColumn;

Tfrm_fatura_ara::Tfrm_fatura_ara(Session& session, QWidget* parent, const QString& searchColumn)
    : LookupDialog(session, kCaption, parent)
{
    setObjectName(QStringLiteral("Tfrm_fatura_ara"));
    resize(1000, 560);
    offerSearchColumns(QStringLiteral("Aranacak Alan"), invoiceSearchEntries());
    offerContains();
    {
        // The blocker keeps the column box's change handlers from running while the preset entry
        // is applied during construction.
        const QSignalBlocker block(columnBox());
        // A blank or whitespace-only request falls back to the default column; for example, "  "
        // trims to empty and selects kInvoiceSearchDefaultColumn.
        setSearchEntry(searchColumn.trimmed().isEmpty() ? kInvoiceSearchDefaultColumn : searchColumn);
    }
    Setup s;
    // KAYITNO is what the dialog hands back. It is also shown as a column with mask "0", so the
    // key appears without decimals.
    s.resultColumn = QStringLiteral("KAYITNO");
    s.columns = {GridColumn::text(QStringLiteral("FATURATURU"), QStringLiteral("F. Türü")),
                 GridColumn::text(QStringLiteral("FATURANO"), QStringLiteral("Fatura no")),
                 GridColumn::date(QStringLiteral("FATURATARIHI"), QStringLiteral("Fatura tarihi")),
                 GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Cari kod")),
                 GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Cari unvan")),
                 GridColumn::number(QStringLiteral("GENELTOPLAM"), QStringLiteral("Fatura Toplamı")),
                 GridColumn::text(QStringLiteral("IRSALIYEO"), QStringLiteral("Irsaliye no")),
                 GridColumn::date(QStringLiteral("IRSALIYETARIHI"), QStringLiteral("Irsaliye tarihi")),
                 GridColumn::text(QStringLiteral("ACIKKAPALI"), QStringLiteral("Acik kapali")),
                 GridColumn::text(QStringLiteral("CARIADRES"), QStringLiteral("Cari adres")),
                 GridColumn::text(QStringLiteral("FATURADURUMU"), QStringLiteral("Fatura durumu")),
                 GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("ACIKLAMA")),
                 GridColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("KDVORANI"), QStringLiteral("0.##")),
                 GridColumn::number(QStringLiteral("KAYITNO"), QStringLiteral("Kayıt No"), QStringLiteral("0")),
                 GridColumn::text(QStringLiteral("ODEMESEKLI"), QStringLiteral("ODEMESEKLI")),
                 GridColumn::text(QStringLiteral("SATISTEMSILCISI"), QStringLiteral("SATISTEMSILCISI")),
                 GridColumn::text(QStringLiteral("FOZELGRUBU"), QStringLiteral("FOZELGRUBU"))};
    // The company code is captured by value when the dialog is built, so every search while it is
    // open stays within that company. The lambda receives the chosen entry, the typed text and
    // whether "contains" is ticked.
    s.listFor = [company = session.companyCode()](const QString& entry, const QString& typed, bool contains) {
        return invoiceSearchQuery(company, entry, typed, contains);
    };
    configure(std::move(s));
}

// Built the same way as the invoice dialog. Only the search entries, the default column, the grid
// columns and the query builder differ.
Tfrm_irsaliye_ara::Tfrm_irsaliye_ara(Session& session, QWidget* parent, const QString& searchColumn)
    : LookupDialog(session, kCaption, parent)
{
    setObjectName(QStringLiteral("Tfrm_irsaliye_ara"));
    resize(1000, 560);
    offerSearchColumns(QStringLiteral("Aranacak Alan"), waybillSearchEntries());
    offerContains();
    {
        const QSignalBlocker block(columnBox());
        setSearchEntry(searchColumn.trimmed().isEmpty() ? kWaybillSearchDefaultColumn : searchColumn);
    }
    Setup s;
    s.resultColumn = QStringLiteral("KAYITNO");
    s.columns = {GridColumn::text(QStringLiteral("IRSALIYETURU"), QStringLiteral("İ. Türü")),
                 GridColumn::text(QStringLiteral("IRSALIYEO"), QStringLiteral("Irsaliye no")),
                 GridColumn::date(QStringLiteral("IRSALIYETARIHI"), QStringLiteral("Irsaliye tarihi")),
                 GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Cari kod")),
                 GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Cari unvan")),
                 GridColumn::text(QStringLiteral("FATURANO"), QStringLiteral("Fatura no")),
                 GridColumn::date(QStringLiteral("FATURATARIHI"), QStringLiteral("F. tarihi")),
                 GridColumn::text(QStringLiteral("CARIADRES"), QStringLiteral("Cari adres")),
                 GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("ACIKLAMA")),
                 GridColumn::text(QStringLiteral("SIRKETKODU"), QStringLiteral("SIRKETKODU")),
                 GridColumn::number(QStringLiteral("GENELTOPLAM"), QStringLiteral("GENELTOPLAM"))};
    s.listFor = [company = session.companyCode()](const QString& entry, const QString& typed, bool contains) {
        return waybillSearchQuery(company, entry, typed, contains);
    };
    configure(std::move(s));
}

// Each registration maps a request type to a factory. The request's field becomes the preset
// search column, so an empty field gives the default column.
void registerDocumentLookups()
{
    ui::ScreenOpener::instance().add<SearchInvoices>([](Session& session, QWidget* parent, const SearchInvoices& request) {
        return std::make_unique<Tfrm_fatura_ara>(session, parent, request.field);
    });
    ui::ScreenOpener::instance().add<SearchWaybills>([](Session& session, QWidget* parent, const SearchWaybills& request) {
        return std::make_unique<Tfrm_irsaliye_ara>(session, parent, request.field);
    });
}

} // namespace prg::documents
