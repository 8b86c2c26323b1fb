// The counter offscreen, driven as a cashier drives it: F2, scans ending in Enter, the notes,
// F5; and the books checked after the save.
#include "admin/BookCheck.h"
#include "documents/InvoiceSave.h"
#include "documents/InvoiceTypes.h"
#include "quicksale/QuickSale.h"
#include "documents/screens/Tfrm_hizlisatis.h"
#include "app/AllScreens.h"
#include "ui/ScreenOpener.h"
#include "support/ScriptedMessages.h"
#include "ui/LineGrid.h"
#include "ui/RecordForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::quicksale;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class QuickSaleScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ui::ScreenOpener::instance().clear();
        registerAllScreens();
        db::UnitOfWork uow(db());
        item(uow, u"A"_s, u"869A"_s, u"ÇAY 1 KG"_s, 100, 18);
        item(uow, u"B"_s, u"869B"_s, u"ŞEKER 5 KG"_s, 50, 8);
        item(uow, u"C"_s, u"869C"_s, u"SU 5 LT"_s, 10, 0);
        uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, MUSTERITIPI, FKAPALIACIK, KAYITTURU, "
                    u"CARIDURUMU) values (?, ?, 'C1', 'PERAKENDE MÜŞTERİ', 'ALICI', 'KAPALI', 'CARI KART', 'AKTİF')"_s,
                    {uow.nextKey(u"AUTOINCFIRMALAR"_s), kCompany});
        // The counter's parameters: the automatic customer C1 (parameter 7).
        for (int i = 1; i <= 13; ++i)
            uow.execute(u"insert into FORMPAREMETRELERI (KAYITNO, FORMADI, SIRKETKODU, PARAMETREDEGERI) "
                        u"values (?, 'hizlisatis', 'SISTEM', ?)"_s,
                        {uow.nextKey(u"AUTOINCFORMPARAMETRELERI"_s), i == 7 ? u"C1"_s : i == 13 ? u"E"_s : QString()});
        uow.commit();
    }

    void TearDown() override
    {
        ui::ScreenOpener::instance().clear();
        ScreenTest::TearDown();
    }

    static void item(db::UnitOfWork& uow, const QString& code, const QString& barcode, const QString& name, double price, double vat)
    {
        uow.execute(u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, BARKODKODU, MALZEMEADI, BIRIM, KDV, PARABIRIMI, "
                    u"SATISFIYATI1, ALISFIYATI1, BIRIMCARPANI, STOKACILISMIKTARI, KALANSTOKMIKTARI) "
                    u"values (?, ?, ?, ?, ?, 'Adet', ?, 'TL', ?, ?, 1, 100, 100)"_s,
                    {uow.nextKey(u"AUTOINCSTOK"_s), kCompany, code, barcode, name, vat, price, price * 0.6});
    }

    static bool activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

    // A scanner types the code into the focused box and ends it with Enter.
    static void scanCode(const QString& code)
    {
        QWidget* w = focused();
        ASSERT_TRUE(w);
        QTest::keyClicks(w, code);
        QTest::keyClick(w, Qt::Key_Return);
    }

    qint64 rows(const QString& table, const QString& condition, const QVariantList& params)
    {
        return count(table, condition, params);
    }

    void startSale(Tfrm_hizlisatis& screen)
    {
        QTest::keyClick(&screen, Qt::Key_F2);
        ASSERT_TRUE(screen.isEditing()) << boxes().last().toStdString();
        ASSERT_EQ(screen.headerForm()->text(u"CARIKOD"_s), u"C1"_s);
        ASSERT_EQ(focused(), screen.scanBox());
    }

    static void choosePayment(Tfrm_hizlisatis& screen, const QString& kind)
    {
        auto* box = qobject_cast<QComboBox*>(screen.headerForm()->editor(u"ACIKKAPALI"_s));
        ASSERT_TRUE(box);
        box->setCurrentText(kind);
        screen.scanBox()->setFocus();
    }

    QStringList bookFindings()
    {
        QStringList out;
        for (const admin::Finding& f : admin::checkBooks(db(), kCompany))
            out << f.area + u": "_s + f.text;
        return out;
    }
};

