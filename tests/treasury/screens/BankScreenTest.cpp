// The bank screens offscreen: a transfer with its voucher entered on "Banka", the mirror row
// refused, and the bank accounts of "Banka Girişi".
#include "support/ScriptedMessages.h"
#include "treasury/screens/Tfrm_banka.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace prg;
using namespace prg::treasury;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

// Adds two TL bank accounts, X and Y, for the signed-in company on top of the screen fixture.
class BankScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        inUnit([&](db::UnitOfWork& uow) {
            for (const char* code : {"X", "Y"})
                uow.execute(u"insert into BANKALAR (KAYITNO, SIRKETKODU, BANKAKODU, BANKAADI, HESAPTURU) values (?, ?, ?, ?, 'TL')"_s,
                            {uow.nextKey(u"AUTOINCBANKALAR"_s), kCompany, QString::fromLatin1(code), u"BANKA "_s + QString::fromLatin1(code)});
        });
    }

    // Bank parameter 7 (the ledger voucher).
    void setVoucher(const QString& value)
    {
        // Writes seven parameter rows for the form "banka" under company "SISTEM", keys 1001 to
        // 1007; only the seventh carries the value and the others a null string, and a second call
        // would insert the same keys again.
        inUnit([&](db::UnitOfWork& uow) {
            for (int i = 1; i <= 7; ++i)
                uow.execute(u"insert into FORMPAREMETRELERI (KAYITNO, FORMADI, SIRKETKODU, PARAMETREDEGERI) values (?, 'banka', 'SISTEM', ?)"_s,
                            {1000 + i, i == 7 ? value : QString()});
        });
    }

    // Shows the window, makes it active and waits for the window system to confirm; it returns
    // false on timeout so callers can ASSERT on it.
    static bool activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }

    static void closeNextModal()
    {
        // The zero timer fires once the modal's own event loop runs; if no modal window is active
        // by then, nothing is closed.
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
    }
};

TEST_F(BankScreenTest, ATransferWithItsVoucherAndItsMirrorThatOnlyTheFirstRowChanges)
{
    // With parameter 7 set to "E", voucherOn is expected to be true.
    setVoucher(u"E"_s);
    Tfrm_banka screen(session());
    ASSERT_TRUE(activate(&screen));
    EXPECT_EQ(screen.windowTitle(), u"Banka              P R G             ŞİRKET : SISTEM"_s);
    EXPECT_TRUE(screen.voucherOn());
    // The transfer preset chosen before F2 fills the new row with kind "Banka" and direction
    // "Çıkış".
    screen.presetBox()->setCurrentText(kPresetTransfer);
    closeNextModal(); // the bank-account search, cancelled: the accounts are taken below
    QTest::keyClick(&screen, Qt::Key_F2);
    // The cancelled search took the activation, so the screen is activated again before typing.
    ASSERT_TRUE(activate(&screen));
    EXPECT_EQ(screen.fieldText(u"ISLEMCINSI"_s), u"Banka"_s);
    EXPECT_EQ(screen.fieldText(u"ISLEMTURU"_s), u"Çıkış"_s);
    screen.takeBankAccount({u"X"_s, u"BANKA X"_s, u"TL"_s});
    screen.takeCounterpartBank({u"Y"_s, u"BANKA Y"_s, u"TL"_s});
    qobject_cast<QLineEdit*>(screen.editor(u"TUTAR"_s))->setText(u"300"_s);
    qobject_cast<QLineEdit*>(screen.editor(u"EVRAKNO"_s))->setText(u"V-9"_s);
    boxes().answerYes(); // "Bu Banka Bilgilerini Kaydetmek İstiyormusunuz ? "
    QTest::keyClick(&screen, Qt::Key_F5);
    // On failure the texts of every message box shown are printed, which tells why the save was
    // refused.
    ASSERT_FALSE(screen.isEditing()) << boxes().texts().join(u'|').toStdString();
    // The transfer writes a mirror row on the counterpart bank Y, with X as its account and the
    // opposite direction, carrying the 300 as an inflow.
    EXPECT_EQ(count(u"BANKA"_s, u"BANKAKODU = 'Y' and CARIKOD = 'X' and ISLEMTURU = 'Giriş' and GIRIS = 300 and EVRAKCINSI = 'BANKA'"_s), 1);
    // The voucher adds two ledger lines without a voucher number whose debits and credits cancel
    // out.
    EXPECT_EQ(count(u"GMUHASEBE1"_s, u"FISNO is null"_s), 2);
    EXPECT_DOUBLE_EQ(scalar(u"select sum(BORC) - sum(ALACAK) from GMUHASEBE1"_s).toDouble(), 0);

    // The mirror row is listed, and points to its first row.
    const qint64 first = screen.shownKey();
    // The mirror row is found through EVRAKKAYITNO, which holds the first row's key.
    const qint64 mirror = scalar(u"select KAYITNO from BANKA where EVRAKKAYITNO = ?"_s, {first}).toLongLong();
    ASSERT_TRUE(screen.showRow(mirror));
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_FALSE(screen.isEditing());
    // Changing the mirror is refused, and the message names the key of the first row.
    EXPECT_EQ(boxes().texts().constLast(), banktexts::kMirrorRow.arg(first));

    // The first row changed: the mirror follows in the same save.
    ASSERT_TRUE(screen.showRow(first));
    // As on the cash screen, the first F4 only unlocks the row and the second one saves it.
    QTest::keyClick(&screen, Qt::Key_F4);
    ASSERT_TRUE(screen.isEditing());
    qobject_cast<QLineEdit*>(screen.editor(u"TUTAR"_s))->setText(u"350"_s);
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(count(u"BANKA"_s, u"EVRAKKAYITNO = ? and GIRIS = 350"_s, {first}), 1);
    // Still two rows: the mirror was updated in place, not posted again.
    EXPECT_EQ(count(u"BANKA"_s), 2);
    EXPECT_EQ(count(u"GMUHASEBE1"_s, u"BORC = 350 or ALACAK = 350"_s), 2);
}

