/*
 * Implements the account card screen's work against the FIRMALAR table: creating, validating,
 * saving, mirroring into another company, renaming and deleting cards, plus the queries behind its
 * lists and analysis panels. A code or title change is carried into every table listed in
 * kCodeColumns, and deletion is refused while any of those tables still holds the code. Balance
 * closing and opening-balance entry each write one movement, or a cash row through the treasury
 * posting. They then call storeBalanceAfterWrite, which chooses the card's own refresh or the
 * all-currency update depending on whether the card is a staff card. Each SQL statement written
 * here filters by SIRKETKODU.
 */
#include "accounts/AccountCard.h"

#include "foundation/ActionFlags.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "treasury/CashPosting.h"

#include <cmath>

namespace prg::accounts {

namespace {

const QString kCardTable = QStringLiteral("FIRMALAR");
const QString kMovementTable = QStringLiteral("CARI_HAREKET");

// Where an account code is kept outside the card: table and column, in the order the code
// change renames them.
struct CodeColumn {
    const char* table;
    const char* codeColumn;
    const char* titleColumn;
};
// Each entry names a table, the column holding the account code and, where the table keeps a copy
// of the title, that column. SENETLER and CEKLER appear twice, once for the entry-side and once
// for the exit-side account. A null titleColumn makes propagateTitle skip that table.
// accountInUse, changeAccountCode and propagateTitle all walk this list in this order.
constexpr CodeColumn kCodeColumns[] = {
    {"CARI_HAREKET", "CARIKOD", "CARIUNVAN"},
    {"FATURA", "CARIKOD", "CARIUNVAN"},
    {"IRSALIYE", "CARIKOD", "CARIUNVAN"},
    {"BANKA", "CARIKOD", "CARIUNVAN"},
    {"KASA", "CARIKOD", "CARIUNVAN"},
    {"FATURAHAREKETI", "CARIKOD", nullptr},
    {"IRSALIYEHAREKETI", "CARIKOD", nullptr},
    {"STOKHAREKETI", "CARIKODU", "FIRMAADI"},
    {"SENETLER", "GIRISCARIKODU", "GIRISCARIUNVAN"},
    {"CEKLER", "GIRISCARIKODU", "GIRISCARIUNVAN"},
    {"SENETLER", "CIKISCARIKODU", "CIKISCARIUNVAN"},
    {"CEKLER", "CIKISCARIKODU", "CIKISCARIUNVAN"},
};

// Looks the width up in the declared schema, not in the database. An unknown table or column gives
// 0, which propagateTitle reads as "no cut" and which makes changeAccountCode refuse any non-empty
// code as too long.
int columnWidth(const QString& table, const QString& column)
{
    const schema::TableDef* t = schema::findTable(table);
    const QByteArray name = column.toLatin1();
    const schema::ColumnDef* c = t ? t->column(std::string_view(name.constData(), static_cast<size_t>(name.size()))) : nullptr;
    return c ? c->length : 0;
}

QString numberDefault(const ScreenParameters& p, int position)
{
    return p.value(position);
}

// Text that parseNumber cannot read, an empty parameter included, counts as 0.
double numberOf(const QString& text)
{
    const std::optional<double> v = parseNumber(text);
    return v ? *v : 0.0;
}

// The blank test trims, but a non-blank value is returned as given, untrimmed.
QString orDefault(const QString& value, const QString& fallback)
{
    return value.trimmed().isEmpty() ? fallback : value;
}

const QString kStaffKind = QStringLiteral("PERSONEL");

bool isStaffCard(const db::Row& card)
{
    // An exact comparison: a KAYITTURU with trailing spaces or a different case is not treated as
    // staff.
    return card.text(u"KAYITTURU") == kStaffKind;
}

// The currency the card's balance is kept in: its own, else the screen's default, else "TL".
QString cardCurrency(const db::Row& card, const QString& defaultCurrency)
{
    // Example: a blank card currency with a default of " EUR " gives "EUR"; when both are blank
    // the result is "TL".
    return orDefault(card.text(u"HESAPPARABIRIMI").trimmed(), orDefault(defaultCurrency.trimmed(), QStringLiteral("TL")));
}

// What the card stores after the card screen wrote one of its movements. The card's own refresh
// (the card's currency and the unpaid notes) leaves staff cards alone; their stored balance
// follows the rule every other writer of account rows runs (all currencies), so it never lags
// behind the movement just written.
CardBalance storeBalanceAfterWrite(db::UnitOfWork& uow, const SignInContext& context, const db::Row& card,
                                   const QString& defaultCurrency)
{
    const QString code = card.text(u"CARIKOD");
    if (!isStaffCard(card))
        return *CardBalanceRefresh(uow, context.companyCode, code, defaultCurrency);
    CardBalance out;
    out.currency = cardCurrency(card, defaultCurrency);
    out.balance = *AccountBalanceUpdate(uow, context.companyCode, code);
    // Taken from the card row as it was loaded, before the movement was written.
    out.unpaidDocuments = card.number(u"ODENMEMISEVRAKTUTARI");
    return out;
}

// The card, its code and the balance of its currency: what closing works from. The card's own
// refresh runs first; a staff card's balance is only read, the refresh leaves it alone.
struct ClosingStart {
    db::Row card;
    CardBalance fresh;
};

// Refuses a missing card or a blank code, so both closing paths stop before writing anything. For
// a non-staff card the refresh also writes the card; for a staff card movementPanelBalance only
// reads, in the card's currency. A balance that roundMoney brings to zero yields nothing, because
// there is nothing to close.
std::optional<ClosingStart> startClosing(db::UnitOfWork& uow, const SignInContext& context, qint64 cardKey,
                                         const QString& defaultCurrency)
{
    std::optional<db::Row> card = loadCard(uow, context.companyCode, cardKey);
    if (!card)
        throw Refusal(QStringLiteral("Carı Kart Bulunamadı"));
    const QString code = card->text(u"CARIKOD");
    if (code.trimmed().isEmpty())
        throw Refusal(cardtexts::kCodeEmpty);
    CardBalance fresh;
    if (isStaffCard(*card)) {
        fresh.currency = cardCurrency(*card, defaultCurrency);
        fresh.balance = movementPanelBalance(uow, context.companyCode, code, fresh.currency);
    } else {
        const std::optional<CardBalance> refreshed = CardBalanceRefresh(uow, context.companyCode, code, defaultCurrency);
        if (!refreshed)
            throw Refusal(cardtexts::kCodeEmpty);
        fresh = *refreshed;
    }
    if (roundMoney(fresh.balance.balance) == 0)
        return std::nullopt;
    return ClosingStart{*card, fresh};
}

} // namespace

// Default values for screen parameter positions 20, 24, 26, 27, 30 and 31. newCardValues applies
// the same fallbacks itself when positions 24, 26, 27, 30 and 31 are blank.
ScreenParameterLayout accountCardParameterLayout()
{
    ScreenParameterLayout l;
    l.screenName = QStringLiteral("cari");
    l.defaults = {{20, QStringLiteral("TL")},
                  {24, QStringLiteral("TL")},
                  {26, QStringLiteral("ACIK")},
                  {27, QStringLiteral("ACIK")},
                  {30, QStringLiteral("SATISFIYATI1")},
                  {31, QStringLiteral("ALISFIYATI1")}};
    return l;
}

// The columns a new card takes over from the card it is copied from. The list includes CARIKOD, so
// a copied card starts with the source's code.
QStringList quickEntryColumns()
{
    return {QStringLiteral("CARIKOD"),    QStringLiteral("FIRMA_ADI"),    QStringLiteral("KAYITTURU"),  QStringLiteral("CARIDURUMU"),
            QStringLiteral("FIRMA_ADI2"), QStringLiteral("YETKILI1"),     QStringLiteral("YETKILI2"),   QStringLiteral("YETKILI3"),
            QStringLiteral("ILGILI"),     QStringLiteral("V_DAIRESI"),    QStringLiteral("V_NO"),       QStringLiteral("MUSTERITIPI"),
            QStringLiteral("TEL1"),       QStringLiteral("TEL2"),         QStringLiteral("TEL3"),       QStringLiteral("TEL_ALAN_KODU"),
            QStringLiteral("FAX_TEL"),    QStringLiteral("CEP_TEL"),      QStringLiteral("ADRES"),      QStringLiteral("ILCE"),
            QStringLiteral("IL"),         QStringLiteral("ULKE"),         QStringLiteral("POSTA_KODU"), QStringLiteral("E_MAIL"),
            QStringLiteral("WEB_ADRESI"), QStringLiteral("NOTU"),         QStringLiteral("OZELKOD1"),   QStringLiteral("OZELKOD2"),
            QStringLiteral("OZELKOD3"),   QStringLiteral("ISKONTOORANI"), QStringLiteral("KREDITUTARI"), QStringLiteral("BANKA"),
            QStringLiteral("HESAPNO"),    QStringLiteral("MUHASEBEKODU")};
}

// Starts from the stamped row and always zeroes the stored balance fields, setting the state to
// "S" and the lock to "H". With copyFrom, only the quick-entry columns are copied and the method
// returns at once, so neither the parameter defaults nor the automatic code below apply.
RowValues newCardValues(const RowValues& started, const ScreenParameters& p, qint64 companyCardCount, const QDate& today,
                        const std::optional<RowValues>& copyFrom)
{
    RowValues row = started;
    row.set(QStringLiteral("KAYIT_TARIHI"), today.startOfDay());
    row.set(QStringLiteral("BORC"), 0.0);
    row.set(QStringLiteral("ALACAK"), 0.0);
    row.set(QStringLiteral("BAKIYE"), 0.0);
    row.set(QStringLiteral("DURUM"), QStringLiteral("S"));
    row.set(QStringLiteral("ODENMEMISEVRAKTUTARI"), 0.0);
    row.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    if (copyFrom) {
        for (const QString& column : quickEntryColumns())
            row.set(column, copyFrom->value(column));
        return row;
    }
    row.set(QStringLiteral("CARIDURUMU"), QStringLiteral("AKTİF"));
    row.set(QStringLiteral("KAYITTURU"), QStringLiteral("CARI KART"));
    row.set(QStringLiteral("ULKE"), QStringLiteral("Türkiye"));
    row.set(QStringLiteral("KREDITUTARI"), 0.0);
    // A blank parameter stores a null rather than an empty string.
    const auto text = [&](const char* column, int position) {
        const QString v = p.value(position);
        row.set(QString::fromLatin1(column), v.isEmpty() ? QVariant() : QVariant(v));
    };
    text("IL", 8);
    text("TEL_ALAN_KODU", 9);
    text("MUSTERITIPI", 10);
    row.set(QStringLiteral("ISKONTOORANI"), numberOf(numberDefault(p, 22)));
    row.set(QStringLiteral("KARORANI"), numberOf(numberDefault(p, 23)));
    row.set(QStringLiteral("HESAPPARABIRIMI"), orDefault(p.value(24), QStringLiteral("TL")));
    row.set(QStringLiteral("KDVORANI"), numberOf(numberDefault(p, 25)));
    row.set(QStringLiteral("CHESAPTURU"), orDefault(p.value(26), QStringLiteral("ACIK")));
    row.set(QStringLiteral("FKAPALIACIK"), orDefault(p.value(27), QStringLiteral("ACIK")));
    row.set(QStringLiteral("VADEGUNSAYISI"), numberOf(numberDefault(p, 28)));
    text("OTOSTOKKODU", 29);
    row.set(QStringLiteral("SATISFIYATITURU"), orDefault(p.value(30), QStringLiteral("SATISFIYATI1")));
    row.set(QStringLiteral("ALISFIYATITURU"), orDefault(p.value(31), QStringLiteral("ALISFIYATI1")));
    text("ILGILI", 32);
    bool isNumber = false;
    // Automatic code: when parameter 16 parses as a non-zero number, it is added to the company's
    // card count plus one and the sum is rounded. Example: 40 cards and a step of 1000 give code
    // "1041". A blank or non-numeric parameter leaves CARIKOD as started.
    const double autoStep = p.value(16).trimmed().toDouble(&isNumber);
    if (isNumber && autoStep != 0)
        row.set(QStringLiteral("CARIKOD"), QString::number(static_cast<qint64>(std::llround(double(companyCardCount) + autoStep + 1))));
    return row;
}

RowValues startNewCard(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters,
                       const std::optional<RowValues>& copyFrom)
{
    const RowValues started = NewRowStamp::startRow(uow, kCardTable, context);
    // The count covers every card of the company, whatever its kind or state.
    const qint64 count = uow.scalar(QStringLiteral("select count(*) from FIRMALAR where SIRKETKODU = ?"), {context.companyCode}).toLongLong();
    return newCardValues(started, parameters, count, QDate::currentDate(), copyFrom);
}

// Checked in the order record kind, code, title; the first blank one throws MissingField naming
// that column.
void checkCardFields(const RowValues& card)
{
    if (card.text(QStringLiteral("KAYITTURU")).trimmed().isEmpty())
        throw record::MissingField(QStringLiteral("KAYITTURU"), cardtexts::kRecordKindEmpty);
    if (card.text(QStringLiteral("CARIKOD")).trimmed().isEmpty())
        throw record::MissingField(QStringLiteral("CARIKOD"), cardtexts::kCodeEmpty);
    if (card.text(QStringLiteral("FIRMA_ADI")).trimmed().isEmpty())
        throw record::MissingField(QStringLiteral("FIRMA_ADI"), cardtexts::kTitleEmpty);
}

void checkCardCode(db::UnitOfWork& uow, const QString& company, const QString& code, qint64 key, bool isNew)
{
    // Any other card of the company holding the code refuses, also on a changed card: two cards
    // with one code would merge their movements and balances.
    const qint64 others = uow.scalar(QStringLiteral("select count(*) from FIRMALAR where SIRKETKODU = ? and CARIKOD = ? and FIRMA_KODU <> ?"),
                                     {company, sqlQuote(code), key})
                              .toLongLong();
    // isNew only chooses the message; the check itself is the same for new and changed cards.
    if (others > 0)
        throw Refusal(isNew ? cardtexts::kNewCodeTaken : cardtexts::kChangedCodeTaken);
}

// Mirroring applies only when parameter 18 is "1", parameter 19 names the signed-in company, and
// parameter 17 names a different, non-blank company. Example: signed in to "01" with 17 = "02", 18
// = "1" and 19 = "01" gives "02"; with 19 = "03" it gives nothing.
std::optional<QString> mirrorTargetCompany(const ScreenParameters& p, const QString& company)
{
    const QString target = p.value(17).trimmed();
    if (p.value(18).trimmed() == QLatin1String("1") && p.value(19).trimmed() == company && !target.isEmpty() && target != company)
        return target;
    return std::nullopt;
}

// Checks the new-record permission as it stands in the target company, by loading the flags with a
// copy of the sign-in context pointed there. If a card there already holds the code, it is left
// alone and the result is CodeExists. Otherwise the row is inserted under a fresh FIRMA_KODU and
// the target's company code.
MirrorResult mirrorCard(db::UnitOfWork& uow, const SignInContext& context, const RowValues& card, const QString& targetCompany)
{
    SignInContext there = context;
    there.companyCode = targetCompany;
    if (!ActionFlags::load(uow, there, QStringLiteral("cari")).allows(Action::NewRecord))
        return MirrorResult::NotAllowed;
    const QString code = card.text(QStringLiteral("CARIKOD"));
    if (loadCardByCode(uow, targetCompany, code))
        return MirrorResult::CodeExists;
    RowValues copy = card;
    copy.set(QStringLiteral("FIRMA_KODU"), RecordNumbering::nextKey(uow, kCardTable));
    copy.set(QStringLiteral("SIRKETKODU"), targetCompany);
    insertRow(uow, kCardTable, copy);
    return MirrorResult::Copied;
}

// Validates the fields, then the code's uniqueness, then writes the trimmed code and the stamp. A
// new card is inserted under the signed-in company and, when mirroring is configured, copied to
// the target company in the same unit of work. The mirror outcome is reported in the result, not
// thrown. A changed card is updated by key and refused when no row matched.
SavedCard saveCard(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters, const RowValues& card,
                   bool isNew)
{
    checkCardFields(card);
    SavedCard out;
    out.key = card.value(QStringLiteral("FIRMA_KODU")).toLongLong();
    // The code is checked trimmed, the same form that is stored below.
    checkCardCode(uow, context.companyCode, card.text(QStringLiteral("CARIKOD")).trimmed(), out.key, isNew);
    RowValues row = card;
    row.set(QStringLiteral("CARIKOD"), card.text(QStringLiteral("CARIKOD")).trimmed());
    NewRowStamp::touch(row, kCardTable, context);
    if (isNew) {
        row.set(QStringLiteral("SIRKETKODU"), context.companyCode);
        insertRow(uow, kCardTable, row);
        if (const std::optional<QString> target = mirrorTargetCompany(parameters, context.companyCode)) {
            out.mirrorCompany = *target;
            out.mirror = mirrorCard(uow, context, row, *target);
        }
    } else {
        // Only the company's own card is written, whatever the row says.
        row.remove(QStringLiteral("SIRKETKODU"));
        if (updateRowCounted(uow, kCardTable, row) == 0)
            throw Refusal(QStringLiteral("Carı Kart Bulunamadı"));
    }
    return out;
}

QString nextAccountCode(db::UnitOfWork& uow, const QString& company, const QString& typed)
{
    // Counts the company's codes containing the typed text and appends one more than that count.
    // Example: typed "ABC" with 2 matching codes gives "ABC3".
    const LikePattern p = LikePattern::contains(typed);
    const qint64 n = uow.scalar(QStringLiteral("select count(*) from FIRMALAR where SIRKETKODU = ? and CARIKOD ") + LikePattern::kOperator,
                                {company, p.pattern()})
                         .toLongLong();
    return typed + QString::number(n + 1);
}

bool accountInUse(db::UnitOfWork& uow, const QString& company, const QString& code)
{
    // Stops at the first table holding a row with the code.
    for (const CodeColumn& c : kCodeColumns) {
        const QString sql = QStringLiteral("select first 1 1 from %1 where SIRKETKODU = ? and %2 = ?")
                                .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.codeColumn));
        if (uow.first(sql, {company, code}))
            return true;
    }
    return false;
}

