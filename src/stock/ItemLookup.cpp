#include "stock/ItemLookup.h"

#include "ledger/Links.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/SearchCondition.h"
#include "foundation/SqlValue.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "stock/StockCard.h"
#include "stock/StockTotals.h"

namespace prg::stock {

namespace {

const QString kItems = QStringLiteral("STOK");
const QString kMovements = QStringLiteral("STOKHAREKETI");

LookupQuery searchQuery(const QString& table, const QStringList& entries, const QString& company, const QString& entry,
                        const QString& typed, bool contains, bool upper)
{
    LookupQuery q;
    q.params << sqlQuote(company);
    q.sql = QStringLiteral("select * from %1 where SIRKETKODU = ?").arg(table);
    if (typed.isEmpty())
        return q;
    const QString column = searchColumnOf(table, entries, entry);
    q.sql += searchCondition(table, column, typed, contains, upper ? LikePattern::Upper : LikePattern::AsTyped, q.params);
    q.orderBy = column;
    q.searchColumn = column;
    return q;
}

} // namespace

const QStringList& itemSearchEntries()
{
    static const QStringList entries{
        QStringLiteral("Stokno"),       QStringLiteral("Malzemeadi"),         QStringLiteral("Barkodkodu"),
        QStringLiteral("Birim"),        QStringLiteral("Marka"),              QStringLiteral("Grupkodu"),
        QStringLiteral("Uretici"),      QStringLiteral("Parabirimi"),         QStringLiteral("Kdv"),
        QStringLiteral("Ikincibirim"),  QStringLiteral("Birimcarpani"),       QStringLiteral("Kodno"),
        QStringLiteral("Ambalajsekli"), QStringLiteral("Depolamayeri"),       QStringLiteral("Ozelkod1"),
        QStringLiteral("Ozelkod2"),     QStringLiteral("Toplamgirismiktari"), QStringLiteral("Toplamcikismiktari"),
        QStringLiteral("Kalanstokmiktari"), QStringLiteral("Satisfiyati1"),   QStringLiteral("Satisfiyati2"),
        QStringLiteral("Satisfiyati3"), QStringLiteral("Alisfiyati1"),        QStringLiteral("Alisfiyati2"),
        QStringLiteral("Alisfiyati3"),  QStringLiteral("Aciklama"),           QStringLiteral("Guncellemetarihi")};
    return entries;
}

const QStringList& movementSearchEntries()
{
    static const QStringList entries{
        QStringLiteral("Stokno"),          QStringLiteral("Malzemeadi"),      QStringLiteral("Marka"),
        QStringLiteral("Grupkodu"),        QStringLiteral("Uretici"),         QStringLiteral("Ozelalan"),
        QStringLiteral("Carikodu"),        QStringLiteral("Firmaadi"),        QStringLiteral("Evrakno"),
        QStringLiteral("Islemtarihi"),     QStringLiteral("Islemturu"),       QStringLiteral("Islemcinsi"),
        QStringLiteral("Miktar"),          QStringLiteral("GirisBirimfiyat"), QStringLiteral("CikisBirimfiyat"),
        QStringLiteral("Giristutar"),      QStringLiteral("Cikistutar"),      QStringLiteral("Girismiktar"),
        QStringLiteral("Cikismiktar"),     QStringLiteral("Birim"),           QStringLiteral("Iskontoorani"),
        QStringLiteral("Iskontotutari"),   QStringLiteral("Kdvorani"),        QStringLiteral("Kdvtutari"),
        QStringLiteral("Tutar"),           QStringLiteral("Dovizkuru"),       QStringLiteral("İkincibirim"),
        QStringLiteral("Birimcarpani"),    QStringLiteral("Miktar2"),         QStringLiteral("Kayitno")};
    return entries;
}

LookupQuery itemListQuery(const QString& company)
{
    return LookupQuery{QStringLiteral("select * from STOK where SIRKETKODU = ?"), {sqlQuote(company)}, {}};
}

LookupQuery itemSearchQuery(const QString& company, const QString& entry, const QString& typed, bool contains)
{
    return searchQuery(kItems, itemSearchEntries(), company, entry, typed, contains, true);
}

LookupQuery movementListQuery(const QString& company)
{
    return LookupQuery{QStringLiteral("select * from STOKHAREKETI where SIRKETKODU = ?"), {sqlQuote(company)}, {}};
}

LookupQuery movementSearchQuery(const QString& company, const QString& entry, const QString& typed, bool contains)
{
    return searchQuery(kMovements, movementSearchEntries(), company, entry, typed, contains, false);
}

LookupQuery itemMovementsQuery(const QString& company, const QString& itemCode)
{
    return LookupQuery{QStringLiteral("select * from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ?"),
                       {sqlQuote(company), sqlQuote(itemCode)},
                       QStringLiteral("ISLEMTARIHI, KAYIT_NO")};
}

RemainingHighlight remainingHighlight(const QVariant& remaining, const QVariant& minimum)
{
    const double rest = db::variantNumber(remaining);
    const double min = db::variantNumber(minimum);
    const bool hasMinimum = min != 0; // empty and 0 both mean "no minimum"
    RemainingHighlight h = RemainingHighlight::Plain;
    if (rest < 0)
        h = RemainingHighlight::Red;
    if (hasMinimum && min > 0 && min > rest)
        h = RemainingHighlight::Olive;
    if (!hasMinimum && rest > 0)
        h = RemainingHighlight::Blue;
    if (!hasMinimum && rest == 0)
        h = RemainingHighlight::DarkGrey;
    return h;
}

QColor highlightColour(RemainingHighlight h)
{
    switch (h) {
    case RemainingHighlight::Red:
        return QColor(0xf0, 0x80, 0x80);
    case RemainingHighlight::Olive:
        return QColor(0xbd, 0xb7, 0x6b);
    case RemainingHighlight::Blue:
        return QColor(0x87, 0xce, 0xfa);
    case RemainingHighlight::DarkGrey:
        return QColor(0xa9, 0xa9, 0xa9);
    case RemainingHighlight::Plain:
        break;
    }
    return {};
}

RowValues lineFromItem(const db::Row& item, ItemDialog dialog)
{
    RowValues line;
    line.set(QStringLiteral("STOKKODU"), item.value(u"STOKNO"));
    line.set(QStringLiteral("MIKTAR"), 1.0);
    for (const char* c : {"BIRIM", "MARKA", "IKINCIBIRIM", "GRUPKODU", "URETICI", "PARABIRIMI"})
        line.set(QString::fromLatin1(c), item.value(QString::fromLatin1(c)));
    line.set(QStringLiteral("STOKADI"), item.value(u"MALZEMEADI"));
    line.set(QStringLiteral("KDVORANI"), item.value(u"KDV"));
    line.set(QStringLiteral("TUTAR"), item.value(u"SATISFIYATI1"));
    line.set(QStringLiteral("BIRIMCARPANI"), item.value(u"BIRIMCARPANI"));
    if (dialog == ItemDialog::ByName) {
        line.set(QStringLiteral("ALISBIRIMFIYATI"), item.value(u"ALISFIYATI1"));
        line.set(QStringLiteral("ISKONTOORANI"), item.value(u"SATISISKONTOORANI"));
        line.set(QStringLiteral("ALISISKONTOOARANI"), item.value(u"ALISISKONTOORANI"));
        line.set(QStringLiteral("KARORANI"), item.value(u"SATISKARORANI"));
    }
    return line;
}

int transferItems(DocumentLineSink* sink, const std::vector<db::Row>& items, ItemDialog dialog)
{
    if (!sink || sink->kind() == DocumentLineSink::Kind::QuickSale)
        return 0;
    int n = 0;
    for (const db::Row& item : items) {
        sink->appendLine(lineFromItem(item, dialog));
        ++n;
    }
    return n;
}

LookupQuery detailedSearchQuery(const QString& company, const QString& word)
{
    return LookupQuery{QStringLiteral("select * from STOK where SIRKETKODU = ? and MALZEMEADI ") + LikePattern::kOperator,
                       {sqlQuote(company), LikePattern::contains(word).pattern()},
                       {}};
}

RowValues detailedPickValues(const db::Row& item, const DocumentLineSink& sink)
{
    const QString priceColumn = sink.priceColumn().toUpper();
    if (!priceColumns().contains(priceColumn))
        throw Refusal(QStringLiteral("Geçersiz Fiyat Alanı: %1").arg(sink.priceColumn()));
    RowValues v;
    v.set(QStringLiteral("STOKKODU"), item.value(u"STOKNO"));
    v.set(QStringLiteral("BIRIM"), item.value(u"BIRIM"));
    v.set(QStringLiteral("TUTAR"), item.isNull(priceColumn) ? QVariant(0.0) : item.value(priceColumn));
    v.set(QStringLiteral("STOKADI"), item.value(u"MALZEMEADI"));
    v.set(QStringLiteral("MARKA"), item.value(u"MARKA"));
    v.set(QStringLiteral("KDVORANI"), item.value(u"KDV"));
    v.set(QStringLiteral("PARABIRIMI"), item.value(u"PARABIRIMI"));
    v.set(QStringLiteral("BIRIMCARPANI"), item.value(u"BIRIMCARPANI"));
    v.set(QStringLiteral("IKINCIBIRIM"), item.value(u"IKINCIBIRIM"));
    const QString currency = item.text(u"PARABIRIMI").trimmed().toUpper();
    if (currency == QStringLiteral("TL") || currency == QStringLiteral("YTL"))
        v.set(QStringLiteral("DOVIZKURU"), 1.0);
    else if (sink.kind() != DocumentLineSink::Kind::Waybill && currency == QStringLiteral("USD"))
        v.set(QStringLiteral("DOVIZKURU"), sink.usdRate());
    else if (sink.kind() != DocumentLineSink::Kind::Waybill && currency == QStringLiteral("EURO"))
        v.set(QStringLiteral("DOVIZKURU"), sink.euroRate());
    return v;
}

void applyDetailedPick(DocumentLineSink& sink, const db::Row& item)
{
    const RowValues values = detailedPickValues(item, sink);
    // Only an invoice keeps serial numbers per line; a waybill's re-pick removes none.
    const QString replaced = sink.kind() == DocumentLineSink::Kind::Waybill ? QString() : sink.currentLineItem();
    sink.fillCurrentLine(values, item.number(u"KALANSTOKMIKTARI"), replaced);
}

QString directionForInvoiceType(const QString& invoiceType)
{
    if (!ledger::invoiceTypes().contains(invoiceType))
        return {};
    return ledger::isDebitSide(invoiceType) ? kIssue : kReceipt;
}

void removeReplacedItemSerials(db::UnitOfWork& uow, const QString& company, qint64 invoiceKey, const QString& invoiceType,
                               const QString& replacedItem)
{
    if (replacedItem.isEmpty())
        return;
    uow.execute(QStringLiteral("delete from SERINOLAR where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKTURU = ? "
                               "and ISLEMTURU = ? and STOKNO = ?"),
                {static_cast<double>(invoiceKey), sqlQuote(company), kKindInvoice,
                 sqlQuote(directionForInvoiceType(invoiceType)), sqlQuote(replacedItem)});
}

} // namespace prg::stock
