/*
 * Implements the stock card rules declared in the header. It builds default and quick-entry
 * values, validates and saves a card, and can copy a new card into another company. It renames an
 * item code across the movement, invoice, waybill and serial tables, pushes one card value into
 * movement and document rows, proposes codes, and deletes cards or single movement rows. All
 * database work goes through the caller's UnitOfWork, and failures are thrown as Refusal or
 * record::MissingField. Saving a card and deleting a movement row both end by recomputing the
 * item's totals through StockTotals.
 */
#include "stock/StockCard.h"

#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "stock/StockTotals.h"

namespace prg::stock {

namespace {

// Names the STOK table. It is used both as the insert and update target and as the name handed to
// RecordNumbering::nextKey, so cards and their mirrored copies draw keys from the same numbering.
const QString kStock = QStringLiteral("STOK");

// Null, invalid and whitespace-only values are treated alike, so a name of three spaces fails
// newCardProblem just as a missing one does.
bool isEmptyValue(const QVariant& v)
{
    return v.isNull() || !v.isValid() || db::variantText(v).trimmed().isEmpty();
}

// Blank text gives a null QVariant rather than 0, so an unset parameter leaves the column null.
// Text that parseNumber cannot read also yields null instead of throwing.
QVariant numberOrNull(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<double> n = parseNumber(text);
    return n ? QVariant(*n) : QVariant();
}

// Only the empty string becomes null. Unlike numberOrNull there is no trim, so a parameter made of
// spaces is stored as that text.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Overwrites, rather than fills in, the ten prices and the six other numeric columns with 0.0.
// Both new cards and quick entries therefore start with these at zero, whatever their source held.
void setZeros(RowValues& card)
{
    for (const QString& c : priceColumns())
        card.set(c, 0.0);
    for (const char* c : {"ALISVADEGUN", "SATISVADEGUN", "STOKACILISMIKTARI", "ALISISKONTOORANI", "SATISISKONTOORANI",
                          "SATISKARORANI"})
        card.set(QString::fromLatin1(c), 0.0);
}

} // namespace

// Built once on first call: five sales prices, then five purchase prices, which is the order
// setZeros walks them in.
const QStringList& priceColumns()
{
    static const QStringList columns{QStringLiteral("SATISFIYATI1"), QStringLiteral("SATISFIYATI2"), QStringLiteral("SATISFIYATI3"),
                                     QStringLiteral("SATISFIYATI4"), QStringLiteral("SATISFIYATI5"), QStringLiteral("ALISFIYATI1"),
                                     QStringLiteral("ALISFIYATI2"),  QStringLiteral("ALISFIYATI3"),  QStringLiteral("ALISFIYATI4"),
                                     QStringLiteral("ALISFIYATI5")};
    return columns;
}

// Each default is read from the screen parameters by its cardparam position; MINTUTAR takes the
// MinQuantity parameter. setZeros runs last, so no parameter can give a price or the opening
// quantity a non-zero start.
RowValues newCardDefaults(const ScreenParameters& p)
{
    using namespace cardparam;
    RowValues card;
    card.set(QStringLiteral("KDV"), numberOrNull(p.value(Vat)));
    card.set(QStringLiteral("BIRIMCARPANI"), numberOrNull(p.value(UnitMultiplier)));
    card.set(QStringLiteral("PARABIRIMI"), textOrNull(p.value(Currency)));
    card.set(QStringLiteral("BIRIM"), textOrNull(p.value(Unit)));
    card.set(QStringLiteral("IKINCIBIRIM"), textOrNull(p.value(SecondUnit)));
    card.set(QStringLiteral("DEPOLAMAYERI"), textOrNull(p.value(StoragePlace)));
    card.set(QStringLiteral("AMBALAJSEKLI"), textOrNull(p.value(Packing)));
    card.set(QStringLiteral("MAXMIKTAR"), numberOrNull(p.value(MaxQuantity)));
    card.set(QStringLiteral("MINTUTAR"), numberOrNull(p.value(MinQuantity)));
    card.set(QStringLiteral("OZELKOD1"), textOrNull(p.value(SpecialCode1)));
    setZeros(card);
    return card;
}

// The sixteen columns that quick entry carries over. Prices and quantities are not among them, so
// they get setZeros' zeros instead.
const QStringList& quickEntryColumns()
{
    static const QStringList columns{
        QStringLiteral("STOKNO"),      QStringLiteral("MALZEMEADI"), QStringLiteral("MARKA"),        QStringLiteral("KODNO"),
        QStringLiteral("URETICI"),     QStringLiteral("AMBALAJSEKLI"), QStringLiteral("DEPOLAMAYERI"), QStringLiteral("ACIKLAMA"),
        QStringLiteral("KDV"),         QStringLiteral("BIRIM"),      QStringLiteral("BIRIMCARPANI"), QStringLiteral("IKINCIBIRIM"),
        QStringLiteral("PARABIRIMI"),  QStringLiteral("OZELKOD1"),   QStringLiteral("OZELKOD2"),     QStringLiteral("GRUPKODU")};
    return columns;
}

// Copies each quick-entry column from the current card; a column the current card lacks becomes
// null. KAYIT_NO is not carried, so saving the result as new draws a fresh key.
RowValues quickEntryValues(const RowValues& current)
{
    RowValues card;
    for (const QString& c : quickEntryColumns())
        card.set(c, current.contains(c) ? current.value(c) : QVariant());
    setZeros(card);
    return card;
}

// A parameter of only spaces counts as unset, while a set format is returned untrimmed.
QString priceFormat(const ScreenParameters& p)
{
    const QString f = p.value(cardparam::PriceFormat);
    return f.trimmed().isEmpty() ? QStringLiteral("#,###.00") : f;
}

// Checks run in the table's order and stop at the first empty column. For example, with STOKNO
// "A1", MALZEMEADI "  " and BIRIM empty, the problem reported is MALZEMEADI.
std::optional<CardProblem> newCardProblem(const RowValues& card)
{
    static const std::pair<const char*, QString> checks[] = {
        {"STOKNO", QStringLiteral("Stok Kodu Boş Olamaz.Lütfen Stok Kodu Giriniz")},
        {"MALZEMEADI", QStringLiteral("Malzeme Adı Boş Olamaz.Lütfen Malzeme Adı Giriniz")},
        {"BIRIM", QStringLiteral("Birim Boş Olamaz.Lütfen Birim Giriniz")},
        {"BIRIMCARPANI", QStringLiteral("Birim Carpanı Boş Olamaz.Lütfen Birim Carpanı Giriniz")},
        {"PARABIRIMI", QStringLiteral("Para Birimi Boş Olamaz.Lütfen Para Birimi Giriniz")},
    };
    for (const auto& [column, message] : checks) {
        const QString c = QString::fromLatin1(column);
        if (isEmptyValue(card.value(c)))
            return CardProblem{c, message};
    }
    return std::nullopt;
}

// Any matching row means the code is taken; first 1 stops the lookup at a single KAYIT_NO. Both
// company and code are bound through sqlQuote, as in the other lookups here.
bool codeExists(db::UnitOfWork& uow, const QString& company, const QString& code)
{
    return uow.first(QStringLiteral("select first 1 KAYIT_NO from STOK where SIRKETKODU = ? and STOKNO = ?"),
                     {sqlQuote(company), sqlQuote(code)})
        .has_value();
}

// A new card is validated, checked for a duplicate code, given its remaining quantity, company and
// (if missing) a key, mirrored and inserted, in that order. Because the mirror runs before the
// insert, the copy takes its key after any key the card just drew, and it carries the
// KALANSTOKMIKTARI just set. A changed card goes straight to updateRow and must carry KAYIT_NO,
// since that key is read back below.
SaveOutcome saveCard(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters, RowValues card,
                     bool isNew)
{
    SaveOutcome out;
    if (isNew) {
        if (const std::optional<CardProblem> problem = newCardProblem(card))
            throw record::MissingField(problem->column, problem->message);
        if (codeExists(uow, context.companyCode, card.text(QStringLiteral("STOKNO"))))
            throw Refusal(QStringLiteral("Bu  Kod ile Kayıtlı Stok Kart Var. Lütfen Farklı Bir Stok Kodu Kullanınız"));
        // A new card's remaining stock starts equal to its opening quantity; for a quick-entry
        // card both are 0.
        card.set(QStringLiteral("KALANSTOKMIKTARI"), card.value(QStringLiteral("STOKACILISMIKTARI")));
        card.set(QStringLiteral("SIRKETKODU"), context.companyCode);
        // A caller-supplied key is kept; only a missing or null KAYIT_NO draws a new one.
        if (!card.contains(QStringLiteral("KAYIT_NO")) || card.value(QStringLiteral("KAYIT_NO")).isNull())
            card.set(QStringLiteral("KAYIT_NO"), RecordNumbering::nextKey(uow, kStock));
        out.mirrored = mirrorNewCard(uow, context, parameters, card);
        insertRow(uow, kStock, card);
    } else {
        updateRow(uow, kStock, card);
    }
    // toLongLong gives 0 when KAYIT_NO is absent or not numeric, and the lookup below then finds
    // no code.
    out.key = card.value(QStringLiteral("KAYIT_NO")).toLongLong();
    // The code as stored (a changed card does not carry it among its changed values).
    const QString code =
        db::variantText(uow.scalar(QStringLiteral("select STOKNO from STOK where KAYIT_NO = ?"), {out.key}));
    // Totals are recomputed on both paths, including for a new card that has no movements yet.
    recomputeItemTotalsForCard(uow, context.companyCode, code);
    return out;
}

// A copy is made only when parameter 12 is exactly "1" (no trim), parameter 13 names another
// company, and parameter 14 names the signed-in one. Signed in as 01 with 12="1", 13="02" and
// 14="01", the card is copied into 02; with 14="03" nothing is copied.
bool mirrorNewCard(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& p, const RowValues& card)
{
    using namespace cardparam;
    const QString target = p.value(MirrorTarget).trimmed();
    if (p.value(MirrorOn) != QStringLiteral("1") || target.isEmpty() || target == context.companyCode ||
        p.value(MirrorSource).trimmed() != context.companyCode)
        return false;
    const QString code = card.text(QStringLiteral("STOKNO"));
    if (codeExists(uow, target, code))
        return false; // the other company keeps its own card of that code
    // Thirty columns are copied, and only those the card actually contains. Of the prices, only
    // numbers 1 to 3 of each kind are listed, so prices 4 and 5 stay unset on the copy.
    static const char* const copied[] = {
        "STOKNO", "MALZEMEADI", "BIRIM", "MARKA", "URETICI", "PARABIRIMI", "KDV", "IKINCIBIRIM", "BIRIMCARPANI", "KODNO",
        "AMBALAJSEKLI", "DEPOLAMAYERI", "OZELKOD1", "OZELKOD2", "TOPLAMGIRISMIKTARI", "TOPLAMCIKISMIKTARI",
        "STOKACILISMIKTARI", "KALANSTOKMIKTARI", "SATISFIYATI1", "SATISFIYATI2", "SATISFIYATI3", "ALISFIYATI1",
        "ALISFIYATI2", "ALISFIYATI3", "ACIKLAMA", "GUNCELLEMETARIHI", "GRUPKODU", "MAXMIKTAR", "MINTUTAR", "BARKODKODU"};
    RowValues copy;
    // The copy draws its own key and is assigned to the target company. No totals are recomputed
    // for the target.
    copy.set(QStringLiteral("KAYIT_NO"), RecordNumbering::nextKey(uow, kStock));
    copy.set(QStringLiteral("SIRKETKODU"), target);
    for (const char* c : copied) {
        const QString column = QString::fromLatin1(c);
        if (card.contains(column))
            copy.set(column, card.value(column));
    }
    insertRow(uow, kStock, copy);
    return true;
}

// Both checks run before any update, so a refusal leaves every table unchanged. Because codeExists
// also sees this card, renaming to its current code is refused. A code of only spaces is refused,
// but surrounding spaces on a real code are kept.
void changeItemCode(db::UnitOfWork& uow, const QString& company, qint64 cardKey, const QString& oldCode,
                    const QString& newCode)
{
    if (newCode.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Stok Kod Boş Olamaz"));
    if (codeExists(uow, company, newCode))
        throw Refusal(QStringLiteral(
            "Bu  Kod ile Kayıtlı Stok Kart Var. Stok Kodu Değiştirirken Lütfen Farklı Bir Stok Kod Kullanınız"));
    const QVariant to = sqlQuote(newCode);
    const QVariantList params{to, sqlQuote(company), sqlQuote(oldCode)};
    // The same three bindings (new code, company, old code) serve all four child tables. The card
    // itself is updated last, matched by its key rather than its old code.
    uow.execute(QStringLiteral("update STOKHAREKETI set STOKNO = ? where SIRKETKODU = ? and STOKNO = ?"), params);
    uow.execute(QStringLiteral("update FATURAHAREKETI set STOKKODU = ? where SIRKETKODU = ? and STOKKODU = ?"), params);
    uow.execute(QStringLiteral("update IRSALIYEHAREKETI set STOKKODU = ? where SIRKETKODU = ? and STOKKODU = ?"), params);
    uow.execute(QStringLiteral("update SERINOLAR set STOKNO = ? where SIRKETKODU = ? and STOKNO = ?"), params);
    uow.execute(QStringLiteral("update STOK set STOKNO = ? where KAYIT_NO = ? and SIRKETKODU = ?"),
                {to, cardKey, sqlQuote(company)});
}

// Each entry maps one CardField to its STOK column, its STOKHAREKETI column and its document line
// column. The line column can differ from the card's: Name writes STOKADI and Vat writes KDVORANI.
// Unit has no movement column and no done message, so a unit change reaches only invoice and
// waybill lines.
const std::vector<PropagationItem>& propagationItems()
{
    static const std::vector<PropagationItem> items{
        {CardField::Brand, QStringLiteral("Marka"), QStringLiteral("MARKA"), QStringLiteral("MARKA"), QStringLiteral("MARKA"),
         QStringLiteral("Bu Stok Kartın Markasını Tüm Hareketlerde Değiştirmek İstiyormusunuz ? "),
         QStringLiteral("Marka Değiştirme İşlemi Tamamlandı")},
        {CardField::GroupCode, QStringLiteral("Grup Kodu"), QStringLiteral("GRUPKODU"), QStringLiteral("GRUPKODU"),
         QStringLiteral("GRUPKODU"), QStringLiteral("Bu Stok Kartın Grup Kodunu Tüm Hareketlerde Değiştirmek İstiyormusunuz ? "),
         QStringLiteral("Grup Kodu Değiştirme İşlemi Tamamlandı")},
        {CardField::Producer, QStringLiteral("Üretici"), QStringLiteral("URETICI"), QStringLiteral("URETICI"),
         QStringLiteral("URETICI"), QStringLiteral("Bu Stok Kartın Üreticisini Tüm Hareketlerde Değiştirmek İstiyormusunuz ? "),
         QStringLiteral("Üretici Değiştirme İşlemi Tamamlandı")},
        {CardField::Name, QStringLiteral("Stok Adı"), QStringLiteral("MALZEMEADI"), QStringLiteral("MALZEMEADI"),
         QStringLiteral("STOKADI"), QStringLiteral("Bu Stok Kartın Stok Adını Tüm Hareketlerde Değiştirmek İstiyormusunuz ? "),
         QStringLiteral("Stok Adı Değiştirme İşlemi Tamamlandı")},
        {CardField::Currency, QStringLiteral("Döviz Cinsi"), QStringLiteral("PARABIRIMI"), QStringLiteral("PARABIRIMI"),
         QStringLiteral("PARABIRIMI"),
         QStringLiteral("Bu Stok Kartın Döviz Cinsini Tüm Hareketlerde Değiştirmek İstiyormusunuz ? "),
         QStringLiteral("Doviz Cinsi Değiştirme İşlemi Tamamlandı")},
        {CardField::Vat, QStringLiteral("Kdv"), QStringLiteral("KDV"), QStringLiteral("KDVORANI"), QStringLiteral("KDVORANI"),
         QStringLiteral("Bu Stok Kartın Kdv Oranını Tüm Hareketlerde Değiştirmek İstiyormusunuz ? "),
         QStringLiteral("Kdv Değiştirme İşlemi Tamamlandı")},
        // Movement rows carry no unit of their own (their quantity is in the item's unit).
        {CardField::Unit, QStringLiteral("Birim"), QStringLiteral("BIRIM"), QString(), QStringLiteral("BIRIM"),
         QStringLiteral("Bu Stok Kartın Birimini Tüm Hareketlerde Değiştirmek İstiyormusunuz ? "), QString()},
    };
    return items;
}

// A linear search. Every CardField value has an entry, so the fallback to the first entry (Brand)
// is reached only by a value outside the enum.
const PropagationItem& propagationItem(CardField field)
{
    for (const PropagationItem& i : propagationItems())
        if (i.field == field)
            return i;
    return propagationItems().front();
}

void propagateCardField(db::UnitOfWork& uow, const QString& company, const QString& itemCode, CardField field,
                        const QVariant& value)
{
    const PropagationItem& item = propagationItem(field);
    QVariant bound;
    // VAT is bound as a number, or as null when blank; every other field is bound as quoted text.
    if (field == CardField::Vat)
        bound = value.isNull() || db::variantText(value).trimmed().isEmpty() ? QVariant() : QVariant(db::variantNumber(value));
    else
        bound = sqlQuote(db::variantText(value));
    const QVariant c = sqlQuote(company);
    const QVariant code = sqlQuote(itemCode);
    // An empty movement column (Unit) skips STOKHAREKETI. Column names go into the statement text
    // itself, so each is first passed through requireColumn for its table.
    if (!item.movementColumn.isEmpty()) {
        requireColumn(QStringLiteral("STOKHAREKETI"), item.movementColumn);
        uow.execute(QStringLiteral("update STOKHAREKETI set %1 = ? where SIRKETKODU = ? and STOKNO = ?").arg(item.movementColumn),
                    {bound, c, code});
    }
    // Invoice and waybill lines match the item on STOKKODU, while movement rows use STOKNO.
    for (const char* table : {"FATURAHAREKETI", "IRSALIYEHAREKETI"}) {
        const QString t = QString::fromLatin1(table);
        requireColumn(t, item.lineColumn);
        uow.execute(QStringLiteral("update %1 set %2 = ? where SIRKETKODU = ? and STOKKODU = ?").arg(t, item.lineColumn),
                    {bound, c, code});
    }
}

// The count covers every card of the company whose code contains the typed text, not only codes
// that start with it, and the result is not looked up. With only cards "K1" and "XK" present,
// typing "K" gives "K3".
QString proposeNextCode(db::UnitOfWork& uow, const QString& company, const QString& typed)
{
    const LikePattern p = LikePattern::contains(typed);
    const qint64 n = uow.scalar(QStringLiteral("select count(*) from STOK where SIRKETKODU = ? and STOKNO ") + LikePattern::kOperator,
                                {sqlQuote(company), p.pattern()})
                         .toLongLong();
    return typed + QString::number(n + 1);
}

// A card not found for this company is a silent no-op. The three usage lookups are joined by ||,
// so later tables are queried only while earlier ones find nothing. A card whose STOKNO is null
// skips all three lookups and is deleted.
void deleteCard(db::UnitOfWork& uow, const QString& company, qint64 cardKey)
{
    const std::optional<db::Row> card =
        uow.first(QStringLiteral("select STOKNO from STOK where KAYIT_NO = ? and SIRKETKODU = ?"), {cardKey, sqlQuote(company)});
    if (!card)
        return;
    const QVariantList params{sqlQuote(company), card->value(u"STOKNO")};
    const bool used =
        !card->isNull(u"STOKNO") &&
        (uow.first(QStringLiteral("select first 1 KAYIT_NO from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ?"), params) ||
         uow.first(QStringLiteral("select first 1 KAYITNO from FATURAHAREKETI where SIRKETKODU = ? and STOKKODU = ?"), params) ||
         uow.first(QStringLiteral("select first 1 KAYITNO from IRSALIYEHAREKETI where SIRKETKODU = ? and STOKKODU = ?"), params));
    if (used)
        throw Refusal(kCardHasMovements);
    uow.execute(QStringLiteral("delete from STOK where KAYIT_NO = ? and SIRKETKODU = ?"), {cardKey, sqlQuote(company)});
}

// Both Delete and Special2 are needed, plus the manager code. Permission is checked before the row
// is looked up, so a missing row is refused rather than ignored when any of these is lacking.
void deleteMovementRow(db::UnitOfWork& uow, const QString& company, const ActionFlags& flags, bool managerCodeEntered,
                       qint64 movementKey)
{
    if (!flags.allowsAll({Action::Delete, Action::Special2}) || !managerCodeEntered)
        throw Refusal(texts::kNotAuthorised);
    const std::optional<db::Row> row = uow.first(
        QStringLiteral("select STOKNO from STOKHAREKETI where KAYIT_NO = ? and SIRKETKODU = ?"), {movementKey, sqlQuote(company)});
    if (!row)
        return;
    // The company was checked by the select above, and the STOKNO read there drives the recompute
    // once the row is gone.
    uow.execute(QStringLiteral("delete from STOKHAREKETI where KAYIT_NO = ?"), {movementKey});
    recomputeItemTotalsForCard(uow, company, row->text(u"STOKNO"));
}

QString movementDeletedMessage(MovementGrid grid)
{
    return grid == MovementGrid::Receipts
        ? QStringLiteral("Stok Giriş Detayı Silindi.Kalan Stok Sonraki Yeni Bir İşlemde Güncellenecektir.")
        : QStringLiteral("Stok Çıkış Detayı Silindi.Kalan  Stok Sonraki Yeni Bir İşlemde Güncellenecektir.");
}

// GIRIS and CIKIS stay null for a side with no rows; only KALAN is coalesced. Receipts of 10 and
// no issues give GIRIS 10, CIKIS null and KALAN 10.
QString warehouseQuery()
{
    // coalesce: a warehouse with receipts only (or issues only) still shows its difference.
    return QStringLiteral("select DEPOKODU as DEPO, sum(GIRISMIKTAR) as GIRIS, sum(CIKISMIKTAR) as CIKIS, "
                          "coalesce(sum(GIRISMIKTAR), 0) - coalesce(sum(CIKISMIKTAR), 0) as KALAN "
                          "from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ? group by DEPOKODU");
}

// The order matches the two placeholders: company first, then item code.
QVariantList warehouseParams(const QString& company, const QString& itemCode) { return {sqlQuote(company), sqlQuote(itemCode)}; }

// The zero test is exact: -0.001 is shown light red and 0.001 light blue.
QColor remainingColour(double remaining)
{
    if (remaining < 0)
        return QColor(0xff, 0xcc, 0xcc);
    if (remaining > 0)
        return QColor(0xcc, 0xe5, 0xff);
    return QColor(0xfa, 0xf8, 0xf0);
}

} // namespace prg::stock
