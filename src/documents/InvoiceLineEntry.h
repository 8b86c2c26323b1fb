#pragma once

#include "documents/InvoiceEntry.h"
#include "documents/InvoicePosting.h"
#include "foundation/RowValues.h"
#include "documents/DocumentSettings.h"
#include "documents/DocumentTables.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The rules of the invoice's line entry, without widgets: a new line's defaults and the line
// limit, finding the item by code or barcode, the line fields an item gives, a card for an
// unknown code, the line checks before a line is stored, the previous-price comparison,
// re-pricing, storing and deleting a line, and the line commands of the pop-up menu. The
// waybill screen enters its lines the same way with its own parameters.
namespace prg::documents {

namespace linetexts {
inline const QString kUnknownCode = QStringLiteral("Bu Kodu İle Herhangi Bir Stok Kartı Yok. Lütfen Kontrol Edeniz...");
inline const QString kUnknownCodeQuestion =
    QStringLiteral(" Bu Kodu İle Herhangi Bir Stok Kartı Yok. Bu Kod ile Yeni Stok Kartı Acılsın mı ? ");
inline const QString kUnknownBarcode =
    QStringLiteral("Bu Barkod Kodu İle Herhangi Bir Stok Kartı Yok. Lütfen Kontrol Edeniz...");
inline const QString kItemWithoutBarcode = QStringLiteral("Bu Ürünün Barkod Kodu YOK. Barkod Kodu Girip Yeniden Deneyin");
inline const QString kStockGoesNegative = QStringLiteral("Stok Miktarı Eksiye (-) Düşüyor");
inline const QString kDueDaysEmpty = QStringLiteral("Gün Sayısı Boş Olamaz");
inline const QString kRateEmpty = QStringLiteral("Döviz Kuru Sıfır veya Boş Olamaz");
} // namespace linetexts

// How a looked-up item prices the line.
struct LinePricing {
    QString priceLevel = kSalesPriceLevel; // the STOK price column (any letter case)
    double usdRate = 1;                    // the screen's rates (1 until set)
    double euroRate = 1;
    double accountDiscount = 0;            // added to the item's discount rate
    bool accountVat = false;               // parameter 65 "E": the account's VAT rate, not the item's
    double accountVatRate = 0;             // the account's rate (or parameter 2)
    // The counter sale: the VAT rate of an item whose own rate is 0 (0: it stays 0), and
    // "Kdvsız" (every line without VAT).
    double zeroVatItemRate = 0;
    bool noVat = false;
};

// The STOK column a price level names ("SATISFIYATI1" ... "ALISFIYATI5"); any other text
// gives "SATISFIYATI1" (the level is a column name put into SQL text: only these ten pass).
QString priceColumnOf(const QString& priceLevel);
bool isPurchaseLevel(const QString& priceLevel);

// ---- the header totals

// Recomputes the header totals from the stored lines (DocumentCalc computeHeader) and writes
// them into the header; returns the header as stored and the line count and quantity.
struct HeaderTotals {
    RowValues header;
    HeaderSummary summary;
};
HeaderTotals recomputeInvoiceTotals(db::UnitOfWork& uow, const QString& company, qint64 key);
// The same for any document with lines (an invoice, a waybill) by its tables.
HeaderTotals recomputeDocumentTotals(db::UnitOfWork& uow, const DocumentTables& tables, const QString& company, qint64 key);

// ---- a new line

// The line limit (parameter 41 > 0, not for "ALIM FATURASI"): refuses "Bu Faturaya " + limit +
// " Kalem Malzemeden Fazla Giriş Yapamazsınız" when the invoice already has that many lines.
// A waybill (`tables`) refuses with "Bu İrsaliyeye ..." and lets "ALIM İRSALİYESİ" through.
void checkLineLimit(const DocumentSettings& settings, const QString& invoiceType, int existingLines,
                    const DocumentTables& tables = invoiceTables());

// A new line's values: the header's number, date, account, key and type, the company, user
// and today; the header's general discount and VAT rate; zero second discount, multipliers and
// special total; rates 1; due dates today; due days from the account; GUNVADEORANI from
// parameter 57. No key yet: storeLine takes it from the generator when the line is first stored.
// An invoice of several waybills ("TOPLU İRSALİYE") takes no typed line (collectivetexts::kNoTypedLines):
// its lines never move goods.
RowValues newLineValues(const RowValues& header, const AccountTerms& account, const DocumentSettings& settings,
                        const SignInContext& context, const QDate& today, const DocumentTables& tables = invoiceTables());

// ---- finding the item

// The one STOK row of the company whose STOKNO (or, in barcode mode with parameter 43 naming a
// STOK column, that column) equals `code`; nothing when there is none or several. A parameter
// 43 that names no STOK column is refused with a clear message.
std::optional<db::Row> findItemByCode(db::UnitOfWork& uow, const QString& company, const QString& code,
                                      const QString& barcodeColumn = {});
// The barcode panel: the one item with this BARKODKODU.
std::optional<db::Row> findItemByBarcode(db::UnitOfWork& uow, const QString& company, const QString& barcode);

// The line fields an item gives (the code look-up): STOKKODU, BIRIM, TUTAR from the price
// level (0 when empty), STOKADI, MARKA, KDVORANI (the item's, or the account's with parameter
// 65; `zeroVatItemRate` for an item without VAT, 0 with `noVat`), PARABIRIMI, IKINCIBIRIM, BIRIMCARPANI, DEPOKODU, GRUPKODU, URETICI, ALISBIRIMFIYATI,
// ISKONTOORANI (the item's sales or, at a purchase price level, purchase discount + the
// account discount), ALISISKONTOOARANI, KARORANI, and DOVIZKURU by the currency (TL 1, USD and
// EURO the screen's rates; other currencies keep the line's rate).
void applyItemToLine(RowValues& line, const db::Row& item, const LinePricing& pricing);

// The status-bar panels an item shows: "Stk.Bakiyesi: " remaining, "1.Satış Fiyatı: " and
// "1.Alış Fiyatı: " (in `priceFormat`), "Son Hark.Tarihi: " + GUNCELLEMETARIHI, the day its
// stock was last moved and computed again (only `withLastChange`, else empty), the code and the name.
QStringList itemStatusPanels(const db::Row& item, bool withLastChange, const QString& priceFormat = QStringLiteral("#,###.00"));

// Parameter 30 "1", the user said Yes: a stock card for an unknown code (BIRIM "Adet", KDV 18,
// "TL", second unit "Adet", multiplier 1, prices 1 to 3 of both kinds 0), named `name`. Needs
// the stock module's new-record right of the user. Returns the new card.
db::Row createItemForCode(db::UnitOfWork& uow, const SignInContext& context, const QString& code, const QString& name);

// ---- checks and storing

// The stock a debit-side line of invoice `key` may still take of its item: the item's own
// remaining stock from its movements, plus what this invoice's earlier posting issued of it,
// less what the invoice's other stored lines of the item take.
double availableForLine(db::UnitOfWork& uow, const QString& company, qint64 invoiceKey, const QString& item,
                        qint64 lineKey);

// The previous-price comparison (debit side, parameter 10 "1" lower / "2" higher): against the
// newest issue row ("ÇIKIŞ") of the item to the account by date and key, not counting this
// invoice's own rows. Returns "Birim Fiyatınız (p) Bu Müşteriye Daha Önceden (D) verdiğiniz
// Fiyatın (q) Altında" / "... üstünde", or nothing.
std::optional<QString> previousPriceMessage(db::UnitOfWork& uow, const QString& company, const QString& account,
                                            qint64 invoiceKey, const RowValues& line, PreviousPriceCheck check,
                                            const QString& priceFormat, const DocumentTables& tables = invoiceTables());

struct StoredLine {
    RowValues line;            // as stored (KAYITNO included), computed
    QStringList warnings;      // messages only: negative stock (parameter 7), previous price
    HeaderTotals totals;       // the header recomputed after the line
};

// Stores a line of a saved header (the lines table of `tables`: FATURAHAREKETI, IRSALIYEHAREKETI): the line checks in their order (a currency
// rate above 0, quantity,
// price when zero prices are refused, stock not below zero when that is refused, using the item's
// own available stock, item code; refusals throw), the warnings, the stamp, the line computation
// with the invoice's line rules, then in one request: the header locked (a cancelled invoice or a
// line another user removed refuses), the line inserted (a key from the generator) or updated,
// and the header totals written. The serial numbers of a re-picked item (`replacedItem`) are
// removed. `otherLines` are the invoice's other lines as the screen holds them (the header totals
// and the stock checks count them); without them they are read. `vatOnGross` is the screen's
// "%100 İsk Yapılınca Tutardan KDv Hesapla" box.
StoredLine storeLine(db::UnitOfWork& uow, const SignInContext& context, const RowValues& header, RowValues line,
                     const DocumentSettings& settings, const QString& replacedItem, const QDate& today,
                     bool vatOnGross = false, const std::optional<std::vector<RowValues>>& otherLines = std::nullopt,
                     const DocumentTables& tables = invoiceTables());

// A line of a change held on the screen (a saved invoice between the two presses of
// "Değiştir"): the same checks, warnings and computation as storeLine, reading only; nothing is
// written (the change's save writes every line with the posting). The invoice must still exist
// and not be cancelled. The line keeps its KAYITNO (none for a line new in the change).
StoredLine draftLine(db::UnitOfWork& uow, const SignInContext& context, const RowValues& header, RowValues line,
                     const DocumentSettings& settings, const QDate& today, bool vatOnGross,
                     const std::vector<RowValues>& otherLines, const DocumentTables& tables = invoiceTables());

// Deletes stored lines of the invoice and recomputes the header totals.
HeaderTotals deleteLines(db::UnitOfWork& uow, const QString& company, qint64 invoiceKey, const QList<qint64>& lineKeys,
                         const DocumentTables& tables = invoiceTables());

// ---- commands on the current line

// "Fiyatlandır": the line's item read again; STOKKODU, BIRIM, TUTAR from the price level (0 when
// empty) and DOVIZKURU 1 for "TL". Nothing when the code does not name exactly one item.
bool repriceLine(db::UnitOfWork& uow, const QString& company, RowValues& line, const QString& priceLevel);

// "Tüm Fiyatlar": the item's five sale and five purchase prices (0 when empty), in that order;
// nothing when the code names no item.
std::optional<std::vector<double>> itemPrices(db::UnitOfWork& uow, const QString& company, const QString& code);

// "Vade Tarihi Oluştur": VADETARIHI := today + days, and SATISVADEGUN := days (the line
// computation sets VADETARIHI from it again when the line is stored). An empty text refuses
// kDueDaysEmpty.
void setLineDueDays(RowValues& line, const QString& days, const QDate& today);

// "Aynı StokKodlu Ürünlerin Miktarını Topla": lines of one item are joined into its first line
// when nothing but the quantity differs between them (price, discounts, VAT rate, currency and
// rate, unit multiplier, special multipliers and warehouse the same), whatever order they were
// entered in; the first line takes the summed quantity and is computed again, the others are
// deleted, and the header totals recomputed. Returns the number of lines removed.
int mergeSameItemLines(db::UnitOfWork& uow, const SignInContext& context, qint64 invoiceKey,
                       const DocumentSettings& settings, const QDate& today, bool vatOnGross = false);
// The same on the lines a change holds in memory: the joined lines leave `lines`.
int mergeSameItemLines(std::vector<RowValues>& lines, const SignInContext& context, const DocumentSettings& settings,
                       const QDate& today, bool vatOnGross = false);

// A change of many stored lines of a new invoice at once (DocumentCalc LineEdit): every line it
// matches is changed, computed again and stored, and the header totals recomputed. Returns the
// lines changed.
int editInvoiceLines(db::UnitOfWork& uow, const SignInContext& context, qint64 invoiceKey, const LineEdit& change,
                     const DocumentSettings& settings, const QDate& today, bool vatOnGross = false);

// "Markaya Göre Toplu İskonto Değiştirme": every stored line of the item group takes the first
// discount rate, is computed again and stored; the header totals recomputed. Returns the
// lines changed.
int applyGroupDiscountToInvoice(db::UnitOfWork& uow, const SignInContext& context, qint64 invoiceKey,
                                const QString& group, double rate, const DocumentSettings& settings,
                                const QDate& today, bool vatOnGross = false);

} // namespace prg::documents
