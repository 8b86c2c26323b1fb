/*
 * Gathers posted waybills of one account into one invoice and can undo that link. collectWaybills
 * locks the invoice and the chosen waybills and checks them all, optionally copying the waybill
 * lines. Only then does it write: it stamps each waybill with the invoice's number, day and the
 * collective mark, sets the header from the last waybill, and keeps a note of the waybill numbers.
 * collectIntoNewInvoice first writes a fresh header and then calls collectWaybills.
 * releaseCollectedWaybills finds stamped waybills by that same number, account and day and clears
 * them. checkCollectiveLink therefore keeps those three values fixed.
 */
#include "documents/CollectiveInvoice.h"

#include "documents/DocumentCalc.h"
#include "documents/DocumentPosting.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoicePosting.h"
#include "documents/WaybillPosting.h"
#include "documents/WaybillTypes.h"
#include "foundation/Refusal.h"

#include <QSet>

#include <map>

namespace prg::documents {

namespace {

// An invalid day gives an empty QDateTime instead of a time, so a missing invoice date is passed
// on as empty rather than as some midnight.
QDateTime dayStart(const QDate& d) { return d.isValid() ? d.startOfDay() : QDateTime(); }

// A half-open range from this midnight to the next, used with ">=" and "<" so that a stored time
// anywhere in the day matches.
QVariantList dayRange(const QDate& day) { return {day.startOfDay(), day.addDays(1).startOfDay()}; }

// "column in (?, ...)" for any number of keys: the server takes at most 1500 values in one list.
QString keyCondition(const QString& column, const QList<qint64>& keys, QVariantList& params)
{
    QStringList parts;
    // Keys go in lists of at most 1000, under the server's 1500. For example, 2500 keys give "(c
    // in (1000 marks) or c in (1000 marks) or c in (500 marks))". The keys are appended to params
    // in the same order as the marks, after whatever params already holds.
    for (qsizetype i = 0; i < keys.size(); i += 1000) {
        const qsizetype n = std::min<qsizetype>(1000, keys.size() - i);
        QStringList marks;
        for (qsizetype j = 0; j < n; ++j) {
            marks << QStringLiteral("?");
            params << keys.at(i + j);
        }
        parts << QStringLiteral("%1 in (%2)").arg(column, marks.join(QStringLiteral(", ")));
    }
    return QStringLiteral("(%1)").arg(parts.join(QStringLiteral(" or ")));
}

} // namespace

// Checked in this order, so an invoice lacking several of these gets the waybill-choice refusal
// first.
void checkCollectiveTarget(const RowValues& invoice)
{
    if (invoice.text(QStringLiteral("IRSALIYEOLUSTUR")) != QLatin1String("E"))
        throw Refusal(collectivetexts::kWaybillChoiceFirst);
    if (isBlank(invoice, QStringLiteral("FATURANO")))
        throw Refusal(collectivetexts::kNumberEmpty);
    if (isBlank(invoice, QStringLiteral("CARIKOD")))
        throw Refusal(collectivetexts::kAccountEmpty);
}

void checkCollectiveLink(const RowValues& stored, const RowValues& edits)
{
    // Only an invoice already marked as a collective one has waybills stamped with its values;
    // others may change freely.
    if (stored.text(QStringLiteral("ACIKLAMA")).trimmed() != kCollectiveWaybill)
        return;
    for (const char* c : {"FATURANO", "CARIKOD"}) {
        const QString column = QString::fromLatin1(c);
        if (edits.contains(column) && edits.text(column).trimmed() != stored.text(column).trimmed())
            throw Refusal(collectivetexts::kLinkFixed);
    }
    // Only the day is compared, so a change of time within the same day is allowed. The release
    // matches waybills by the whole day.
    if (edits.contains(QStringLiteral("FATURATARIHI")) &&
        dayOf(edits, QStringLiteral("FATURATARIHI")) != dayOf(stored, QStringLiteral("FATURATARIHI")))
        throw Refusal(collectivetexts::kLinkFixed);
}

CollectiveResult collectWaybills(db::UnitOfWork& uow, const SignInContext& context, const ActionFlags& invoiceFlags,
                                 const DocumentSettings& invoiceSettings, qint64 invoiceKey, const QList<qint64>& chosen,
                                 const QDate& today, bool copyLines)
{
    // The caller's flags must carry the Special2 right; otherwise nothing is read or written.
    invoiceFlags.require(Action::Special2);
    const QString& company = context.companyCode;

    // The invoice first, locked: a new invoice of this screen that wants its waybills.
    RowValues invoice = lockDocument(uow, company, invoiceTables(), invoiceKey);
    // Only a new invoice of the invoice kind may collect. One already posted or of another kind is
    // refused before any waybill is read.
    if (invoice.text(QStringLiteral("FATURADURUMU")) != kNewInvoice || invoice.text(QStringLiteral("EVRAKCINSI")) != kInvoiceLink)
        throw Refusal(collectivetexts::kOnlyNewInvoice);
    checkCollectiveTarget(invoice);
    // Duplicates are dropped, keeping the first order: chosen {5, 7, 5} gives keys {5, 7}. That
    // order later sets the note and which waybill is the last.
    QList<qint64> keys;
    for (const qint64 k : chosen)
        if (!keys.contains(k))
            keys << k;
    if (keys.isEmpty())
        throw Refusal(collectivetexts::kNoWaybill);

    // The waybills, locked, so that no other user collects them meanwhile; each must be a posted
    // waybill of this account, of the type that goes with the invoice, not invoiced yet.
    QVariantList params{company};
    const QString inKeys = keyCondition(QStringLiteral("KAYITNO"), keys, params);
    std::map<qint64, RowValues> waybills;
    // "with lock" holds the rows until the unit of work ends, so two users cannot collect the same
    // waybill at once.
    for (const db::Row& r : uow.query(QStringLiteral("select KAYITNO, IRSALIYEO, IRSALIYETARIHI, IRSALIYETURU, IRSALIYEDURUMU, "
                                                     "EVRAKCINSI, CARIKOD, FATURANO from IRSALIYE where SIRKETKODU = ? and ") +
                                          inKeys + QStringLiteral(" with lock"),
                                      params))
        waybills.emplace(r.integer(u"KAYITNO"), RowValues(r));
    // An invoice row that names the waybill by its key also counts as invoiced, even when the
    // waybill's own FATURANO is blank.
    QVariantList invoicedParams{company, kWaybillLink};
    const QString inLinks = keyCondition(QStringLiteral("EVRAKKAYITNO"), keys, invoicedParams);
    QSet<qint64> invoiced;
    for (const db::Row& r : uow.query(QStringLiteral("select EVRAKKAYITNO from FATURA where SIRKETKODU = ? and EVRAKCINSI = ? and ") +
                                          inLinks,
                                      invoicedParams))
        invoiced.insert(qint64(r.number(u"EVRAKKAYITNO")));
    const QString account = invoice.text(QStringLiteral("CARIKOD")).trimmed();
    const QString invoiceType = invoice.text(QStringLiteral("FATURATURU"));
    // Waybills are checked in key order. The refusal names the first waybill that fails.
    for (const qint64 k : keys) {
        const auto found = waybills.find(k);
        if (found == waybills.end())
            throw Refusal(collectivetexts::kWaybillNotFound);
        const RowValues& w = found->second;
        const QString number = w.text(QStringLiteral("IRSALIYEO"));
        if (w.text(QStringLiteral("EVRAKCINSI")) != kWaybillLink || w.text(QStringLiteral("IRSALIYEDURUMU")) != kPostedWaybill)
            throw Refusal(collectivetexts::kNotPosted.arg(number));
        if (!isBlank(w, QStringLiteral("FATURANO")) || invoiced.contains(k))
            throw Refusal(collectivetexts::kAlreadyInvoiced.arg(number));
        if (w.text(QStringLiteral("CARIKOD")).trimmed() != account)
            throw Refusal(collectivetexts::kOtherAccount.arg(number));
        if (invoiceTypeFor(w.text(QStringLiteral("IRSALIYETURU"))) != invoiceType)
            throw Refusal(collectivetexts::kTypeMismatch.arg(number, w.text(QStringLiteral("IRSALIYETURU")), invoiceType));
    }

    // The lines the invoice will have, checked as the invoice checks its lines (the goods moved
    // with the waybills: no stock check).
    std::vector<RowValues> lines = readDocumentLines(uow, company, invoiceTables(), invoiceKey);
    // An invoice with lines of its own is refused, unless it is already collective. A second
    // collection into it then adds to its lines.
    if (!lines.empty() && invoice.text(QStringLiteral("ACIKLAMA")).trimmed() != kCollectiveWaybill)
        throw Refusal(collectivetexts::kOwnLines);
    int added = 0;
    if (copyLines) {
        QVariantList lineParams{company};
        const QString inLines = keyCondition(QStringLiteral("IRSALIYEKAYITNO"), keys, lineParams);
        // The invoice type decides which side the lines are checked on. No stock value is passed
        // in this check.
        const bool debit = isDebitSide(invoiceType);
        uow.forEach(QStringLiteral("select * from IRSALIYEHAREKETI where SIRKETKODU = ? and ") + inLines, lineParams,
                    [&](const db::Row& r) {
                        const RowValues line(r);
                        checkInvoiceLine(line, debit, invoiceSettings, std::nullopt);
                        lines.push_back(line);
                        ++added;
                    });
        // The line limit is checked only when lines were actually added.
        if (added > 0)
            checkLineLimit(invoiceSettings, invoiceType, int(lines.size()) - 1);
    }

    // The collection note: each waybill's number in front of the text, the last one first.
    const std::optional<db::Row> note =
        uow.first(QStringLiteral("select first 1 KAYITNO, ACIKLAMA1 from ACIKLAMALAR where EVRAKKAYITNO = ? and EVRAKTURU = ? "
                                 "and KULLANICI = ? order by KAYITNO"),
                  {invoiceKey, collectivetexts::kNoteKind, collectivetexts::kNoteUser});
    QString noteText = note ? note->text(u"ACIKLAMA1") : QString();
    // Each number goes in front, so the last key ends up first. With an old note "A1" and waybills
    // I5 then I7, the text is "I5 A1" and then "I7 I5 A1". trimmed() drops the trailing blank when
    // there was no note.
    for (const qint64 k : keys)
        noteText = (waybills.at(k).text(QStringLiteral("IRSALIYEO")) + QLatin1Char(' ') + noteText).trimmed();
    // Checked before any write, so a note that would overflow refuses the whole collection.
    if (noteText.size() > 255)
        throw Refusal(collectivetexts::kNoteFull);

    // From here on everything is written; nothing below refuses.
    if (copyLines)
        copyWaybillLines(uow, company, invoice, keys, context.userName, today);
    QVariantList stampParams{invoice.value(QStringLiteral("FATURANO")), dayStart(dayOf(invoice, QStringLiteral("FATURATARIHI"))),
                             kCollectiveWaybill, context.userName, dayStart(today), company};
    const QString stampKeys = keyCondition(QStringLiteral("KAYITNO"), keys, stampParams);
    // One update stamps every chosen waybill. Its parameter order follows the placeholders:
    // number, day, mark, user, change day, company, then the keys.
    uow.execute(QStringLiteral("update IRSALIYE set FATURANO = ?, FATURATARIHI = ?, ACIKLAMA = ?, KULLANICI = ?, "
                               "DEGISTIRMETARIHI = ? where SIRKETKODU = ? and ") +
                    stampKeys,
                stampParams);

    // The header takes the waybill number and date of the last key chosen, not of the earliest
    // waybill.
    const RowValues& last = waybills.at(keys.back());
    invoice.set(QStringLiteral("IRSALIYEO"), last.value(QStringLiteral("IRSALIYEO")));
    invoice.set(QStringLiteral("IRSALIYETARIHI"), last.value(QStringLiteral("IRSALIYETARIHI")));
    invoice.set(QStringLiteral("ACIKLAMA"), kCollectiveWaybill);
    invoice.set(QStringLiteral("KULLANICI"), context.userName);
    invoice.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(today));
    // The header is recomputed from the full line list, including any copied lines, before it is
    // stored.
    computeHeader(invoice, lines);
    invoice.fitTexts(QStringLiteral("FATURA"));
    updateRow(uow, QStringLiteral("FATURA"), invoice);

