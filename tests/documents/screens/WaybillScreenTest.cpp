// The waybill screen offscreen, driven as shop staff drive it: function keys, the account
// look-up, lines typed code - Enter - quantity - Enter, the scripted message boxes; and the rows
// each save, change, cancel and invoicing leaves, with the book check after each.
#include "ModalDriver.h"
#include "admin/BookCheck.h"
#include "accounts/screens/Tfrm_firmaadi_ara.h"
#include "documents/WaybillTypes.h"
#include "documents/screens/Tfrm_irsaliye.h"
#include "documents/InvoiceEntry.h"
#include "foundation/NewDocumentBusyGuard.h"
#include "stock/screens/Open.h"
#include "app/AllScreens.h"
#include "ui/ScreenOpener.h"
#include "support/ScriptedMessages.h"
#include "ui/LineGrid.h"
#include "ui/RecordForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace prg;
using namespace prg::documents;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class WaybillScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ui::ScreenOpener::instance().clear();
        registerAllScreens();
        db::UnitOfWork uow(db());
        item(uow, u"A"_s, u"ÇAY 1 KG"_s, 100, 18, 10);
        item(uow, u"B"_s, u"ŞEKER 5 KG"_s, 50, 8, 10);
        uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, MUSTERITIPI, KREDITUTARI, FKAPALIACIK, "
                    u"KAYITTURU, CARIDURUMU) values (?, ?, 'C1', 'ŞAHİN TİCARET', 'ALICI', 0, 'ACIK', 'CARI KART', 'AKTİF')"_s,
                    {uow.nextKey(u"AUTOINCFIRMALAR"_s), kCompany});
        uow.commit();
    }

    void TearDown() override
    {
        ui::ScreenOpener::instance().clear();
        ScreenTest::TearDown();
    }

    static void item(db::UnitOfWork& uow, const QString& code, const QString& name, double price, double vat, double stock)
    {
        uow.execute(u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, BIRIM, KDV, PARABIRIMI, SATISFIYATI1, "
                    u"ALISFIYATI1, BIRIMCARPANI, STOKACILISMIKTARI, KALANSTOKMIKTARI) values (?, ?, ?, ?, 'Adet', ?, 'TL', ?, ?, 1, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCSTOK"_s), kCompany, code, name, vat, price, price * 0.6, stock, stock});
    }

    // The account look-up of a new waybill picks the company's only card.
    static void pickTheAccount()
    {
        QTimer::singleShot(0, [] {
            auto* search = qobject_cast<accounts::Tfrm_firmaadi_ara*>(QApplication::activeModalWidget());
            ASSERT_TRUE(search);
            EXPECT_EQ(search->windowTitle(), u"İrsaliye İçin Müşteri-Firma Seciniz"_s);
            search->grid()->setCurrentIndex(0);
            search->yesButton()->click();
        });
    }

    static void typeLine(Tfrm_irsaliye& screen, const QString& code, const QString& quantity)
    {
        if (!screen.lineGrid()->isAncestorOf(focused()))
            screen.lineGrid()->view()->setFocus();
        type(code);
        press(Qt::Key_Return);
        type(quantity);
        press(Qt::Key_Return);
    }

    void startWaybill(Tfrm_irsaliye& screen)
    {
        pickTheAccount();
        QTest::keyClick(&screen, Qt::Key_F2);
        ASSERT_TRUE(screen.isEditing());
        ASSERT_TRUE(activate(&screen));
        ASSERT_EQ(screen.headerForm()->text(u"CARIKOD"_s), u"C1"_s);
    }

    static void typeField(Tfrm_irsaliye& screen, const QString& column, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(screen.formOf(column)->editor(column));
        edit->setFocus();
        edit->selectAll();
        type(text);
        press(Qt::Key_Tab);
        QApplication::processEvents();
    }

    qint64 stockRows(qint64 key, const QString& condition = u"1 = 1"_s)
    {
        return count(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ? and ISLEMCINSI = 'İRSALİYE' and "_s + condition,
                     {QString::number(key)});
    }

    QStringList bookFindings()
    {
        QStringList out;
        for (const admin::Finding& f : admin::checkBooks(db(), kCompany))
            out << f.area + u": "_s + f.text;
        return out;
    }

    static void run(Tfrm_irsaliye& screen, const QString& caption)
    {
        QAction* a = screen.action(caption);
        ASSERT_TRUE(a) << caption.toStdString();
        ASSERT_TRUE(a->isEnabled()) << caption.toStdString();
        a->trigger();
    }
};

} // namespace

