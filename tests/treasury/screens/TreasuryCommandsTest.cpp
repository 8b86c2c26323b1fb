// The commands the cash and bank screens share, each speaking its own kind: the notes of a row,
// the record transfer, the account's movements, the rebuild of the amounts' columns.
#include "accounts/screens/Open.h"
#include "admin/screens/Open.h"
#include "documents/screens/Open.h"
#include "support/RegisteredScreensTest.h"
#include "treasury/BankPosting.h"
#include "treasury/CashPosting.h"
#include "treasury/screens/Tfrm_banka.h"
#include "treasury/screens/Tfrm_kasa.h"
#include "ui/ScreenOpener.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::treasury;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

// Holds what differs between the cash and the bank screens: the table, the direction words, the
// two amount columns, the notes kind, the transfer source, the rebuild caption and a factory for
// the screen.
struct Kind {
    QString table, in, out, inColumn, outColumn, notesKind, transferSource, rebuild;
    std::function<std::unique_ptr<ui::RecordScreen>(Session&)> make;
};

// Two kinds: the cash screen over KASA and the bank screen over BANKA.
const Kind kKinds[] = {
    {u"KASA"_s, kIncome, kExpense, u"GELIR"_s, u"GIDER"_s, u"Kasa"_s, u"kasa"_s, u"Gelir-Gider Bölümünü Düzenle"_s,
     [](Session& s) { return std::make_unique<Tfrm_kasa>(s); }},
    {u"BANKA"_s, kInflow, kOutflow, u"GIRIS"_s, u"CIKIS"_s, u"Banka"_s, u"banka"_s, u"Giriş-Çıkış Tutarını Düzenle"_s,
     [](Session& s) { return std::make_unique<Tfrm_banka>(s); }},
};

class TreasuryCommandsTest : public RegisteredScreensTest {
protected:
    void SetUp() override
    {
        // Each of the three modules gets a factory that records the request and returns a dialog
        // which rejects itself on the next event-loop turn, so a modal open returns at once.
        RegisteredScreensTest::SetUp();
        // The screens these commands open, recording how they were asked for.
        for (const QString& module : {u"notlar"_s, u"aktarma"_s, u"cari hareket"_s})
            ui::ScreenOpener::instance().addFactory(module, [this](Session&, QWidget* parent, const ui::ScreenRequest& r) {
                opened.push_back(r);
                auto dialog = std::make_unique<QDialog>(parent);
                // The timer is bound to the dialog, so it does not fire once the dialog is
                // destroyed.
                QTimer::singleShot(0, dialog.get(), &QDialog::reject);
                return dialog;
            });
    }
    // A row of this screen with amounts' columns that do not match its amount.
    qint64 addRow(const Kind& k, const QString& direction, double amount, const QString& account)
    {
        // Both amount columns are written as 0 whatever the amount; an empty account stores null
        // in both CARIKOD and CARIUNVAN, and the key comes from the counter named AUTOINC plus the
        // table, such as AUTOINCKASA.
        qint64 key = 0;
        inUnit([&](db::UnitOfWork& uow) {
            key = uow.nextKey(u"AUTOINC"_s + k.table);
            uow.execute(u"insert into %1 (KAYITNO, SIRKETKODU, ISLEMTURU, TUTAR, %2, %3, ISLEMTARIHI, CARIKOD, CARIUNVAN, EVRAKTURU) "
                        "values (?, ?, ?, ?, 0, 0, ?, ?, ?, ?)"_s.arg(k.table, k.inColumn, k.outColumn),
                        {key, kCompany, direction, amount, QDate::currentDate().startOfDay(), account.isEmpty() ? QVariant() : QVariant(account),
                         account.isEmpty() ? QVariant() : QVariant(u"FİRMA "_s + account), k.table});
        });
        return key;
    }

    std::vector<ui::ScreenRequest> opened;
};

} // namespace

