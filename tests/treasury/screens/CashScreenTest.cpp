// The cash screen offscreen, driven as a user does: the quick collection from the account card,
// the menu's screen with its look-ups, the change at the second "Değiştir", refusals.
#include "accounts/screens/Tfrm_firma_girisi.h"
#include "app/AllScreens.h"
#include "support/ScriptedMessages.h"
#include "treasury/screens/Tfrm_kasa.h"
#include "ui/DataGrid.h"
#include "ui/LookupDialog.h"
#include "ui/ScreenOpener.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace prg;
using namespace prg::treasury;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

// Clears the screen opener and registers every screen, so an action such as "Yeni Kasa" on the
// account card opens the real cash screen; accounts A and B get "AYŞE HANIM" as contact and ALICI
// as customer type.
class CashScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ui::ScreenOpener::instance().clear();
        registerAllScreens();
        inUnit([&](db::UnitOfWork& uow) {
            for (const char* account : {"A", "B"})
                uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, ILGILI, MUSTERITIPI) values (?, ?, ?, ?, 'AYŞE HANIM', 'ALICI')"_s,
                            {uow.nextKey(u"AUTOINCFIRMALAR"_s), kCompany, QString::fromLatin1(account), u"FİRMA "_s + QString::fromLatin1(account)});
        });
    }
    void TearDown() override
    {
        // The opener is a shared instance, so it is cleared again so that the registered factories
        // do not carry over into the next test.
        ui::ScreenOpener::instance().clear();
        ScreenTest::TearDown();
    }

    static bool activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }

    // Runs `drive` on the next modal window that opens; whatever it leaves open is closed.
    static void onNextModal(std::function<void(QWidget*)> drive)
    {
        // The zero timer fires inside the modal window's event loop; if no modal window is active
        // by then, the callback does nothing.
        QTimer::singleShot(0, [drive] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            QApplication::setActiveWindow(w);
            // The guard turns null if drive deletes the window, so the final close never touches a
            // destroyed widget.
            const QPointer<QWidget> guard(w);
            if (QTest::qWaitForWindowActive(w))
                drive(w);
            if (guard && guard->isVisible())
                guard->close();
        });
    }

    static void type(QWidget* editor, const QString& text)
    {
        // Combo boxes get edit text and line edits get text; any other widget is left untouched.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setEditText(text);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
    }

    // Lists the account movements written by cash postings in key order as "code kind
    // debit/credit"; a 100 collection from A, for example, reads "A Nakit 0/100".
    QStringList accountRows()
    {
        QStringList out;
        for (const db::Row& r : db().read(u"select CARIKOD, ISLEMTURU, BORC, ALACAK from CARI_HAREKET where EVRAKCINSI = 'KASA' order by KAYITNO"_s))
            out << u"%1 %2 %3/%4"_s.arg(r.text(u"CARIKOD"), r.text(u"ISLEMTURU")).arg(r.number(u"BORC")).arg(r.number(u"ALACAK"));
        return out;
    }
};

TEST_F(CashScreenTest, AQuickCollectionFromTheAccountCardIsSavedWithItsAccountRow)
{
    accounts::Tfrm_firma_girisi card(session());
    ASSERT_TRUE(activate(&card));
    bool drove = false;
    // Assertions inside this callback only leave the callback, so `drove` records that the cash
    // screen really was reached.
    onNextModal([&](QWidget* w) {
        auto* cash = qobject_cast<Tfrm_kasa*>(w);
        ASSERT_TRUE(cash);
        drove = true;
        EXPECT_EQ(cash->modeLabel()->text(), u"TAHSİLAT MAKBUZU"_s);
        EXPECT_TRUE(cash->isEditing());
        // In the quick collection the direction is fixed to income and its editor is disabled.
        EXPECT_FALSE(cash->editor(u"ISLEMTURU"_s)->isEnabled());
        EXPECT_EQ(cash->fieldText(u"CARIKOD"_s), u"A"_s);
        // OZELKOD1 is taken from the card's contact person.
        EXPECT_EQ(cash->fieldText(u"OZELKOD1"_s), u"AYŞE HANIM"_s);
        EXPECT_EQ(cash->fieldText(u"ISLEMTURU"_s), u"Gelir"_s);
        // The amount is typed in Turkish format; 1.250,50 is read as 1250.5.
        type(cash->editor(u"TUTAR"_s), u"1.250,50"_s);
        boxes().answerYes(); // "Bu Kasa Bilgilerini Kaydetmek İstiyormusunuz ? "
        QTest::keyClick(cash, Qt::Key_F5);
        EXPECT_FALSE(cash->isEditing()) << boxes().texts().join(u'|').toStdString();
        // If the save failed, cancelling closes the quick mode so that the modal loop returns.
        if (cash->isEditing())
            cash->action(u"İptal"_s)->trigger(); // a quick mode closes on "İptal"
        cash->close();
    });
    ASSERT_TRUE(card.showRowWhere(u"CARIKOD"_s, u"A"_s));
    card.action(u"Yeni Kasa"_s)->trigger();
    ASSERT_TRUE(drove);
    EXPECT_EQ(boxes().texts(), QStringList{cashtexts::kSaveQuestion});
    // The collection credits A with 1250.5, and the card's stored balance becomes -1250.5.
    EXPECT_EQ(accountRows(), QStringList{u"A Nakit 0/1250.5"_s});
    EXPECT_DOUBLE_EQ(scalar(u"select BAKIYE from FIRMALAR where CARIKOD = 'A' and SIRKETKODU = ?"_s, {kCompany}).toDouble(), -1250.5);
}

