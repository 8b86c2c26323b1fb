#pragma once

#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QString>
#include <QStringList>

namespace prg::shell {

// Module names as KULLANICILAR.MODULADI holds them, letter for letter (their suffixes differ:
// "fatura rapor" but "kasa raporu").
namespace modules {
inline const QString kWaybill = QStringLiteral("irsaliye");
inline const QString kInvoice = QStringLiteral("fatura");
inline const QString kStock = QStringLiteral("stok");
inline const QString kAccount = QStringLiteral("cari");
inline const QString kAccountMovement = QStringLiteral("cari hareket");
inline const QString kCash = QStringLiteral("kasa");
inline const QString kCheque = QStringLiteral("cek");
inline const QString kPromissoryNote = QStringLiteral("senet");
inline const QString kBank = QStringLiteral("banka");
inline const QString kReminder = QStringLiteral("uyari");
inline const QString kWaybillReport = QStringLiteral("irsaliye rapor");
inline const QString kWaybillLineReport = QStringLiteral("irsaliye hareket raporu");
inline const QString kInvoiceReport = QStringLiteral("fatura rapor");
inline const QString kInvoiceLineReport = QStringLiteral("fatura hareket raporu");
inline const QString kStockReport = QStringLiteral("stok rapor");
inline const QString kStockMovementReport = QStringLiteral("stok hareket raporu");
inline const QString kQuickStockEntry = QStringLiteral("stok hizli giris");
inline const QString kAccountReport = QStringLiteral("cari rapor");
inline const QString kAccountMovementReport = QStringLiteral("cari hareket rapor");
inline const QString kCashReport = QStringLiteral("kasa raporu");
inline const QString kChequeReport = QStringLiteral("cek rapor");
inline const QString kNoteReport = QStringLiteral("senet raporu");
inline const QString kBankReport = QStringLiteral("banka raporu");
inline const QString kDataControl = QStringLiteral("veri kontrol");

// Screens opened without a rights check of their own, registered under these names:
// the quick-sale screen (F12 on the main menu) and the notes screen (its request names the
// owning record's key and kind, 999999999 and "Genel" for the general notes).
inline const QString kQuickSale = QStringLiteral("hizlisatis");
inline const QString kNotes = QStringLiteral("notlar");

// The quick-menu choice that ends the program.
inline const QString kClose = QStringLiteral("Kapat");
} // namespace modules

// Who may open what, and what a "Hızlı Menu" choice leads to. No widgets: the screen opener of
// the kit (ui/ModuleLauncher.h: OpenModule, QuickMenuLauncher) acts on the answers.
class ModuleAdmission {
public:
    // The main menu's "Hızlı Menu" list, in its order.
    static const QStringList& mainQuickMenu();
    // The choices a "Hızlı Menu" opens a screen for (any other admitted choice opens nothing).
    static const QStringList& quickMenuScreens();

    // OpenModule's admission for a menu item, on the connection given (the main menu's own):
    // ScreenEntryCheck of `module` (Refusal "Bu Ekrana Girmeye Yetkili Değilsiniz"); for
    // "fatura" and "irsaliye" also NewDocumentBusyGuard, which sets `newInvoiceBusy` /
    // `newWaybillBusy` to "E" when another user is entering a new document of the kind and to
    // "H" otherwise. The menu never refuses for a busy document; the document screen decides.
    static void admitMenuItem(db::Database& db, SignInContext& context, const QString& module);

    enum class QuickChoice {
        Open,      // open the screen of the choice
        Nothing,   // admitted, but the choice has no screen to open ("vade" in some lists)
        EndProgram // "Kapat"
    };
    // A "Hızlı Menu" choice: "Kapat" ends the program; any other choice needs the screen
    // entry right (Refusal otherwise); "fatura" and "irsaliye" are refused with the waiting
    // message while the company's newest document of the kind is being entered by another user
    // and open otherwise, also when the company has none yet.
    static QuickChoice quickMenu(db::Database& db, SignInContext& context, const QString& choice);

    // The reminder screen's right from the "Uyarı Sistemi" item: an empty FORMGIRISI counts as
    // granted; without a row the user is refused.
    static bool reminderItemAllowed(db::Database& db, const SignInContext& context);
    // The same for its automatic display when the menu is up: an empty FORMGIRISI and no row
    // at all both count as granted.
    static bool reminderTimerAllowed(db::Database& db, const SignInContext& context);
};

} // namespace prg::shell