    // An existing collection note is extended in place. Otherwise a new one gets a key from the
    // AUTOINCACIKLAMALAR counter.
    if (note) {
        uow.execute(QStringLiteral("update ACIKLAMALAR set ACIKLAMA1 = ? where KAYITNO = ?"), {noteText, note->value(u"KAYITNO")});
    } else {
        RowValues n(QStringLiteral("ACIKLAMALAR"));
        n.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCACIKLAMALAR")));
        n.set(QStringLiteral("EVRAKKAYITNO"), invoiceKey);
        n.set(QStringLiteral("EVRAKTURU"), collectivetexts::kNoteKind);
        n.set(QStringLiteral("ACIKLAMA1"), noteText);
        n.set(QStringLiteral("TARIH1"), dayStart(dayOf(invoice, QStringLiteral("FATURATARIHI"))));
        n.set(QStringLiteral("KULLANICI"), collectivetexts::kNoteUser);
        n.set(QStringLiteral("CARIKODU"), invoice.value(QStringLiteral("CARIKOD")));
        n.set(QStringLiteral("SIRKETKODU"), company);
        n.fitTexts(QStringLiteral("ACIKLAMALAR"));
        insertRow(uow, QStringLiteral("ACIKLAMALAR"), n);
    }

    CollectiveResult result;
    result.header = std::move(invoice);
    result.linesAdded = added;
    result.note = noteText;
    return result;
}

