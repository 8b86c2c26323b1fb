// The counter offscreen, driven as a cashier drives it: F2, scans ending in Enter, the notes,
// F5; and the books checked after the save.
#include "admin/BookCheck.h"
#include "documents/InvoiceSave.h"
#include "documents/InvoiceTypes.h"
#include "quicksale/QuickSale.h"
#include "documents/screens/Tfrm_hizlisatis.h"
#include "app/AllScreens.h"
#include "ui/ScreenOpener.h"
#include "stock/screens/StockItemSearch.h"
#include "ModalDriver.h"
#include "support/ScriptedMessages.h"
#include "ui/LineGrid.h"
#include "ui/RecordForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::quicksale;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

// Every test drives the counter through keys and the scripted message boxes, then reads stored
// rows back by the invoice key, so each save and post is checked in the database and not only on
// screen.
class QuickSaleScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The base class is set up first because db() and the session used below come from it.
        ScreenTest::SetUp();
        // The opener is one instance shared by the whole process; clearing it before registering
        // keeps an earlier test's screens from staying registered, and TearDown clears it again.
        ui::ScreenOpener::instance().clear();
        registerAllScreens();
        db::UnitOfWork uow(db());
        // Item A is priced 100 with 18 % VAT; its purchase price becomes 100 × 0.6 = 60 in item().
        item(uow, u"A"_s, u"869A"_s, u"ÇAY 1 KG"_s, 100, 18);
        item(uow, u"B"_s, u"869B"_s, u"ŞEKER 5 KG"_s, 50, 8);
        // C carries VAT 0, which the tests below expect the counter to replace with 18 % on its
        // lines.
        item(uow, u"C"_s, u"869C"_s, u"SU 5 LT"_s, 10, 0);
        uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, MUSTERITIPI, FKAPALIACIK, KAYITTURU, "
                    u"CARIDURUMU) values (?, ?, 'C1', 'PERAKENDE MÜŞTERİ', 'ALICI', 'KAPALI', 'CARI KART', 'AKTİF')"_s,
                    {uow.nextKey(u"AUTOINCFIRMALAR"_s), kCompany});
        // The counter's parameters: the automatic customer C1 (parameter 7).
        for (int i = 1; i <= 13; ++i)
            uow.execute(u"insert into FORMPAREMETRELERI (KAYITNO, FORMADI, SIRKETKODU, PARAMETREDEGERI) "
                        u"values (?, 'hizlisatis', 'SISTEM', ?)"_s,
                        {uow.nextKey(u"AUTOINCFORMPARAMETRELERI"_s), i == 7 ? u"C1"_s : i == 13 ? u"E"_s : QString()});
        // One commit makes the items, the account and all thirteen parameters visible together
        // before any screen opens.
        uow.commit();
    }

    void TearDown() override
    {
        ui::ScreenOpener::instance().clear();
        ScreenTest::TearDown();
    }

    // Each item takes its own key from the stock sequence, is counted in TL with a unit multiplier
    // of 1, and holds 100 both at opening and remaining.
    static void item(db::UnitOfWork& uow, const QString& code, const QString& barcode, const QString& name, double price, double vat)
    {
        uow.execute(u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, BARKODKODU, MALZEMEADI, BIRIM, KDV, PARABIRIMI, "
                    u"SATISFIYATI1, ALISFIYATI1, BIRIMCARPANI, STOKACILISMIKTARI, KALANSTOKMIKTARI) "
                    u"values (?, ?, ?, ?, ?, 'Adet', ?, 'TL', ?, ?, 1, 100, 100)"_s,
                    {uow.nextKey(u"AUTOINCSTOK"_s), kCompany, code, barcode, name, vat, price, price * 0.6});
    }

    // A scanner types the code into the focused box and ends it with Enter.
    static void scanCode(const QString& code)
    {
        // An ASSERT inside a void helper returns from the helper only, so the calling test goes on
        // after a failed scan.
        QWidget* w = focused();
        ASSERT_TRUE(w);
        QTest::keyClicks(w, code);
        QTest::keyClick(w, Qt::Key_Return);
    }

    qint64 rows(const QString& table, const QString& condition, const QVariantList& params)
    {
        return count(table, condition, params);
    }

    // F2 starts a sale; the checks make sure the automatic customer is filled in and the scan box
    // has the focus, which scanCode relies on.
    void startSale(Tfrm_hizlisatis& screen)
    {
        QTest::keyClick(&screen, Qt::Key_F2);
        ASSERT_TRUE(screen.isEditing()) << boxes().last().toStdString();
        ASSERT_EQ(screen.headerForm()->text(u"CARIKOD"_s), u"C1"_s);
        ASSERT_EQ(focused(), screen.scanBox());
    }

    // The payment kind is set on the header's combo box by its text, then the focus goes back to
    // the scan box so that the next scan and F5 go where a cashier's would.
    static void choosePayment(Tfrm_hizlisatis& screen, const QString& kind)
    {
        auto* box = qobject_cast<QComboBox*>(screen.headerForm()->editor(u"ACIKKAPALI"_s));
        ASSERT_TRUE(box);
        box->setCurrentText(kind);
        screen.scanBox()->setFocus();
    }

    // Each key goes where a keyboard sends it: to the widget that has the focus at that moment.
    static void type(const QString& text)
    {
        // Inside the fixture and its tests this helper hides the namespace's type(), and unlike
        // it, it ends with Return.
        for (const QChar c : text)
            if (QWidget* w = focused())
                QTest::keyClicks(w, QString(c));
        // With empty text only Return is pressed, which is how type({}) moves on without entering
        // anything.
        if (QWidget* w = focused())
            QTest::keyClick(w, Qt::Key_Return);
    }

    // The column's position is looked up by name in the grid's column list, so a column that is
    // only shown, such as KDVLIFIYAT, can be read; "?" means the name is not among the columns.
    static QString cellText(Tfrm_hizlisatis& screen, int row, const QString& column)
    {
        const std::vector<ui::LineColumn>& columns = screen.lineGrid()->columns();
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].column == column)
                return screen.lineGrid()->view()->model()->index(row, int(i)).data().toString();
        return u"?"_s;
    }

    // The sale paid in cash and saved (F5, Yes).
    void saveInCash(Tfrm_hizlisatis& screen)
    {
        // The Yes is queued before F5 because the save question comes up as a modal box answered
        // from the script.
        choosePayment(screen, documents::kPaidCash);
        boxes().answerYes();
        QTest::keyClick(&screen, Qt::Key_F5);
        ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    }

    // Each finding is formatted as "area: text"; an empty list means the book check found nothing.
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
    // Keys go to the focused widget, so the screen must be the active window before anything is
    // typed.
    ASSERT_TRUE(activate(&screen));
    EXPECT_TRUE(screen.windowTitle().startsWith(u"HIZLI SATIŞ"_s));
    EXPECT_EQ(screen.stateLabel()->text(), u"FATURA KİLİTLİ"_s);
    // Nothing is added while the counter is locked.
    screen.scan(u"869A"_s);
    EXPECT_EQ(screen.lineGrid()->lineCount(), 0);

    startSale(screen);
    // The key is read right after F2 because the new invoice is already stored then, which lets
    // its lines be counted before the save.
    const qint64 key = screen.currentKey();
    scanCode(u"869A"_s);
    ASSERT_EQ(screen.lineGrid()->lineCount(), 1) << boxes().texts().join(u'\n').toStdString();
    EXPECT_EQ(focused(), screen.scanBox()); // ready for the next scan
    EXPECT_TRUE(screen.scanBox()->text().isEmpty());
    // Two of the next item: the quantity box first, then the scan.
    screen.quantityBox()->setText(u"2"_s);
    scanCode(u"869B"_s);
    // The quantity box applies to the next scan only and then goes back to 1.
    EXPECT_EQ(screen.quantityBox()->text(), u"1"_s);
    scanCode(u"869C"_s);
    // An unknown code adds nothing and says why in the status bar, without a box.
    scanCode(u"000"_s);
    // Four codes were scanned, yet the unknown one added no line, which leaves three.
    EXPECT_EQ(screen.lineGrid()->lineCount(), 3);
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'\n').toStdString();
    // Each scanned line is written at once, before any save.
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, {key}), 3);
    EXPECT_EQ(screen.lineGrid()->line(1).number(u"MIKTAR"_s), 2);
    // C has VAT 0: the default 18 % applies.
    EXPECT_EQ(screen.lineGrid()->line(2).number(u"KDVORANI"_s), 18);

    // 100 + 18 % = 118; 2 x 50 + 8 % = 108; 10 + 18 % = 11.80: 237.80, with the lines' VAT.
    screen.headerForm();
    choosePayment(screen, documents::kPaidCash);
    const double total = screen.totalsForm()->value(u"GENELTOPLAM"_s).toDouble();
    EXPECT_NEAR(total, 237.80, 1e-9);
    // 200 + 50 = 250 is paid, and 250 − 237.80 = 12.20 is shown as change with a decimal comma.
    for (const char* note : {"note200", "note50"})
        screen.findChild<QPushButton*>(QString::fromLatin1(note))->click();
    EXPECT_EQ(screen.paidLabel()->text(), u"250"_s);
    EXPECT_EQ(screen.changeLabel()->text(), u"12,20"_s);

    boxes().answerYes(); // "Bu Fatura Bilgilerini Kaydetmek İstiyormusunuz ? "
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    // Only the save question appeared, so the cash sale needed no other answer.
    EXPECT_EQ(boxes().texts(), QStringList{documents::savetexts::kSaveQuestion});
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ? and FATURADURUMU = 'ESKİ FATURA' and ACIKLAMA = 'HIZLI SATIŞ'"_s, {key}), 1);
    // Stock movements are keyed by the invoice key written as text, one exit per line.
    EXPECT_EQ(rows(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA' and ISLEMTURU = 'ÇIKIŞ'"_s,
                   {QString::number(key)}),
              3);
    // The sale posts a debit to the account and a cash credit of the same 237.8, and one cash-box
    // income row.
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
    // A card payment with no bank is refused before posting: the sale stays open and neither bank
    // nor account rows are written.
    EXPECT_TRUE(screen.isEditing());
    EXPECT_EQ(boxes().texts(), QStringList{quicksale::texts::kCardNeedsBank});
    EXPECT_EQ(rows(u"BANKA"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);

    // Every line removed ("S"), then closing with Yes: the whole save runs and refuses.
    boxes().clear();
    boxes().answerYes(); // "Seçilen Satırlar Silinsin mi ? "
    // The queued Yes answers the delete question, and every line goes.
    screen.findChild<QPushButton*>(u"deleteAllLines"_s)->click();
    EXPECT_EQ(screen.lineGrid()->lineCount(), 0);
    choosePayment(screen, documents::kPaidCash);
    boxes().answerYes(); // "Fatura Bilgileri Kaydedilmemiş. Kaydetmek İstiyormusunuz ? "
    boxes().answerYes(); // the save question
    // Closing an unsaved sale asks whether to save; two Yes answers run the whole save, which
    // refuses an empty sale, so the window stays open and the invoice stays new.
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
    // With No the close goes through and the unsaved invoice row is deleted.
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ?"_s, {key}), 0);
}
TEST_F(QuickSaleScreenTest, ATypedCodeADiscountByBrandAndATargetTotal)
{
    {
        db::UnitOfWork uow(db());
        // A and C share a brand and B has none, so the brand discount below reaches three lines
        // and leaves B.
        uow.execute(u"update STOK set MARKA = 'ÜLKER' where STOKNO in ('A', 'C')"_s);
        uow.commit();
    }
    Tfrm_hizlisatis screen(session());
    ASSERT_TRUE(activate(&screen));
    startSale(screen);
    const qint64 key = screen.currentKey();

    // "C" typed into "Stok No": the item without VAT takes parameter 15's default 18 %, one of
    // it, and the status bar shows it; a barcode typed there names its item too.
    screen.lineGrid()->view()->setFocus();
    // An empty line is appended so that the typed code lands in its stock-code cell.
    ASSERT_TRUE(screen.lineGrid()->appendNewLine());
    type(u"C"_s);
    type({}); // the quantity stays 1; the next line begins
    ASSERT_GE(screen.lineGrid()->lineCount(), 1) << boxes().texts().join(u'\n').toStdString();
    EXPECT_EQ(screen.lineGrid()->line(0).text(u"STOKKODU"_s), u"C"_s);
    EXPECT_EQ(screen.lineGrid()->line(0).number(u"KDVORANI"_s), 18);
    EXPECT_EQ(screen.lineGrid()->line(0).number(u"MIKTAR"_s), 1);
    EXPECT_TRUE(screen.statusTexts().contains(u"1.Satış Fiyatı: 10,00"_s)) << screen.statusTexts().join(u'|').toStdString();
    EXPECT_TRUE(std::any_of(screen.statusTexts().begin(), screen.statusTexts().end(),
                            [](const QString& t) { return t.startsWith(u"Son Hark.Tarihi: "_s); }));
    // A barcode typed into the stock-code cell resolves to its item, here B.
    type(u"869B"_s);
    type({});
    EXPECT_EQ(screen.lineGrid()->line(1).text(u"STOKKODU"_s), u"B"_s);
    screen.scanBox()->setFocus();
    scanCode(u"869A"_s);
    // The code look-up (F11) adds its item as a scan does: C again at 18 %, stored at once.
    onNextModal([](QWidget* w) {
        auto* search = qobject_cast<stock::StockItemSearch*>(w);
        ASSERT_TRUE(search);
        for (int i = 0; i < search->grid()->rowCount(); ++i) {
            search->grid()->setCurrentIndex(i);
            if (search->grid()->currentRow()->text(u"STOKNO") == u"C"_s)
                break;
        }
        search->yesButton()->click();
    });
    QTest::keyClick(&screen, Qt::Key_F11);
    // The modal look-up took the activation, so the screen is activated again before more keys are
    // sent.
    ASSERT_TRUE(activate(&screen)); // back from the look-up
    // Four stored lines: the typed C, the typed B, the scanned A and C from the look-up.
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, {key}), 4);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and STOKKODU = 'C' and KDVORANI = 18"_s, {key}), 2);
    // "Tutar": the price with VAT, shown and never stored.
    EXPECT_EQ(cellText(screen, 0, u"KDVLIFIYAT"_s), u"11,80"_s);

    // "Özel İşlemler" > "Markaya Göre İskonto Uygula" on C: the brand's lines, stored at once.
    screen.lineGrid()->moveTo(0, u"STOKKODU"_s, false);
    boxes().answerText(u"10"_s);
    // The menu entry is picked by position and its text is checked, so a reordered menu fails here
    // instead of triggering another command.
    QAction* byBrand = screen.bulkEditsMenu()->actions().value(2);
    ASSERT_TRUE(byBrand && byBrand->text() == u"Markaya Göre İskonto Uygula"_s);
    byBrand->trigger();
    EXPECT_TRUE(boxes().texts().contains(u"ÜLKER Markalı Hareketlerde Uygulanacak İskonto Oranını Giriniz"_s));
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and ISKONTOORANI = 10"_s, {key}), 3);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and STOKKODU = 'B' and ISKONTOORANI = 0"_s, {key}), 1);

    // A double click on the grand total: the amount asked for is the amount saved.
    boxes().answerText(u"100"_s);
    // The answered 100 becomes the grand total, and the save below stores that amount and debits
    // it to the account.
    QTest::mouseDClick(screen.totalsForm()->editor(u"GENELTOPLAM"_s), Qt::LeftButton);
    EXPECT_NEAR(screen.totalsForm()->value(u"GENELTOPLAM"_s).toDouble(), 100, 1e-9);
    saveInCash(screen);
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ? and GENELTOPLAM = 100"_s, {key}), 1);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and ISLEMTURU = 'Fatura' and BORC = 100"_s, {key}), 1);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}