// Refuses a blank new code, one longer than the declared CARIKOD width, or one any card of the
// company already holds, this card included when the code is unchanged. Every copy is then renamed
// by the given old code, and the card itself is renamed last, by its key; if no card matches, it
// throws.
void changeAccountCode(db::UnitOfWork& uow, const QString& company, qint64 key, const QString& oldCode, const QString& newCode)
{
    const QString code = newCode.trimmed();
    if (code.isEmpty())
        throw Refusal(cardtexts::kCodeChangeEmpty);
    if (code.size() > columnWidth(kCardTable, QStringLiteral("CARIKOD")))
        throw Refusal(cardtexts::kCodeTooLong);
    if (uow.scalar(QStringLiteral("select count(*) from FIRMALAR where SIRKETKODU = ? and CARIKOD = ?"), {company, sqlQuote(code)}).toLongLong() > 0)
        throw Refusal(cardtexts::kChangedCodeTaken);
    for (const CodeColumn& c : kCodeColumns) {
        const QString column = QString::fromLatin1(c.codeColumn);
        uow.execute(QStringLiteral("update %1 set %2 = ? where SIRKETKODU = ? and %2 = ?").arg(QString::fromLatin1(c.table), column),
                    {code, company, oldCode});
    }
    if (uow.executeCounted(QStringLiteral("update FIRMALAR set CARIKOD = ? where SIRKETKODU = ? and FIRMA_KODU = ?"), {code, company, key}) == 0)
        throw Refusal(QStringLiteral("Carı Kart Bulunamadı"));
}

