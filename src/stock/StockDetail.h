#pragma once

#include "foundation/ActionFlags.h"
#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"
#include "stock/DocumentLineSink.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

// The stock detail ("Stok Detayı"): which movement rows it lists, their statistics, the
// account listing, copying rows into the calling document, and carry-over (DEVİR) entries.
namespace prg::stock {

// Which STOKHAREKETI rows to list, as column/value conditions that are bound, never SQL text.
// The company condition is always added by the detail itself.
//     MovementFilter().item(code).direction(kReceipt)
class MovementFilter {
public:
    MovementFilter& equal(const QString& column, const QVariant& value); // column checked against STOKHAREKETI
    MovementFilter& item(const QString& code) { return equal(QStringLiteral("STOKNO"), code); }
    MovementFilter& account(const QString& code) { return equal(QStringLiteral("CARIKODU"), code); }
    MovementFilter& direction(const QString& islemturu) { return equal(QStringLiteral("ISLEMTURU"), islemturu); }
    // ISLEMTARIHI from `from` (that day included) up to `to` (that day included); an invalid
    // date leaves that side open.
    MovementFilter& dates(const QDate& from, const QDate& to);

    // " and COLUMN = ?" ... appended to a statement that already has its where clause, with the
    // values appended to `params` in the same order.
    QString conditions(QVariantList& params) const;
    // The value of an equality condition (nothing when the filter has none on that column).
    QVariant valueOf(const QString& column) const;
    bool isEmpty() const { return m_equal.empty() && !m_from.isValid() && !m_to.isValid(); }

private:
    std::vector<std::pair<QString, QVariant>> m_equal;
    QDate m_from;
    QDate m_to;
};

// The rows of the filter in the company: the statement without ordering, its values, and the
// ordering (by date).
struct MovementQuery {
    QString sql;
    QVariantList params;
    QString orderBy;
};
MovementQuery movementQuery(const QString& company, const MovementFilter& filter);

// The statistics of one direction: each value as the database gives it (NULL for no rows).
struct DirectionStatistics {
    QVariant averageDiscount; // AVG(ISKONTOORANI)
    QVariant highestPrice;
    QVariant lowestPrice;
    QVariant averagePrice;    // the sum of unit prices / the row count
    QVariant quantity;
    QVariant amount;          // receipts: sum(GIRISTUTAR); issues: sum(CIKISTUTAR)
};
struct DetailStatistics {
    DirectionStatistics receipts;
    DirectionStatistics issues;
    double quantityBalance() const; // received - issued quantity
    double amountBalance() const;   // received - issued amount
};
DetailStatistics detailStatistics(db::UnitOfWork& uow, const QString& company, const MovementFilter& filter);

// "Stok Hareketleri  Listele": the account's movements, of one direction when given
// ("GİRİŞ"/"ÇIKIŞ"), between two dates when given.
MovementFilter accountMovements(const QString& account, const QString& direction, const QDate& from, const QDate& to);

// Copying movement rows into the calling document.
enum class MovementCopy {
    SelectAndTransfer, // "Sec-Aktar": invoices only; receipt values, then issue values win
    TransferSelected   // "Secileni Aktar": unlocked invoice or waybill; issue, then receipt values win
};
inline const QString kSelectAndTransferHint =
    QStringLiteral("Yanlızca Fatura Modülü İçin Birden Fazla Stok Secip Aktarıabilirsiniz");
bool canCopyMovements(const DocumentLineSink* sink, MovementCopy mode);
// The line one movement row gives.
RowValues lineFromMovement(const db::Row& movement, MovementCopy mode);
// Appends one line per row, in the given order, through the document's line rules; a line
// the document refuses stops the copy there (its Refusal passes on). Returns the lines added.
int copyMovements(DocumentLineSink* sink, const std::vector<db::Row>& rows, MovementCopy mode);

// Carry-over entries ("DEVİR GİRME İŞLEMİ").
inline const QString kCarryOverCaption = QStringLiteral("DEVİR GİRME İŞLEMİ");
inline const QString kOnlyCarryOverMayBeDeleted = QStringLiteral("Yalnız DEVİR Olarak Girdiklerinizi Silebilirsiniz.");
inline const QStringList& carryOverHints()
{
    static const QStringList hints{
        QStringLiteral("Devir Miktarını G.Miktar Yazan Alana Giriniz."),
        QStringLiteral("Kaydetmek için bir aşağı satıra inip yeniden üste çıkın."),
        QStringLiteral("Girilmiş Bir Devir İşlemini Silmek İçin Silinecek Satıra Gelip   Ctrl + Del   Tuşlarına Basın")};
    return hints;
}
// A new carry-over row for the card (a row of STOK): its key from the generator, the company,
// the item's code, name and brand, "GİRİŞ", "DEVİR", the card's key as STOKHAREKETKODU, today.
RowValues newCarryOverRow(db::UnitOfWork& uow, const SignInContext& context, const db::Row& card);
// Writes a carry-over row (new or changed) and recomputes its item, with the opening quantity.
// Only rows of kind "DEVİR" of the company are written.
void saveCarryOverRow(db::UnitOfWork& uow, const QString& company, const RowValues& row, bool isNew);
// Deletes a carry-over row (needs SILME of the stock module) and recomputes its item; any other
// row is refused with kOnlyCarryOverMayBeDeleted.
void deleteCarryOverRow(db::UnitOfWork& uow, const QString& company, const ActionFlags& stockFlags, qint64 movementKey);

} // namespace prg::stock
