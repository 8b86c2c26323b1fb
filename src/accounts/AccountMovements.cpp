/*
 * Enters, changes and deletes the manual account movements of CARI_HAREKET, and runs
 * ledger::recomputeAccounts for every account a save or delete touches. The list query builds its
 * SQL text only from schema-checked column names; with `running` it computes BAKIYE as a window
 * sum in list order. storeRunningBalances reuses that query without the window sum to write the
 * balances back. A transfer inserts a target row and a mirror row for the source account, then
 * refreshes both balances through AccountBalanceUpdate.
 */
#include "accounts/AccountMovements.h"

#include "ledger/Ledger.h"

#include "foundation/AmountInWords.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <QHash>

#include <cmath>

namespace prg::accounts {

namespace {

const QString kTable = QStringLiteral("CARI_HAREKET");

// Blank card texts are stored as SQL null, not as empty strings, by fillMovementAccount and by the
// transfer mirror.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// The list is rebuilt on each call and compared case-sensitively, so "Devir" or "VIRMAN" without
// the dotted capital is not a manual type.
QStringList manualMovementTypes()
{
    return {QStringLiteral("DEVİR"), QStringLiteral("C.Hareket"), QStringLiteral("VİRMAN")};
}

bool isManualMovementType(const QString& type) { return manualMovementTypes().contains(type); }

ScreenParameterLayout movementParameterLayout()
{
    ScreenParameterLayout l;
    l.screenName = QStringLiteral("cari hareket");
    l.defaults = {{4, QStringLiteral("TL")}};
    return l;
}

// The type rule applies to new and stored rows alike, but the field rules apply only to new rows.
// An empty type passes the first test and is caught by the last. A new row missing several fields
// therefore reports the currency first, then the account, the date and the type.
void checkMovementSave(const RowValues& row, bool isNew)
{
    const QString type = row.text(QStringLiteral("ISLEMTURU"));
    if (!type.isEmpty() && !isManualMovementType(type))
        throw Refusal(movementtexts::kTypeNotHere);
    if (!isNew)
        return;
    if (row.text(QStringLiteral("PARABIRIMI")).trimmed().isEmpty())
        throw record::MissingField(QStringLiteral("PARABIRIMI"), movementtexts::kCurrencyEmpty);
    if (row.text(QStringLiteral("CARIKOD")).trimmed().isEmpty())
        throw record::MissingField(QStringLiteral("CARIKOD"), movementtexts::kAccountEmpty);
    // A date absent from the row (an invalid QVariant) and a date present but null are both
    // refused.
    if (!row.value(QStringLiteral("ISLEMTARIHI")).isValid() || row.value(QStringLiteral("ISLEMTARIHI")).isNull())
        throw record::MissingField(QStringLiteral("ISLEMTARIHI"), movementtexts::kDateEmpty);
    if (type.isEmpty())
        throw record::MissingField(QStringLiteral("ISLEMTURU"), movementtexts::kTypeEmpty);
}

void checkMovementChange(const QString& type)
{
    if (!isManualMovementType(type))
        throw Refusal(movementtexts::kChangeTypeNotHere);
}

void checkMovementDelete(const QString& type)
{
    if (!isManualMovementType(type))
        throw Refusal(movementtexts::kDeleteTypeNotHere);
}

RowValues startMovement(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters,
                        const QString& accountCode, const QString& accountTitle)
{
    // The account is filled only when both code and title are given, so a code without a title
    // leaves both columns unset.
    RowValues row = NewRowStamp::startRow(uow, kTable, context, {QStringLiteral("BORC"), QStringLiteral("ALACAK")});
    row.set(QStringLiteral("ISLEMTARIHI"), today());
    row.set(QStringLiteral("VADETARIHI"), today());
    const QString currency = parameters.value(4).trimmed();
    row.set(QStringLiteral("PARABIRIMI"), currency.isEmpty() ? QStringLiteral("TL") : currency);
    row.set(QStringLiteral("ISLEMTURU"), QStringLiteral("C.Hareket"));
    if (!accountCode.isEmpty() && !accountTitle.isEmpty()) {
        row.set(QStringLiteral("CARIKOD"), accountCode);
        row.set(QStringLiteral("CARIUNVAN"), accountTitle);
    }
    // Any trimmed value of position 3 other than "YOK", including an empty one, puts "0" in both
    // special codes.
    if (parameters.value(3).trimmed() != QLatin1String("YOK")) {
        row.set(QStringLiteral("OZELKOD1"), QStringLiteral("0"));
        row.set(QStringLiteral("OZELKOD2"), QStringLiteral("0"));
    }
    return row;
}

void fillMovementAccount(RowValues& row, const db::Row& card)
{
    // The code is copied as it stands, even when empty; only the other three columns go through
    // textOrNull.
    row.set(QStringLiteral("CARIKOD"), card.text(u"CARIKOD"));
    row.set(QStringLiteral("CARIUNVAN"), textOrNull(card.text(u"FIRMA_ADI")));
    row.set(QStringLiteral("OZELKOD2"), textOrNull(card.text(u"ILGILI")));
    row.set(QStringLiteral("MUHASEBEKODU"), textOrNull(card.text(u"MUHASEBEKODU")));
}

void saveMovement(db::UnitOfWork& uow, const SignInContext& context, const RowValues& row, bool isNew)
{
    checkMovementSave(row, isNew);
    RowValues out = row;
    NewRowStamp::touch(out, kTable, context);
    if (isNew) {
        // On insert the company comes from the sign-in context, never from the form. On update the
        // SIRKETKODU value is taken out of the values before updateRow.
        out.set(QStringLiteral("SIRKETKODU"), context.companyCode);
        insertRow(uow, kTable, out);
        ledger::recomputeAccounts(uow, context.companyCode, {out.text(QStringLiteral("CARIKOD"))});
        return;
    }
    // A stored row of another type is never written here, whatever the form holds now.
    const QVariant key = out.value(QStringLiteral("KAYITNO"));
    // The stored row, read with lock, supplies the type that is checked and the account that is
    // left. The form's values play no part in that check.
    const std::optional<db::Row> stored = uow.first(
        QStringLiteral("select ISLEMTURU, CARIKOD from CARI_HAREKET where SIRKETKODU = ? and KAYITNO = ? with lock"),
        {context.companyCode, key});
    if (!stored)
        throw Refusal(QStringLiteral("Cari Hareket Kaydı Bulunamadı"));
    checkMovementChange(stored->text(u"ISLEMTURU"));
    out.remove(QStringLiteral("SIRKETKODU"));
    updateRow(uow, kTable, out);
    // The balance rule for the account the row belongs to now, and for the one it left.
    QStringList accounts{stored->text(u"CARIKOD")};
    // When the form lacks CARIKOD, only the stored account is recomputed. When the form has the
    // same code, that code is passed twice.
    if (out.contains(QStringLiteral("CARIKOD")))
        accounts << out.text(QStringLiteral("CARIKOD"));
    ledger::recomputeAccounts(uow, context.companyCode, accounts);
}

// The type is checked on the stored row, not on anything the caller holds. A key with no row
// deletes nothing and returns an empty code.
QString deleteMovement(db::UnitOfWork& uow, const QString& company, qint64 key)
{
    const std::optional<db::Row> stored =
        uow.first(QStringLiteral("select CARIKOD, ISLEMTURU from CARI_HAREKET where SIRKETKODU = ? and KAYITNO = ?"), {company, key});
    if (!stored)
        return {};
    checkMovementDelete(stored->text(u"ISLEMTURU"));
    uow.execute(QStringLiteral("delete from CARI_HAREKET where SIRKETKODU = ? and KAYITNO = ?"), {company, key});
    ledger::recomputeAccounts(uow, company, {stored->text(u"CARIKOD")});
    return stored->text(u"CARIKOD");
}

// Only rows marked "CH" for this key and company are removed. Cash rows of other kinds that share
// the EVRAKKAYITNO stay.
void deleteDerivedCashRows(db::UnitOfWork& uow, const QString& company, qint64 key)
{
    uow.execute(QStringLiteral("delete from KASA where EVRAKKAYITNO = ? and SIRKETKODU = ? and EVRAKTURU = ?"),
                {double(key), company, QStringLiteral("CH")});
}

// The operation is trimmed, but the codes go to parseNumber as they stand. For example, "BÖL" with
// "10" and "4" gives 2.5, while "BÖL" with "10" and "0" gives nothing.
std::optional<double> specialCodeArithmetic(const QString& operation, const QString& code1, const QString& code2)
{
    const QString op = operation.trimmed();
    const bool known = op == QStringLiteral("ÇARP") || op == QStringLiteral("BÖL") || op == QStringLiteral("ÇIKAR") || op == QStringLiteral("TOPLA");
    if (!known)
        return std::nullopt;
    const std::optional<double> a = parseNumber(code1);
    const std::optional<double> b = parseNumber(code2);
    if (!a || !b)
        return std::nullopt;
    // Every digit of the result: the form rounds only as it shows the amount.
    if (op == QStringLiteral("ÇARP"))
        return *a * *b;
    if (op == QStringLiteral("BÖL")) {
        if (*b == 0)
            return std::nullopt;
        return *a / *b;
    }
    if (op == QStringLiteral("ÇIKAR"))
        return *a - *b;
    return *a + *b;
}

QStringList movementOrderColumns()
{
    return {QStringLiteral("Islemtarihi"), QStringLiteral("Kayitno"),     QStringLiteral("Evrakno"),   QStringLiteral("Islemturu"),
            QStringLiteral("Aciklama"),    QStringLiteral("Borc"),        QStringLiteral("Alacak"),    QStringLiteral("Vadetarihi"),
            QStringLiteral("Ozelkod1"),    QStringLiteral("Ozelkod2"),    QStringLiteral("Parabirimi"), QStringLiteral("Evrakcinsi"),
            QStringLiteral("Kullanici"),   QStringLiteral("Degistirmetarihi")};
}

ListQuery movementList(const MovementListFilter& f)
{
    // An empty choice becomes ISLEMTARIHI. KAYITNO is appended unless it is already the order,
    // giving for example "ISLEMTARIHI, KAYITNO", so rows on the same date keep a fixed order.
    QString order = f.orderColumn.trimmed().toUpper();
    if (order.isEmpty())
        order = QStringLiteral("ISLEMTARIHI");
    requireColumn(kTable, order); // a column of the table, nothing else reaches the text
    const QString orderBy = order == QLatin1String("KAYITNO") ? order : order + QStringLiteral(", KAYITNO");

    QString where = QStringLiteral(" where SIRKETKODU = ? and CARIKOD = ?");
    QVariantList params{f.company, sqlQuote(f.account)};
    // The upper bound is a strict less-than against the start of the following day, so every time
    // on the last day is included. For example, `to` on the 5th lists rows before the 6th at
    // 00:00.
    if (f.from.isValid()) {
        where += QStringLiteral(" and ISLEMTARIHI >= ?");
        params << f.from.startOfDay();
    }
    if (f.to.isValid()) {
        where += QStringLiteral(" and ISLEMTARIHI < ?");
        params << f.to.addDays(1).startOfDay();
    }
    QString columns = QStringLiteral("*");
    // The window sum uses the list's own order and treats a null amount as 0. For example, BORC
    // 100 followed by ALACAK 30 shows BAKIYE 100, then 70. Every other column is named from the
    // schema, so the result keeps the table's columns.
    if (f.running) {
        QStringList names;
        for (const schema::TableDef* t = schema::findTable(kTable); const schema::ColumnDef& c : t->columns) {
            const QString name = schema::qstr(c.name);
            names << (name == QLatin1String("BAKIYE")
                          ? QStringLiteral("sum(coalesce(BORC, 0) - coalesce(ALACAK, 0)) over (order by %1) as BAKIYE").arg(orderBy)
                          : name);
        }
        columns = names.join(QStringLiteral(", "));
    }
    return {QStringLiteral("select ") + columns + QStringLiteral(" from CARI_HAREKET") + where, params, orderBy};
}

QStringList movementCurrencies(db::UnitOfWork& uow, const QString& company, const QString& account)
{
    QStringList out;
    // One entry per distinct PARABIRIMI. More than one means the account's movements mix
    // currencies, the case kManyCurrencies describes.
    for (const db::Row& r : uow.query(QStringLiteral("select distinct PARABIRIMI from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ?"),
                                      {company, sqlQuote(account)}))
        out << r.text(u"PARABIRIMI");
    return out;
}

int storeRunningBalances(db::UnitOfWork& uow, const MovementListFilter& filter)
{
    // The plain query is used so that BAKIYE in the result is the stored value. Wrapping it as a
    // subquery orders the rows by the same columns the screen uses.
    MovementListFilter plain = filter;
    plain.running = false;
    const ListQuery q = movementList(plain);
    std::vector<std::pair<double, double>> amounts;
    std::vector<std::pair<qint64, double>> rows; // key, stored balance
    uow.forEach(QStringLiteral("select KAYITNO, BORC, ALACAK, BAKIYE from (") + q.sql + QStringLiteral(") q order by ") + q.orderBy,
                q.params, [&](const db::Row& r) {
                    amounts.emplace_back(r.number(u"BORC"), r.number(u"ALACAK"));
                    // A null stored balance becomes NaN, which compares unequal to every number,
                    // so such a row is always rewritten.
                    rows.emplace_back(r.integer(u"KAYITNO"), r.isNull(u"BAKIYE") ? std::nan("") : r.number(u"BAKIYE"));
                });
    // amounts and rows are filled in the same loop, so index i names the same movement in both and
    // in running.
    const std::vector<double> running = runningBalances(amounts);
    int written = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The comparison is exact, so a balance that differs in any digit is updated. The return
        // value counts those updates.
        if (rows[i].second == running[i])
            continue;
        uow.execute(QStringLiteral("update CARI_HAREKET set BAKIYE = ? where SIRKETKODU = ? and KAYITNO = ?"),
                    {running[i], filter.company, rows[i].first});
        ++written;
    }
    AccountBalanceUpdate(uow, filter.company, filter.account);
    return written;
}

std::optional<SourceScreen> sourceScreenOf(const db::Row& movement)
{
    // The map is built once, on the first call. The kind is trimmed before lookup; an unknown
    // kind, or a known kind with a null EVRAKKAYITNO, opens nothing.
    static const QHash<QString, QString> modules{{QStringLiteral("FTR"), QStringLiteral("fatura")},
                                                 {QStringLiteral("IRSLY"), QStringLiteral("irsaliye")},
                                                 {QStringLiteral("KASA"), QStringLiteral("kasa")},
                                                 {QStringLiteral("CEK"), QStringLiteral("cek")},
                                                 {QStringLiteral("SNT"), QStringLiteral("senet")},
                                                 {QStringLiteral("BANKA"), QStringLiteral("banka")}};
    const auto it = modules.find(movement.text(u"EVRAKCINSI").trimmed());
    if (it == modules.end() || movement.isNull(u"EVRAKKAYITNO"))
        return std::nullopt;
    SourceScreen s;
    s.module = *it;
    s.key = movement.integer(u"EVRAKKAYITNO");
    s.account = movement.text(u"CARIKOD");
    return s;
}

void checkTransferAllowed(db::UnitOfWork& uow, const QString& company, const QString& sourceCode)
{
    // A blank source code is refused the same way as an account with no movement. A single
    // movement row of the company and account is enough to pass.
    if (sourceCode.trimmed().isEmpty()
        || !uow.first(QStringLiteral("select first 1 1 from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ?"), {company, sqlQuote(sourceCode)}))
        throw Refusal(movementtexts::kTransferNoMovements);
}

// The source is checked before any values are prepared. OZELKOD1 holds the source code from the
// start, as in the rows transfer writes.
RowValues startTransfer(db::UnitOfWork& uow, const SignInContext& context, const QString& sourceCode)
{
    checkTransferAllowed(uow, context.companyCode, sourceCode);
    RowValues row = NewRowStamp::startRow(uow, kTable, context, {QStringLiteral("BORC"), QStringLiteral("ALACAK")});
    row.set(QStringLiteral("ISLEMTARIHI"), today());
    row.set(QStringLiteral("VADETARIHI"), today());
    row.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
    row.set(QStringLiteral("ISLEMTURU"), QStringLiteral("VİRMAN"));
    row.set(QStringLiteral("ACIKLAMA"), QStringLiteral("VİRMAN"));
    row.set(QStringLiteral("EVRAKCINSI"), QStringLiteral("VRMN"));
    row.set(QStringLiteral("OZELKOD1"), sourceCode);
    return row;
}

TransferRows transfer(db::UnitOfWork& uow, const SignInContext& context, const QString& sourceCode, const QString& sourceTitle,
                      const RowValues& targetRow)
{
    // The checks run in this order: a target code is present, it differs from the trimmed source,
    // the source has movements, and an amount is given. Nothing is written until all of them pass.
    const QString targetCode = targetRow.text(QStringLiteral("CARIKOD")).trimmed();
    if (targetCode.isEmpty())
        throw Refusal(movementtexts::kTransferTargetEmpty);
    if (targetCode == sourceCode.trimmed())
        throw Refusal(movementtexts::kTransferSameAccount);
    checkTransferAllowed(uow, context.companyCode, sourceCode);
    // The amounts are rounded before the zero test, so a debit that rounds to 0 with no credit is
    // refused.
    const double debit = roundMoney(targetRow.number(QStringLiteral("BORC")));
    const double credit = roundMoney(targetRow.number(QStringLiteral("ALACAK")));
    if (debit == 0 && credit == 0)
        throw Refusal(movementtexts::kTransferAmountEmpty);

    RowValues target = targetRow;
    // A row without a key, or with a null key, gets the table's next number before the stamp is
    // applied.
    if (!target.contains(QStringLiteral("KAYITNO")) || target.value(QStringLiteral("KAYITNO")).isNull())
        target.set(QStringLiteral("KAYITNO"), RecordNumbering::nextKey(uow, kTable));
    NewRowStamp::apply(target, kTable, context);
    // These are set after the stamp so that the trimmed code, the rounded amounts and the transfer
    // markers are what get stored, whatever the form held.
    target.set(QStringLiteral("CARIKOD"), targetCode);
    target.set(QStringLiteral("BORC"), debit);
    target.set(QStringLiteral("ALACAK"), credit);
    target.set(QStringLiteral("ISLEMTURU"), QStringLiteral("VİRMAN"));
    target.set(QStringLiteral("EVRAKCINSI"), QStringLiteral("VRMN"));
    target.set(QStringLiteral("OZELKOD1"), sourceCode);
    if (target.text(QStringLiteral("PARABIRIMI")).trimmed().isEmpty())
        target.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
    insertRow(uow, kTable, target);

    // The mirror copies the document number, dates, text and currency from the target after the
    // target's "TL" default is applied. Debit and credit are swapped: a target with BORC 250 and
    // ALACAK 0 gives the source BORC 0 and ALACAK 250.
    RowValues mirror = NewRowStamp::startRow(uow, kTable, context, {QStringLiteral("BORC"), QStringLiteral("ALACAK")});
    for (const char* column : {"EVRAKNO", "ISLEMTARIHI", "ACIKLAMA", "VADETARIHI", "PARABIRIMI"})
        mirror.set(QString::fromLatin1(column), target.value(QString::fromLatin1(column)));
    mirror.set(QStringLiteral("CARIKOD"), sourceCode);
    mirror.set(QStringLiteral("CARIUNVAN"), textOrNull(sourceTitle));
    mirror.set(QStringLiteral("ISLEMTURU"), QStringLiteral("VİRMAN"));
    mirror.set(QStringLiteral("BORC"), credit);
    mirror.set(QStringLiteral("ALACAK"), debit);
    mirror.set(QStringLiteral("EVRAKCINSI"), QStringLiteral("VRMN"));
    mirror.set(QStringLiteral("OZELKOD1"), targetCode);
    insertRow(uow, kTable, mirror);

    TransferRows out;
    out.targetKey = target.value(QStringLiteral("KAYITNO")).toLongLong();
    out.sourceKey = mirror.value(QStringLiteral("KAYITNO")).toLongLong();
    out.source = *AccountBalanceUpdate(uow, context.companyCode, sourceCode);
    out.target = *AccountBalanceUpdate(uow, context.companyCode, targetCode);
    return out;
}

VoucherFields voucherFields(const db::Row& movement, const QString& companyAddress)
{
    VoucherFields v;
    const double debit = movement.number(u"BORC");
    const double credit = movement.number(u"ALACAK");
    // The amount in words is the debit, or the credit when the debit is 0. A note collection
    // ("Senet" with "TAHSİL") is titled before the debit test. For example, BORC 0 with ALACAK 150
    // gives the words for 150 and "ALACAK DEKONTU".
    v.amountInWords = AmountInWords::withSubUnit(debit != 0 ? debit : credit, QStringLiteral("  Ykr"));
    if (movement.text(u"ISLEMTURU") == QLatin1String("Senet") && movement.text(u"OZELKOD1") == QStringLiteral("TAHSİL"))
        v.title = QStringLiteral("SENET TAHSİL DEKONTU");
    else if (debit != 0)
        v.title = QStringLiteral("BORC DEKONTU");
    else
        v.title = QStringLiteral("ALACAK DEKONTU");
    v.companyLine = QStringLiteral(" --  ") + companyAddress;
    return v;
}

} // namespace prg::accounts