TEST_F(CashScreenTest, TheFirstChangeOnlyUnlocksAndTheSecondPostsAtOnce)
{
    Tfrm_kasa screen(session());
    ASSERT_TRUE(activate(&screen));
    EXPECT_EQ(screen.windowTitle(), u"Kasa              P R G             ŞİRKET : SISTEM"_s);
    // F2 on a new row opens the account search, which is cancelled here; takeAccount fills the
    // account afterwards.
    onNextModal([](QWidget* w) { w->close(); }); // the account search of a new row, cancelled
    QTest::keyClick(&screen, Qt::Key_F2);
    ASSERT_TRUE(activate(&screen));
    ASSERT_TRUE(screen.isEditing());
    screen.takeAccount(u"A"_s);
    type(screen.editor(u"TUTAR"_s), u"100"_s);
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing());
    ASSERT_EQ(accountRows(), QStringList{u"A Nakit 0/100"_s});

    // First press: unlocked, nothing written.
    QTest::keyClick(&screen, Qt::Key_F4);
    ASSERT_TRUE(screen.isEditing());
    EXPECT_EQ(accountRows(), QStringList{u"A Nakit 0/100"_s});
    type(screen.editor(u"TUTAR"_s), u"40"_s);
    screen.setFieldValue(u"ISLEMTURU"_s, u"Gider"_s);
    // "İptal": the old posting stands untouched.
    QTest::keyClick(&screen, Qt::Key_F3);
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(accountRows(), QStringList{u"A Nakit 0/100"_s});

    // Second press: the row and its account row change together.
    QTest::keyClick(&screen, Qt::Key_F4);
    type(screen.editor(u"TUTAR"_s), u"40"_s);
    screen.setFieldValue(u"ISLEMTURU"_s, u"Gider"_s);
    // The second F4 posts at once: the income of 100 becomes an expense of 40, and the account row
    // moves from credit to debit.
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(accountRows(), QStringList{u"A Nakit 40/0"_s});

    // Closing while editing posts the change too.
    QTest::keyClick(&screen, Qt::Key_F4);
    type(screen.editor(u"TUTAR"_s), u"45"_s);
    // Closing while editing saves the 45 without a further question: across the whole test only
    // the first save asked.
    screen.close();
    EXPECT_EQ(accountRows(), QStringList{u"A Nakit 45/0"_s});
    EXPECT_EQ(boxes().texts(), QStringList{cashtexts::kSaveQuestion});
}