TEST_F(TreasuryCommandsTest, TheSharedCommandsSpeakTheirScreensKind)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.table.toStdString());
        opened.clear();
        // An outgoing 100 for A and then a newer incoming 50 without an account; the screen opens
        // on the newer row.
        const qint64 older = addRow(k, k.out, 100, u"A"_s);
        const qint64 newest = addRow(k, k.in, 50, {});
        std::unique_ptr<ui::RecordScreen> screen = k.make(session());

        // Captions, keys and menus as both screens have always had them.
        const struct {
            QString caption;
            QKeySequence key;
            QString menu;
        } commands[] = {{u"Arama"_s, QKeySequence(Qt::CTRL | Qt::Key_F), u"Ara"_s},
                        {k.rebuild, QKeySequence(), u"İşlemler"_s},
                        {u"Acıklama-Notlar"_s, QKeySequence(Qt::CTRL | Qt::Key_N), u"Diğer"_s},
                        {u"Aktarma"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), u"Diğer"_s},
                        {u"Cari Hareketi"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H), u"Diğer"_s}};
        // Every command must exist under its caption, have the listed shortcut and appear in the
        // listed menu.
        for (const auto& c : commands) {
            ui::ScreenCommand* command = screen->command(c.caption);
            ASSERT_NE(command, nullptr) << c.caption.toStdString();
            EXPECT_EQ(command->action()->shortcut(), c.key) << c.caption.toStdString();
            EXPECT_TRUE(screen->menuAt({c.menu})->actions().contains(command->action())) << c.caption.toStdString();
        }
        EXPECT_EQ(screen->command(u"Arama"_s)->pushButton()->text(), u"Kayıt Bul "_s);

        // The newest row has no account: its movements are refused with the kind's text.
        ASSERT_EQ(screen->shownKey(), newest);
        boxes().clear();
        screen->command(u"Cari Hareketi"_s)->execute();
        // With no account on the shown row, the movements command only shows this message and
        // opens no screen.
        EXPECT_EQ(boxes().last(), u"Carı Kod Boş Olamaz.Lütfen Carı Kart Seciniz"_s);
        EXPECT_TRUE(opened.empty());

        ASSERT_TRUE(screen->showRow(older));
        screen->command(u"Cari Hareketi"_s)->execute();
        screen->command(u"Acıklama-Notlar"_s)->execute();
        screen->command(u"Aktarma"_s)->execute();
        // The requests are recorded in the order the commands ran, which the indexes below rely
        // on.
        ASSERT_EQ(opened.size(), 3u);
        EXPECT_EQ(opened[0].as<accounts::OpenAccountMovements>()->account, u"A"_s);
        const auto* notes = opened[1].as<admin::OpenNotes>();
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->kind, k.notesKind);
        EXPECT_EQ(notes->key, older);
        EXPECT_EQ(notes->account, u"A"_s);
        EXPECT_EQ(notes->title, u"FİRMA A"_s);
        EXPECT_EQ(opened[2].as<documents::OpenDocumentTransfer>()->source, k.transferSource);

        // The rebuild writes the amounts' columns again from the shown row down.
        ASSERT_TRUE(screen->showRow(newest));
        // The rebuild runs from the newest row down, so it also rewrites the older one: the
        // outgoing 100 becomes (0, 100) and the incoming 50 becomes (50, 0).
        EXPECT_EQ(screen->command(k.rebuild)->execute(), CommandResult::Done);
        const auto amounts = [&](qint64 key) {
            db::UnitOfWork uow(db());
            const db::Row r = *uow.first(u"select %2, %3 from %1 where KAYITNO = ?"_s.arg(k.table, k.inColumn, k.outColumn), {key});
            return std::pair(r.number(k.inColumn), r.number(k.outColumn));
        };
        EXPECT_EQ(amounts(older), std::pair(0.0, 100.0));
        EXPECT_EQ(amounts(newest), std::pair(50.0, 0.0));
    }
}
