/*
 * Builds the lookup statements of the invoice and waybill search screens, each with the list of
 * entries its screen offers. Each query function always starts from the company's rows ordered by
 * KAYITNO. When text is typed, it asks searchColumnOf for the column of the chosen entry. It then
 * appends searchCondition's clause, whose values are added to the same params list, and may switch
 * the ordering to that column. Because the entry lists are function statics, each is built once
 * and handed out by reference.
 */
#include "documents/InvoiceSearch.h"

namespace prg::documents {

const QStringList& invoiceSearchEntries()
{
    // Search entries as offered on the invoice screen, in their on-screen order; searchColumnOf
    // reads them to turn the chosen entry into a column.
    static const QStringList entries{
        QStringLiteral("Faturano"),         QStringLiteral("Faturatarihi"),  QStringLiteral("Carikod"),
        QStringLiteral("Cariunvan"),        QStringLiteral("Cariadres"),     QStringLiteral("Kayitno"),
        QStringLiteral("Faturaturu"),       QStringLiteral("Irsaliyeo"),     QStringLiteral("Irsaliyetarihi"),
        QStringLiteral("Aciklama"),         QStringLiteral("Ozelkod"),       QStringLiteral("Iskontoorani"),
        QStringLiteral("Iskontotutari"),    QStringLiteral("Kdvorani"),      QStringLiteral("Kdvtutari"),
        QStringLiteral("Malzemetutari"),    QStringLiteral("Geneltoplam"),   QStringLiteral("Acikkapali"),
        QStringLiteral("faturadurumu"),     QStringLiteral("Degistirmetarihi"), QStringLiteral("Vdairesi"),
        QStringLiteral("Vno"),              QStringLiteral("Odemesekli"),    QStringLiteral("Fozelgrubu"),
        QStringLiteral("Satistemsilcisi")};
    return entries;
}

namespace {

// The columns an index leads with: a search from the start of one of them reads the list in
// that column's order, so that the index finds the first page among 200,000 invoices at once.
// Any other search keeps the key order (the key's index is walked and each invoice tested).
bool isIndexed(const QString& column)
{
    static const QStringList indexed{QStringLiteral("FATURANO"), QStringLiteral("CARIKOD"), QStringLiteral("CARIUNVAN"),
                                     QStringLiteral("FATURATARIHI"), QStringLiteral("KAYITNO")};
    return indexed.contains(column);
}

} // namespace

LookupQuery invoiceSearchQuery(const QString& company, const QString& entry, const QString& typed, bool contains)
{
    const QString table = QStringLiteral("FATURA");
    LookupQuery q;
    // The company is the first bound value; searchCondition appends its own values after it, so
    // they follow the order of the placeholders.
    q.sql = QStringLiteral("select * from FATURA where SIRKETKODU = ?");
    q.params = {sqlQuote(company)};
    q.orderBy = QStringLiteral("KAYITNO");
    // With nothing typed there is no condition and no search column, and the list stays in key
    // order.
    if (typed.isEmpty())
        return q;
    q.searchColumn = searchColumnOf(table, invoiceSearchEntries(), entry);
    q.sql += searchCondition(table, q.searchColumn, typed, contains, LikePattern::Upper, q.params);
    // Only a prefix search on an indexed column changes the order: a `contains` search, or a
    // search on a column such as Aciklama, stays ordered by KAYITNO.
    if (!contains && isIndexed(q.searchColumn))
        q.orderBy = q.searchColumn;
    return q;
}

const QStringList& waybillSearchEntries()
{
    // Search entries as offered on the waybill screen; they differ from the invoice list (for
    // example they have irsaliyeturu and no Odemesekli).
    static const QStringList entries{
        QStringLiteral("irsaliyeo"),     QStringLiteral("irsaliyetarihi"), QStringLiteral("carikod"),
        QStringLiteral("cariunvan"),     QStringLiteral("irsaliyeturu"),   QStringLiteral("Aciklama"),
        QStringLiteral("Ozelkod"),       QStringLiteral("faturano"),       QStringLiteral("faturatarihi"),
        QStringLiteral("Iskontoorani"),  QStringLiteral("Iskontotutari"),  QStringLiteral("Kdvorani"),
        QStringLiteral("Kdvtutari"),     QStringLiteral("Malzemetutari"),  QStringLiteral("Geneltoplam"),
        QStringLiteral("Acikkapali"),    QStringLiteral("irsaliyedurumu"), QStringLiteral("Degistirmetarihi"),
        QStringLiteral("Vdairesi"),      QStringLiteral("Vno")};
    return entries;
}

LookupQuery waybillSearchQuery(const QString& company, const QString& entry, const QString& typed, bool contains)
{
    const QString table = QStringLiteral("IRSALIYE");
    LookupQuery q;
    q.sql = QStringLiteral("select * from IRSALIYE where SIRKETKODU = ?");
    q.params = {sqlQuote(company)};
    q.orderBy = QStringLiteral("KAYITNO");
    if (typed.isEmpty())
        return q;
    q.searchColumn = searchColumnOf(table, waybillSearchEntries(), entry);
    q.sql += searchCondition(table, q.searchColumn, typed, contains, LikePattern::Upper, q.params);
    // Unlike the invoice search, any typed text orders the waybills by the search column, whether
    // the column is indexed or not and whether `contains` is set.
    q.orderBy = q.searchColumn;
    return q;
}

} // namespace prg::documents
