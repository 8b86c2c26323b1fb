/*
 * Runs the waybill screen's commands in two phases. ask() makes the checks and asks the questions,
 * reading through startSave and reading on the database, and returns the answers, or nothing when
 * the user declines to save. post() then runs in the caller's unit of work: it locks the header
 * through WaybillPosting, checks the number again and hands the header edits, held lines and
 * due-date choice to WaybillPosting::post. The other commands each require an action right and
 * delegate to a WaybillPosting built by posting(). A save writes back into WaybillSaveState, so
 * the next ask() starts from the stored waybill.
 */
#include "documents/WaybillSave.h"

#include "documents/DocumentCalc.h"
#include "documents/DocumentPosting.h"
#include "documents/DocumentSave.h"
#include "documents/WaybillTypes.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"

namespace prg::documents {

namespace {

// The question applies only with an invoice number, a valid invoice date and FATURAOLUSTUR not
// already "E"; a filled number with an empty date asks nothing.
bool invoiceQuestionApplies(const RowValues& header)
{
    return !isBlank(header, QStringLiteral("FATURANO")) && dayOf(header, QStringLiteral("FATURATARIHI")).isValid() &&
           header.text(QStringLiteral("FATURAOLUSTUR")) != QLatin1String("E");
}

} // namespace

// Either part missing refuses, so a number without a date is refused just like an empty field.
void checkInvoiceChoice(const RowValues& header)
{
    if (isBlank(header, QStringLiteral("FATURANO")) || !dayOf(header, QStringLiteral("FATURATARIHI")).isValid())
        throw Refusal(waybilltexts::kInvoiceNumberFirst);
}

QString proposeWaybillNumber(db::UnitOfWork& uow, const QString& company, const QString& waybillType, int offset)
{
    // A sales waybill with offset 5 and 10 stored sales waybills proposes "16". Any other type, or
    // an offset of 0, counts all of the company's waybills, so 7 stored waybills propose "8".
    if (waybillType == kSalesWaybill && offset != 0) {
        const qint64 sales = uow.scalar(QStringLiteral("select count(*) from IRSALIYE where SIRKETKODU = ? and IRSALIYETURU = ?"),
                                        {company, kSalesWaybill})
                                 .toLongLong();
        return QString::number(sales + offset + 1);
    }
    const qint64 all = uow.scalar(QStringLiteral("select count(*) from IRSALIYE where SIRKETKODU = ?"), {company}).toLongLong();
    return QString::number(all + 1);
}

WaybillSave::WaybillSave(db::Database& db, const SignInContext& context, const DocumentSettings& settings,
                         const ActionFlags& flags, Messages& messages, QDate today)
    : m_db(db)
    , m_context(context)
    , m_settings(settings)
    , m_flags(flags)
    , m_messages(messages)
    , m_today(today)
{
}

// Each call builds a new posting from a copy of the settings, so the state's VAT choice changes
// only that posting and never m_settings; without a state the configured rule stays.
WaybillPosting WaybillSave::posting(db::UnitOfWork& uow, const WaybillSaveState* state) const
{
    DocumentSettings s = m_settings;
    if (state)
        s.lineRules.vatOnGrossWhenFullyDiscounted = state->vatOnGross;
    return WaybillPosting(uow, m_context.companyCode, m_context.userName, s, m_today);
}

void WaybillSave::checkFields(const RowValues& header) const
{
    checkHeaderFields(waybillTables(),
                      {waybilltexts::kTypeEmpty, waybilltexts::kDateEmpty, waybilltexts::kNumberEmpty, waybilltexts::kAccountEmpty},
                      header);
}

void WaybillSave::requireNumberUnused(db::UnitOfWork& uow, const RowValues& header, bool isNew) const
{
    // Nothing is checked when duplicate checking is off or the number is blank; KAYITNO <> key
    // leaves out the waybill itself, so saving it again under its own number passes.
    if (!m_settings.checkDuplicateNumber || isBlank(header, QStringLiteral("IRSALIYEO")))
        return;
    // A new waybill is compared with the sales waybills, a changed one with every waybill.
    QString sql = QStringLiteral("select first 1 1 from IRSALIYE where IRSALIYEO = ? and SIRKETKODU = ? and KAYITNO <> ?");
    QVariantList params{header.text(QStringLiteral("IRSALIYEO")), m_context.companyCode, keyOf(header)};
    // The type parameter is appended last to match the placeholder added at the end of the query.
    if (isNew) {
        sql += QStringLiteral(" and IRSALIYETURU = ?");
        params << kSalesWaybill;
    }
    if (uow.first(sql, params))
        throw Refusal(waybilltexts::kNumberUsed);
}

std::optional<WaybillSaveAnswers> WaybillSave::ask(const RowValues& header, WaybillSaveState& state)
{
    const QString& company = m_context.companyCode;
    const qint64 key = keyOf(header);

    // 1. The right, the type and payment kind, the editing state, the stored state; 2. lines, as
    // the screen holds them or as stored.
    const SaveStartRules rules{waybillTypes(), waybillPaymentKinds(), waybilltexts::kInvalidType, waybilltexts::kInvalidPaymentKind,
                               waybilltexts::kLocked, waybilltexts::kCancelledNoChange};
    // The lambda refuses a waybill without lines: a change held on the screen counts only its held
    // lines, so an empty held list refuses even when stored lines exist; otherwise one stored line
    // is enough.
    const QString storedState = startSave(m_db, company, m_flags, waybillTables(), rules, header, state.finishingChange, state.editing,
                                          [&](db::UnitOfWork& uow) {
        const bool hasLines = state.lines ? !state.lines->empty()
                                          : uow.first(QStringLiteral("select first 1 1 from IRSALIYEHAREKETI "
                                                                     "where IRSALIYEKAYITNO = ? and SIRKETKODU = ?"),
                                                      {key, company})
                                                .has_value();
        if (!hasLines)
            throw Refusal(waybilltexts::kNoLines);
    });
    // This flag decides the save question, the overdue block and which waybills the number is
    // compared with.
    const bool isNew = storedState == kNewWaybill;

    // 3. A new waybill asks; a change is saved without the question.
    if (isNew && !m_messages.ask(waybilltexts::kSaveQuestion))
        return std::nullopt;

    // 4. The fields every waybill needs.
    checkFields(header);

    WaybillSaveAnswers answers;
    reading(m_db, [&](db::UnitOfWork& uow) {
        // 5. The overdue block: the balance the screen last computed for this account (read again
        // when it belongs to another account), against the date of the account's latest invoice.
        if (isNew && m_settings.overdueBlock) {
            // Only a positive balance blocks, and only when the account has an invoice. With 30
            // overdue days and a latest invoice dated 1 March, 1 April is after 31 March and is
            // refused, while 31 March passes.
            ScreenBalance balance = state.balance;
            const QString account = header.text(QStringLiteral("CARIKOD")).trimmed();
            if (balance.account.trimmed() != account)
                balance = invoiceAccountBalance(uow, company, account, currencyOf(header));
            if (balance.balance > 0) {
                const QVariant latest = uow.scalar(
                    QStringLiteral("select first 1 FATURATARIHI from FATURA where CARIKOD = ? and SIRKETKODU = ? "
                                   "and FATURATARIHI is not null order by FATURATARIHI desc"),
                    {account, company});
                const QDate d = latest.isNull() ? QDate() : latest.toDateTime().date();
                if (d.isValid() && m_today > d.addDays(m_settings.overdueDays))
                    throw Refusal(waybilltexts::kOverdue.arg(formatDate(d), formatNumber(balance.balance, QStringLiteral("#,###.00"))));
            }
        }
        // 6. The number unused.
        requireNumberUnused(uow, header, isNew);
    });

    // 8. The invoice question; with the invoice wanted, its checks come now, before anything is
    // written.
    RowValues effective = header;
    // The answer goes into a copy of the header, so the caller's header is untouched;
    // createInvoice stays empty when no question was asked.
    if (invoiceQuestionApplies(header)) {
        answers.createInvoice = m_messages.ask(waybilltexts::kInvoiceQuestion);
        effective.set(QStringLiteral("FATURAOLUSTUR"), *answers.createInvoice ? QStringLiteral("E") : QStringLiteral("H"));
    }
    // After a Yes to the question the number and date are already present, so these refusals can
    // only fire when FATURAOLUSTUR was "E" before the question; they come here so that post() is
    // not refused after writing.
    if (effective.text(QStringLiteral("FATURAOLUSTUR")) == QLatin1String("E")) {
        if (isBlank(effective, QStringLiteral("FATURANO")) && !dayOf(effective, QStringLiteral("FATURATARIHI")).isValid())
            throw Refusal(waybilltexts::kInvoiceNumberAndDateEmpty);
        if (isBlank(effective, QStringLiteral("FATURANO")))
            throw Refusal(waybilltexts::kInvoiceNumberEmpty);
        if (!dayOf(effective, QStringLiteral("FATURATARIHI")).isValid())
            throw Refusal(waybilltexts::kInvoiceDateEmpty);
    }
    return answers;
}

WaybillSaveResult WaybillSave::post(db::UnitOfWork& uow, const RowValues& given, WaybillSaveState& state,
                                    const WaybillSaveAnswers& answers)
{
    const qint64 key = keyOf(given);
    // The right and the required fields are checked again so that post() refuses on its own,
    // before any lock or write.
    m_flags.require(state.finishingChange ? Action::Change : Action::Save);
    checkFields(given);

    RowValues edits = given;
    // The answer is applied only when it was given and the question still applies to this header:
    // a No sets "H", a Yes sets "E".
    if (answers.createInvoice && invoiceQuestionApplies(given))
        edits.set(QStringLiteral("FATURAOLUSTUR"), *answers.createInvoice ? QStringLiteral("E") : QStringLiteral("H"));

    WaybillPosting p = posting(uow, &state);
    // The header locked before anything is read: what another user did meanwhile is what this
    // save sees.
    const RowValues stored = p.lockAndRead(key);
    // The header is treated as new according to the stored state read under the lock, not the
    // screen's state, so a waybill another user has posted meanwhile is compared with every
    // waybill.
    requireNumberUnused(uow, edits, stored.text(QStringLiteral("IRSALIYEDURUMU")) == kNewWaybill);

    PostingOptions options;
    options.manualDueDate = state.manualDueDate;
    options.headerEdits = edits;
    options.lines = state.lines;

    WaybillSaveResult result;
    result.posting = p.post(key, options);
    result.saved = true;
    result.header = result.posting.header;
    // Once posted, the held lines are stored, so they are dropped. The balance is computed again
    // for the stored account and currency, which lets the next overdue check use it without
    // reading it.
    state.editing = false;
    state.lines.reset();
    state.balance = invoiceAccountBalance(uow, m_context.companyCode, result.header.text(QStringLiteral("CARIKOD")),
                                          currencyOf(result.header));
    return result;
}

WaybillChangeStart WaybillSave::beginChange(db::UnitOfWork& uow, qint64 key)
{
    m_flags.require(Action::Change);
    return posting(uow).beginChange(key);
}

// The right is checked before asking, so a user without it is never asked; cancel() checks it
// again when it runs.
bool WaybillSave::confirmCancel()
{
    m_flags.require(Action::Special2);
    return m_messages.ask(waybilltexts::kCancelQuestion);
}

void WaybillSave::cancel(db::UnitOfWork& uow, qint64 key)
{
    m_flags.require(Action::Special2);
    posting(uow).cancel(key);
}

// As with cancelling, the right is checked before the question and again in invoice().
bool WaybillSave::confirmInvoicing()
{
    m_flags.require(Action::Special2);
    return m_messages.ask(waybilltexts::kInvoiceAskQuestion);
}

qint64 WaybillSave::invoice(db::UnitOfWork& uow, qint64 key)
{
    m_flags.require(Action::Special2);
    return posting(uow).invoice(key);
}

void WaybillSave::markPosted(db::UnitOfWork& uow, qint64 key)
{
    // Both rights are needed: the save right and special right 2.
    m_flags.requireAll({Action::Save, Action::Special2});
    posting(uow).markPosted(key);
}

// No right is checked here; WaybillPosting::abandonNew does the removal.
void WaybillSave::abandon(db::UnitOfWork& uow, qint64 key) { posting(uow).abandonNew(key); }

} // namespace prg::documents