TEST_F(WaybillScreenTest, KeyboardWalkSavesChangesAndCancelsWithTheBooksRight)
{
    Tfrm_irsaliye screen(session());
    ASSERT_TRUE(activate(&screen));
    EXPECT_EQ(screen.windowTitle(), u"İrsaliye              P R G             ŞİRKET : SISTEM"_s);
    EXPECT_EQ(screen.stateLabel()->text(), u"İRSALİYE KİLİTLİ"_s);
    startWaybill(screen);
    EXPECT_EQ(screen.stateLabel()->text(), u"İRSALİYEYİ DÜZENLE"_s);
    const qint64 key = screen.currentKey();
    // The new waybill's defaults, in the books at once.
    EXPECT_EQ(count(u"IRSALIYE"_s, u"KAYITNO = ? and IRSALIYEDURUMU = 'YENİ İRSALİYE' and IRSALIYETURU = 'SATIŞ İRSALİYESİ' "
                                   u"and EVRAKCINSI = 'IRSLY' and FATURAOLUSTUR = 'H' and ACIKKAPALI = 'Acık' and IRSALIYEO = '1'"_s,
                    {key}),
              1);

    typeLine(screen, u"A"_s, u"2"_s);
    typeLine(screen, u"B"_s, u"3"_s);
    EXPECT_EQ(screen.lineCountLabel()->text(), u"İrsaliyede 2 Kalem 5 Ürün Var"_s);
    EXPECT_EQ(count(u"IRSALIYEHAREKETI"_s, u"IRSALIYEKAYITNO = ? and IRSALIYENO = '1'"_s, {key}), 2);
    EXPECT_EQ(qobject_cast<QLineEdit*>(screen.totalsForm()->editor(u"GENELTOPLAM"_s))->text(), u"398,00"_s);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();

    boxes().answerYes(); // "Bu İrsaliye Bilgilerini Kaydetmek İstiyormusunuz ? "
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kSaveQuestion});
    EXPECT_EQ(screen.documentState(), kPostedWaybill);
    // The goods moved, and nothing else: no account or cash row before the waybill is invoiced.
    EXPECT_EQ(stockRows(key, u"ISLEMTURU = 'ÇIKIŞ'"_s), 2);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);
    EXPECT_EQ(count(u"TTUTARLARI"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'İRS'"_s, {key}), 1);
    EXPECT_DOUBLE_EQ(db().read(u"select KALANSTOKMIKTARI from STOK where STOKNO = 'A'"_s).front().number(u"KALANSTOKMIKTARI"), 8);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();

    // Saving again in the locked state is refused with the waybill's text.
    boxes().clear();
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kLocked});

    // " Değiştir": the first line's quantity becomes 5, saved with the second press.
    boxes().clear();
    boxes().answerYes(); // the change question
    QTest::keyClick(&screen, Qt::Key_F4);
    ASSERT_TRUE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kChangeQuestion});
    screen.lineGrid()->moveTo(0, u"MIKTAR"_s, false);
    screen.lineGrid()->view()->setFocus();
    type(u"5"_s);
    press(Qt::Key_Return);
    // Nothing is written before the second press.
    EXPECT_EQ(stockRows(key, u"STOKNO = 'A' and CIKISMIKTAR = 2"_s), 1);
    QTest::keyClick(&screen, Qt::Key_F4);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(stockRows(key), 2);
    EXPECT_EQ(stockRows(key, u"STOKNO = 'A' and CIKISMIKTAR = 5"_s), 1);
    EXPECT_DOUBLE_EQ(db().read(u"select KALANSTOKMIKTARI from STOK where STOKNO = 'A'"_s).front().number(u"KALANSTOKMIKTARI"), 5);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();

    // "İrsaliyeyi İptal Et": the goods come back and the waybill is "İPTAL".
    boxes().clear();
    boxes().answerYes();
    run(screen, u"İrsaliyeyi İptal Et"_s);
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kCancelQuestion});
    EXPECT_EQ(screen.documentState(), kCancelled);
    EXPECT_EQ(stockRows(key), 0);
    EXPECT_DOUBLE_EQ(db().read(u"select KALANSTOKMIKTARI from STOK where STOKNO = 'A'"_s).front().number(u"KALANSTOKMIKTARI"), 10);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
    // A cancelled waybill is not changed again.
    boxes().clear();
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kCancelledNoChange});
}

