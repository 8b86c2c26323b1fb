/*
 * Holds the four waybill types and two payment kinds in function-local static lists built on first
 * use. Also maps each waybill type to the invoice type written when that waybill is invoiced.
 */
#include "documents/WaybillTypes.h"

namespace prg::documents {

const QStringList& waybillTypes()
{
    static const QStringList types = {kPurchaseWaybill, kPurchaseReturnWaybill, kSalesWaybill, kSalesReturnWaybill};
    return types;
}

QString invoiceTypeFor(const QString& waybillType)
{
    if (waybillType == kSalesWaybill)
        return kSalesInvoice;
    if (waybillType == kSalesReturnWaybill)
        return kSalesReturnInvoice;
    if (waybillType == kPurchaseWaybill)
        return kPurchaseInvoice;
    if (waybillType == kPurchaseReturnWaybill)
        return kPurchaseReturnInvoice;
    return {};
}

const QStringList& waybillPaymentKinds()
{
    static const QStringList kinds = {kPaidCash, kOnAccount};
    return kinds;
}

} // namespace prg::documents
