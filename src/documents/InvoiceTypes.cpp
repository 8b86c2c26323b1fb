#include "documents/InvoiceTypes.h"

namespace prg::documents {

const QStringList& invoiceTypes()
{
    static const QStringList types = {kSalesInvoice, kPurchaseReturnInvoice, kIncomeInvoice,
                                      kSalesReturnInvoice, kPurchaseInvoice, kExpenseInvoice};
    return types;
}

const QStringList& paymentKinds()
{
    static const QStringList kinds = {kPaidCash, kOnAccount, kCard, kInstalments};
    return kinds;
}

bool isDebitSide(const QString& invoiceType)
{
    return invoiceType == kSalesInvoice || invoiceType == kPurchaseReturnInvoice || invoiceType == kIncomeInvoice;
}

QString waybillTypeFor(const QString& invoiceType)
{
    if (invoiceType == kSalesInvoice)
        return QStringLiteral("SATIŞ İRSALİYESİ");
    if (invoiceType == kSalesReturnInvoice)
        return QStringLiteral("SATIŞ İADE İRSALİYESİ");
    if (invoiceType == kPurchaseInvoice)
        return QStringLiteral("ALIM İRSALİYESİ");
    if (invoiceType == kPurchaseReturnInvoice)
        return QStringLiteral("ALIM İADE İRSALİYESİ");
    return {};
}

} // namespace prg::documents