void propagateTitle(db::UnitOfWork& uow, const QString& company, const QString& code, const QString& title)
{
    for (const CodeColumn& c : kCodeColumns) {
        // FATURAHAREKETI and IRSALIYEHAREKETI keep no title and are skipped.
        if (!c.titleColumn)
            continue;
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.titleColumn);
        // A title longer than a copy's column is cut to it (the copies are narrower in places).
        const int width = columnWidth(table, column);
        uow.execute(QStringLiteral("update %1 set %2 = ? where SIRKETKODU = ? and %3 = ?").arg(table, column, QString::fromLatin1(c.codeColumn)),
                    {width > 0 ? title.left(width) : title, company, code});
    }
}

// Sets OZELKOD2 on every movement of the account; an empty contact writes null.
void propagateContact(db::UnitOfWork& uow, const QString& company, const QString& code, const QString& contact)
{
    uow.execute(QStringLiteral("update CARI_HAREKET set OZELKOD2 = ? where SIRKETKODU = ? and CARIKOD = ?"),
                {contact.isEmpty() ? QVariant() : QVariant(contact), company, code});
}

// A missing card counts as already deleted and the call returns quietly. A card with a blank code
// skips the in-use check and is deleted.
void deleteCard(db::UnitOfWork& uow, const QString& company, qint64 key)
{
    const std::optional<db::Row> card = loadCard(uow, company, key);
    if (!card)
        return;
    const QString code = card->text(u"CARIKOD");
    if (!code.isEmpty() && accountInUse(uow, company, code))
        throw Refusal(cardtexts::kCardInUse);
    uow.execute(QStringLiteral("delete from FIRMALAR where SIRKETKODU = ? and FIRMA_KODU = ?"), {company, key});
}

