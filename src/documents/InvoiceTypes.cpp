/*
 * Holds the payment kinds in a fixed order and maps each of the four trade invoice types to the
 * waybill type written with it.
 */
#include "documents/InvoiceTypes.h"

namespace prg::documents {

const QStringList& paymentKinds()
{
    // The order of this list is the order in which the kinds are offered.
    static const QStringList kinds = {kPaidCash, kOnAccount, kCard, kInstalments};
    return kinds;
}

QString waybillTypeFor(const QString& invoiceType)
{
    if (invoiceType == kSalesInvoice)
        return ledger::kSalesWaybill;
    if (invoiceType == kSalesReturnInvoice)
        return ledger::kSalesReturnWaybill;
    if (invoiceType == kPurchaseInvoice)
        return ledger::kPurchaseWaybill;
    if (invoiceType == kPurchaseReturnInvoice)
        return ledger::kPurchaseReturnWaybill;
    // Income and expense invoices, and any unknown text, get an empty type, meaning no waybill is
    // written.
    return {};
}

} // namespace prg::documents
