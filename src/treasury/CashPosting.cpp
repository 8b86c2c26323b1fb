/*
 * Builds, checks, turns into ledger entries, posts and deletes cash-box rows, and rebuilds their
 * income and expense columns. A new row starts from the screen's settings, then a preset, then a
 * quick mode's forced direction. Its entries go to an account, the bank or a second cash leg.
 * Posting and deletion do not write KASA themselves: they pass one rules bundle to the shared
 * postSourceRow and deleteSourceRow. That bundle holds the table, the owner column and kind, the
 * refusal applied to a stored row, the preparation of the row to write, and the entry builder.
 * Receipt data, the stored-row read and the bulk rebuild query KASA directly, scoped by company.
 */
#include "treasury/CashPosting.h"

#include "foundation/AmountInWords.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"

namespace prg::treasury {

namespace {

const QString kTable = QStringLiteral("KASA");

// Every column read through this helper is trimmed, so a value of only spaces counts as empty in
// every check below.
QString text(const RowValues& row, const char* column) { return row.text(QString::fromLatin1(column)).trimmed(); }

} // namespace

const QStringList& cashPresets()
{
    static const QStringList presets{kPresetCollect, kPresetPay, kPresetToBank, kPresetExchange};
    return presets;
}

ScreenParameterLayout cashParameterLayout()
{
    ScreenParameterLayout l;
    l.screenName = QStringLiteral("kasa");
    return l;
}

// Any text that is not a whole number falls back to 365: "abc" or "" gives 365, " 30 " gives 30. A
// negative number such as "-1" is kept as it is.
int changeDaysFrom(const QString& value)
{
    bool ok = false;
    const int days = value.trimmed().toInt(&ok);
    return ok ? days : 365;
}

// Parameters 1 to 3 replace a default only when they are not blank; for example, a blank parameter
// 3 leaves the box "KASA".
CashSettings cashSettings(const ScreenParameters& p)
{
    CashSettings s;
    if (!p.value(1).trimmed().isEmpty())
        s.currency = p.value(1).trimmed();
    if (!p.value(2).trimmed().isEmpty())
        s.direction = p.value(2).trimmed();
    if (!p.value(3).trimmed().isEmpty())
        s.box = p.value(3).trimmed();
    s.numberRequired = p.isYes(5);
    s.changeDays = changeDaysFrom(p.value(7));
    return s;
}

// For example, "USD" gives "KASAUSD", while " TL " and "" both give "KASA".
QString cashBoxOf(const QString& currency)
{
    const QString c = currency.trimmed();
    // The lira's box is "KASA" itself: a "KASATL" box would stand apart from it in every summary.
    if (c.isEmpty() || c == QLatin1String("TL"))
        return QStringLiteral("KASA");
    return QStringLiteral("KASA") + c;
}

// The box must match exactly, with no trimming, and only these three boxes are known. Any other
// box, such as "KASAGBP", gives an empty currency.
QString currencyOfBox(const QString& box)
{
    if (box == QLatin1String("KASA"))
        return QStringLiteral("TL");
    if (box == QLatin1String("KASAUSD"))
        return QStringLiteral("USD");
    if (box == QLatin1String("KASAEURO"))
        return QStringLiteral("EURO");
    return {};
}

// All five conditions must hold. A preset exchange row does not qualify until a nonzero second
// amount and its currency are entered.
bool isExchange(const RowValues& row)
{
    return text(row, "CARIKOD") == kExchangeAccount && text(row, "ISLEMCINSI") == kCashKindCash && text(row, "ISLEMTURU") == kExpense
           && row.number(QStringLiteral("DOVIZTUTARI")) != 0 && !text(row, "PARABIRIMI2").isEmpty();
}

// The three amount columns are handed to the stamp along with the table and context.
RowValues startCashRow(db::UnitOfWork& uow, const SignInContext& context, const CashSettings& settings, const CashStart& start)
{
    RowValues row = NewRowStamp::startRow(uow, kTable, context, {QStringLiteral("TUTAR"), QStringLiteral("GELIR"), QStringLiteral("GIDER")});
    row.set(QStringLiteral("ISLEMCINSI"), kCashKindCash);
    row.set(QStringLiteral("ISLEMTARIHI"), prg::today());
    row.set(QStringLiteral("EVRAKTURU"), kCashWrittenHere);
    if (!start.account.isEmpty()) {
        row.set(QStringLiteral("CARIKOD"), start.account);
        row.set(QStringLiteral("CARIUNVAN"), start.title);
        row.set(QStringLiteral("OZELKOD1"), start.contact);
    }
    // The screen settings come first, so a preset below can override the direction they set.
    row.set(QStringLiteral("KASAADI"), settings.box);
    row.set(QStringLiteral("PARABIRIMI"), settings.currency);
    row.set(QStringLiteral("ISLEMTURU"), settings.direction);
    // A preset overrides the settings' direction. The exchange preset also replaces any quick-mode
    // account with "KASA".
    if (start.preset == kPresetCollect) {
        row.set(QStringLiteral("ISLEMTURU"), kIncome);
    } else if (start.preset == kPresetPay) {
        row.set(QStringLiteral("ISLEMTURU"), kExpense);
    } else if (start.preset == kPresetExchange) {
        row.set(QStringLiteral("ISLEMTURU"), kExpense);
        row.set(QStringLiteral("CARIKOD"), kExchangeAccount);
        row.set(QStringLiteral("CARIUNVAN"), kExchangeAccount);
    } else if (start.preset == kPresetToBank) {
        row.set(QStringLiteral("ISLEMCINSI"), kCashKindBank);
        row.set(QStringLiteral("ISLEMTURU"), kExpense);
    }
    // These reset the exchange columns, so a fresh row is never an exchange and passes the
    // second-currency check.
    row.set(QStringLiteral("DOVIZKURU"), 1.0);
    row.set(QStringLiteral("DOVIZTUTARI"), 0.0);
    row.set(QStringLiteral("PARABIRIMI2"), QString());
    // A forced direction is applied last and wins over both. For example, settings "Gelir", preset
    // Pay ("Gider") and forced "Gelir" end up "Gelir".
    if (!start.forcedDirection.isEmpty())
        row.set(QStringLiteral("ISLEMTURU"), start.forcedDirection);
    return row;
}

// TUTAR is always rounded. GELIR and GIDER are set only for the two known directions; any other
// direction leaves them as they were.
void normaliseCashRow(RowValues& row)
{
    const double amount = roundMoney(row.number(QStringLiteral("TUTAR")));
    const QString direction = text(row, "ISLEMTURU");
    row.set(QStringLiteral("TUTAR"), amount);
    if (direction == kIncome) {
        row.set(QStringLiteral("GELIR"), amount);
        row.set(QStringLiteral("GIDER"), 0.0);
    } else if (direction == kExpense) {
        row.set(QStringLiteral("GELIR"), 0.0);
        row.set(QStringLiteral("GIDER"), amount);
    }
}

namespace {

// The checks every posting makes, whether the screen made them or not: a row that cannot be
// posted is never written.
void checkPostable(const RowValues& row)
{
    const QString direction = text(row, "ISLEMTURU");
    if (direction != kIncome && direction != kExpense)
        throw record::MissingField(QStringLiteral("ISLEMTURU"), cashtexts::kBadDirection);
    const QString kind = text(row, "ISLEMCINSI");
    if (kind != kCashKindCash && kind != kCashKindBank && kind != kCashKindCarryOver)
        throw record::MissingField(QStringLiteral("ISLEMCINSI"), cashtexts::kBadKind);
    // Unlike the save checks, posting does not require an amount, a currency, a box or an account;
    // it checks only the direction, the kind and this pair.
    if (row.number(QStringLiteral("DOVIZTUTARI")) != 0 && text(row, "PARABIRIMI2").isEmpty())
        throw record::MissingField(QStringLiteral("PARABIRIMI2"), cashtexts::kSecondCurrencyEmpty);
}

} // namespace

// The checks run in screen order, and the first failure is thrown.
void checkNewCashRow(db::UnitOfWork& uow, const QString& company, const RowValues& row, bool numberRequired)
{
    const QString direction = text(row, "ISLEMTURU");
    if (direction != kIncome && direction != kExpense)
        throw record::MissingField(QStringLiteral("ISLEMTURU"), cashtexts::kBadDirection);
    const QString kind = text(row, "ISLEMCINSI");
    if (kind != kCashKindCash && kind != kCashKindBank && kind != kCashKindCarryOver)
        throw record::MissingField(QStringLiteral("ISLEMCINSI"), cashtexts::kBadKind);
    if (numberRequired) {
        const QString number = text(row, "EVRAKNO");
        if (number.isEmpty())
            throw record::MissingField(QStringLiteral("EVRAKNO"), cashtexts::kNumberEmpty);
        // The number must be unused among all of the company's KASA rows, whatever screen wrote
        // them.
        if (uow.first(QStringLiteral("select first 1 1 from KASA where EVRAKNO = ? and SIRKETKODU = ?"), {sqlQuote(number), sqlQuote(company)}))
            throw record::MissingField(QStringLiteral("EVRAKNO"), cashtexts::kNumberTaken);
    }
    // Only an amount of exactly zero is refused; a negative amount passes.
    if (row.number(QStringLiteral("TUTAR")) == 0)
        throw record::MissingField(QStringLiteral("TUTAR"), cashtexts::kAmountEmpty);
    if (text(row, "PARABIRIMI").isEmpty())
        throw record::MissingField(QStringLiteral("PARABIRIMI"), cashtexts::kCurrencyEmpty);
    if (row.number(QStringLiteral("DOVIZTUTARI")) != 0 && text(row, "PARABIRIMI2").isEmpty())
        throw record::MissingField(QStringLiteral("PARABIRIMI2"), cashtexts::kSecondCurrencyEmpty);
    if (text(row, "KASAADI").isEmpty())
        throw record::MissingField(QStringLiteral("KASAADI"), cashtexts::kBoxEmpty);
    if (text(row, "CARIKOD").isEmpty())
        throw record::MissingField(QStringLiteral("CARIKOD"), cashtexts::kAccountEmpty);
}

// The refusals are tried in order: viewer mode, a foreign writer, a second leg, then age. An empty
// EVRAKTURU counts as written here.
void checkCashRowWrittenHere(const RowValues& row, const CashChangeCheck& check)
{
    if (check.viewer)
        throw Refusal(cashtexts::kViewerRefused);
    const QString kind = text(row, "EVRAKTURU");
    if (!kind.isEmpty() && kind != kCashWrittenHere)
        throw Refusal(cashtexts::kForeignRow);
    const QVariant source = row.value(QStringLiteral("EVRAKKAYITNO"));
    // A null, invalid or zero EVRAKKAYITNO marks a first leg. Otherwise the message names the
    // first leg's key as a whole number.
    if (!source.isNull() && source.isValid() && source.toDouble() != 0)
        throw Refusal(cashtexts::kSecondLeg.arg(qint64(source.toDouble())));
    const QVariant date = row.value(QStringLiteral("ISLEMTARIHI"));
    // The date may be stored as a date or as a date-time. An invalid day skips the age check.
    const QDate day = date.typeId() == QMetaType::QDate ? date.toDate() : date.toDateTime().date();
    // The comparison is strict. With 365 allowed days, a row 365 days old passes and one 366 days
    // old is refused.
    if (day.isValid() && day.daysTo(check.today) > check.changeDays)
        throw Refusal(cashtexts::kTimeUp);
}

// These failures throw Refusal rather than the field-bound record::MissingField.
void checkCashRowForChange(const RowValues& row)
{
    const QString direction = text(row, "ISLEMTURU");
    if (direction != kIncome && direction != kExpense)
        throw Refusal(cashtexts::kBadDirectionOnChange);
    if (row.number(QStringLiteral("DOVIZTUTARI")) != 0 && text(row, "PARABIRIMI2").isEmpty())
        throw Refusal(cashtexts::kSecondCurrencyEmpty);
}

ledger::EntrySet cashEntries(const RowValues& row)
{
    ledger::EntrySet out;
    const QString kind = text(row, "ISLEMCINSI");
    const bool income = text(row, "ISLEMTURU") == kIncome;
    // The document numbers of the derived rows come from KAYITNO, so a row without a key gives
    // "K-0" or "C-0".
    const qint64 key = row.value(QStringLiteral("KAYITNO")).toLongLong();
    const QVariant day = ledger::dayValue(row.value(QStringLiteral("ISLEMTARIHI")));
    const Amount amount = counterpartAmount(row);
    // A "DEVİR" row, or any other kind, matches neither branch and yields an empty set.
    if (kind == kCashKindCash) {
        ledger::AccountEntry e;
        e.account = text(row, "CARIKOD");
        e.title = text(row, "CARIUNVAN");
        e.documentNo = QStringLiteral("K-") + QString::number(key);
        e.date = day;
        e.due = day;
        e.kind = QStringLiteral("Nakit");
        e.explanation = row.text(QStringLiteral("ACIKLAMA"));
        e.special1 = row.text(QStringLiteral("EVRAKNO"));
        e.special2 = row.text(QStringLiteral("OZELKOD1"));
        // Money received into the cash box credits the account; money paid out debits it.
        e.side = income ? ledger::Side::Credit : ledger::Side::Debit;
        e.amount = amount.value;
        e.currency = amount.currency;
        out.account.push_back(e);
        // The reversing row uses the row's own TUTAR and PARABIRIMI instead of the counterpart
        // amount of the first row.
        if (text(row, "KARSIHESAP") == QLatin1String("E")) {
            ledger::AccountEntry r = e;
            r.kind = QStringLiteral("C.Hareket");
            r.side = ledger::opposite(e.side);
            r.amount = row.number(QStringLiteral("TUTAR"));
            r.currency = text(row, "PARABIRIMI");
            out.account.push_back(r);
        }
        // In the second leg the amounts swap places. For example, an expense of 100 TL with
        // DOVIZTUTARI 3 and PARABIRIMI2 "USD" gives an income of 3 USD in "KASAUSD", with second
        // amount 100 in "TL".
        if (isExchange(row)) {
            // The second leg: the second amount comes into the box of its currency.
            ledger::CashEntry c;
            c.box = cashBoxOf(text(row, "PARABIRIMI2"));
            c.documentNo = row.text(QStringLiteral("EVRAKNO"));
            c.account = kExchangeAccount;
            c.title = kExchangeAccount;
            c.kind = kind;
            c.date = day;
            c.income = true;
            c.amount = row.number(QStringLiteral("DOVIZTUTARI"));
            c.currency = text(row, "PARABIRIMI2");
            c.explanation = row.text(QStringLiteral("ACIKLAMA"));
            c.special1 = row.text(QStringLiteral("OZELKOD1"));
            c.secondCurrency = text(row, "PARABIRIMI");
            c.rate = row.value(QStringLiteral("DOVIZKURU"));
            c.secondAmount = row.number(QStringLiteral("TUTAR"));
            out.cash.push_back(c);
        }
    } else if (kind == kCashKindBank) {
        ledger::BankEntry b;
        b.documentNo = QStringLiteral("C-") + QString::number(key);
        b.date = day;
        b.due = day;
        b.bankCode = text(row, "CARIKOD");
        b.bankName = text(row, "CARIUNVAN");
        b.account = b.bankCode;
        b.title = b.bankName;
        // Money carried out of the cash box goes into the bank; money coming into the cash box
        // from the bank leaves it.
        b.inflow = !income;
        b.kind = QStringLiteral("Nakit");
        b.amount = amount.value;
        b.currency = amount.currency;
        b.explanation = row.text(QStringLiteral("ACIKLAMA"));
        out.bank.push_back(b);
    }
    return out;
}

CashReceipt cashReceipt(const RowValues& row, const SignInContext& context)
{
    CashReceipt r;
    r.amountInWords = AmountInWords::text(row.number(QStringLiteral("TUTAR")));
    // Any direction other than "Gider" gets the collection title.
    r.title = text(row, "ISLEMTURU") == kExpense ? cashtexts::kPayment : cashtexts::kCollection;
    r.companyLine = context.companyTitle + QStringLiteral(" --  ") + context.companyAddress;
    return r;
}

ListQuery cashReceiptQuery(const QString& company, qint64 key)
{
    // The left join still returns the cash row when its account has no card; the card columns are
    // then null.
    return {QStringLiteral("select k.*, f.FIRMA_ADI, f.ADRES, f.ILCE, f.IL, f.V_DAIRESI, f.V_NO, f.TEL1 from KASA k "
                           "left join FIRMALAR f on f.CARIKOD = k.CARIKOD and f.SIRKETKODU = k.SIRKETKODU "
                           "where k.KAYITNO = ? and k.SIRKETKODU = ?"),
            {key, sqlQuote(company)},
            {}};
}

// Returns nothing when the key does not exist or belongs to another company.
std::optional<RowValues> storedCashRow(db::UnitOfWork& uow, const QString& company, qint64 key)
{
    const std::optional<db::Row> r =
        uow.first(QStringLiteral("select * from KASA where KAYITNO = ? and SIRKETKODU = ?"), {key, sqlQuote(company)});
    if (!r)
        return std::nullopt;
    return RowValues(*r);
}

namespace {

SourceRowRules cashRules()
{
    SourceRowRules r;
    r.table = kTable;
    r.source = ledger::Source::Cash;
    r.ownKindColumn = QStringLiteral("EVRAKTURU");
    r.ownKind = kCashWrittenHere;
    // Viewer mode stays off here, so posting refuses only foreign rows and second legs.
    r.refuseStored = [](const RowValues& stored) {
        CashChangeCheck written;
        // A huge day limit keeps the age check from ever refusing during posting.
        written.changeDays = 1 << 30; // the date is checked when a change begins
        checkCashRowWrittenHere(stored, written);
    };
    // The row is checked before it is normalised, so an unpostable row is never rounded or
    // written.
    r.prepare = [](RowValues& row) {
        checkPostable(row);
        normaliseCashRow(row);
    };
    r.entries = [](const RowValues& row) { return cashEntries(row); };
    return r;
}

} // namespace

CashPostResult postCashRow(db::UnitOfWork& uow, const SignInContext& context, const RowValues& given, bool isNew, const QDate& today)
{
    // The shared result is copied into the cash-specific type, which carries the same key and
    // balances.
    const SourcePostResult r = postSourceRow(uow, context, cashRules(), given, isNew, today);
    return {r.key, r.balances};
}

void deleteCashRow(db::UnitOfWork& uow, const SignInContext& context, qint64 key, const QDate& today)
{
    deleteSourceRow(uow, context, cashRules(), key, today);
}

qint64 rebuildIncomeExpense(db::UnitOfWork& uow, const QString& company, qint64 fromKey)
{
    // One update covers the company's rows with a key up to fromKey. Rows whose direction is
    // neither income nor expense stay unchanged and are not counted.
    return qint64(uow.executeCounted(
        QStringLiteral("update KASA set GELIR = case when ISLEMTURU = ? then TUTAR else 0 end, "
                       "GIDER = case when ISLEMTURU = ? then TUTAR else 0 end "
                       "where SIRKETKODU = ? and KAYITNO <= ? and ISLEMTURU in (?, ?)"),
        {kIncome, kExpense, sqlQuote(company), fromKey, kIncome, kExpense}));
}

} // namespace prg::treasury