std::optional<db::Row> loadCard(db::UnitOfWork& uow, const QString& company, qint64 key)
{
    return uow.first(QStringLiteral("select * from FIRMALAR where SIRKETKODU = ? and FIRMA_KODU = ?"), {company, key});
}

std::optional<db::Row> loadCardByCode(db::UnitOfWork& uow, const QString& company, const QString& code)
{
    // When several cards share the code, the one with the lowest FIRMA_KODU is returned.
    return uow.first(QStringLiteral("select first 1 * from FIRMALAR where SIRKETKODU = ? and CARIKOD = ? order by FIRMA_KODU"),
                     {company, sqlQuote(code)});
}

// Writes one CARI_HAREKET row that cancels the rounded balance in the card's currency, dated and
// due today, then stores the balance again. Example: a balance of 250.00 posts ALACAK 250.00, and
// -80.00 posts BORC 80.00. A zero balance never reaches the insert, because startClosing returns
// nothing for it and so does this method.
std::optional<CardBalance> closeBalanceByVoucher(db::UnitOfWork& uow, const SignInContext& context, qint64 cardKey,
                                                 const QString& defaultCurrency)
{
    const std::optional<ClosingStart> start = startClosing(uow, context, cardKey, defaultCurrency);
    if (!start)
        return std::nullopt;
    const db::Row& card = start->card;
    const double balance = roundMoney(start->fresh.balance.balance);
    RowValues row = NewRowStamp::startRow(uow, kMovementTable, context, {QStringLiteral("BORC"), QStringLiteral("ALACAK")});
    // The voucher number is the row's own KAYITNO as assigned by startRow.
    row.set(QStringLiteral("EVRAKNO"), QString::number(row.value(QStringLiteral("KAYITNO")).toLongLong()));
    row.set(QStringLiteral("ISLEMTARIHI"), today());
    row.set(QStringLiteral("VADETARIHI"), today());
    row.set(QStringLiteral("CARIKOD"), card.text(u"CARIKOD"));
    row.set(QStringLiteral("CARIUNVAN"), card.value(u"FIRMA_ADI"));
    row.set(QStringLiteral("ISLEMTURU"), QStringLiteral("C.Hareket"));
    row.set(QStringLiteral("ACIKLAMA"), QStringLiteral("HESAP KAPAMA"));
    row.set(QStringLiteral("PARABIRIMI"), start->fresh.currency);
    if (balance > 0)
        row.set(QStringLiteral("ALACAK"), balance);
    else
        row.set(QStringLiteral("BORC"), -balance);
    // The card's key is recorded as the document key, with document kind "CH".
    row.set(QStringLiteral("EVRAKKAYITNO"), double(cardKey));
    row.set(QStringLiteral("EVRAKCINSI"), QStringLiteral("CH"));
    insertRow(uow, kMovementTable, row);
    return storeBalanceAfterWrite(uow, context, card, defaultCurrency);
}

