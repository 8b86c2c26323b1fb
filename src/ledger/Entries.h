#pragma once

#include "foundation/RowValues.h"
#include "ledger/Links.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

// The rows a source writes into the five ledgers, as typed values. A source only describes its
// entries; the ledger (ledger/Ledger.h) turns them into rows with the source's link, the
// company and the user's stamp, fits every text to its column and writes them.
namespace prg::ledger {

// Who wrote a row, and when: KULLANICI and DEGISTIRMETARIHI (today, without time).
struct Stamp {
    QString user;
    QDate today = QDate::currentDate();
};

// A date as the ledgers store it: the day without time; nothing for an invalid date.
QVariant dayValue(const QDate& day);
QVariant dayValue(const QVariant& dateOrDateTime);

// One stock movement (STOKHAREKETI). An issue fills CIKISMIKTAR, CIKISBIRIMFIYAT and CIKISTUTAR,
// a receipt GIRISMIKTAR, GIRISIBIRIMFIYAT and GIRISTUTAR; the other three stay empty.
struct StockEntry {
    QString item;          // STOKNO
    QString itemName;      // MALZEMEADI
    QString brand;         // MARKA
    QString account;       // CARIKODU
    QString accountTitle;  // FIRMAADI
    QString documentNo;    // EVRAKNO
    QVariant date;         // ISLEMTARIHI
    bool issue = false;    // ISLEMTURU "ÇIKIŞ" / "GİRİŞ"
    double quantity = 0;
    double unitPrice = 0;
    double amount = 0;
    QString explanation;   // ACIKLAMA
    // Further columns of STOKHAREKETI copied from the document line (discount, VAT, currency,
    // units, group, maker, special fields, warehouse).
    RowValues line;
};

// The side of an account movement: a debit fills BORC, a credit ALACAK; the other is 0.
enum class Side { Debit, Credit };
inline Side opposite(Side s) { return s == Side::Debit ? Side::Credit : Side::Debit; }

// One account movement (CARI_HAREKET).
struct AccountEntry {
    QString account;       // CARIKOD
    QString title;         // CARIUNVAN
    QString documentNo;    // EVRAKNO
    QVariant date;         // ISLEMTARIHI
    QVariant due;          // VADETARIHI
    QString kind;          // ISLEMTURU: "Fatura", "Nakit", "Havale", "C.Hareket", ...
    QString explanation;   // ACIKLAMA
    QString note;          // EKACIKLAMA
    QString special1;      // OZELKOD1
    QString special2;      // OZELKOD2
    Side side = Side::Debit;
    double amount = 0;
    QString currency;      // PARABIRIMI
};

// One cash row (KASA). Income ("Gelir") fills GELIR, expense ("Gider") GIDER; TUTAR holds the
// amount either way.
struct CashEntry {
    QString box = QStringLiteral("KASA"); // KASAADI
    QString documentNo;    // EVRAKNO
    QString account;       // CARIKOD
    QString title;         // CARIUNVAN
    QString kind = QStringLiteral("Nakit"); // ISLEMCINSI
    QVariant date;         // ISLEMTARIHI
    bool income = true;    // ISLEMTURU "Gelir" / "Gider"
    double amount = 0;     // TUTAR
    QString currency;      // PARABIRIMI
    QString explanation;   // ACIKLAMA
    QString special1;      // OZELKOD1
    // A second currency (an exchange or a foreign amount): PARABIRIMI2, DOVIZKURU, DOVIZTUTARI.
    QString secondCurrency;
    QVariant rate;
    QVariant secondAmount;
};

// One bank row (BANKA). An inflow ("Giriş") fills GIRIS, an outflow ("Çıkış") CIKIS; TUTAR holds
// the amount either way.
struct BankEntry {
    QString documentNo;    // EVRAKNO
    QVariant date;         // ISLEMTARIHI
    QVariant due;          // VADETARIHI
    QString bankCode;      // BANKAKODU
    QString bankName;      // BANKAADI
    QString account;       // CARIKOD
    QString title;         // CARIUNVAN
    bool inflow = true;    // ISLEMTURU "Giriş" / "Çıkış"
    QString kind = QStringLiteral("Nakit"); // ISLEMCINSI
    double amount = 0;
    QString currency;      // PARABIRIMI
    QString explanation;   // ACIKLAMA
    QString special1;      // OZELKOD1
};

// One total per currency of a document's lines (TTUTARLARI).
struct CurrencyTotal {
    QString currency;      // PARABIRIMI
    double gross = 0;      // TBURUT
    double discount = 0;   // TISKONTO: first + second discounts
    double net = 0;        // TNET
    double vat = 0;        // TKDV
    double total = 0;      // TTUTAR, in TL
    double currencyTotal = 0; // TDOVIZLITUTAR, in the currency, rounded to the kuruş
};

// One line of a ledger voucher (GMUHASEBE1); a voucher's lines balance (debit = credit).
struct VoucherEntry {
    QVariant date;         // FISTARIHI
    QVariant number;       // FISNO (a number, or nothing)
    QString type;          // FISTURU
    QString accountCode;   // HESAPKODU
    QString accountName;   // HESAPACIKLAMASI
    QString mainAccount;   // ANAHESAPKODU
    QString explanation;   // ACIKLAMA
    QString cashText;      // KASAACIKLAMASI
    QVariant cashKey;      // KASAKODU
    Side side = Side::Debit;
    double amount = 0;
};

// The entries one source row calls for in the account, cash, bank and voucher ledgers (a cash or
// bank row, a cheque, a note): what its posting adds, and what a book check expects of it.
struct EntrySet {
    std::vector<AccountEntry> account;
    std::vector<CashEntry> cash;
    std::vector<BankEntry> bank;
    std::vector<VoucherEntry> voucher;

    bool empty() const { return account.empty() && cash.empty() && bank.empty() && voucher.empty(); }
};

// The rows the entries become, without their keys (the writer takes them from the generators).
// Every text is cut to its column's width.
RowValues stockRow(const StockEntry& e, const Link& link, const QString& company);
RowValues accountRow(const AccountEntry& e, const Link& link, const QString& company, const Stamp& stamp);
RowValues cashRow(const CashEntry& e, const Link& link, const QString& company, const Stamp& stamp);
RowValues bankRow(const BankEntry& e, const Link& link, const QString& company, const Stamp& stamp);
RowValues totalRow(const CurrencyTotal& t, const Link& link, const QString& company);
RowValues voucherRow(const VoucherEntry& e, const Link& link, const QString& company, const Stamp& stamp);

} // namespace prg::ledger