TEST_F(CashScreenTest, RefusalsOfTheScreen)
{
    inUnit([&](db::UnitOfWork& uow) {
        // A row written by an invoice (EVRAKTURU FTR, EVRAKKAYITNO 12) for account A on today's
        // date; it is the only cash row, so the screen opens on it.
        uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, KASAADI, EVRAKTURU, EVRAKKAYITNO, TUTAR, ISLEMTURU, ISLEMTARIHI, CARIKOD) "
                    "values (?, ?, 'KASA', 'FTR', 12, 5, 'Gelir', ?, 'A')"_s,
                    {uow.nextKey(u"AUTOINCKASA"_s), kCompany, QDate::currentDate().startOfDay()});
    });
    {
        Tfrm_kasa screen(session());
        ASSERT_TRUE(activate(&screen));
        QTest::keyClick(&screen, Qt::Key_F4); // an invoice's row
        // F5 without an open edit is refused as a locked screen.
        QTest::keyClick(&screen, Qt::Key_F5); // a locked screen
        EXPECT_FALSE(screen.isEditing());
        EXPECT_EQ(boxes().texts(), (QStringList{cashtexts::kForeignRow, cashtexts::kLocked}));
        boxes().clear();

        // An unsaved new row keeps the screen open.
        onNextModal([](QWidget* w) { w->close(); });
        QTest::keyClick(&screen, Qt::Key_F2);
        ASSERT_TRUE(activate(&screen));
        // Closing with an unsaved new row is refused, and the screen stays visible.
        screen.close();
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(boxes().texts(), QStringList{u"Önce İşlemi Kaydetmelisiniz ! "_s});
        boxes().clear();
        // Saved without an amount: refused, the amount's field has the focus.
        boxes().answerYes();
        screen.takeAccount(u"B"_s);
        // The save question is answered yes, then the save is refused for the empty amount.
        QTest::keyClick(&screen, Qt::Key_F5);
        EXPECT_EQ(boxes().texts(), (QStringList{cashtexts::kSaveQuestion, cashtexts::kAmountEmpty}));
        EXPECT_EQ(QApplication::focusWidget(), screen.editor(u"TUTAR"_s));
        // F3 cancels the new row before the screen goes out of scope.
        QTest::keyClick(&screen, Qt::Key_F3);
    }
    boxes().clear();
    // Viewer mode for an account's rows: no new row, no change.
    TreasuryOpening viewer;
    // The viewer is limited to account A's rows; the invoice row belongs to A, so the list has one
    // row.
    viewer.mode = TreasuryOpening::Mode::Viewer;
    viewer.account = u"A"_s;
    Tfrm_kasa screen(session(), viewer);
    ASSERT_TRUE(activate(&screen));
    EXPECT_EQ(screen.list()->rowCount(), 1);
    QTest::keyClick(&screen, Qt::Key_F2);
    QTest::keyClick(&screen, Qt::Key_F4);
    // F2 and F4 are each refused with the same text.
    EXPECT_EQ(boxes().texts(), (QStringList{cashtexts::kViewerRefused, cashtexts::kViewerRefused}));
    EXPECT_FALSE(screen.isEditing());
}

TEST_F(CashScreenTest, AnExchangeFromThePresetWritesBothLegsAndTheAnalysisShowsBothBoxes)
{
    Tfrm_kasa screen(session());
    ASSERT_TRUE(activate(&screen));
    screen.presetBox()->setCurrentText(kPresetExchange);
    // The exchange preset fills account KASA and direction Gider without opening a look-up.
    QTest::keyClick(&screen, Qt::Key_F2); // no look-up for an exchange
    EXPECT_EQ(screen.fieldText(u"CARIKOD"_s), u"KASA"_s);
    EXPECT_EQ(screen.fieldText(u"ISLEMTURU"_s), u"Gider"_s);
    type(screen.editor(u"TUTAR"_s), u"3000"_s);
    boxes().answerYes();
    // The save is refused while the second currency and amount are missing.
    QTest::keyClick(&screen, Qt::Key_F5); // without the second amount: refused
    EXPECT_EQ(boxes().texts().constLast(), cashtexts::kExchangeWithoutSecond);
    screen.setFieldValue(u"PARABIRIMI2"_s, u"USD"_s);
    type(screen.editor(u"DOVIZTUTARI"_s), u"100"_s);
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_FALSE(screen.isEditing());
    // The second leg is written into box KASAUSD as an income of 100 USD, with the 3000 lira
    // amount in DOVIZTUTARI.
    EXPECT_EQ(count(u"KASA"_s, u"KASAADI = 'KASAUSD' and GELIR = 100 and PARABIRIMI = 'USD' and DOVIZTUTARI = 3000"_s), 1);
    // Only one account row is written, on account KASA, as a debit of 100.
    EXPECT_EQ(accountRows(), QStringList{u"KASA Nakit 100/0"_s});

    screen.tabs()->setCurrentWidget(screen.analysis());
    EXPECT_EQ(screen.analysis()->summaryGrid()->rowCount(), 2); // KASA / TL and KASAUSD / USD
    // Without a currency parameter the counts are the lira's.
    EXPECT_EQ(screen.analysis()->currencyBox()->currentText(), u"TL"_s);
    EXPECT_EQ(screen.analysis()->kindGrid()->rowCount(), 1);
    screen.analysis()->quickViewBox()->setCurrentText(u"GİDER HAREKETLERİ"_s);
    // The expense quick view lists a single row.
    EXPECT_EQ(screen.analysis()->quickViewGrid()->rowCount(), 1);
}

} // namespace