CollectiveResult collectIntoNewInvoice(db::UnitOfWork& uow, const SignInContext& context, const ActionFlags& invoiceFlags,
                                       const DocumentSettings& invoiceSettings, qint64 invoiceKey, const db::Row& accountCard,
                                       const QString& number, const QDate& date, const QString& waybillType,
                                       const QList<qint64>& waybillKeys, const QDate& today, bool copyLines)
{
    // Both rights are required: the call creates the invoice and collects into it.
    invoiceFlags.requireAll({Action::NewRecord, Action::Special2});
    if (number.trimmed().isEmpty())
        throw Refusal(collectivetexts::kNumberEmpty);
    if (!date.isValid())
        throw Refusal(waybilltexts::kInvoiceDateEmpty);
    if (accountCard.text(u"CARIKOD").trimmed().isEmpty())
        throw Refusal(collectivetexts::kAccountEmpty);
    if (!waybillTypes().contains(waybillType))
        throw Refusal(waybilltexts::kInvalidType);
    if (waybillKeys.isEmpty())
        throw Refusal(collectivetexts::kNoWaybill);

    // The header as "Yeni" stores it with the account card's values, then the collection's own.
    // A refusal of the collection below takes the header back with it: nothing is left written.
    db::Savepoint written(uow);
    startNewInvoice(uow, context, invoiceSettings, InvoicePreset::fromAccountCard(accountCard, PresetKind::None), today, invoiceKey);
    RowValues own(QStringLiteral("FATURA"));
    own.set(QStringLiteral("KAYITNO"), invoiceKey);
    own.set(QStringLiteral("FATURANO"), number.trimmed());
    own.set(QStringLiteral("FATURATARIHI"), dayStart(date));
    // The invoice type is derived from the waybill type, so the type check in collectWaybills
    // passes for waybills of that type.
    own.set(QStringLiteral("FATURATURU"), invoiceTypeFor(waybillType));
    own.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
    own.fitTexts(QStringLiteral("FATURA"));
    updateRow(uow, QStringLiteral("FATURA"), own);
    CollectiveResult result = collectWaybills(uow, context, invoiceFlags, invoiceSettings, invoiceKey, waybillKeys, today, copyLines);
    // The savepoint is released only after collectWaybills returns. A refusal thrown inside it
    // skips this line, and the header goes back.
    written.release();
    return result;
}