TEST_F(QuickSaleScreenTest, ThreeScansPaidInCashAreSavedWithTheBooksRight)
{
    Tfrm_hizlisatis screen(session());
    ASSERT_TRUE(activate(&screen));
    EXPECT_TRUE(screen.windowTitle().startsWith(u"HIZLI SATIŞ"_s));
    EXPECT_EQ(screen.stateLabel()->text(), u"FATURA KİLİTLİ"_s);
    // Nothing is added while the counter is locked.
    screen.scan(u"869A"_s);
    EXPECT_EQ(screen.lineGrid()->lineCount(), 0);

    startSale(screen);
    const qint64 key = screen.currentKey();
    scanCode(u"869A"_s);
    ASSERT_EQ(screen.lineGrid()->lineCount(), 1) << boxes().texts().join(u'\n').toStdString();
    EXPECT_EQ(focused(), screen.scanBox()); // ready for the next scan
    EXPECT_TRUE(screen.scanBox()->text().isEmpty());
    // Two of the next item: the quantity box first, then the scan.
    screen.quantityBox()->setText(u"2"_s);
    scanCode(u"869B"_s);
    EXPECT_EQ(screen.quantityBox()->text(), u"1"_s);
    scanCode(u"869C"_s);
    // An unknown code adds nothing and says why in the status bar, without a box.
    scanCode(u"000"_s);
    EXPECT_EQ(screen.lineGrid()->lineCount(), 3);
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'\n').toStdString();
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, {key}), 3);
    EXPECT_EQ(screen.lineGrid()->line(1).number(u"MIKTAR"_s), 2);
    // C has VAT 0: the default 18 % applies.
    EXPECT_EQ(screen.lineGrid()->line(2).number(u"KDVORANI"_s), 18);

    // 100 + 18 % = 118; 2 x 50 + 8 % = 108; 10 + 18 % = 11.80: 237.80, with the lines' VAT.
    screen.headerForm();
    choosePayment(screen, documents::kPaidCash);
    const double total = screen.totalsForm()->value(u"GENELTOPLAM"_s).toDouble();
    EXPECT_NEAR(total, 237.80, 1e-9);
    for (const char* note : {"note200", "note50"})
        screen.findChild<QPushButton*>(QString::fromLatin1(note))->click();
    EXPECT_EQ(screen.paidLabel()->text(), u"250"_s);
    EXPECT_EQ(screen.changeLabel()->text(), u"12,20"_s);

    boxes().answerYes(); // "Bu Fatura Bilgilerini Kaydetmek İstiyormusunuz ? "
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(boxes().texts(), QStringList{documents::savetexts::kSaveQuestion});
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ? and FATURADURUMU = 'ESKİ FATURA' and ACIKLAMA = 'HIZLI SATIŞ'"_s, {key}), 1);
    EXPECT_EQ(rows(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA' and ISLEMTURU = 'ÇIKIŞ'"_s,
                   {QString::number(key)}),
              3);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' and ISLEMTURU = 'Fatura' and BORC = 237.8"_s, {key}), 1);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' and ISLEMTURU = 'Nakit' and ALACAK = 237.8"_s, {key}), 1);
    EXPECT_EQ(rows(u"KASA"_s, u"EVRAKKAYITNO = ? and EVRAKTURU = 'FTR' and ISLEMTURU = 'Gelir' and TUTAR = 237.8"_s, {key}), 1);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}

TEST_F(QuickSaleScreenTest, ACardSaleWithoutABankAndAnEmptySaleClosedWithYesPostNothing)
{
    Tfrm_hizlisatis screen(session());
    ASSERT_TRUE(activate(&screen));
    startSale(screen);
    const qint64 key = screen.currentKey();
    scanCode(u"869A"_s);
    choosePayment(screen, documents::kCard);
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_TRUE(screen.isEditing());
    EXPECT_EQ(boxes().texts(), QStringList{quicksale::texts::kCardNeedsBank});
    EXPECT_EQ(rows(u"BANKA"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);

    // Every line removed ("S"), then closing with Yes: the whole save runs and refuses.
    boxes().clear();
    boxes().answerYes(); // "Seçilen Satırlar Silinsin mi ? "
    screen.findChild<QPushButton*>(u"deleteAllLines"_s)->click();
    EXPECT_EQ(screen.lineGrid()->lineCount(), 0);
    choosePayment(screen, documents::kPaidCash);
    boxes().answerYes(); // "Fatura Bilgileri Kaydedilmemiş. Kaydetmek İstiyormusunuz ? "
    boxes().answerYes(); // the save question
    screen.close();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(boxes().last(), quicksale::texts::kNoLines);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);
    EXPECT_EQ(rows(u"KASA"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ? and FATURADURUMU = 'YENİ FATURA'"_s, {key}), 1);

    // Closing with No removes the sale.
    boxes().answerNo();
    screen.close();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ?"_s, {key}), 0);
}


} // namespace
