#pragma once

#include "foundation/Messages.h"
#include "foundation/RowValues.h"
#include "foundation/db/Database.h"

#include <QString>

// The SMS a customer receives when a new invoice is saved (invoice parameter 71 "E"). The
// account's mobile number is required before anything of the save is written; the message is
// sent once, after the save's unit of work has committed, and only a gateway that took it
// counts as sent.
namespace prg::documents {

namespace smstexts {
inline const QString kMobileEmpty = QStringLiteral("Cep Numarası Boş Olduğundan");
inline const QString kSent = QStringLiteral("Mesajlarınız Başarıyla Gönderilmiştir");
} // namespace smstexts

// The mobile number (CEP_TEL) of the invoice's account; refuses with kMobileEmpty when the
// account has none (or the company has no card of it).
QString requireSmsMobileNumber(db::UnitOfWork& uow, const QString& company, const QString& account);

// "Sayın <title> <date> Tarihli <number> Nolu <total> Tutarındaki Ürün Faturanız Kesilmiş ve
// Adresinize Gönderilmiştir.'" from the saved header.
QString invoiceSmsText(const RowValues& header);

// How sending ended.
struct InvoiceSmsResult {
    enum class Outcome { Sent, NotConfigured, Failed };
    Outcome outcome = Outcome::NotConfigured;
    QString detail;   // the reason when not sent, the gateway's answer when sent
};

// Sends the message of a saved invoice to `mobile` through the gateway of the installation's
// SMS account (SMSINFO.DAT and prg.ini of `programFolder`), then tells the user: kSent when
// the gateway took it, otherwise that the invoice was saved but no SMS went out, and why.
// Run it with no unit of work open: it waits for the gateway.
InvoiceSmsResult sendInvoiceSms(const QString& programFolder, const RowValues& header, const QString& mobile, Messages& messages);

} // namespace prg::documents