TEST_F(QuickSaleScreenTest, ASavedSaleIsCancelledThroughItsCommandWithTheBooksRight)
{
    Tfrm_hizlisatis screen(session());
    ASSERT_TRUE(activate(&screen));
    startSale(screen);
    const qint64 key = screen.currentKey();
    scanCode(u"869A"_s);
    saveInCash(screen);
    ASSERT_EQ(rows(u"KASA"_s, u"EVRAKKAYITNO = ? and EVRAKTURU = 'FTR'"_s, {key}), 1);

    boxes().clear();
    boxes().answerYes();
    // Cancelling a saved sale removes its stock, account and cash postings but keeps its line, as
    // the counts below show.
    screen.action(u"Faturayı İptal Et"_s)->trigger();
    EXPECT_EQ(boxes().texts(), QStringList{documents::invoicetexts::kCancelQuestion});
    EXPECT_EQ(screen.documentState(), documents::kCancelled);
    EXPECT_EQ(rows(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA'"_s, {QString::number(key)}), 0);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"_s, {key}), 0);
    EXPECT_EQ(rows(u"KASA"_s, u"EVRAKKAYITNO = ? and EVRAKTURU = 'FTR'"_s, {key}), 0);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, {key}), 1);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();

    // A cancelled sale is changed no more.
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(boxes().last(), u"Fatura İPTAL edilmiş. Değişiklik Yapamassınız "_s);
}