std::optional<CardBalance> closeBalanceByCash(db::UnitOfWork& uow, const SignInContext& context, qint64 cardKey,
                                              const QString& defaultCurrency)
{
    const std::optional<ClosingStart> start = startClosing(uow, context, cardKey, defaultCurrency);
    if (!start)
        return std::nullopt;
    const db::Row& card = start->card;
    const double balance = roundMoney(start->fresh.balance.balance);
    // A debtor balance is collected as cash income and a creditor one is paid out as an expense,
    // both for the absolute amount. Example: a balance of -80.00 gives ISLEMTURU "Gider" and GIDER
    // 80.00; 120.00 gives "Gelir" and GELIR 120.00.
    const double amount = std::fabs(balance);
    const bool debtor = balance > 0;
    const QVariant contact = card.text(u"ILGILI").isEmpty() ? QVariant() : QVariant(card.text(u"ILGILI"));

    RowValues cash = NewRowStamp::startRow(uow, QStringLiteral("KASA"), context,
                                           {QStringLiteral("TUTAR"), QStringLiteral("GELIR"), QStringLiteral("GIDER")});
    // The cash row's own KAYITNO serves as both its document number and its document key.
    const qint64 cashKey = cash.value(QStringLiteral("KAYITNO")).toLongLong();
    cash.set(QStringLiteral("KASAADI"), QStringLiteral("KASA"));
    cash.set(QStringLiteral("PARABIRIMI"), start->fresh.currency);
    cash.set(QStringLiteral("EVRAKNO"), QString::number(cashKey));
    cash.set(QStringLiteral("CARIKOD"), card.text(u"CARIKOD"));
    cash.set(QStringLiteral("CARIUNVAN"), card.value(u"FIRMA_ADI"));
    cash.set(QStringLiteral("ISLEMCINSI"), QStringLiteral("Nakit"));
    cash.set(QStringLiteral("ISLEMTARIHI"), today());
    cash.set(QStringLiteral("TUTAR"), amount);
    cash.set(QStringLiteral("ACIKLAMA"), QStringLiteral("BAKIYEYE MAHSUBEN"));
    cash.set(QStringLiteral("EVRAKKAYITNO"), double(cashKey));
    cash.set(QStringLiteral("EVRAKTURU"), QStringLiteral("KASA"));
    cash.set(QStringLiteral("OZELKOD1"), contact);
    cash.set(QStringLiteral("ISLEMTURU"), debtor ? QStringLiteral("Gelir") : QStringLiteral("Gider"));
    cash.set(debtor ? QStringLiteral("GELIR") : QStringLiteral("GIDER"), amount);
    // The cash row is posted as the cash box posts it: its "Nakit" account row ("K-" + its key,
    // "BAKIYEYE MAHSUBEN", the contact in OZELKOD2) and the account's balance come from its
    // posting, so the book check finds the pair as the cash box wrote it.
    treasury::postCashRow(uow, context, cash, true);
    return storeBalanceAfterWrite(uow, context, card, defaultCurrency);
}