TEST_F(BankScreenTest, BankAccountsAreEnteredWithTheirLedgerAccountAndKeptWhileTheyHaveMovements)
{
    inUnit([&](db::UnitOfWork& uow) {
        // A movement on bank X, so that deleting X is refused later.
        uow.execute(u"insert into BANKA (KAYITNO, SIRKETKODU, BANKAKODU, EVRAKCINSI, TUTAR) values (?, ?, 'X', 'BANKA', 1)"_s,
                    {uow.nextKey(u"AUTOINCBANKA"_s), kCompany});
    });
    // With true as the second argument the ledger-account box is shown.
    Tfrm_bankagirisi accounts(session(), true);
    ASSERT_TRUE(activate(&accounts));
    EXPECT_TRUE(accounts.ledgerBox()->isVisible());
    EXPECT_EQ(accounts.list()->rowCount(), 2);

    QTest::keyClick(&accounts, Qt::Key_F2);
    qobject_cast<QLineEdit*>(accounts.editor(u"BANKAKODU"_s))->setText(u"X"_s);
    qobject_cast<QComboBox*>(accounts.editor(u"BANKAADI"_s))->setEditText(u"AKBANK"_s);
    qobject_cast<QComboBox*>(accounts.editor(u"HESAPTURU"_s))->setEditText(u"TL"_s);
    QTest::keyClick(&accounts, Qt::Key_F5);
    // The code X is already taken: the save is refused and the focus goes back to the code field.
    EXPECT_EQ(boxes().texts(), QStringList{banktexts::kCodeTaken});
    EXPECT_EQ(QApplication::focusWidget(), accounts.editor(u"BANKAKODU"_s));
    qobject_cast<QLineEdit*>(accounts.editor(u"BANKAKODU"_s))->setText(u"Z01"_s);
    QTest::keyClick(&accounts, Qt::Key_F5);
    EXPECT_FALSE(accounts.isEditing());
    // Saving Z01 also creates ledger account Z01 as its own main account, named after the bank.
    EXPECT_EQ(count(u"HESAPPLANI"_s, u"MUHASEBEKODU = 'Z01' and ANAHESAPKODU = 'Z01' and HESAPADI = 'AKBANK'"_s), 1);

    boxes().clear();
    ASSERT_TRUE(accounts.showRowWhere(u"BANKAKODU"_s, u"X"_s));
    boxes().answerYes(); // "Bu Kaydı Silmek İstiyormusunuz ? "
    QTest::keyClick(&accounts, Qt::Key_Delete, Qt::ControlModifier);
    // X has the movement inserted above, so after the delete question the deletion is refused.
    EXPECT_EQ(boxes().texts(), (QStringList{banktexts::kDeleteQuestion, banktexts::kAccountHasMovements}));
    ASSERT_TRUE(accounts.showRowWhere(u"BANKAKODU"_s, u"Y"_s));
    boxes().answerYes();
    QTest::keyClick(&accounts, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(boxes().texts().constLast(), banktexts::kAccountDeleted);
    // Two accounts remain: X and the new Z01, since Y was deleted.
    EXPECT_EQ(count(u"BANKALAR"_s, u"SIRKETKODU = ?"_s, {kCompany}), 2);
}

} // namespace
