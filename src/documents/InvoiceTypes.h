#pragma once

#include <QString>
#include <QStringList>

namespace prg::documents {

// The six invoice types. A debit-side invoice debits the account and issues stock; a
// credit-side one credits the account and receives stock.
inline const QString kSalesInvoice = QStringLiteral("SATIŞ FATURASI");
inline const QString kPurchaseReturnInvoice = QStringLiteral("ALIM İADE FATURASI");
inline const QString kIncomeInvoice = QStringLiteral("GELİR FATURASI");
inline const QString kSalesReturnInvoice = QStringLiteral("SATIŞ İADE FATURASI");
inline const QString kPurchaseInvoice = QStringLiteral("ALIM FATURASI");
inline const QString kExpenseInvoice = QStringLiteral("GİDER FATURASI");

// The four payment kinds (ACIKKAPALI).
inline const QString kPaidCash = QStringLiteral("Kapalı");
inline const QString kOnAccount = QStringLiteral("Acık");
inline const QString kCard = QStringLiteral("K.Kartı");
inline const QString kInstalments = QStringLiteral("Taksit");

// States (FATURADURUMU) and the link kind of rows an invoice writes.
inline const QString kNewInvoice = QStringLiteral("YENİ FATURA");
inline const QString kPostedInvoice = QStringLiteral("ESKİ FATURA");
inline const QString kCancelled = QStringLiteral("İPTAL");
inline const QString kInvoiceLink = QStringLiteral("FTR");
inline const QString kWaybillTotalsLink = QStringLiteral("İRS");
// An invoice made from several waybills: their stock rows already moved the goods.
inline const QString kCollectiveWaybill = QStringLiteral("TOPLU İRSALİYE");

const QStringList& invoiceTypes();
const QStringList& paymentKinds();
bool isDebitSide(const QString& invoiceType);
// The waybill type written with an invoice of this type; empty for income and expense.
QString waybillTypeFor(const QString& invoiceType);

} // namespace prg::documents