TEST_F(WaybillScreenTest, AbandoningOrClosingANewWaybillLeavesNothingAndRefusalsWriteNothing)
{
    Tfrm_irsaliye screen(session());
    ASSERT_TRUE(activate(&screen));
    startWaybill(screen);
    qint64 key = screen.currentKey();
    // Another program's busy guard sees the new waybill while it is entered.
    EXPECT_TRUE(NewDocumentBusyGuard::check(*secondAttachment(), kCompany, NewDocumentBusyGuard::Kind::Waybill).busy);

    // A waybill without lines is not saved, and no question is asked before the refusal.
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kNoLines});
    EXPECT_TRUE(screen.isEditing());

    // "Fatura Oluştur" set to "E" without the invoice's number and date goes back to "H".
    boxes().clear();
    qobject_cast<QComboBox*>(screen.headerForm()->editor(u"FATURAOLUSTUR"_s))->setCurrentText(u"E"_s); // the user's choice
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kInvoiceNumberFirst});
    EXPECT_EQ(screen.headerForm()->text(u"FATURAOLUSTUR"_s), u"H"_s);
    EXPECT_EQ(count(u"IRSALIYE"_s, u"KAYITNO = ? and FATURAOLUSTUR = 'H'"_s, {key}), 1);

    // "  İptal" (F3) on the new waybill: the question, then header and lines are gone.
    typeLine(screen, u"A"_s, u"1"_s);
    boxes().clear();
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F3);
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kAbandonQuestion});
    EXPECT_EQ(count(u"IRSALIYE"_s, u"KAYITNO = ?"_s, {key}), 0);
    EXPECT_EQ(count(u"IRSALIYEHAREKETI"_s, u"IRSALIYEKAYITNO = ?"_s, {key}), 0);
    EXPECT_FALSE(NewDocumentBusyGuard::check(*secondAttachment(), kCompany, NewDocumentBusyGuard::Kind::Waybill).busy);

    // Closing with an unsaved new waybill, No: removed the same way.
    startWaybill(screen);
    key = screen.currentKey();
    typeLine(screen, u"B"_s, u"1"_s);
    boxes().clear();
    boxes().answerNo();
    screen.close();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kNotSavedQuestion});
    EXPECT_EQ(count(u"IRSALIYE"_s, u"KAYITNO = ?"_s, {key}), 0);
    EXPECT_EQ(count(u"STOKHAREKETI"_s, u"1 = 1"_s), 0);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}

TEST_F(WaybillScreenTest, BusyModeListsOnlyTheScreensOwnWaybills)
{
    // A posted waybill of the company, then another program starts entering a new one.
    {
        Tfrm_irsaliye first(session());
        ASSERT_TRUE(activate(&first));
        startWaybill(first);
        typeLine(first, u"A"_s, u"1"_s);
        boxes().answerYes();
        QTest::keyClick(&first, Qt::Key_F5);
        ASSERT_FALSE(first.isEditing()) << boxes().last().toStdString();
        first.close();
    }
    boxes().clear();
    session().context().newWaybillBusy = u"E"_s;
    Tfrm_irsaliye screen(session());
    ASSERT_TRUE(activate(&screen));
    // The list stays closed: no waybill is shown ...
    EXPECT_EQ(screen.currentKey(), 0);
    // ... and a new one is the only one the screen moves through.
    startWaybill(screen);
    const qint64 own = screen.currentKey();
    screen.moveTo(ui::DocumentMove::First);
    EXPECT_EQ(screen.currentKey(), own);
}

