#pragma once

#include "foundation/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The account check of the movement screen: an account's movements of each module's type
// against the module's own rows, document by document. A module row that calls for an account
// row and the account rows written for it share a link (the kind of source and its key, the
// columns EVRAKCINSI and EVRAKKAYITNO of the account row); per link the number of rows on both
// sides must be equal, and the amounts too, a difference below 1 (rounding of the postings)
// aside. An account row of the module's type whose source is gone is a link with no module row.
//
//   Invoices  FATURA of the account, not cancelled and posted, one row per invoice, GENELTOPLAM;
//             account rows "Fatura" of kind "FTR".
//   Cash      KASA rows of the account of kind "Nakit" written on the cash screen (kind "KASA"),
//             or by an invoice, a waybill, a contract or an order ("FTR", "IRSLY", "SZLSM",
//             "OPLN"); the amount in the second currency when there is one; account rows "Nakit".
//   Bank      BANKA rows of the account of kind "Nakit" written on the bank screen (kind "BANKA"),
//             or by an invoice ("FTR", a card payment); account rows "Havale".
// Cheques ("Çek") and notes ("Senet") are not part of the program yet; their checks come in
// AccountCrossCheck beside these, in the module order below.
//
// One grouped request per module, whatever the number of documents; no widgets.
namespace prg::accounts {

enum class CrossCheckModule { Cash, Note, Cheque, Invoice, Bank };

// A link whose two sides disagree.
struct CrossCheckDifference {
    CrossCheckModule module = CrossCheckModule::Cash;
    QString kind;        // the link's kind of source ("FTR", "KASA", "BANKA", ...)
    qint64 key = 0;      // the source's key
    QString number;      // the document number the messages name
    QVariant date;       // the document's date
    QString title;       // the account's title as the rows hold it
    qint64 accountRows = 0;
    qint64 moduleRows = 0;
    double accountAmount = 0;
    double moduleAmount = 0;

    bool countsDiffer() const { return accountRows != moduleRows; }
    bool amountsDiffer() const;
};

// The amount rule: two amounts differ when they are 1 or more apart (both taken to the cent);
// a difference strictly between 0 and 1 is the postings' rounding and is not reported.
bool crossCheckAmountsDiffer(double accountAmount, double moduleAmount);

// The differing links of the account in the company, by module (cash, notes, cheques, invoices,
// bank), then date and key. Nothing for an empty account code.
std::vector<CrossCheckDifference> AccountCrossCheck(db::UnitOfWork& uow, const QString& company, const QString& account);

// The messages of a difference: the count sentence when the counts differ, then the amount
// sentence when the amounts differ, each with the document's number, date and title before it.
// Invoices read "FATURA NO=... FATURA TARIHI=... CARI ÜNVAN =...  Cari Hareketteki FATURA İşlem
// Adeti [ n ]  İle FATURA Modülündeki İşlem Adeti [ m ] Aynı Değil"; cash and bank rows name their
// document as "EVRAK NO=... ISLEM TARIHI=...". Amounts in "#,###.00".
QStringList crossCheckMessages(const CrossCheckDifference& difference);
QStringList crossCheckMessages(const std::vector<CrossCheckDifference>& differences);

// The two sentences of a module without the document before them, as the messages use them:
// "Cari Hareketteki Kasa İşlem Adeti [ n ]  İle Kasa Modülündeki İşlem Adeti [ m ] Aynı Değil" and
// "Cari Hareketteki Toplam Kasa Tutarı [ a ]  İle Kasa Modülündeki Toplam Tutar [ b ] Aynı Değil"
// ("Senet", "Çek", "FATURA", "Banka" for the others; the cheques' amount sentence reads
// "Cari Hareketteki Çek Senet Tutarı [").
QString crossCheckCountSentence(CrossCheckModule module, qint64 accountRows, qint64 moduleRows);
QString crossCheckAmountSentence(CrossCheckModule module, double accountAmount, double moduleAmount);

} // namespace prg::accounts