TEST_F(CashScreenTest, TheRecordSearchFindsTypedTextLiterallyAndDaysAsDays)
{
    // Four rows with the same amount of 10: a title with double quotes, one with a percent sign, a
    // similar one without it, and a plain one; the dates alternate between 12 and 13 January 2024
    // through 12 + i % 2.
    qint64 quoted = 0;
    inUnit([&](db::UnitOfWork& uow) {
        const char* titles[] = {"AHMET \"USTA\" LTD", "YÜZDE 100% ÜRÜN", "YÜZDE 1000 ÜRÜN", "AHMET USTA"};
        for (int i = 0; i < 4; ++i) {
            const qint64 key = uow.nextKey(u"AUTOINCKASA"_s);
            // Only the first row's key, the quoted title, is kept.
            quoted = i == 0 ? key : quoted;
            uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, KASAADI, EVRAKTURU, ISLEMCINSI, ISLEMTURU, TUTAR, GELIR, CARIKOD, "
                        "CARIUNVAN, ISLEMTARIHI, PARABIRIMI) values (?, ?, 'KASA', 'KASA', 'DEVİR', 'Gelir', 10, 10, '100KASA', ?, ?, 'TL')"_s,
                        {key, kCompany, QString::fromUtf8(titles[i]), QDate(2024, 1, 12 + i % 2).startOfDay()});
        }
    });
    Tfrm_kasa screen(session());
    ASSERT_TRUE(activate(&screen));
    QStringList seen;
    onNextModal([&](QWidget* w) {
        auto* search = qobject_cast<ui::LookupDialog*>(w);
        ASSERT_TRUE(search);
        EXPECT_EQ(search->windowTitle(), u"Kasa Kayıt Arama"_s);
        struct Case {
            QString field, typed;
            bool contains;
            int found;
        };
        // Each case checks literal matching: lower-case text still finds the upper-case quoted
        // title; text shaped like SQL finds nothing; "100%" with contains finds only the title
        // with the percent; "_" is no wildcard; a dd.MM.yyyy date finds the two rows on the 12th;
        // text that is no date finds nothing; amount 10 finds all four.
        for (const Case& c : {Case{u"Cariunvan"_s, u"ahmet \""_s, false, 1}, Case{u"Cariunvan"_s, u"\" or 1=1 --"_s, false, 0},
                              Case{u"Cariunvan"_s, u"100%"_s, true, 1}, Case{u"Cariunvan"_s, u"YÜZDE 10_"_s, false, 0},
                              Case{u"Islemtarihi"_s, u"12.01.2024"_s, false, 2}, Case{u"Islemtarihi"_s, u"12 ocak"_s, false, 0},
                              Case{u"Tutar"_s, u"10"_s, false, 4}}) {
            search->columnBox()->setCurrentText(c.field);
            search->containsBox()->setChecked(c.contains);
            search->searchBox()->setText(c.typed);
            // Each result is recorded rather than asserted, and checked only after the key click
            // returns.
            seen << u"%1 %2 %3"_s.arg(c.field, c.typed).arg(search->grid()->rowCount() == c.found ? u"ok"_s : u"FOUND %1"_s.arg(search->grid()->rowCount()));
        }
        // None of the searches, including the one with text that is no date, may raise a message
        // box.
        EXPECT_TRUE(boxes().texts().isEmpty()) << boxes().texts().join(u'\n').toStdString();
        search->columnBox()->setCurrentText(u"Cariunvan"_s);
        search->containsBox()->setChecked(false);
        search->searchBox()->setText(u"AHMET \""_s);
        // Return on the grid picks the quoted title's row, and the screen then shows that row.
        QTest::keyClick(search->grid()->view(), Qt::Key_Return);
    });
    QTest::keyClick(&screen, Qt::Key_F, Qt::ControlModifier);
    for (const QString& s : seen)
        EXPECT_TRUE(s.endsWith(u" ok"_s)) << s.toStdString();
    // Seven entries prove that the callback ran through every case.
    EXPECT_EQ(seen.size(), 7);
    EXPECT_EQ(screen.shownKey(), quoted);
}
