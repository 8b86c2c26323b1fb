/*
 * Maps each Source to the kind texts it writes into other ledgers' link columns, and to its own
 * table, key column and name in a finding. It also sorts invoice and waybill types by side of the
 * books. kindsOf and sourceTable return references to function-local statics that are built on
 * first use, so callers may keep them. isDebitSide is what the header's stockDirection needs to
 * choose an issue or a receipt.
 */
#include "ledger/Links.h"

namespace prg::ledger {

const LinkKinds& kindsOf(Source source)
{
    // The fields are in LinkKinds order: stock, account, cash, bank, totals, waybill, voucher. An
    // invoice links into every ledger but the voucher.
    static const LinkKinds invoice{kStockKindInvoice, QStringLiteral("FTR"), QStringLiteral("FTR"), QStringLiteral("FTR"),
                                   QStringLiteral("FTR"), QStringLiteral("FTR"), QString()};
    // A waybill has no bank or voucher link, and its totals kind "İRS" differs from its account
    // and cash kind "IRSLY".
    static const LinkKinds waybill{kStockKindWaybill, QStringLiteral("IRSLY"), QStringLiteral("IRSLY"), QString(),
                                   QStringLiteral("İRS"), QString(), QString()};
    static const LinkKinds cash{QString(), QStringLiteral("KASA"), QStringLiteral("KASA"), QStringLiteral("KASA"), QString(),
                                QString(), QString()};
    static const LinkKinds bank{QString(), QStringLiteral("BANKA"), QStringLiteral("BANKA"), QStringLiteral("BANKA"), QString(),
                                QString(), QStringLiteral("BANKA")};
    static const LinkKinds cheque{QString(), QStringLiteral("CEK"), QStringLiteral("CEK"), QStringLiteral("CEK"), QString(),
                                  QString(), QString()};
    static const LinkKinds note{QString(), QStringLiteral("SNT"), QStringLiteral("SNT"), QStringLiteral("SNT"), QString(),
                                QString(), QString()};
    switch (source) {
    case Source::Invoice:
        return invoice;
    case Source::Waybill:
        return waybill;
    case Source::Cash:
        return cash;
    case Source::Bank:
        return bank;
    case Source::Cheque:
        return cheque;
    case Source::Note:
        return note;
    }
    // Reached only for a value outside the enumerators; such a value gets the invoice's kinds.
    return invoice;
}

const SourceTable& sourceTable(Source source)
{
    static const SourceTable tables[] = {
        {QStringLiteral("FATURA"), QStringLiteral("KAYITNO"), QStringLiteral("faturası")},
        {QStringLiteral("IRSALIYE"), QStringLiteral("KAYITNO"), QStringLiteral("irsaliyesi")},
        {QStringLiteral("KASA"), QStringLiteral("KAYITNO"), QStringLiteral("kasa kaydı")},
        {QStringLiteral("BANKA"), QStringLiteral("KAYITNO"), QStringLiteral("banka kaydı")},
        {QStringLiteral("CEKLER"), QStringLiteral("KAYITNO"), QStringLiteral("çeki")},
        {QStringLiteral("SENETLER"), QStringLiteral("KAYITNO"), QStringLiteral("senedi")},
    };
    // The enum's value is the index, so the rows must stay in Source's declaration order.
    return tables[static_cast<int>(source)];
}

const QStringList& invoiceTypes()
{
    static const QStringList types = {kSalesInvoice, kPurchaseReturnInvoice, kIncomeInvoice,
                                      kSalesReturnInvoice, kPurchaseInvoice, kExpenseInvoice};
    return types;
}

bool isDebitSide(const QString& documentType)
{
    // Five types are on the debit side. Every other text is credit side, including unknown ones.
    // For example, "SATIŞ İADE FATURASI" gives false, so stockDirection(false) yields a receipt.
    return documentType == kSalesInvoice || documentType == kPurchaseReturnInvoice || documentType == kIncomeInvoice ||
           documentType == kSalesWaybill || documentType == kPurchaseReturnWaybill;
}

} // namespace prg::ledger
