#include "documents/InvoiceSave.h"

#include "accounts/AccountBalance.h"
#include "documents/DocumentCalc.h"
#include "documents/InvoiceTypes.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"

namespace prg::documents {

namespace {

const QString kNotFound = QStringLiteral("Fatura bulunamadı.");
const QString kCardNeedsBank =
    QStringLiteral("Kredi kartı ile ödenen fatura için önce Banka Arama ile bir banka hesabı seçmelisiniz.");
const QString kCancelledNoChange = QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız ");

QString currencyOf(const RowValues& header)
{
    const QString c = header.text(QStringLiteral("DOVIZPARABIRIMI")).trimmed();
    return c.isEmpty() ? QStringLiteral("TL") : c;
}

} // namespace

InvoiceSave::InvoiceSave(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters,
                         const ActionFlags& flags, Messages& messages, QDate today)
    : m_uow(uow)
    , m_context(context)
    , m_parameters(parameters)
    , m_flags(flags)
    , m_messages(messages)
    , m_today(today)
{
}

namespace {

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

} // namespace

SaveResult InvoiceSave::save(const RowValues& given, SaveState& state, const BankChooser& chooseBank)
{
    const QString& company = m_context.companyCode;
    RowValues header = given;

    // 1-2. The right, the type and payment kind, the editing state.
    m_flags.require(Action::Save);
    const QString type = header.text(QStringLiteral("FATURATURU"));
    const QString kind = header.text(QStringLiteral("ACIKKAPALI"));
    if (!invoiceTypes().contains(type))
        throw Refusal(savetexts::kInvalidType);
    if (!paymentKinds().contains(kind))
        throw Refusal(savetexts::kInvalidPaymentKind);
    if (!state.editing)
        throw Refusal(savetexts::kLocked);

    const qint64 key = header.value(QStringLiteral("KAYITNO")).toLongLong();
    const std::optional<RowValues> stored = readInvoiceHeader(m_uow, company, key);
    if (!stored)
        throw Refusal(kNotFound);
    const QString storedState = stored->text(QStringLiteral("FATURADURUMU"));
    if (storedState == kCancelled)
        throw Refusal(kCancelledNoChange);
    const bool isNew = storedState == kNewInvoice;
    header.set(QStringLiteral("FATURADURUMU"), storedState);

    // 3. The summary. The per-currency remark compares the first currency total of the lines
    // as they stand with the grand total, as the posting will.
    bool perCurrencyDiffers = false;
    if (m_parameters.value(11).trimmed() == QLatin1String("1")) {
        const std::vector<CurrencyTotal> totals = currencyTotals(readInvoiceLines(m_uow, company, key));
        perCurrencyDiffers = !totals.empty() && roundMoney(totals.front().currencyTotal) !=
                                                    roundMoney(header.number(QStringLiteral("GENELTOPLAM")));
    }
    if (state.finishingChange && !isNew)
        m_messages.inform(summaryText(header, perCurrencyDiffers, false));
    else if (!m_messages.ask(summaryText(header, perCurrencyDiffers, true)))
        return SaveResult{};

    // 4. The fields every invoice needs.
    if (type.trimmed().isEmpty())
        throw MissingField(savetexts::kTypeEmpty, QStringLiteral("FATURATURU"));
    if (!dayOf(header, QStringLiteral("FATURATARIHI")).isValid())
        throw MissingField(savetexts::kDateEmpty, QStringLiteral("FATURATARIHI"));
    if (isBlank(header, QStringLiteral("FATURANO")))
        throw MissingField(savetexts::kNumberEmpty, QStringLiteral("FATURANO"));
    if (isBlank(header, QStringLiteral("CARIKOD")))
        throw MissingField(savetexts::kAccountEmpty, QStringLiteral("CARIKOD"));
    if (header.contains(QStringLiteral("ACIKLAMA")))
        checkExplanationChange(stored->text(QStringLiteral("ACIKLAMA")), header.text(QStringLiteral("ACIKLAMA")));

    SaveResult result;

    // 5. The overdue block, with the balance the screen last computed for this account (read
    // again, without writing, when the screen's figure belongs to another account).
    if (isNew) {
        ScreenBalance balance = state.balance;
        const QString account = header.text(QStringLiteral("CARIKOD")).trimmed();
        if (balance.account.trimmed() != account) {
            const accounts::Balance b = accounts::sumAccountMovements(m_uow, company, account, currencyOf(header));
            balance = ScreenBalance{account, b.debit, b.credit, roundMoney(b.balance), 0};
        }
        if (const std::optional<QString> warning = checkOverdueBalance(m_uow, company, header, m_parameters, balance, m_today))
            result.warnings << *warning;
    }

    // 6. The credit limit, with the ledger's own check.
    InvoiceParameters postingParameters = InvoiceParameters::from(m_parameters);
    postingParameters.lineRules.vatOnGrossWhenFullyDiscounted = state.vatOnGross;
    InvoicePosting posting(m_uow, company, m_context.userName, postingParameters, m_today);
    PostingOptions options;
    options.manualDueDate = state.manualDueDate;
    options.managerCodeGiven = state.managerCodeGiven;
    posting.checkCreditLimit(header, key, options);

    // 8. The number unused among the sales invoices.
    if (isNew && m_parameters.value(13).trimmed() == QLatin1String("1"))
        requireNumberUnused(m_uow, company, header);

    // 9. A bank account for a card payment: a new invoice asks for one; a change keeps the bank
    // of its earlier posting unless another one was chosen.
    if (kind == kCard && isNew) {
        if (const std::optional<BankAccount> chosen = chooseBank ? chooseBank() : std::nullopt)
            state.bank = chosen;
        if (!state.bank)
            throw Refusal(kCardNeedsBank);
    }
    options.bank = state.bank;

    // 10. The waybill question.
    const bool collective = header.text(QStringLiteral("ACIKLAMA")).trimmed() == kCollectiveWaybill;
    if (!isBlank(header, QStringLiteral("IRSALIYEO")) && dayOf(header, QStringLiteral("IRSALIYETARIHI")).isValid() &&
        header.text(QStringLiteral("IRSALIYEOLUSTUR")) != QLatin1String("E") && !collective) {
        if (m_messages.ask(savetexts::kWaybillQuestion)) {
            // The same guard as choosing "E" by hand: no second waybill of this account,
            // number and date.
            checkWaybillChoice(m_uow, company, header);
            header.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
        } else {
            header.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
        }
    }

    // 11-12. The header as the screen shows it, then the posting (with the waybill when asked
    // for), in one step that a refusal of the posting undoes as a whole: a refused save leaves
    // the invoice as it was stored, while the caller's unit of work stays usable.
    {
        db::Savepoint step(m_uow);
        storeHeaderChanges(m_uow, m_context, header, m_today);
        result.posting = posting.post(key, options);
        step.release();
    }

    result.saved = true;
    result.header = *readInvoiceHeader(m_uow, company, key);
    state.editing = false;
    state.balance = refreshInvoiceAccountBalance(m_uow, company, result.header.text(QStringLiteral("CARIKOD")),
                                                 result.header.text(QStringLiteral("DOVIZPARABIRIMI")));
    return result;
}

ChangeStart InvoiceSave::beginChange(qint64 key)
{
    m_flags.require(Action::Change);
    InvoicePosting posting(m_uow, m_context.companyCode, m_context.userName, InvoiceParameters::from(m_parameters), m_today);
    return posting.beginChange(key);
}

bool InvoiceSave::cancel(qint64 key)
{
    m_flags.require(Action::Special2);
    if (!m_messages.ask(invoicetexts::kCancelQuestion))
        return false;
    InvoicePosting posting(m_uow, m_context.companyCode, m_context.userName, InvoiceParameters::from(m_parameters), m_today);
    posting.cancel(key);
    return true;
}

void InvoiceSave::abandon(qint64 key)
{
    InvoicePosting posting(m_uow, m_context.companyCode, m_context.userName, InvoiceParameters::from(m_parameters), m_today);
    posting.abandonNew(key);
}

} // namespace prg::documents