// Refusals come in order: no saved card, blank code, blank title, then an amount that roundMoney
// brings to zero. All four checks run before the row is started. input.debit chooses whether the
// amount goes to BORC or to ALACAK.
CardBalance enterOpeningBalance(db::UnitOfWork& uow, const SignInContext& context, qint64 cardKey, const OpeningBalance& input,
                                const QString& defaultCurrency)
{
    const std::optional<db::Row> card = loadCard(uow, context.companyCode, cardKey);
    if (!card)
        throw Refusal(texts::kSaveFirst);
    if (card->text(u"CARIKOD").trimmed().isEmpty())
        throw Refusal(cardtexts::kCodeEmpty);
    if (card->text(u"FIRMA_ADI").trimmed().isEmpty())
        throw Refusal(cardtexts::kTitleEmpty);
    const double amount = roundMoney(input.amount);
    if (amount == 0)
        throw Refusal(cardtexts::kAmountEmpty);
    RowValues row = NewRowStamp::startRow(uow, kMovementTable, context, {QStringLiteral("BORC"), QStringLiteral("ALACAK")});
    row.set(QStringLiteral("EVRAKNO"), input.documentNo.isEmpty() ? QVariant() : QVariant(input.documentNo));
    row.set(QStringLiteral("ISLEMTARIHI"), input.date.isValid() ? input.date.startOfDay() : today());
    row.set(QStringLiteral("CARIKOD"), card->text(u"CARIKOD"));
    row.set(QStringLiteral("CARIUNVAN"), card->value(u"FIRMA_ADI"));
    row.set(QStringLiteral("ISLEMTURU"), QStringLiteral("DEVİR"));
    row.set(QStringLiteral("ACIKLAMA"), input.description.isEmpty() ? QVariant() : QVariant(input.description));
    // The currency falls back to the card's own and then to "TL"; defaultCurrency is not consulted
    // here, though storeBalanceAfterWrite still uses it.
    QString currency = input.currency.trimmed();
    if (currency.isEmpty())
        currency = orDefault(card->text(u"HESAPPARABIRIMI").trimmed(), QStringLiteral("TL"));
    row.set(QStringLiteral("PARABIRIMI"), currency);
    row.set(input.debit ? QStringLiteral("BORC") : QStringLiteral("ALACAK"), amount);
    row.set(QStringLiteral("EVRAKKAYITNO"), double(cardKey));
    row.set(QStringLiteral("EVRAKCINSI"), QStringLiteral("CH"));
    // The due date is always today, whatever date the entry carries.
    row.set(QStringLiteral("VADETARIHI"), today());
    insertRow(uow, kMovementTable, row);
    return storeBalanceAfterWrite(uow, context, *card, defaultCurrency);
}