void releaseCollectedWaybills(db::UnitOfWork& uow, const QString& company, const RowValues& invoice, const QString& user,
                              const QDate& today)
{
    // Without the collective mark, a number or a valid day, no waybill can have been stamped from
    // this invoice, so nothing is cleared.
    const QDate date = dayOf(invoice, QStringLiteral("FATURATARIHI"));
    if (invoice.text(QStringLiteral("ACIKLAMA")).trimmed() != kCollectiveWaybill || isBlank(invoice, QStringLiteral("FATURANO")) ||
        !date.isValid())
        return;
    // Parameters follow the placeholders in order: user, change day, company, account, number, the
    // two day bounds, the mark, then the waybill kind.
    QVariantList params{user, dayStart(today), company, invoice.text(QStringLiteral("CARIKOD")), invoice.text(QStringLiteral("FATURANO"))};
    params << dayRange(date) << kCollectiveWaybill << kWaybillLink;
    uow.execute(QStringLiteral("update IRSALIYE set FATURANO = null, FATURATARIHI = null, ACIKLAMA = null, KULLANICI = ?, "
                               "DEGISTIRMETARIHI = ? where SIRKETKODU = ? and CARIKOD = ? and FATURANO = ? "
                               "and FATURATARIHI >= ? and FATURATARIHI < ? and ACIKLAMA = ? and EVRAKCINSI = ?"),
                params);
}

} // namespace prg::documents
