/*
 * Builds, checks and posts bank movement rows of BANKA, and keeps the bank accounts of BANKALAR. A
 * new row starts from startBankRow. bankRules hands postSourceRow and deleteSourceRow its checks
 * (checkBankRow, then normaliseBankRow) and its ledger entries (bankEntries). Those entries depend
 * on the row's kind: a wire writes an account entry, a withdrawal writes a cash income, a transfer
 * writes a movement of the other bank, and the voucher flag adds a pair of voucher lines. The
 * bank-account functions check codes for duplicates, can add a chart-of-accounts row, and refuse
 * to delete an account that still has movements.
 */
#include "treasury/BankPosting.h"

#include "foundation/AmountInWords.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "treasury/CashPosting.h"

namespace prg::treasury {

namespace {

const QString kTable = QStringLiteral("BANKA");

// Trims the value, so a value of only blanks counts as empty in every check below.
QString text(const RowValues& row, const char* column) { return row.text(QString::fromLatin1(column)).trimmed(); }

// A carry-over row passes this check, but bankEntries has no branch for it, so it produces voucher
// lines only when they are asked for.
bool isKnownKind(const QString& kind)
{
    return kind == kBankKindWire || kind == kBankKindToCash || kind == kBankKindTransfer || kind == kBankKindCarryOver;
}

} // namespace

// The four presets that startBankRow recognises; the list is built once on first use.
const QStringList& bankPresets()
{
    static const QStringList presets{kPresetWireIn, kPresetWireOut, kPresetToCash, kPresetTransfer};
    return presets;
}

const QStringList& bankNames()
{
    static const QStringList names{
        QStringLiteral("ADABANK"), QStringLiteral("AKBANK"), QStringLiteral("ALTERNATİFBANK"), QStringLiteral("AL BARAKA TÜRK"),
        QStringLiteral("ANADOLUBANK"), QStringLiteral("BANKASYA"), QStringLiteral("CITIBANK"), QStringLiteral("DENİZBANK"),
        QStringLiteral("DEUTSCHE BANK"), QStringLiteral("FİNANSBANK"), QStringLiteral("FORTİS BANK"), QStringLiteral("HSBC BANK"),
        QStringLiteral("KUVEYT TÜRK"), QStringLiteral("MNG BANK"), QStringLiteral("OYAKBANK"), QStringLiteral("ŞEKERBANK"),
        QStringLiteral("TEKFENBANK"), QStringLiteral("TEKSTİL BANKASI"), QStringLiteral("EKONOMİ BANKASI"), QStringLiteral("GARANTİ BANKASI"),
        QStringLiteral("İŞ BANKASI"), QStringLiteral("TURKISH BANK"), QStringLiteral("YAPI KREDİ BANKASI"), QStringLiteral("TÜRKİYE FİNANS")};
    return names;
}

// Only screenName is set; every other layout field keeps its default.
ScreenParameterLayout bankParameterLayout()
{
    ScreenParameterLayout l;
    l.screenName = QStringLiteral("banka");
    return l;
}

// The row defaults to an incoming wire dated today in TL and marked as written here. A preset only
// overrides kind and direction, and an unknown preset leaves the defaults. For example,
// kPresetToCash gives the to-cash kind with an outflow, and kPresetTransfer gives the transfer
// kind with an outflow.
RowValues startBankRow(db::UnitOfWork& uow, const SignInContext& context, const QString& preset)
{
    RowValues row = NewRowStamp::startRow(uow, kTable, context,
                                          {QStringLiteral("TUTAR"), QStringLiteral("GIRIS"), QStringLiteral("CIKIS"),
                                           QStringLiteral("DOVIZTUTARI"), QStringLiteral("DOVIZKURU")});
    row.set(QStringLiteral("ISLEMCINSI"), kBankKindWire);
    row.set(QStringLiteral("ISLEMTARIHI"), prg::today());
    row.set(QStringLiteral("VADETARIHI"), prg::today());
    row.set(QStringLiteral("ISLEMTURU"), kInflow);
    row.set(QStringLiteral("EVRAKCINSI"), kBankWrittenHere);
    row.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
    if (preset == kPresetWireIn) {
        row.set(QStringLiteral("ISLEMTURU"), kInflow);
    } else if (preset == kPresetWireOut) {
        row.set(QStringLiteral("ISLEMTURU"), kOutflow);
    } else if (preset == kPresetToCash) {
        row.set(QStringLiteral("ISLEMCINSI"), kBankKindToCash);
        row.set(QStringLiteral("ISLEMTURU"), kOutflow);
    } else if (preset == kPresetTransfer) {
        row.set(QStringLiteral("ISLEMCINSI"), kBankKindTransfer);
        row.set(QStringLiteral("ISLEMTURU"), kOutflow);
    }
    return row;
}

void normaliseBankRow(RowValues& row)
{
    // A withdrawal into the cash box writes a cash income: it can only leave the bank.
    if (text(row, "ISLEMCINSI") == kBankKindToCash)
        row.set(QStringLiteral("ISLEMTURU"), kOutflow);
    // TUTAR is rounded once here, so GIRIS or CIKIS and every entry later built from the row carry
    // the rounded value.
    const double amount = roundMoney(row.number(QStringLiteral("TUTAR")));
    row.set(QStringLiteral("TUTAR"), amount);
    const QString direction = text(row, "ISLEMTURU");
    // Splits the amount by direction; for example, TUTAR 250 as an outflow gives GIRIS 0 and CIKIS
    // 250. When the direction is neither value, GIRIS and CIKIS are left untouched.
    if (direction == kInflow) {
        row.set(QStringLiteral("GIRIS"), amount);
        row.set(QStringLiteral("CIKIS"), 0.0);
    } else if (direction == kOutflow) {
        row.set(QStringLiteral("GIRIS"), 0.0);
        row.set(QStringLiteral("CIKIS"), amount);
    }
}

// Throws on the first failing field, in this order: kind, direction, currency, transaction date,
// bank code, account code. The due date is not checked.
void checkBankRow(const RowValues& row)
{
    if (!isKnownKind(text(row, "ISLEMCINSI")))
        throw record::MissingField(QStringLiteral("ISLEMCINSI"), banktexts::kBadKind);
    const QString direction = text(row, "ISLEMTURU");
    if (direction != kInflow && direction != kOutflow)
        throw record::MissingField(QStringLiteral("ISLEMTURU"), banktexts::kBadDirection);
    if (text(row, "PARABIRIMI").isEmpty())
        throw record::MissingField(QStringLiteral("PARABIRIMI"), banktexts::kCurrencyEmpty);
    if (!dayOf(row.value(QStringLiteral("ISLEMTARIHI"))).isValid())
        throw record::MissingField(QStringLiteral("ISLEMTARIHI"), banktexts::kDateEmpty);
    if (text(row, "BANKAKODU").isEmpty())
        throw record::MissingField(QStringLiteral("BANKAKODU"), banktexts::kBankEmpty);
    if (text(row, "CARIKOD").isEmpty())
        throw record::MissingField(QStringLiteral("CARIKOD"), banktexts::kAccountEmpty);
}

// Refuses in order: a viewer, a row whose EVRAKCINSI names another source, and a row with a
// nonzero EVRAKKAYITNO (the message shows that number truncated to an integer). An empty
// EVRAKCINSI passes.
void checkBankRowWrittenHere(const RowValues& row, bool viewer)
{
    if (viewer)
        throw Refusal(cashtexts::kViewerRefused);
    const QString kind = text(row, "EVRAKCINSI");
    if (!kind.isEmpty() && kind != kBankWrittenHere)
        throw Refusal(cashtexts::kForeignRow);
    const QVariant source = row.value(QStringLiteral("EVRAKKAYITNO"));
    if (!source.isNull() && source.isValid() && source.toDouble() != 0)
        throw Refusal(banktexts::kMirrorRow.arg(qint64(source.toDouble())));
}

// Parses the trimmed document number. For example, " 42 " gives 42.0, while "A12" or an empty text
// gives a null QVariant, so the voucher gets no number.
QVariant voucherNumber(const QString& documentNo)
{
    bool ok = false;
    const double n = documentNo.trimmed().toDouble(&ok);
    return ok ? QVariant(n) : QVariant();
}

ledger::EntrySet bankEntries(const RowValues& row, bool voucher)
{
    ledger::EntrySet out;
    const QString kind = text(row, "ISLEMCINSI");
    const bool inflow = text(row, "ISLEMTURU") == kInflow;
    const qint64 key = row.value(QStringLiteral("KAYITNO")).toLongLong();
    const QVariant day = ledger::dayValue(row.value(QStringLiteral("ISLEMTARIHI")));
    const double amount = row.number(QStringLiteral("TUTAR"));
    if (kind == kBankKindWire) {
        // The account entry takes its amount and currency from counterpartAmount rather than from
        // TUTAR and PARABIRIMI. Its document number is "B-" plus the key, for example "B-57" for
        // KAYITNO 57.
        const Amount a = counterpartAmount(row);
        ledger::AccountEntry e;
        e.account = text(row, "CARIKOD");
        e.title = text(row, "CARIUNVAN");
        e.documentNo = QStringLiteral("B-") + QString::number(key);
        e.date = day;
        e.due = ledger::dayValue(row.value(QStringLiteral("VADETARIHI")));
        e.kind = QStringLiteral("Havale");
        e.explanation = row.text(QStringLiteral("ACIKLAMA"));
        e.note = row.text(QStringLiteral("BANKAADI"));
        e.special2 = row.text(QStringLiteral("OZELKOD1"));
        // Money arriving from the account credits it; money sent to it debits it.
        e.side = inflow ? ledger::Side::Credit : ledger::Side::Debit;
        e.amount = a.value;
        e.currency = a.currency;
        out.account.push_back(e);
    } else if (kind == kBankKindToCash) {
        // Money taken to cash always lands as an income in box "KASA" at rate 1, in the row's own
        // currency.
        ledger::CashEntry c;
        c.box = QStringLiteral("KASA");
        c.documentNo = QString::number(key);
        c.account = text(row, "CARIKOD");
        c.title = text(row, "CARIUNVAN");
        c.kind = QStringLiteral("Nakit");
        c.date = day;
        c.income = true;
        c.amount = amount;
        c.currency = text(row, "PARABIRIMI");
        c.explanation = row.text(QStringLiteral("ACIKLAMA"));
        c.rate = 1.0;
        out.cash.push_back(c);
    } else if (kind == kBankKindTransfer) {
        ledger::BankEntry m;
        // In a transfer the other bank sits in CARIKOD and CARIUNVAN, and this bank becomes the
        // entry's account.
        m.bankCode = text(row, "CARIKOD");
        m.bankName = text(row, "CARIUNVAN");
        m.account = text(row, "BANKAKODU");
        m.title = text(row, "BANKAADI");
        // The direction is inverted, because money leaving this bank enters the other one.
        m.inflow = !inflow;
        m.amount = amount;
        m.currency = text(row, "PARABIRIMI");
        m.documentNo = QString::number(key);
        m.date = day;
        m.due = day;
        m.kind = QStringLiteral("Nakit");
        m.explanation = row.text(QStringLiteral("ACIKLAMA"));
        out.bank.push_back(m);
    }
    // The bank line goes under main account 102 and is a debit on an inflow. The counterpart is a
    // copy of it with the account, main account and side replaced. For example, MUHASEBEKODU
    // "120.01.005" gives main account "120" on the opposite side.
    if (voucher) {
        ledger::VoucherEntry bankSide;
        bankSide.date = day;
        bankSide.number = voucherNumber(row.text(QStringLiteral("EVRAKNO")));
        bankSide.type = QStringLiteral("TAHSİL");
        bankSide.accountCode = text(row, "BANKAKODU");
        bankSide.accountName = text(row, "BANKAADI");
        bankSide.mainAccount = QStringLiteral("102");
        bankSide.cashText = row.text(QStringLiteral("ACIKLAMA"));
        bankSide.cashKey = double(key);
        bankSide.side = inflow ? ledger::Side::Debit : ledger::Side::Credit;
        bankSide.amount = amount;
        ledger::VoucherEntry counterpart = bankSide;
        counterpart.accountCode = text(row, "MUHASEBEKODU");
        counterpart.accountName = text(row, "CARIUNVAN");
        counterpart.mainAccount = counterpart.accountCode.left(3);
        counterpart.side = ledger::opposite(bankSide.side);
        out.voucher.push_back(bankSide);
        out.voucher.push_back(counterpart);
    }
    return out;
}

namespace {

// refuseStored passes viewer as false, so stored rows face only the source and EVRAKKAYITNO
// checks. prepare validates before it normalises, so a to-cash row entered as an inflow passes the
// check and is then forced to an outflow.
SourceRowRules bankRules(bool voucher)
{
    SourceRowRules r;
    r.table = kTable;
    r.source = ledger::Source::Bank;
    r.ownKindColumn = QStringLiteral("EVRAKCINSI");
    r.ownKind = kBankWrittenHere;
    r.refuseStored = [](const RowValues& stored) { checkBankRowWrittenHere(stored, false); };
    r.prepare = [](RowValues& row) {
        checkBankRow(row);
        normaliseBankRow(row);
    };
    r.entries = [voucher](const RowValues& row) { return bankEntries(row, voucher); };
    return r;
}

} // namespace

// Everything except the voucher choice is decided by postSourceRow; only the key and balances are
// passed back.
BankPostResult postBankRow(db::UnitOfWork& uow, const SignInContext& context, const RowValues& row, bool isNew, bool voucher,
                           const QDate& today)
{
    const SourcePostResult r = postSourceRow(uow, context, bankRules(voucher), row, isNew, today);
    return {r.key, r.balances};
}

// The rules are built without vouchers, so the entries derived for the deleted row never include
// voucher lines.
void deleteBankRow(db::UnitOfWork& uow, const SignInContext& context, qint64 key, const QDate& today)
{
    deleteSourceRow(uow, context, bankRules(false), key, today);
}

// Recomputes GIRIS and CIKIS from TUTAR for the company's rows with KAYITNO up to and including
// fromKey. Rows whose direction is neither value are skipped. Returns the number of rows the
// update counted.
qint64 rebuildInOut(db::UnitOfWork& uow, const QString& company, qint64 fromKey)
{
    return qint64(uow.executeCounted(QStringLiteral("update BANKA set GIRIS = case when ISLEMTURU = ? then TUTAR else 0 end, "
                                                    "CIKIS = case when ISLEMTURU = ? then TUTAR else 0 end "
                                                    "where SIRKETKODU = ? and KAYITNO <= ? and ISLEMTURU in (?, ?)"),
                                     {kInflow, kOutflow, sqlQuote(company), fromKey, kInflow, kOutflow}));
}

// The left join keeps the advice printable when no FIRMALAR row matches, with the firm columns
// then null.
ListQuery bankAdviceQuery(const QString& company, qint64 key)
{
    return {QStringLiteral("select b.*, f.FIRMA_ADI, f.ADRES, f.ILCE, f.IL, f.V_DAIRESI, f.V_NO, f.TEL1 from BANKA b "
                           "left join FIRMALAR f on f.CARIKOD = b.CARIKOD and f.SIRKETKODU = b.SIRKETKODU "
                           "where b.KAYITNO = ? and b.SIRKETKODU = ?"),
            {key, sqlQuote(company)},
            {}};
}

QString bankAdviceWords(double amount) { return AmountInWords::text(amount); }

// ---------------------------------------------------------------- bank accounts

void checkBankAccount(db::UnitOfWork& uow, const QString& company, const RowValues& account, qint64 key)
{
    // The duplicate test excludes the row's own KAYITNO, so re-saving an account does not collide
    // with itself.
    const QString code = text(account, "BANKAKODU");
    if (code.isEmpty())
        throw record::MissingField(QStringLiteral("BANKAKODU"), banktexts::kCodeEmpty);
    if (text(account, "HESAPTURU").isEmpty())
        throw record::MissingField(QStringLiteral("HESAPTURU"), banktexts::kAccountCurrencyEmpty);
    if (uow.first(QStringLiteral("select first 1 1 from BANKALAR where BANKAKODU = ? and SIRKETKODU = ? and KAYITNO <> ?"),
                  {sqlQuote(code), sqlQuote(company), key}))
        throw record::MissingField(QStringLiteral("BANKAKODU"), banktexts::kCodeTaken);
}

// The company code always comes from the sign-in context, overriding any SIRKETKODU in the given
// values. The check runs before the texts are fitted to their columns and the row is written.
void saveBankAccount(db::UnitOfWork& uow, const SignInContext& context, const RowValues& given, bool isNew, bool ledgerStep)
{
    RowValues account(QStringLiteral("BANKALAR"));
    account.merge(given);
    account.set(QStringLiteral("SIRKETKODU"), context.companyCode);
    const qint64 key = account.value(QStringLiteral("KAYITNO")).toLongLong();
    checkBankAccount(uow, context.companyCode, account, key);
    account.fitTexts(QStringLiteral("BANKALAR"));
    if (isNew)
        insertRow(uow, QStringLiteral("BANKALAR"), account);
    else
        updateRow(uow, QStringLiteral("BANKALAR"), account);
    if (!ledgerStep)
        return;
    // The bank code is also the account's code in the chart of accounts.
    const QString code = text(account, "BANKAKODU");
    // The chart-of-accounts row is added only when no row with this code exists for the company.
    // Its main account is the first three characters of the code, for example "102" for "102.01",
    // and its name is cut to fit HESAPADI.
    uow.execute(QStringLiteral("insert into HESAPPLANI (KAYITNO, HESAPADI, MUHASEBEKODU, SIRKETKODU, ANAHESAPKODU) "
                               "select gen_id(AUTOINCHESAPPLANI, 1), ?, ?, ?, ? from RDB$DATABASE "
                               "where not exists (select 1 from HESAPPLANI where MUHASEBEKODU = ? and SIRKETKODU = ?)"),
                {fitToColumn(QStringLiteral("HESAPPLANI"), QStringLiteral("HESAPADI"), text(account, "BANKAADI")), code,
                 context.companyCode, code.left(3), code, context.companyCode});
}

// An unknown key returns silently. An account used by any BANKA movement is refused. Only the
// BANKALAR row is deleted; a HESAPPLANI row that saveBankAccount added stays.
void deleteBankAccount(db::UnitOfWork& uow, const QString& company, qint64 key)
{
    const std::optional<db::Row> account =
        uow.first(QStringLiteral("select BANKAKODU from BANKALAR where KAYITNO = ? and SIRKETKODU = ?"), {key, sqlQuote(company)});
    if (!account)
        return;
    if (uow.first(QStringLiteral("select first 1 1 from BANKA where BANKAKODU = ? and SIRKETKODU = ?"),
                  {sqlQuote(account->text(u"BANKAKODU")), sqlQuote(company)}))
        throw Refusal(banktexts::kAccountHasMovements);
    uow.execute(QStringLiteral("delete from BANKALAR where KAYITNO = ? and SIRKETKODU = ?"), {key, sqlQuote(company)});
}

} // namespace prg::treasury
