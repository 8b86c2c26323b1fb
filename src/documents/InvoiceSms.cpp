/*
 * Covers the SMS sent to the account when a new invoice is saved. requireSmsMobileNumber runs
 * inside the save's unit of work and refuses before anything is written. invoiceSmsText builds the
 * message from the saved header, and sendInvoiceSms passes it to the configured gateway
 * afterwards. Each way sendInvoiceSms can fail ends in a warning and a result value rather than an
 * exception, so the saved invoice is never undone.
 */
#include "documents/InvoiceSms.h"

#include "documents/DocumentCalc.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/Settings.h"
#include "foundation/SmsGateway.h"

namespace prg::documents {

QString requireSmsMobileNumber(db::UnitOfWork& uow, const QString& company, const QString& account)
{
    // If the company has several cards for the account, the one with the lowest FIRMA_KODU
    // supplies the number. The account code is trimmed before matching, and the number is trimmed
    // afterwards.
    const QString mobile =
        db::variantText(uow.scalar(QStringLiteral("select first 1 CEP_TEL from FIRMALAR where CARIKOD = ? and SIRKETKODU = ? "
                                                  "order by FIRMA_KODU"),
                                   {account.trimmed(), company}))
            .trimmed();
    // A missing card and a blank CEP_TEL both come back as empty text, and both are refused the
    // same way.
    if (mobile.isEmpty())
        throw Refusal(smstexts::kMobileEmpty);
    return mobile;
}

QString invoiceSmsText(const RowValues& header)
{
    // The date is cut to its day, and the grand total is shown with thousands grouping and two
    // decimals, so 12345.6 appears as "12,345.60".
    return QStringLiteral("Sayın ") + header.text(QStringLiteral("CARIUNVAN")) + QLatin1Char(' ') +
           formatDate(dayOf(header, QStringLiteral("FATURATARIHI"))) + QStringLiteral(" Tarihli ") +
           header.text(QStringLiteral("FATURANO")) + QStringLiteral(" Nolu ") +
           formatNumber(header.number(QStringLiteral("GENELTOPLAM")), QStringLiteral("#,##0.00")) +
           QStringLiteral(" Tutarındaki Ürün Faturanız Kesilmiş ve Adresinize Gönderilmiştir.'");
}

InvoiceSmsResult sendInvoiceSms(const QString& programFolder, const RowValues& header, const QString& mobile, Messages& messages)
{
    InvoiceSmsResult result;
    const QString lead = QStringLiteral("Fatura kaydedildi, ancak müşteriye SMS gönderilmedi: ");
    const SmsAccount account = SmsAccount::read(programFolder);
    // When no gateway can be made for the account's provider, forProvider writes its reason into
    // result.detail, and that reason is shown after the lead text.
    const std::optional<SmsGateway> gateway = SmsGateway::forProvider(Settings(programFolder), account.provider, &result.detail);
    if (!gateway) {
        result.outcome = InvoiceSmsResult::Outcome::NotConfigured;
        messages.warn(lead + result.detail);
        return result;
    }
    const SmsSender::Result sent =
        SmsSender(gateway->address, gateway->timeout).send(smsRequestBody(account, invoiceSmsText(header), mobile));
    // The user is told of success only when the gateway accepted the request. A transport or
    // gateway error is reported as Failed, together with the sender's error text.
    if (!sent.sent) {
        result.outcome = InvoiceSmsResult::Outcome::Failed;
        result.detail = sent.error;
        messages.warn(lead + sent.error);
        return result;
    }
    result.outcome = InvoiceSmsResult::Outcome::Sent;
    result.detail = sent.response;
    messages.inform(smstexts::kSent);
    return result;
}

} // namespace prg::documents