TEST_F(WaybillScreenTest, FaturalastirInvoicesTheSavedWaybillOnceWithoutMovingTheGoodsAgain)
{
    Tfrm_irsaliye screen(session());
    ASSERT_TRUE(activate(&screen));
    startWaybill(screen);
    const qint64 key = screen.currentKey();
    typeField(screen, u"FATURANO"_s, u"F-77"_s);
    screen.setHeaderValue(u"FATURATARIHI"_s, QDate::currentDate().startOfDay());
    typeLine(screen, u"A"_s, u"2"_s);

    // Saving asks whether to write the invoice too: No keeps it a waybill.
    boxes().answerYes(); // the save question
    boxes().answerNo();  // the invoice question
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(boxes().texts(), (QStringList{waybilltexts::kSaveQuestion, waybilltexts::kInvoiceQuestion}));
    EXPECT_EQ(count(u"FATURA"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);

    // " Faturalaştır ": the invoice, its lines and its "Fatura" row; the goods moved once.
    boxes().clear();
    boxes().answerYes();
    run(screen, u" Faturalaştır "_s);
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kInvoiceAskQuestion});
    EXPECT_EQ(count(u"FATURA"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'IRSLY' and FATURANO = 'F-77' and FATURATURU = 'SATIŞ FATURASI'"_s,
                    {key}),
              1);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'IRSLY' and BORC = 236"_s, {key}), 1);
    EXPECT_EQ(count(u"STOKHAREKETI"_s, u"1 = 1"_s), 1);
    EXPECT_EQ(screen.headerForm()->text(u"FATURAOLUSTUR"_s), u"E"_s);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();

    // A second invoice of the same waybill is refused, and nothing is written.
    boxes().clear();
    boxes().answerYes();
    run(screen, u" Faturalaştır "_s);
    EXPECT_EQ(boxes().texts(), (QStringList{waybilltexts::kInvoiceAskQuestion, waybilltexts::kHasInvoice}));
    EXPECT_EQ(count(u"FATURA"_s, u"1 = 1"_s), 1);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"1 = 1"_s), 1);
}

TEST_F(WaybillScreenTest, ClosingWithAChangeAsksYesSavesItARefusedSaveStaysOpenNoKeepsTheWaybill)
{
    Tfrm_irsaliye screen(session());
    ASSERT_TRUE(activate(&screen));
    startWaybill(screen);
    const qint64 key = screen.currentKey();
    typeLine(screen, u"A"_s, u"2"_s);
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();

    const auto changeQuantity = [&](const QString& quantity) {
        boxes().clear();
        boxes().answerYes(); // the change question
        QTest::keyClick(&screen, Qt::Key_F4);
        ASSERT_TRUE(screen.isDraft()) << boxes().last().toStdString();
        screen.lineGrid()->moveTo(0, u"MIKTAR"_s, false);
        screen.lineGrid()->view()->setFocus();
        type(quantity);
        press(Qt::Key_Return);
        boxes().clear();
    };

    // Yes with the number emptied: the save refuses, the screen stays open with the change.
    changeQuantity(u"5"_s);
    auto* number = qobject_cast<QLineEdit*>(screen.headerForm()->editor(u"IRSALIYEO"_s));
    number->setFocus();
    number->selectAll();
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    ASSERT_TRUE(screen.headerForm()->text(u"IRSALIYEO"_s).isEmpty());
    boxes().answerYes();
    screen.close();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(screen.isDraft());
    EXPECT_EQ(boxes().texts(), (QStringList{waybilltexts::kChangedQuestion, waybilltexts::kNumberEmpty}));
    EXPECT_EQ(stockRows(key, u"CIKISMIKTAR = 2"_s), 1);

    // No: the change is dropped and the screen closes; the waybill is as stored.
    boxes().clear();
    boxes().answerNo();
    screen.close();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kChangedQuestion});
    EXPECT_EQ(count(u"IRSALIYE"_s, u"KAYITNO = ? and IRSALIYEO = '1'"_s, {key}), 1);
    EXPECT_EQ(count(u"IRSALIYEHAREKETI"_s, u"IRSALIYEKAYITNO = ? and MIKTAR = 2"_s, {key}), 1);
    EXPECT_EQ(stockRows(key, u"CIKISMIKTAR = 2"_s), 1);

    // Yes: the whole save of the change, then the screen closes.
    ASSERT_TRUE(activate(&screen));
    changeQuantity(u"7"_s);
    boxes().answerYes();
    screen.close();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(boxes().texts(), QStringList{waybilltexts::kChangedQuestion});
    EXPECT_EQ(count(u"IRSALIYEHAREKETI"_s, u"IRSALIYEKAYITNO = ? and MIKTAR = 7"_s, {key}), 1);
    EXPECT_EQ(stockRows(key, u"CIKISMIKTAR = 7"_s), 1);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}

