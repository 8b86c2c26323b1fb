#pragma once

#include "foundation/ActionFlags.h"
#include "foundation/RowValues.h"
#include "foundation/ScreenParameters.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The rules of the stock card (STOK): new-card values, the save checks, the copy into another
// company, the code change, the change of a card value in all movements and document lines,
// the code proposal, deleting a card or one of its movement rows, the warehouse quantities.
// Every function runs in the caller's unit of work and refuses with prg::Refusal.
namespace prg::stock {

// The code the movement grids use for a card being inserted (or an empty list), so that both
// come out empty.
inline const QString kNoItemCode = QStringLiteral("9999999999999999999999999999999999");

// The stock card screen's parameters ("stok" in FORMPAREMETRELERI), by position.
namespace cardparam {
constexpr int Maximised = 1, Currency = 2, Unit = 3, Vat = 4, SecondUnit = 5, UnitMultiplier = 6, StoragePlace = 7,
              Packing = 8, MaxQuantity = 9, MinQuantity = 10, SpecialCode1 = 11, MirrorOn = 12, MirrorTarget = 13,
              MirrorSource = 14, PriceFormat = 15, NameSearchContains = 17, CodeNoCaption = 18,
              SpecialCode1Caption = 19, SpecialCode2Caption = 20, WarehouseGrid = 21;
}

// The ten prices of a card.
const QStringList& priceColumns();
// The values a card starts with: parameters 2-11 as defaults; the ten prices, the two due-day
// counts, the opening quantity and the three rates 0.
RowValues newCardDefaults(const ScreenParameters& parameters);
// Quick entry ("Hızlı Giriş"): the sixteen values remembered from the current card, and the
// same zeros.
RowValues quickEntryValues(const RowValues& current);
const QStringList& quickEntryColumns();

// The display format of prices (parameter 15, "#,###.00" when empty).
QString priceFormat(const ScreenParameters& parameters);

// The first failed check of a new card, in the program's order (code, name, unit, unit
// multiplier, currency), with the column to focus; nothing when all pass.
struct CardProblem {
    QString column;
    QString message;
};
std::optional<CardProblem> newCardProblem(const RowValues& card);

bool codeExists(db::UnitOfWork& uow, const QString& company, const QString& code);

// Saving a card. A new card passes newCardProblem (thrown as a record::MissingField) and the duplicate-code
// check, takes its opening quantity as its remaining quantity, is copied into another company
// when parameters 12-14 ask for it, and is inserted; a changed card is updated. Then the
// card's totals are recomputed (the card form). Returns the card's key.
struct SaveOutcome {
    qint64 key = 0;
    bool mirrored = false; // a copy was written into the company of parameter 13
};
SaveOutcome saveCard(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters,
                     RowValues card, bool isNew);

// The copy of a newly saved card into the company of parameter 13, when parameter 12 is "1",
// parameter 13 is another company and parameter 14 is the signed-in one. The copy gets its
// own key; a code that already exists there is skipped (returns false).
bool mirrorNewCard(db::UnitOfWork& uow, const SignInContext& context, const ScreenParameters& parameters,
                   const RowValues& card);

// "Stok Kodu Değiştir": the new code replaces the old one in the company's movement rows,
// invoice and waybill lines, serial numbers and the card itself, all in the caller's unit of
// work. Refuses an empty code and a code any card of the company already has (the card's own
// code included).
void changeItemCode(db::UnitOfWork& uow, const QString& company, qint64 cardKey, const QString& oldCode,
                    const QString& newCode);

// "Tüm Hareketlerde Değiştir": one card value written into every movement row and every
// invoice and waybill line of the item, each table by its own column.
enum class CardField { Brand, GroupCode, Producer, Name, Currency, Vat, Unit };
struct PropagationItem {
    CardField field;
    QString caption;         // the menu item: "Marka"
    QString cardColumn;      // STOK column the value comes from
    QString movementColumn;  // STOKHAREKETI column; empty: the table has none
    QString lineColumn;      // FATURAHAREKETI and IRSALIYEHAREKETI column
    QString question;
    QString doneMessage;     // empty: no message
};
const std::vector<PropagationItem>& propagationItems();
const PropagationItem& propagationItem(CardField field);
// Writes `value` (the card's value; texts pass the program's quoting rule) into the three
// tables.
void propagateCardField(db::UnitOfWork& uow, const QString& company, const QString& itemCode, CardField field,
                        const QVariant& value);

// "Sonraki Stok Kodunu Ver": the typed text followed by the number of the company's cards
// whose code contains it, plus one ("AB" with four such cards gives "AB5").
QString proposeNextCode(db::UnitOfWork& uow, const QString& company, const QString& typed);

// Deleting a card: refused while the item has stock movements or invoice or waybill lines.
inline const QString kDeleteCardQuestion = QStringLiteral("Bu Stok Kartını Silmek İstiyormusunuz ? ");
inline const QString kCardHasMovements =
    QStringLiteral("Bu Stok Kartına Ait Stok Hareketi veya Fatura/İrsaliye Satırı Var. Stok Kartı Silinemez.");
void deleteCard(db::UnitOfWork& uow, const QString& company, qint64 cardKey);

// Deleting one movement row from the card's grids: needs SILME, OZELYETKI2 and the manager
// code entered on this screen; then the row goes and the item is recomputed (card form).
enum class MovementGrid { Receipts, Issues };
void deleteMovementRow(db::UnitOfWork& uow, const QString& company, const ActionFlags& flags, bool managerCodeEntered,
                       qint64 movementKey);
QString movementDeletedMessage(MovementGrid grid);

// The item's quantity per warehouse: DEPO, GIRIS, CIKIS, KALAN (an empty side counts as 0).
QString warehouseQuery();              // bound: company, item code
QVariantList warehouseParams(const QString& company, const QString& itemCode);

// The colour of a KALAN cell: light red below zero, light blue above, off-white at zero.
QColor remainingColour(double remaining);

} // namespace prg::stock
