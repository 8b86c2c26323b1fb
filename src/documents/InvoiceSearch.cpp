#include "documents/InvoiceSearch.h"

namespace prg::documents {

const QStringList& invoiceSearchEntries()
{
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

LookupQuery invoiceSearchQuery(const QString& company, const QString& entry, const QString& typed, bool contains)
{
    const QString table = QStringLiteral("FATURA");
    LookupQuery q{QStringLiteral("select * from FATURA where SIRKETKODU = ?"), {sqlQuote(company)}, QStringLiteral("KAYITNO")};
    if (typed.isEmpty())
        return q;
    q.searchColumn = searchColumnOf(table, invoiceSearchEntries(), entry);
    q.sql += searchCondition(table, q.searchColumn, typed, contains, LikePattern::Upper, q.params);
    return q;
}

} // namespace prg::documents
