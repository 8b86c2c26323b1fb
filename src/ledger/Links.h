#pragma once

#include <QString>
#include <QStringList>

// How a source (a document, a cash or bank row, a cheque or a note) finds the rows it wrote into
// the other ledgers, and which side of the books a document stands on. Every derived row carries
// its source's key and a kind text; the kind text differs per ledger and per source.
namespace prg::ledger {

// ---- texts of a stock movement row (STOKHAREKETI)
inline const QString kReceipt = QStringLiteral("GİRİŞ");          // ISLEMTURU of a receipt
inline const QString kIssue = QStringLiteral("ÇIKIŞ");            // ISLEMTURU of an issue
inline const QString kStockKindInvoice = QStringLiteral("FATURA");   // ISLEMCINSI: invoice or quick sale
inline const QString kStockKindWaybill = QStringLiteral("İRSALİYE"); // ISLEMCINSI: waybill
inline const QString kStockKindCarryOver = QStringLiteral("DEVİR");  // ISLEMCINSI: carry-over entry

// ---- the sources of derived rows
enum class Source { Invoice, Waybill, Cash, Bank, Cheque, Note };

// The kind text a source writes into each ledger's link column; empty where the source never
// writes into that ledger.
struct LinkKinds {
    QString stock;    // STOKHAREKETI.ISLEMCINSI (the key goes to STOKHAREKETKODU as text)
    QString account;  // CARI_HAREKET.EVRAKCINSI
    QString cash;     // KASA.EVRAKTURU
    QString bank;     // BANKA.EVRAKCINSI
    QString totals;   // TTUTARLARI.EVRAKCINSI
    QString waybill;  // IRSALIYE.EVRAKCINSI: a waybill written from the source
    QString voucher;  // GMUHASEBE1.EVRAKTURU (the key goes to EVRAKKAYTNO)
};
const LinkKinds& kindsOf(Source source);

// The table of a source's own rows and the name of the source in a finding ("faturası", ...).
struct SourceTable {
    QString table;
    QString keyColumn;
    QString nameInFinding;
};
const SourceTable& sourceTable(Source source);
inline constexpr Source kAllSources[] = {Source::Invoice, Source::Waybill, Source::Cash, Source::Bank, Source::Cheque, Source::Note};

// The link of one source: its kind of source and its record key (KAYITNO).
struct Link {
    Source source = Source::Invoice;
    qint64 key = 0;
};

// ---- sides of the books

// The six invoice types: a debit-side invoice debits the account and issues stock, a
// credit-side one credits the account and receives stock.
inline const QString kSalesInvoice = QStringLiteral("SATIŞ FATURASI");
inline const QString kPurchaseReturnInvoice = QStringLiteral("ALIM İADE FATURASI");
inline const QString kIncomeInvoice = QStringLiteral("GELİR FATURASI");
inline const QString kSalesReturnInvoice = QStringLiteral("SATIŞ İADE FATURASI");
inline const QString kPurchaseInvoice = QStringLiteral("ALIM FATURASI");
inline const QString kExpenseInvoice = QStringLiteral("GİDER FATURASI");

// The six invoice types in the order the screens list them.
const QStringList& invoiceTypes();

// The four waybill types, on the same sides as the invoices they go with.
inline const QString kSalesWaybill = QStringLiteral("SATIŞ İRSALİYESİ");
inline const QString kPurchaseReturnWaybill = QStringLiteral("ALIM İADE İRSALİYESİ");
inline const QString kSalesReturnWaybill = QStringLiteral("SATIŞ İADE İRSALİYESİ");
inline const QString kPurchaseWaybill = QStringLiteral("ALIM İRSALİYESİ");

// True for a debit-side invoice or waybill type ("SATIŞ FATURASI", "ALIM İADE FATURASI",
// "GELİR FATURASI", "SATIŞ İRSALİYESİ", "ALIM İADE İRSALİYESİ").
bool isDebitSide(const QString& documentType);

// A stock movement's ISLEMTURU for a document of this side: "ÇIKIŞ" on the debit side.
inline const QString& stockDirection(bool debitSide) { return debitSide ? kIssue : kReceipt; }

} // namespace prg::ledger