// Each flag is true when at least one row is dated before the start of tomorrow, that is, up to
// and including today. The rows checked are portfolio notes and cheques received from the account,
// and reminders marked "EVET". A blank code returns the alerts as default-constructed.
AccountAlerts accountAlerts(db::UnitOfWork& uow, const QString& company, const QString& code, const QDate& today)
{
    AccountAlerts a;
    if (code.trimmed().isEmpty())
        return a;
    const QDateTime tomorrow = today.addDays(1).startOfDay();
    const QString portfolio = QStringLiteral("PORTFÖY");
    a.dueNote = uow.first(QStringLiteral("select first 1 1 from SENETLER where SIRKETKODU = ? and GIRISCARIKODU = ? and TARIHI < ? "
                                         "and ODEMEDURUMU = ?"),
                          {company, code, tomorrow, portfolio})
                    .has_value();
    a.dueCheque = uow.first(QStringLiteral("select first 1 1 from CEKLER where SIRKETKODU = ? and GIRISCARIKODU = ? and TARIHI < ? "
                                           "and ODEMEDURUMU = ?"),
                            {company, code, tomorrow, portfolio})
                      .has_value();
    a.dueReminder = uow.first(QStringLiteral("select first 1 1 from ACIKLAMALAR where SIRKETKODU = ? and CARIKODU = ? and TARIH2 < ? "
                                             "and UYARSINMI = ?"),
                              {company, code, tomorrow, QStringLiteral("EVET")})
                        .has_value();
    return a;
}

ListQuery cardList(const QString& company)
{
    return {QStringLiteral("select * from FIRMALAR where SIRKETKODU = ?"), {company}, QStringLiteral("FIRMA_KODU")};
}

ListQuery cardQuickSearch(const QString& company, const QString& typed)
{
    // Matches titles starting with the typed text, using LikePattern's Upper option.
    const LikePattern p = LikePattern::prefix(typed, LikePattern::Upper);
    return {QStringLiteral("select * from FIRMALAR where SIRKETKODU = ? and FIRMA_ADI ") + LikePattern::kOperator,
            {company, p.pattern()},
            QStringLiteral("FIRMA_KODU")};
}

ListQuery accountMovements(const QString& company, const QString& code)
{
    return {QStringLiteral("select * from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ?"), {company, sqlQuote(code)},
            QStringLiteral("ISLEMTARIHI, KAYITNO")};
}

// Returns one row per currency of the account's movements, with BAKIYE as debit minus credit.
ListQuery paymentTotalsByCurrency(const QString& company, const QString& code)
{
    return {QStringLiteral("select PARABIRIMI as PARABIRIMI, sum(BORC) as TOPLAMBORC, sum(ALACAK) as TOPLAMALACAK, "
                           "(sum(BORC) - sum(ALACAK)) as BAKIYE from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ? "
                           "group by PARABIRIMI"),
            {company, sqlQuote(code)},
            QStringLiteral("PARABIRIMI")};
}

