#pragma once

#include "ledger/Links.h"

#include <QString>
#include <QStringList>

namespace prg::documents {

// The six invoice types and their sides are the ledger's (ledger/Links.h).
using ledger::invoiceTypes;
using ledger::isDebitSide;
using ledger::kExpenseInvoice;
using ledger::kIncomeInvoice;
using ledger::kPurchaseInvoice;
using ledger::kPurchaseReturnInvoice;
using ledger::kSalesInvoice;
using ledger::kSalesReturnInvoice;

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

const QStringList& paymentKinds();
// The waybill type written with an invoice of this type; empty for income and expense.
QString waybillTypeFor(const QString& invoiceType);

} // namespace prg::documents