TEST_F(WaybillScreenTest, TheLineCommandsWorkOnTheCurrentItemAndTheViewerOnlyLooks)
{
    Tfrm_irsaliye screen(session());
    ASSERT_TRUE(activate(&screen));
    // Commands that open screens of other parts carry their keys; record transfer waits for its screen.
    for (const auto& [caption, key] :
         {std::pair{u"İrsaliye Hareketleri"_s, QKeySequence(Qt::SHIFT | Qt::Key_F1)},
          std::pair{u"İrsaliye Hareket Raporları"_s, QKeySequence(Qt::CTRL | Qt::Key_R)},
          std::pair{u"Stok Kartı Tüm Fıyatlar"_s, QKeySequence(Qt::SHIFT | Qt::Key_F8)},
          std::pair{u"Stok Resmini Göster"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)},
          std::pair{u"Stok Acıklama-Notları"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
          std::pair{u"Aktarma"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)}}) {
        ASSERT_TRUE(screen.action(caption)) << caption.toStdString();
        EXPECT_EQ(screen.action(caption)->shortcut(), key) << caption.toStdString();
    }
    EXPECT_TRUE(screen.action(u"Stok Hareketinden İrsaliye Bul"_s));
    EXPECT_TRUE(screen.action(u"İrsaliye Raporları"_s));
    EXPECT_FALSE(screen.action(u"Aktarma"_s)->isEnabled());

    startWaybill(screen);
    typeLine(screen, u"A"_s, u"2"_s);
    // "Vade Tarihi Oluştur" (Ctrl+A): the line's due date from the days typed.
    screen.lineGrid()->moveTo(0, u"MIKTAR"_s, false);
    boxes().answerText(u"30"_s);
    QTest::keyClick(&screen, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(boxes().texts(), QStringList{u"Prompt"_s}); // the day count asked for
    EXPECT_EQ(screen.lineGrid()->line(0).value(u"VADETARIHI"_s).toDateTime().date(), QDate::currentDate().addDays(30));
    // "Stok Resmini Göster": the item's picture with the desktop's program, refused without one.
    boxes().clear();
    QTest::keyClick(&screen, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(boxes().texts(), QStringList{u"Bu Stok Kartının Resmi Yok."_s});
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    const qint64 key = screen.currentKey();

    // "Stok Hareketinden İrsaliye Bul": the waybill of the stock movement chosen; a movement of
    // another kind is refused. (The movement search stands in with the movement to choose.)
    startWaybill(screen);
    typeLine(screen, u"B"_s, u"1"_s);
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_NE(screen.currentKey(), key);
    std::optional<db::Row> chosen;
    ui::ScreenOpener::instance().addPickerFactory(stock::FindDocumentByMovement::module(),
                                                  [&](Session&, QWidget*, const ui::ScreenRequest&) -> std::any { return chosen; });
    const QString movement = u"from STOKHAREKETI where STOKHAREKETKODU = ? and ISLEMCINSI = 'İRSALİYE'"_s;
    chosen = db().read(u"select 'FATURA' as ISLEMCINSI, STOKHAREKETKODU "_s + movement, {QString::number(key)}).front();
    boxes().clear();
    run(screen, u"Stok Hareketinden İrsaliye Bul"_s);
    EXPECT_EQ(boxes().texts(), QStringList{u"Seçilen Stok Hareketi Bir İrsaliyeye Ait Değil."_s});
    chosen = db().read(u"select * "_s + movement, {QString::number(key)}).front();
    run(screen, u"Stok Hareketinden İrsaliye Bul"_s);
    EXPECT_EQ(screen.currentKey(), key);
    screen.close();

    // Opened from a row the waybill wrote: shown, and nothing else.
    boxes().clear();
    Tfrm_irsaliye viewer(session(), nullptr, OpenWaybill{.key = key, .viewer = true});
    ASSERT_TRUE(activate(&viewer));
    EXPECT_EQ(viewer.currentKey(), key);
    QTest::keyClick(&viewer, Qt::Key_F2);
    QTest::keyClick(&viewer, Qt::Key_F4);
    run(viewer, u"İrsaliyeyi İptal Et"_s);
    run(viewer, u" Faturalaştır "_s);
    EXPECT_EQ(boxes().texts(), QStringList(4, invoicetexts::kViewerNoChange));
    EXPECT_FALSE(viewer.isEditing());
    EXPECT_EQ(count(u"IRSALIYE"_s), 2);
    EXPECT_EQ(count(u"IRSALIYE"_s, u"IRSALIYEDURUMU = 'ESKİ İRSALİYE'"_s), 2);
}
