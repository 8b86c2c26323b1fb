#include "documents/InvoiceSave.h"

#include "accounts/AccountBalance.h"
#include "documents/DocumentCalc.h"
#include "documents/DocumentSave.h"
#include "documents/InvoiceSms.h"
#include "documents/InvoiceTypes.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"

namespace prg::documents {

namespace {

const QString kCardNeedsBank =
    QStringLiteral("Kredi kartı ile ödenen fatura için önce Banka Arama ile bir banka hesabı seçmelisiniz.");
const QString kCancelledNoChange = QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız ");

// The summary the save asks about (or, finishing a change, shows), line by line, each followed
// by an empty line.
QString summaryText(const RowValues& h, bool perCurrencyDiffers, bool withQuestion)
{
    QStringList lines;
    const auto add = [&lines](const QString& line) { lines << line << QString(); };
    add(QStringLiteral("FATURA TÜRÜ = ") + h.text(QStringLiteral("FATURATURU")));
    add(QStringLiteral("FATURA NO = ") + h.text(QStringLiteral("FATURANO")));
    add(QStringLiteral("FATURA TARİHİ = ") + formatDate(dayOf(h, QStringLiteral("FATURATARIHI"))));
    add(QStringLiteral("CARI ÜNVAN = ") + h.text(QStringLiteral("CARIUNVAN")));
    add(QStringLiteral("ACIK KAPALI = ") + h.text(QStringLiteral("ACIKKAPALI")));
    add(QStringLiteral("KDV ORANI = ") + formatNumber(h.number(QStringLiteral("KDVORANI")), QStringLiteral("0.##")));
    add(QStringLiteral("FATURA TOPLAMI = ") + formatNumber(h.number(QStringLiteral("GENELTOPLAM")), QStringLiteral("#,###.00")));
    if (perCurrencyDiffers) {
        lines << QStringLiteral("GENEL TOPLAM İLE ARKASINDAKI (TOPLAMLAR KISMINDAKI) ");
        add(QStringLiteral("TDOVIZLITUTAR AYNI DEĞİL. DÖVİZLİ İŞLEMLERDE KONRTOL EDİN."));
    }
    if (withQuestion)
        lines << savetexts::kSaveQuestion;
    return lines.join(QLatin1Char('\n'));
}


bool waybillQuestionApplies(const RowValues& header)
{
    return !isBlank(header, QStringLiteral("IRSALIYEO")) && dayOf(header, QStringLiteral("IRSALIYETARIHI")).isValid() &&
           header.text(QStringLiteral("IRSALIYEOLUSTUR")) != QLatin1String("E") &&
           header.text(QStringLiteral("ACIKLAMA")).trimmed() != kCollectiveWaybill;
}

} // namespace

InvoiceSave::InvoiceSave(db::Database& db, const SignInContext& context, const DocumentSettings& settings,
                         const ActionFlags& flags, Messages& messages, QDate today)
    : m_db(db)
    , m_context(context)
    , m_settings(settings)
    , m_flags(flags)
    , m_messages(messages)
    , m_today(today)
{
}

InvoicePosting InvoiceSave::posting(db::UnitOfWork& uow, const SaveState* state) const
{
    DocumentSettings s = m_settings;
    if (state)
        s.lineRules.vatOnGrossWhenFullyDiscounted = state->vatOnGross;
    return InvoicePosting(uow, m_context.companyCode, m_context.userName, s, m_today);
}

void checkHeaderFields(const DocumentTables& tables, const HeaderFieldTexts& texts, const RowValues& header)
{
    if (header.text(tables.type).trimmed().isEmpty())
        throw MissingField(texts.typeEmpty, tables.type);
    if (!dayOf(header, tables.date).isValid())
        throw MissingField(texts.dateEmpty, tables.date);
    if (isBlank(header, tables.number))
        throw MissingField(texts.numberEmpty, tables.number);
    if (isBlank(header, QStringLiteral("CARIKOD")))
        throw MissingField(texts.accountEmpty, QStringLiteral("CARIKOD"));
}

void InvoiceSave::checkFields(const RowValues& header) const
{
    checkHeaderFields(invoiceTables(), {savetexts::kTypeEmpty, savetexts::kDateEmpty, savetexts::kNumberEmpty, savetexts::kAccountEmpty},
                      header);
}

std::optional<SaveAnswers> InvoiceSave::ask(const RowValues& header, SaveState& state, const BankChooser& chooseBank)
{
    const QString& company = m_context.companyCode;
    const qint64 key = keyOf(header);

    // 1-2. The right, the type and payment kind, the editing state, the stored state; and for
    // 3. the summary, the per-currency remark: the first currency total of the lines as they
    // stand against the grand total, as the posting will compare them.
    const QString kind = header.text(QStringLiteral("ACIKKAPALI"));
    bool perCurrencyDiffers = false;
    const SaveStartRules rules{invoiceTypes(), paymentKinds(), savetexts::kInvalidType, savetexts::kInvalidPaymentKind,
                               savetexts::kLocked, kCancelledNoChange};
    const QString storedState = startSave(m_db, company, m_flags, invoiceTables(), rules, header, state.finishingChange, state.editing,
                                          [&](db::UnitOfWork& uow) {
        if (m_settings.perCurrency) {
            const std::vector<CurrencyTotal> totals = currencyTotals(state.lines ? *state.lines : readInvoiceLines(uow, company, key));
            perCurrencyDiffers = !totals.empty() && roundMoney(totals.front().currencyTotal) !=
                                                        roundMoney(header.number(QStringLiteral("GENELTOPLAM")));
        }
    });
    const bool isNew = storedState == kNewInvoice;
    if (state.finishingChange && !isNew)
        m_messages.inform(summaryText(header, perCurrencyDiffers, false));
    else if (!m_messages.ask(summaryText(header, perCurrencyDiffers, true)))
        return std::nullopt;

    // 4. The fields every invoice needs.
    checkFields(header);

    SaveAnswers answers;
    reading(m_db, [&](db::UnitOfWork& uow) {
        // 5. The overdue block, with the balance the screen last computed for this account (read
        // again when the screen's figure belongs to another account).
        RowValues asStored = header;
        asStored.set(QStringLiteral("FATURADURUMU"), storedState);
        if (isNew) {
            ScreenBalance balance = state.balance;
            const QString account = header.text(QStringLiteral("CARIKOD")).trimmed();
            if (balance.account.trimmed() != account)
                balance = invoiceAccountBalance(uow, company, account, currencyOf(header));
            if (const std::optional<QString> warning = checkOverdueBalance(uow, company, asStored, m_settings, balance, m_today))
                answers.warnings << *warning;
        }
        // 6. The credit limit, with the ledger's own check.
        PostingOptions options;
        options.managerCodeGiven = state.managerCodeGiven;
        posting(uow, &state).checkCreditLimit(header, key, options);
        // 7. The customer's SMS needs the account's mobile number, before anything is written.
        if (isNew && m_settings.smsOnSave)
            answers.smsNumber = requireSmsMobileNumber(uow, company, header.text(QStringLiteral("CARIKOD")));
        // 8. The number unused among the sales invoices.
        if (isNew && m_settings.checkDuplicateNumber)
            requireNumberUnused(uow, company, header);
    });

    // 9. A bank account for a card payment: a new invoice asks for one; a change keeps the bank
    // of its earlier posting unless another one was chosen.
    if (kind == kCard && isNew) {
        if (const std::optional<BankAccount> chosen = chooseBank ? chooseBank() : std::nullopt)
            state.bank = chosen;
        if (!state.bank)
            throw Refusal(kCardNeedsBank);
    }
    answers.bank = state.bank;

    // 10. The waybill question; Yes runs the same guard as choosing "E" by hand (no second
    // waybill of this account, number and date).
    if (waybillQuestionApplies(header)) {
        answers.createWaybill = m_messages.ask(savetexts::kWaybillQuestion);
        if (*answers.createWaybill)
            reading(m_db, [&](db::UnitOfWork& uow) { checkWaybillChoice(uow, company, header); });
    }
    return answers;
}

SaveResult InvoiceSave::post(db::UnitOfWork& uow, const RowValues& given, SaveState& state, const SaveAnswers& answers)
{
    const QString& company = m_context.companyCode;
    const qint64 key = keyOf(given);
    m_flags.require(state.finishingChange ? Action::Change : Action::Save);
    checkFields(given);

    RowValues edits = given;
    if (answers.createWaybill && waybillQuestionApplies(given))
        edits.set(QStringLiteral("IRSALIYEOLUSTUR"), *answers.createWaybill ? QStringLiteral("E") : QStringLiteral("H"));

    InvoicePosting p = posting(uow, &state);
    // The header locked before anything is read: what another user did meanwhile (a
    // cancellation, a save) is what this save sees.
    const RowValues stored = p.lockAndRead(key);
    const QString storedState = stored.text(QStringLiteral("FATURADURUMU"));
    if (storedState == kCancelled)
        throw Refusal(kCancelledNoChange);
    const bool isNew = storedState == kNewInvoice;
    if (isNew && m_settings.checkDuplicateNumber)
        requireNumberUnused(uow, company, edits);
    if (edits.text(QStringLiteral("IRSALIYEOLUSTUR")) == QLatin1String("E") && answers.createWaybill.value_or(false))
        checkWaybillChoice(uow, company, edits);
    if (given.text(QStringLiteral("ACIKKAPALI")) == kCard && isNew && !answers.bank)
        throw Refusal(kCardNeedsBank);

    PostingOptions options;
    options.manualDueDate = state.manualDueDate;
    options.managerCodeGiven = state.managerCodeGiven;
    options.bank = answers.bank;
    options.headerEdits = edits;
    options.lines = state.lines;

    SaveResult result;
    result.posting = p.post(key, options);
    result.saved = true;
    result.header = result.posting.header;
    result.warnings = answers.warnings;
    result.smsNumber = answers.smsNumber;
    state.editing = false;
    state.bank = answers.bank;
    state.balance = invoiceAccountBalance(uow, company, result.header.text(QStringLiteral("CARIKOD")),
                                          result.header.text(QStringLiteral("DOVIZPARABIRIMI")));
    return result;
}

ChangeStart InvoiceSave::beginChange(db::UnitOfWork& uow, qint64 key)
{
    m_flags.require(Action::Change);
    return posting(uow).beginChange(key);
}

bool InvoiceSave::confirmCancel()
{
    m_flags.require(Action::Special2);
    return m_messages.ask(invoicetexts::kCancelQuestion);
}

void InvoiceSave::cancel(db::UnitOfWork& uow, qint64 key)
{
    m_flags.require(Action::Special2);
    posting(uow).cancel(key);
}

void InvoiceSave::abandon(db::UnitOfWork& uow, qint64 key) { posting(uow).abandonNew(key); }

} // namespace prg::documents