TEST_F(QuickSaleScreenTest, TheOperationsMenuOpensTheStockDetailsAndTheReportChooser)
{
    Tfrm_hizlisatis screen(session());
    ASSERT_TRUE(activate(&screen));
    startSale(screen);
    scanCode(u"869A"_s);
    screen.lineGrid()->moveTo(0, u"STOKKODU"_s, false);
    struct Case {
        QString command;
        QKeySequence key;
        QString dialog; // its class
    };
    // An empty key sequence means the command has no shortcut; each command must open a modal
    // dialog of the named class.
    const Case cases[] = {
        {u"Stok Hareketleri"_s, {}, u"prg::stock::Tfrm_stokdetayi"_s},
        {u"Carı Tüm Stok Hareketleri"_s, {}, u"prg::stock::Tfrm_stokdetayi"_s},
        {u"Stok Cari Hareketleri"_s, {}, u"prg::stock::Tfrm_stokdetayi"_s},
        {u"Raporlama"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W), u"prg::reporting::Tfrm_freeMainForm"_s},
        {u"Rapor"_s, {}, u"prg::reporting::Tfrm_freeMainForm"_s},
    };
    for (const Case& c : cases) {
        QAction* a = screen.action(c.command);
        ASSERT_TRUE(a) << c.command.toStdString();
        EXPECT_EQ(a->shortcut(), c.key) << c.command.toStdString();
        QString shown;
        // The capture runs inside the modal loop that trigger() starts, so shown is filled in
        // before the check below reads it.
        onNextModal([&](QWidget* w) { shown = QString::fromLatin1(w->metaObject()->className()); });
        a->trigger();
        EXPECT_EQ(shown, c.dialog) << c.command.toStdString();
    }
    EXPECT_EQ(screen.action(u"Stok Kartının Tüm Fiyatları"_s)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    EXPECT_EQ(screen.action(u"Markaya Göre Toplu İskonto Değiştirme"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    EXPECT_EQ(screen.action(u"2.Fatura Dizaynı"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'\n').toStdString();
}

TEST_F(QuickSaleScreenTest, TheUsdRateAppliedToTheLinesPricesTheNextUsdScan)
{
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update STOK set PARABIRIMI = 'USD' where STOKNO = 'B'"_s);
        uow.commit();
    }
    Tfrm_hizlisatis screen(session());
    ASSERT_TRUE(activate(&screen));
    startSale(screen);
    const qint64 key = screen.currentKey();
    // Until a rate is set a USD item counts at 1.
    scanCode(u"869B"_s);
    scanCode(u"869A"_s);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and STOKKODU = 'B' and DOVIZKURU = 1"_s, {key}), 1);

    QAction* usd = screen.bulkEditsMenu()->actions().value(5);
    ASSERT_TRUE(usd && usd->text() == u"USD Kuru Uygula"_s);
    boxes().answerText(u"30"_s);
    usd->trigger();
    EXPECT_TRUE(boxes().texts().contains(u"Tüm Hareketlerde Uygulanacak Dolar Kuru Giriniz"_s));
    // With a rate of 30, B's price of 50 becomes 50 × 30 = 1500, while A, counted in TL, keeps
    // rate 1.
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and STOKKODU = 'B' and DOVIZKURU = 30 and BIRIMFIYATI = 1500"_s, {key}), 1);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and STOKKODU = 'A' and DOVIZKURU = 1"_s, {key}), 1);
    EXPECT_EQ(screen.usdRate(), 30);
    screen.scanBox()->setFocus();
    // The screen keeps the rate, so a later USD scan is priced with 30 straight away.
    scanCode(u"869B"_s);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and STOKKODU = 'B' and DOVIZKURU = 30"_s, {key}), 2);

    // A rate of 0 would price the lines at nothing: refused, nothing changed.
    boxes().answerText(u"0"_s);
    usd->trigger();
    EXPECT_EQ(boxes().last(), documents::linetexts::kRateEmpty);
    // The refused rate of 0 leaves both B lines at 30.
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and DOVIZKURU = 30"_s, {key}), 2);
}

} // namespace