// Groups one currency's movements by ISLEMTURU, with a count, totals and a balance for each kind.
ListQuery paymentTotalsByType(const QString& company, const QString& code, const QString& currency)
{
    return {QStringLiteral("select ISLEMTURU as ACIKLAMA, count(*) as ADET, sum(BORC) as TOPLAM_BORC, sum(ALACAK) as TOPLAM_ALACAK, "
                           "sum(BORC) - sum(ALACAK) as BAKIYE from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ? "
                           "and PARABIRIMI = ? group by ISLEMTURU"),
            {company, sqlQuote(code), sqlQuote(currency)},
            QStringLiteral("ACIKLAMA")};
}

ListQuery analysisNotes(const QString& company, const QString& code, const QString& currency)
{
    // Counts and totals, per payment state, the notes received from the account in one currency.
    return {QStringLiteral("select ODEMEDURUMU as SENETDURUMU, count(*) as ADET, sum(VADELITUTAR) as TOPLAMI from SENETLER "
                           "where SIRKETKODU = ? and PARABIRIMI = ? and GIRISCARIKODU = ? group by ODEMEDURUMU"),
            {company, sqlQuote(currency), sqlQuote(code)},
            QStringLiteral("SENETDURUMU")};
}

ListQuery analysisCheques(const QString& company, const QString& code, const QString& currency)
{
    return {QStringLiteral("select ODEMEDURUMU as CEKDURUMU, count(*) as ADET, sum(VADELITUTAR) as TOPLAMI from CEKLER "
                           "where SIRKETKODU = ? and PARABIRIMI = ? and GIRISCARIKODU = ? group by ODEMEDURUMU"),
            {company, sqlQuote(currency), sqlQuote(code)},
            QStringLiteral("CEKDURUMU")};
}

// Counts and totals the account's cash rows across all currencies, per ISLEMTURU.
ListQuery analysisCash(const QString& company, const QString& code)
{
    return {QStringLiteral("select ISLEMTURU as ISLEMTURU, count(*) as ADET, sum(TUTAR) as TOPLAMI from KASA "
                           "where SIRKETKODU = ? and CARIKOD = ? group by ISLEMTURU"),
            {company, sqlQuote(code)},
            QStringLiteral("ISLEMTURU")};
}

ListQuery analysisBank(const QString& company, const QString& code)
{
    return {QStringLiteral("select ISLEMTURU as ISLEMTURU, count(*) as ADET, sum(TUTAR) as TOPLAMI from BANKA "
                           "where SIRKETKODU = ? and CARIKOD = ? group by ISLEMTURU"),
            {company, sqlQuote(code)},
            QStringLiteral("ISLEMTURU")};
}

// Only invoices whose FATURADURUMU is "ESKİ FATURA" and whose DOVIZPARABIRIMI matches are counted.
ListQuery analysisInvoicesByType(const QString& company, const QString& code, const QString& currency)
{
    return {QStringLiteral("select FATURATURU, count(*) as ADET, sum(GENELTOPLAM) as TOPLAMI from FATURA where SIRKETKODU = ? "
                           "and CARIKOD = ? and FATURADURUMU = ? and DOVIZPARABIRIMI = ? group by FATURATURU"),
            {company, sqlQuote(code), QStringLiteral("ESKİ FATURA"), sqlQuote(currency)},
            QStringLiteral("FATURATURU")};
}

ListQuery analysisInvoicesByMonth(const QString& company, const QString& code, const QString& currency)
{
    // Grouped by month number only, so the same month of different years falls into one row.
    return {QStringLiteral("select extract(month from FATURATARIHI) as AYLAR, count(*) as ADET, sum(KDVTUTARI) as TKDV, "
                           "sum(MALZEMETUTARI) as TTUTAR, sum(GENELTOPLAM) as TGENEL from FATURA where SIRKETKODU = ? "
                           "and CARIKOD = ? and FATURADURUMU = ? and DOVIZPARABIRIMI = ? group by 1"),
            {company, sqlQuote(code), QStringLiteral("ESKİ FATURA"), sqlQuote(currency)},
            QStringLiteral("AYLAR")};
}

// Trimmed first: "SATICI" gives Purchase, "GİDER" gives Expense, and anything else, blank
// included, gives Sales.
InvoiceKind invoiceKindFor(const QString& customerType)
{
    const QString t = customerType.trimmed();
    if (t == QLatin1String("SATICI"))
        return InvoiceKind::Purchase;
    if (t == QStringLiteral("GİDER"))
        return InvoiceKind::Expense;
    return InvoiceKind::Sales;
}

// The same two types that choose a purchase or expense invoice give Payment; all others give
// Collection.
CashMode cashModeFor(const QString& customerType)
{
    const QString t = customerType.trimmed();
    if (t == QLatin1String("SATICI") || t == QStringLiteral("GİDER"))
        return CashMode::Payment;
    return CashMode::Collection;
}

} // namespace prg::accounts
