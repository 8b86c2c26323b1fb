// The invoice screen offscreen, driven as shop staff drive it: function keys, the account look-up,
// lines typed code - Enter - quantity - Enter, the scripted message boxes; and the books checked
// after every save, change and cancel.
#include "admin/BookCheck.h"
#include "accounts/screens/Tfrm_firma_girisi.h"
#include "accounts/screens/Tfrm_firmaadi_ara.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoiceSave.h"
#include "documents/InvoiceSms.h"
#include "documents/InvoiceTypes.h"
#include "documents/screens/Tfrm_fatura.h"
#include "foundation/NewDocumentBusyGuard.h"
#include "foundation/NewDocumentEntry.h"
#include "foundation/Numbers.h"
#include "app/AllScreens.h"
#include "shell/screens/Tfrm_menu.h"
#include "stock/screens/StockItemSearch.h"
#include "foundation/Settings.h"
#include "support/LocalHttpServer.h"
#include "ModalDriver.h"
#include "support/ScriptedMessages.h"
#include "treasury/screens/BankAccountSearch.h"
#include "ui/LineGrid.h"
#include "ui/LookupDialog.h"
#include "ui/RecordForm.h"
#include "ui/ScreenOpener.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace prg;
using namespace prg::documents;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class InvoiceScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ui::ScreenOpener::instance().clear();
        registerAllScreens();
        db::UnitOfWork uow(db());
        item(uow, u"A"_s, u"ÇAY 1 KG"_s, 100, 18, 10);
        item(uow, u"B"_s, u"ŞEKER 5 KG"_s, 50, 8, 0);
        item(uow, u"U"_s, u"İTHAL KAHVE"_s, 10, 18, 100, u"USD"_s);
        account(uow, u"C1"_s, u"ŞAHİN TİCARET"_s, u"ALICI"_s, 0);
        uow.commit();
    }

    void TearDown() override
    {
        ui::ScreenOpener::instance().clear();
        ScreenTest::TearDown();
    }

    static void item(db::UnitOfWork& uow, const QString& code, const QString& name, double price, double vat, double stock,
                     const QString& currency = u"TL"_s)
    {
        uow.execute(u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, BIRIM, KDV, PARABIRIMI, SATISFIYATI1, "
                    u"ALISFIYATI1, BIRIMCARPANI, STOKACILISMIKTARI, KALANSTOKMIKTARI) values (?, ?, ?, ?, 'Adet', ?, ?, ?, ?, 1, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCSTOK"_s), kCompany, code, name, vat, currency, price, price * 0.6, stock, stock});
    }

    static void account(db::UnitOfWork& uow, const QString& code, const QString& title, const QString& type, double limit)
    {
        uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, MUSTERITIPI, KREDITUTARI, FKAPALIACIK, "
                    u"KAYITTURU, CARIDURUMU) values (?, ?, ?, ?, ?, ?, 'ACIK', 'CARI KART', 'AKTİF')"_s,
                    {uow.nextKey(u"AUTOINCFIRMALAR"_s), kCompany, code, title, type, limit});
    }

    // The invoice screen's parameters by position (the rest empty).
    void parameters(const std::map<int, QString>& values)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"delete from FORMPAREMETRELERI where FORMADI = 'fatura'"_s);
        const int last = values.empty() ? 0 : values.rbegin()->first;
        for (int i = 1; i <= last; ++i)
            uow.execute(u"insert into FORMPAREMETRELERI (KAYITNO, FORMADI, SIRKETKODU, PARAMETREDEGERI) values (?, 'fatura', 'SISTEM', ?)"_s,
                        {uow.nextKey(u"AUTOINCFORMPARAMETRELERI"_s), values.count(i) ? values.at(i) : QString()});
        uow.commit();
    }

    // The account look-up of a new invoice picks the company's only card.
    static void pickTheAccount()
    {
        onNextModal([](QWidget* w) {
            auto* search = qobject_cast<accounts::Tfrm_firmaadi_ara*>(w);
            ASSERT_TRUE(search);
            EXPECT_EQ(search->windowTitle(), u"Fatura İçin Müşteri-Firma Seciniz"_s);
            search->grid()->setCurrentIndex(0);
            search->yesButton()->click();
        });
    }

    // A line typed as staff type it: code, Enter, quantity, Enter.
    static void typeLine(Tfrm_fatura& screen, const QString& code, const QString& quantity)
    {
        if (!screen.lineGrid()->isAncestorOf(focused()))
            screen.lineGrid()->view()->setFocus();
        type(code);
        press(Qt::Key_Return);
        type(quantity);
        press(Qt::Key_Return);
    }

    // A new invoice for C1 through F2 and the look-up.
    void startInvoice(Tfrm_fatura& screen)
    {
        pickTheAccount();
        QTest::keyClick(&screen, Qt::Key_F2);
        ASSERT_TRUE(screen.isEditing());
        ASSERT_TRUE(activate(&screen)); // back from the look-up
        ASSERT_EQ(screen.headerForm()->text(u"CARIKOD"_s), u"C1"_s);
    }

    qint64 rows(const QString& table, const QString& condition, const QVariantList& params = {})
    {
        return count(table, condition, params);
    }

    std::vector<RowValues> readLines(qint64 key)
    {
        std::vector<RowValues> out;
        for (const db::Row& r : db().read(u"select * from FATURAHAREKETI where FATURAKAYITNO = ? order by KAYITNO"_s, {key}))
            out.emplace_back(r);
        return out;
    }

    // A saved invoice of C1 with these lines (code, quantity), through the keyboard.
    qint64 savedInvoice(Tfrm_fatura& screen, const std::vector<std::pair<QString, QString>>& lines)
    {
        startInvoice(screen);
        for (const auto& [code, quantity] : lines)
            typeLine(screen, code, quantity);
        boxes().answerYes(); // the summary
        QTest::keyClick(&screen, Qt::Key_F5);
        EXPECT_FALSE(screen.isEditing()) << boxes().last().toStdString();
        boxes().clear();
        return screen.currentKey();
    }

    // F4 on a saved invoice, answering Yes to the change question.
    static void beginChange(Tfrm_fatura& screen, ScriptedMessages& boxes)
    {
        boxes.answerYes();
        QTest::keyClick(&screen, Qt::Key_F4);
        ASSERT_TRUE(screen.isEditing()) << boxes.last().toStdString();
    }

    // Types into a cell of a stored line and stores it (Enter on the quantity ends the line).
    static void retype(Tfrm_fatura& screen, int row, const QString& column, const QString& text)
    {
        screen.lineGrid()->moveTo(row, column, false);
        screen.lineGrid()->view()->setFocus();
        type(text);
        press(Qt::Key_Return);
        screen.storeCurrentLine();
    }

    // Types into a header field and leaves it with Tab.
    static void typeField(Tfrm_fatura& screen, const QString& column, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(screen.formOf(column)->editor(column));
        edit->setFocus();
        edit->selectAll();
        type(text);
        press(Qt::Key_Tab);
        QApplication::processEvents();
    }

    static QString shown(Tfrm_fatura& screen, const QString& column)
    {
        return qobject_cast<QLineEdit*>(screen.formOf(column)->editor(column))->text();
    }

    // Every row the invoice is made of and every row its posting derived, with the item and
    // account cards: what must stay exactly as it was when a change is not saved.
    QStringList books(qint64 key)
    {
        QStringList out;
        const auto add = [&](const QString& sql, const QVariantList& params) {
            for (const db::Row& r : db().read(sql, params)) {
                QStringList cells;
                for (int i = 0; i < r.columnNames().size(); ++i)
                    cells << r.columnName(i) + u'=' + db::variantText(r.at(i));
                out << cells.join(u'|');
            }
        };
        add(u"select * from FATURA where KAYITNO = ?"_s, {key});
        add(u"select * from FATURAHAREKETI where FATURAKAYITNO = ? order by KAYITNO"_s, {key});
        add(u"select * from STOKHAREKETI where STOKHAREKETKODU = ? order by KAYIT_NO"_s, {QString::number(key)});
        for (const QString& table : {u"CARI_HAREKET"_s, u"KASA"_s, u"BANKA"_s, u"TTUTARLARI"_s, u"IRSALIYE"_s})
            add(u"select * from %1 where EVRAKKAYITNO = ? order by KAYITNO"_s.arg(table), {key});
        add(u"select STOKNO, KALANSTOKMIKTARI, TOPLAMGIRISMIKTARI, TOPLAMCIKISMIKTARI from STOK order by STOKNO"_s, {});
        add(u"select CARIKOD, BORC, ALACAK, BAKIYE, DURUM from FIRMALAR order by CARIKOD"_s, {});
        return out;
    }

    // Every finding of the book check of the company.
    QStringList bookFindings()
    {
        QStringList out;
        for (const admin::Finding& f : admin::checkBooks(db(), kCompany))
            out << f.area + u": "_s + f.text;
        return out;
    }
};

} // namespace

TEST_F(InvoiceScreenTest, NewInvoiceIsStoredAtOnceAndAbandonedOnCloseWithNo)
{
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    EXPECT_EQ(screen.windowTitle(), u"Fatura              P R G             ŞİRKET : SISTEM"_s);
    EXPECT_EQ(screen.stateLabel()->text(), u"FATURA KİLİTLİ"_s);
    startInvoice(screen);
    EXPECT_EQ(screen.stateLabel()->text(), u"FATURAYI DÜZENLE"_s);
    const qint64 key = screen.currentKey();
    // The header is in the books at once, and another user's busy guard sees it.
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ? and FATURADURUMU = 'YENİ FATURA'"_s, {key}), 1);
    const std::unique_ptr<db::Database> second = secondAttachment();
    EXPECT_TRUE(NewDocumentBusyGuard::check(*second, kCompany, NewDocumentBusyGuard::Kind::Invoice).busy);

    typeLine(screen, u"A"_s, u"2"_s);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, {key}), 1);
    boxes().answerNo(); // "Fatura Bilgileri Kaydedilmemiş. Kaydetmek İstiyormusunuz ? "
    screen.close();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(boxes().texts(), QStringList{u"Fatura Bilgileri Kaydedilmemiş. Kaydetmek İstiyormusunuz ? "_s});
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ?"_s, {key}), 0);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, {key}), 0);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}

TEST_F(InvoiceScreenTest, KeyboardWalkSavesChangesAndCancelsWithTheBooksRight)
{
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    const qint64 key = screen.currentKey();
    typeLine(screen, u"A"_s, u"2"_s);
    typeLine(screen, u"B"_s, u"3"_s);
    EXPECT_EQ(screen.lineCountLabel()->text(), u"Faturada 2 Kalem 5 Ürün Var"_s);
    // 2 x 100 at 18 % and 3 x 50 at 8 %, the document's VAT from the lines.
    EXPECT_EQ(qobject_cast<QLineEdit*>(screen.totalsForm()->editor(u"GENELTOPLAM"_s))->text(), u"398,00"_s);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();

    boxes().answerYes(); // the summary: "Bu Fatura Bilgilerini Kaydetmek İstiyormusunuz ? "
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_TRUE(boxes().last().endsWith(savetexts::kSaveQuestion));
    EXPECT_EQ(screen.invoiceState(), kPostedInvoice);
    // "Fatura Sayısı:" on "Detaylar".
    QTabWidget* tabs = screen.tabs();
    tabs->setCurrentIndex(1);
    EXPECT_EQ(screen.invoiceCountLabel()->text(), u"Fatura Sayısı: 1"_s);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(rows(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ? and ISLEMTURU = 'ÇIKIŞ'"_s, {QString::number(key)}), 2);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' and BORC = 398"_s, {key}), 1);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();

    // "Değiştir": the quantity of the first line becomes 5, saved with the second press.
    boxes().clear();
    boxes().answerYes(); // "Bu Fatura Üzerinde   D E G İ Ş İ K L İ K   Yapmak İstiyor musunuz ? "
    QTest::keyClick(&screen, Qt::Key_F4);
    ASSERT_TRUE(screen.isEditing()) << boxes().last().toStdString();
    screen.lineGrid()->moveTo(0, u"MIKTAR"_s, false);
    screen.lineGrid()->view()->setFocus();
    type(u"5"_s);
    press(Qt::Key_Return);
    QTest::keyClick(&screen, Qt::Key_F4); // the summary is shown, not asked
    EXPECT_TRUE(boxes().last().startsWith(u"FATURA TÜRÜ = SATIŞ FATURASI"_s));
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(rows(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ? and STOKNO = 'A' and CIKISMIKTAR = 5"_s, {QString::number(key)}), 1);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' and BORC = 752"_s, {key}), 1);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();

    // "Faturayı İptal Et": the rows go, the invoice stays as "İPTAL".
    boxes().clear();
    boxes().answerYes(); // "Bu Faturayı İPTAL Etmek İstiyormusunuz ? "
    screen.action(u"Faturayı İptal Et"_s)->trigger();
    EXPECT_EQ(screen.invoiceState(), kCancelled) << boxes().last().toStdString();
    EXPECT_EQ(rows(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ?"_s, {QString::number(key)}), 0);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"_s, {key}), 0);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}

TEST_F(InvoiceScreenTest, ClosingWithYesRunsTheWholeSaveAndStaysOpenWhenItRefuses)
{
    parameters({{4, kOnAccount}});
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    onNextModal([](QWidget* w) { w->close(); }); // the account look-up cancelled
    QTest::keyClick(&screen, Qt::Key_F2);
    ASSERT_TRUE(screen.isEditing());
    ASSERT_TRUE(activate(&screen));
    const qint64 key = screen.currentKey();
    typeLine(screen, u"A"_s, u"1"_s);
    boxes().answerYes(); // save before closing
    boxes().answerYes(); // the summary
    screen.close();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(boxes().last().toStdString(), savetexts::kAccountEmpty.toStdString()) << boxes().texts().join(u"|"_s).toStdString();
    EXPECT_EQ(screen.invoiceState(), kNewInvoice);
    EXPECT_EQ(rows(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ?"_s, {QString::number(key)}), 0);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);
    EXPECT_EQ(focused(), screen.headerForm()->editor(u"CARIKOD"_s));
}

TEST_F(InvoiceScreenTest, CreditLimitRefusesUntilTheManagerCodeIsGiven)
{
    parameters({{40, u"E"_s}});
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update FIRMALAR set KREDITUTARI = 1000 where CARIKOD = 'C1'"_s);
        uow.execute(u"insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, BORC, ALACAK, PARABIRIMI, ISLEMTURU, EVRAKCINSI, ISLEMTARIHI) "
                    u"values (?, ?, 'C1', 800, 0, 'TL', 'DEVİR', 'CH', ?)"_s,
                    {uow.nextKey(u"AUTOINCCARIHAREKET"_s), kCompany, QDate::currentDate().startOfDay()});
        uow.commit();
    }
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    screen.totalsForm()->setValue(u"KDVORANI"_s, 0.0);
    typeLine(screen, u"B"_s, u"5"_s); // 5 x 50 + 8 % = 270
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_TRUE(screen.isEditing());
    EXPECT_EQ(boxes().last(), u"Girmiş Olduğunuz Fatura Tutarı  (270,00)  ile Birlikte Toplam Kredi Tutarını  (1.000,00)  Aşıyorsunuz"_s);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKCINSI = 'FTR'"_s), 0);

    boxes().answerText(u"000000"_s);
    screen.action(u"Yönetici Kodu"_s)->trigger();
    EXPECT_EQ(boxes().last(), u"Yönetici Kodunu Yanlış Girdiniz"_s);
    EXPECT_FALSE(screen.managerCodeGiven());
    boxes().answerText(u"F740136"_s);
    screen.action(u"Yönetici Kodu"_s)->trigger();
    EXPECT_TRUE(screen.managerCodeGiven());
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKCINSI = 'FTR' and BORC = 270"_s), 1);
}

TEST_F(InvoiceScreenTest, TheCustomersSmsGoesOutOnceAfterTheSaveCommitted)
{
    test::LocalHttpServer gateway;
    gateway.answer(200, "OK", "ID:1");
    {
        QFile info(folder().file(u"SMSINFO.DAT"_s));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("5321112233\nsifre\nPERGEL\nMobildev\n");
    }
    Settings(folder().path()).setValue(u"sms/mobildev"_s, gateway.url());
    parameters({{13, u"1"_s}, {71, u"E"_s}});
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    const qint64 key = screen.currentKey();
    typeLine(screen, u"A"_s, u"2"_s);

    // The account has no mobile number: refused before anything is posted.
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_TRUE(screen.isEditing());
    EXPECT_EQ(boxes().last(), smstexts::kMobileEmpty);
    EXPECT_EQ(screen.invoiceState(), kNewInvoice);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ?"_s, {key}), 0);

    // With the number, a refusal after it (the number used by another sales invoice) still
    // sends nothing.
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update FIRMALAR set CEP_TEL = '05321234567' where CARIKOD = 'C1'"_s);
        uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATURU, CARIKOD, FATURADURUMU) "
                    u"values (?, ?, ?, 'SATIŞ FATURASI', 'C1', 'ESKİ FATURA')"_s,
                    {uow.nextKey(u"AUTOINCFATURA"_s), kCompany, screen.headerForm()->text(u"FATURANO"_s)});
        uow.commit();
    }
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(boxes().last(), invoicetexts::kNumberUsed);
    EXPECT_TRUE(gateway.requests().empty());

    // Saved: one request, sent once the posting was committed (another user sees it posted).
    const std::unique_ptr<db::Database> second = secondAttachment();
    QString stateAtRequest;
    gateway.onRequest = [&](const test::LocalHttpServer::Request&) {
        stateAtRequest = second->read(u"select FATURADURUMU from FATURA where KAYITNO = ?"_s, {key}).at(0).text(u"FATURADURUMU");
    };
    screen.headerForm()->setValue(u"FATURANO"_s, u"S-1001"_s);
    boxes().clear();
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    ASSERT_EQ(gateway.requests().size(), 1u);
    EXPECT_EQ(stateAtRequest, kPostedInvoice);
    EXPECT_TRUE(gateway.requests().front().body.contains("<Numbers>05321234567</Numbers>"));
    EXPECT_TRUE(gateway.requests().front().body.contains("S-1001 Nolu"));
    EXPECT_EQ(boxes().last(), smstexts::kSent);

    // A change saved later is no new invoice: nothing more is sent.
    ASSERT_TRUE(activate(&screen));
    boxes().clear();
    boxes().answerYes(); // the change question
    QTest::keyClick(&screen, Qt::Key_F4);
    ASSERT_TRUE(screen.isEditing()) << boxes().last().toStdString();
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(gateway.requests().size(), 1u);
}

TEST_F(InvoiceScreenTest, LineEntryRules)
{
    parameters({{8, u"1"_s}, {41, u"2"_s}});
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    ui::LineGrid* grid = screen.lineGrid();

    // An unknown code without parameter 30: the message, and the line is cancelled.
    grid->view()->setFocus();
    type(u"YOK"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(boxes().last(), linetexts::kUnknownCode);
    EXPECT_EQ(grid->lineCount(), 0);

    // B has no stock: refused for B, A takes 2 of its 10.
    typeLine(screen, u"B"_s, u"1"_s);
    EXPECT_EQ(boxes().last(), u"Stok Miktarı Eksiye (-) Düşemez"_s);
    EXPECT_TRUE(grid->isNew(0));
    press(Qt::Key_Escape);
    typeLine(screen, u"A"_s, u"2"_s);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and STOKKODU = 'A'"_s, {screen.currentKey()}), 1);

    // A USD item takes the screen's USD rate.
    screen.setRates(30, 35);
    typeLine(screen, u"U"_s, u"1"_s);
    const std::vector<RowValues> lines = readLines(screen.currentKey());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].number(u"DOVIZKURU"_s), 30);
    EXPECT_EQ(lines[1].number(u"BIRIMFIYATI"_s), 300);

    // Parameter 41 "2": the third line of a sales invoice is refused.
    boxes().clear();
    grid->appendNewLine();
    EXPECT_EQ(boxes().last(), u"Bu Faturaya 2 Kalem Malzemeden Fazla Giriş Yapamazsınız"_s);
    EXPECT_EQ(grid->lineCount(), 2);
}

TEST_F(InvoiceScreenTest, UnknownCodeOpensACardWithParameter30)
{
    parameters({{30, u"1"_s}});
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    boxes().answerYes().answerText(u"YENİ ÜRÜN"_s);
    typeLine(screen, u"Y1"_s, u"4"_s);
    EXPECT_EQ(boxes().texts().first(), linetexts::kUnknownCodeQuestion) << boxes().texts().join(u"|"_s).toStdString();
    EXPECT_EQ(rows(u"STOK"_s, u"STOKNO = 'Y1' and MALZEMEADI = 'YENİ ÜRÜN' and SIRKETKODU = ?"_s, {kCompany}), 1)
        << boxes().texts().join(u"|"_s).toStdString();
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and STOKKODU = 'Y1' and MIKTAR = 4"_s, {screen.currentKey()}), 1);
}

TEST_F(InvoiceScreenTest, ViewerModeRefusesNewChangeAndCancel)
{
    Tfrm_fatura first(session());
    ASSERT_TRUE(activate(&first));
    startInvoice(first);
    typeLine(first, u"A"_s, u"1"_s);
    boxes().answerYes();
    QTest::keyClick(&first, Qt::Key_F5);
    const qint64 key = first.currentKey();
    first.close();
    boxes().clear();

    std::unique_ptr<QDialog> opened = ui::ScreenOpener::instance().create(session(), nullptr, OpenInvoice{.key = key, .viewer = true});
    auto* viewer = qobject_cast<Tfrm_fatura*>(opened.get());
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(activate(viewer));
    EXPECT_EQ(viewer->currentKey(), key);
    for (const QString& command : {u"Yeni"_s, u"Değiştir"_s, u"Faturayı İptal Et"_s}) {
        boxes().clear();
        viewer->action(command)->trigger();
        EXPECT_EQ(boxes().last(), invoicetexts::kViewerNoChange) << command.toStdString();
    }
    // The look-only refusal comes before the change right's.
    viewer->setFlags(ActionFlags::fromTexts({u"E"_s, u"E"_s, u"H"_s, u"E"_s, u"E"_s, u"E"_s, u"E"_s, u"E"_s}));
    boxes().clear();
    QTest::keyClick(viewer, Qt::Key_F4);
    EXPECT_EQ(boxes().texts(), QStringList{invoicetexts::kViewerNoChange});
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ? and FATURADURUMU = 'ESKİ FATURA'"_s, {key}), 1);
}

TEST_F(InvoiceScreenTest, CancellingANewInvoiceAsksTheCancelQuestionOnce)
{
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    const qint64 key = screen.currentKey();
    boxes().clear();
    boxes().answerNo();
    screen.action(u"Faturayı İptal Et"_s)->trigger();
    EXPECT_EQ(boxes().texts(), QStringList{invoicetexts::kCancelQuestion});
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ?"_s, {key}), 1);
    boxes().clear();
    boxes().answerYes();
    screen.action(u"Faturayı İptal Et"_s)->trigger();
    EXPECT_EQ(boxes().texts(), QStringList{invoicetexts::kCancelQuestion});
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ?"_s, {key}), 0);
}

TEST_F(InvoiceScreenTest, TheAccountsAutomaticItemWaitsForItsQuantity)
{
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update FIRMALAR set OTOSTOKKODU = 'A' where CARIKOD = 'C1'"_s);
        uow.commit();
    }
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    const qint64 key = screen.currentKey();
    ASSERT_EQ(screen.lineGrid()->lineCount(), 1);
    EXPECT_EQ(screen.lineGrid()->line(0).text(u"STOKKODU"_s), u"A"_s);
    EXPECT_TRUE(screen.lineGrid()->line(0).text(u"MIKTAR"_s).isEmpty());
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, {key}), 0);
    type(u"3"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ? and STOKKODU = 'A' and MIKTAR = 3"_s, {key}), 1);
}

TEST_F(InvoiceScreenTest, AccountCardPresetStartsTheInvoiceAndClosesWhenAbandoned)
{
    InvoicePreset preset;
    preset.kind = PresetKind::Purchase;
    preset.account = u"C1"_s;
    preset.title = u"ŞAHİN TİCARET"_s;
    preset.paymentKindText = u"KAPALI"_s;
    std::unique_ptr<QDialog> opened =
        ui::ScreenOpener::instance().create(session(), nullptr, OpenInvoice{.startNew = true, .account = u"C1"_s, .preset = preset});
    auto* screen = qobject_cast<Tfrm_fatura*>(opened.get());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(activate(screen));
    QTRY_VERIFY(screen->isEditing());
    EXPECT_EQ(screen->headerForm()->text(u"FATURATURU"_s), kPurchaseInvoice);
    EXPECT_EQ(screen->headerForm()->text(u"CARIKOD"_s), u"C1"_s);
    EXPECT_EQ(screen->headerForm()->text(u"ACIKKAPALI"_s), kPaidCash);
    EXPECT_FALSE(screen->headerForm()->editor(u"FATURATURU"_s)->isEnabled());
    EXPECT_EQ(screen->priceLevel(), kPurchasePriceLevel);
    const qint64 key = screen->currentKey();

    boxes().answerYes(); // "Bu Yeni Fatura Kaydından Vazgeçmek İstiyormusunuz ? "
    QTest::keyClick(screen, Qt::Key_F3);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ?"_s, {key}), 0);
}

// A change of a saved invoice is held on the screen: whether it is dropped with "İptal", refused
// when it is saved, or its save is interrupted (another user holds the invoice, the unit of work
// ends without a commit), the invoice, its lines and every row its posting wrote stay exactly as
// they were; the book check finds nothing while the change is being typed; saved, it goes in whole.
TEST_F(InvoiceScreenTest, AChangeIsWrittenOnlyWithItsPosting)
{
    parameters({{40, u"E"_s}});
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update FIRMALAR set KREDITUTARI = 1500 where CARIKOD = 'C1'"_s);
        uow.execute(u"insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, BORC, ALACAK, PARABIRIMI, ISLEMTURU, EVRAKCINSI, ISLEMTARIHI) "
                    u"values (?, ?, 'C1', 800, 0, 'TL', 'DEVİR', 'CH', ?)"_s,
                    {uow.nextKey(u"AUTOINCCARIHAREKET"_s), kCompany, QDate::currentDate().startOfDay()});
        uow.commit();
    }
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    const qint64 key = savedInvoice(screen, {{u"A"_s, u"2"_s}, {u"B"_s, u"3"_s}}); // 236 + 162 = 398
    const QStringList stored = books(key);

    enum class End { Dropped, Refused, Interrupted };
    for (const End end : {End::Dropped, End::Refused, End::Interrupted}) {
        SCOPED_TRACE(static_cast<int>(end));
        beginChange(screen, boxes());
        // 9 x 100 + 18 % puts the invoice over the credit limit with the 800 owed; 3 x 100 does not.
        retype(screen, 0, u"MIKTAR"_s, end == End::Refused ? u"9"_s : u"3"_s);
        screen.lineGrid()->appendNewLine();
        typeLine(screen, u"B"_s, u"1"_s);
        typeField(screen, u"ISKONTO1"_s, u"5"_s);
        EXPECT_EQ(shown(screen, u"GENELTOPLAM"_s), end == End::Refused ? u"1.273,00"_s : u"565,00"_s);
        EXPECT_EQ(books(key), stored) << "nothing is written while the change is typed";
        EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();

        std::unique_ptr<db::Database> other;
        std::unique_ptr<db::UnitOfWork> holding;
        if (end == End::Refused) {
            QTest::keyClick(&screen, Qt::Key_F4);
            EXPECT_TRUE(boxes().last().endsWith(u"Aşıyorsunuz"_s)) << boxes().last().toStdString();
        } else if (end == End::Interrupted) {
            other = secondAttachment();
            holding = std::make_unique<db::UnitOfWork>(*other);
            holding->execute(u"update FATURA set KILIT = KILIT where KAYITNO = ?"_s, {key});
            QTest::keyClick(&screen, Qt::Key_F4);
            EXPECT_TRUE(boxes().last().startsWith(u"Kayıt başka bir kullanıcı tarafından değiştiriliyor."_s))
                << boxes().last().toStdString();
            holding.reset();
        }
        EXPECT_EQ(books(key), stored);
        if (end != End::Dropped) {
            EXPECT_TRUE(screen.isEditing()) << "the change stays on the screen";
        }
        // "İptal" drops the change: the invoice as stored, locked.
        QTest::keyClick(&screen, Qt::Key_F3);
        EXPECT_FALSE(screen.isEditing());
        EXPECT_EQ(screen.lineGrid()->lineCount(), 2);
        EXPECT_EQ(screen.lineGrid()->line(0).number(u"MIKTAR"_s), 2.0);
        EXPECT_EQ(shown(screen, u"GENELTOPLAM"_s), u"398,00"_s);
        EXPECT_EQ(books(key), stored);
        boxes().clear();
    }

    // Saved: the changed line, the new line and the discount go in with the posting.
    beginChange(screen, boxes());
    retype(screen, 0, u"MIKTAR"_s, u"3"_s);
    screen.lineGrid()->appendNewLine();
    typeLine(screen, u"B"_s, u"1"_s);
    typeField(screen, u"ISKONTO1"_s, u"5"_s);
    QTest::keyClick(&screen, Qt::Key_F4);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(readLines(key).size(), 3u);
    EXPECT_EQ(rows(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ? and STOKNO = 'A' and CIKISMIKTAR = 3"_s, {QString::number(key)}), 1);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' and BORC = 565"_s, {key}), 1);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}

// Another program is entering a new invoice: this screen shows it (moving, the full list, "Tüm
// Faturaları Göster") but never takes it over for editing, never removes it, and closes without
// a question.
TEST_F(InvoiceScreenTest, AnotherUsersNewInvoiceIsShownLockedAndNeverRemoved)
{
    const std::unique_ptr<db::Database> a = secondAttachment();
    std::unique_ptr<NewDocumentEntry> entering = NewDocumentEntry::begin(*a, NewDocumentEntry::Kind::Invoice, kCompany, u"AHMET"_s);
    const qint64 key = entering->key();
    {
        db::UnitOfWork uow(*a);
        InvoicePreset preset;
        preset.account = u"C1"_s;
        preset.paymentKindText = u"ACIK"_s;
        const NewInvoice started = startNewInvoice(uow, session().context(), DocumentSettings{}, preset, QDate::currentDate(), key);
        RowValues line = newLineValues(started.header, AccountTerms{}, DocumentSettings{}, session().context(), QDate::currentDate());
        line.set(u"STOKKODU"_s, u"A"_s);
        line.set(u"MIKTAR"_s, 1.0);
        line.set(u"TUTAR"_s, 100.0);
        storeLine(uow, session().context(), started.header, line, DocumentSettings{}, QString(), QDate::currentDate());
        uow.commit();
    }
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    ASSERT_EQ(screen.currentKey(), key);
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(screen.stateLabel()->text(), u"FATURA KİLİTLİ"_s);
    EXPECT_TRUE(screen.lineGrid()->isReadOnly());
    for (const QString& command : {u"İptal"_s, u"Sil "_s, u"Faturayı İptal Et"_s, u"Değiştir"_s}) {
        boxes().clear();
        screen.action(command)->trigger();
        EXPECT_FALSE(screen.isEditing()) << command.toStdString();
        EXPECT_EQ(boxes().texts().size(), 1) << command.toStdString();
    }
    EXPECT_EQ(boxes().last(), u"Önce Faturayı Kaydetmelisiniz ! "_s);

    screen.action(u"Tüm Faturaları Göster"_s)->trigger();
    screen.findChild<QPushButton*>(u"fullListButton"_s)->click();
    ASSERT_TRUE(screen.showsFullList());
    emit screen.fullList()->rowActivated(0);
    EXPECT_EQ(screen.currentKey(), key);
    EXPECT_FALSE(screen.isEditing());

    boxes().clear();
    screen.close();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
    EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ? and FATURADURUMU = 'YENİ FATURA'"_s, {key}), 1);
    EXPECT_EQ(rows(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, {key}), 1);
}

// The header's totals follow what the user types: leaving "Iskonto" or "Kdv %" computes them
// again, and so does the "%100" box; the summary asks about what is then posted.
TEST_F(InvoiceScreenTest, TheTotalsFollowTheHeaderFields)
{
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    typeLine(screen, u"A"_s, u"2"_s); // 200 + 36 VAT of the line
    ASSERT_EQ(shown(screen, u"GENELTOPLAM"_s), u"236,00"_s);

    struct Case {
        QString column, typed, total;
    };
    for (const Case& c : {Case{u"KDVORANI"_s, u"8"_s, u"216,00"_s}, Case{u"ISKONTO1"_s, u"20"_s, u"194,40"_s}}) {
        typeField(screen, c.column, c.typed);
        EXPECT_EQ(shown(screen, u"GENELTOPLAM"_s), c.total) << c.column.toStdString();
    }
    // The box: the document rate goes to 0 and the lines' VAT counts again (180 + 36).
    screen.tabs()->setCurrentIndex(1);
    screen.vatOnGrossBox()->setChecked(true);
    EXPECT_EQ(shown(screen, u"GENELTOPLAM"_s), u"216,00"_s);
    screen.tabs()->setCurrentIndex(0);

    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_TRUE(boxes().texts().first().contains(u"FATURA TOPLAMI = 216,00"_s)) << boxes().texts().first().toStdString();
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' and BORC = 216"_s, {screen.currentKey()}), 1);
}

// Parameter 44 "E" puts "E" into "İrsaliye Oluştur" when the account is chosen: a value the
// program sets, which the check of the user's own choice (a waybill number and date first) does
// not concern; the user's own "E" still meets it.
TEST_F(InvoiceScreenTest, AValueTheProgramSetsRunsNoCheckOfTheUsersChoice)
{
    parameters({{44, u"E"_s}});
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
    EXPECT_EQ(screen.headerForm()->text(u"IRSALIYEOLUSTUR"_s), u"E"_s);

    screen.headerForm()->setValue(u"IRSALIYEOLUSTUR"_s, u"H"_s);
    screen.headerForm()->setValue(u"IRSALIYEOLUSTUR"_s, u"E"_s);
    EXPECT_EQ(boxes().last(), invoicetexts::kWaybillNumberFirst);
    EXPECT_EQ(screen.headerForm()->text(u"IRSALIYEOLUSTUR"_s), u"H"_s);
}

// "Değiştir" on a new invoice: it is saved with "Kaydet" first.
TEST_F(InvoiceScreenTest, ChangeOnANewInvoiceAsksForTheSaveFirst)
{
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    typeLine(screen, u"A"_s, u"1"_s);
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_EQ(boxes().texts(), QStringList{u"Önce Faturayı Kaydetmelisiniz ! "_s});
    EXPECT_TRUE(screen.isEditing());
    EXPECT_EQ(screen.invoiceState(), kNewInvoice);
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ?"_s, {screen.currentKey()}), 0);
}

// The second "Değiştir" is a change: it needs DEGISTIRME and not KAYIT, and so does closing the
// screen in the middle of a change; "İptal" still drops the change.
TEST_F(InvoiceScreenTest, FinishingAChangeNeedsTheChangeRight)
{
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    const qint64 key = savedInvoice(screen, {{u"A"_s, u"2"_s}});
    const auto rights = [](const char* save, const char* change) {
        return ActionFlags::fromTexts({QString::fromLatin1(save), u"E"_s, QString::fromLatin1(change), u"E"_s, u"E"_s, u"E"_s, u"E"_s, u"E"_s});
    };

    screen.setFlags(rights("H", "E"));
    beginChange(screen, boxes());
    retype(screen, 0, u"MIKTAR"_s, u"3"_s);
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and BORC = 354"_s, {key}), 1);

    screen.setFlags(ActionFlags::allGranted());
    beginChange(screen, boxes());
    retype(screen, 0, u"MIKTAR"_s, u"4"_s);
    screen.setFlags(rights("E", "H"));
    boxes().clear();
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_EQ(boxes().texts(), QStringList{u"Bu İşlem İçin Yetkili Değilsiniz"_s});
    screen.close();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(screen.isEditing());
    QTest::keyClick(&screen, Qt::Key_F3);
    screen.close();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(rows(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and BORC = 354"_s, {key}), 1);
}

// The warnings box follows the invoice on the screen: moving to another account's invoice shows
// that account's warnings.
TEST_F(InvoiceScreenTest, TheWarningsFollowTheInvoiceShown)
{
    {
        db::UnitOfWork uow(db());
        account(uow, u"C2"_s, u"KAYA LTD"_s, u"ALICI"_s, 0);
        uow.execute(u"insert into ACIKLAMALAR (KAYITNO, SIRKETKODU, CARIKODU, TARIH2, UYARSINMI) values (?, ?, 'C2', ?, 'EVET')"_s,
                    {uow.nextKey(u"AUTOINCACIKLAMALAR"_s), kCompany, QDate::currentDate().addDays(-1).startOfDay()});
        for (const QString& code : {u"C1"_s, u"C2"_s})
            uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATURU, CARIKOD, FATURADURUMU, EVRAKCINSI) "
                        u"values (?, ?, ?, 'SATIŞ FATURASI', ?, 'ESKİ FATURA', 'FTR')"_s,
                        {uow.nextKey(u"AUTOINCFATURA"_s), kCompany, code, code});
        uow.commit();
    }
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    ASSERT_EQ(screen.headerForm()->text(u"CARIKOD"_s), u"C2"_s);
    EXPECT_TRUE(screen.warningLabel(2)->isVisible());
    screen.findChild<QPushButton*>(u"previousDocument"_s)->click();
    ASSERT_EQ(screen.headerForm()->text(u"CARIKOD"_s), u"C1"_s);
    EXPECT_FALSE(screen.warningLabel(2)->isVisible());
}

// After "Faturayı İptal Et", and between the two presses of "Değiştir", the status bar shows the
// account's balance as it is then.
TEST_F(InvoiceScreenTest, TheStatusBarShowsTheAccountsBalanceAfterACancelAndDuringAChange)
{
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    savedInvoice(screen, {{u"A"_s, u"2"_s}});
    screen.showStatus({});
    beginChange(screen, boxes());
    EXPECT_EQ(screen.statusTexts().mid(3, 2), (QStringList{u"Bakiye: 236,00"_s, u"Borc"_s}));
    QTest::keyClick(&screen, Qt::Key_F3);

    boxes().answerYes(); // "Bu Faturayı İPTAL Etmek İstiyormusunuz ? "
    screen.action(u"Faturayı İptal Et"_s)->trigger();
    ASSERT_EQ(screen.invoiceState(), kCancelled) << boxes().last().toStdString();
    EXPECT_EQ(screen.statusTexts().mid(3, 2), (QStringList{u"Bakiye: 0"_s, u"Sıfır"_s}));
}

// A currency rate of 0 or an emptied rate would price a line at nothing: the line is refused
// and stays in edit.
TEST_F(InvoiceScreenTest, ALineWithoutACurrencyRateIsRefused)
{
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    typeLine(screen, u"A"_s, u"2"_s);
    for (const QString& rate : {u"0"_s, QString()}) {
        boxes().clear();
        screen.lineGrid()->moveTo(0, u"DOVIZKURU"_s);
        auto* editor = qobject_cast<QLineEdit*>(screen.lineGrid()->editor());
        ASSERT_TRUE(editor);
        editor->clear();
        QTest::keyClicks(editor, rate);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(screen.storeCurrentLine()) << rate.toStdString();
        EXPECT_EQ(boxes().last(), linetexts::kRateEmpty);
        EXPECT_EQ(readLines(screen.currentKey()).at(0).number(u"DOVIZKURU"_s), 1.0);
        screen.lineGrid()->revertLine(0);
    }
}

// "Ortalama Vade" and "Gün Sayısı" show the posting's figure: the average due date, and its days
// counted from the day of the posting, whatever the invoice's own date.
TEST_F(InvoiceScreenTest, TheAverageDueDaysAreThePostings)
{
    parameters({{54, u"E"_s}});
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    screen.headerForm()->setValue(u"FATURATARIHI"_s, QDate::currentDate().addDays(-10).startOfDay());
    typeLine(screen, u"A"_s, u"1"_s);
    screen.lineGrid()->moveTo(0, u"SATISVADEGUN"_s, false);
    screen.lineGrid()->view()->setFocus();
    type(u"30"_s);
    press(Qt::Key_Return);
    ASSERT_TRUE(screen.storeCurrentLine());
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    EXPECT_EQ(screen.averageDueLabel()->text(), u"Ortalama Vade: "_s + formatDate(QDate::currentDate().addDays(30)));
    EXPECT_EQ(screen.dueDaysLabel()->text(), u"Gün Sayısı: 30,00"_s);
}

// Closing a new invoice whose save is refused (no payment kind without parameter 4 and an
// account), from the main menu's "Kapat": the program's question comes first, the invoice's
// question once, the refusal keeps the invoice open and the program running; closed with No
// the invoice leaves nothing behind.
TEST_F(InvoiceScreenTest, ClosingANewInvoiceWhoseSaveIsRefusedKeepsTheProgramRunning)
{
    shell::Tfrm_menu menu(session());
    ASSERT_TRUE(activate(&menu));
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* screen = qobject_cast<Tfrm_fatura*>(QApplication::activeModalWidget());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(activate(screen));
        onNextModal([](QWidget* w) { w->close(); }); // the account look-up left without a choice
        QTest::keyClick(screen, Qt::Key_F2);
        ASSERT_TRUE(screen->isEditing());
        const qint64 key = screen->currentKey();
        boxes().clear();
        boxes().answerYes().answerYes(); // end the program; save the invoice
        emit screen->quickMenu()->activated(screen->quickMenu()->findText(u"Kapat"_s));
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(boxes().texts(), (QStringList{u"Programı Kapatmak mi İstiyorsunuz?"_s, invoicetexts::kNotSavedQuestion,
                                                savetexts::kInvalidPaymentKind}));
        boxes().answerNo();
        screen->close();
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(rows(u"FATURA"_s, u"KAYITNO = ?"_s, {key}), 0);
        driven = true;
    });
    QTest::keyClick(&menu, Qt::Key_F4); // the invoice screen, modal over the menu, until it closes
    EXPECT_TRUE(driven);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(rows(u"FATURA"_s, u"FATURADURUMU = 'YENİ FATURA'"_s), 0);
}

TEST_F(InvoiceScreenTest, ItemNameSearchOpensFullWhileTheDetailedSearchKeepsItsLongList)
{
    // More items than a list reads at once: the detailed search the screen keeps holds its
    // cursor open, and the name search opens on the same list of items meanwhile.
    {
        db::UnitOfWork uow(db());
        uow.execute(u"execute block as declare i integer = 0; begin while (i < 450) do begin "
                    u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, SATISFIYATI1) "
                    u"values (gen_id(AUTOINCSTOK, 1), 'SISTEM', 'Z' || :i, 'ZIMBA ' || :i, 1); i = i + 1; end end"_s);
        uow.commit();
    }
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    typeLine(screen, u"A"_s, u"1"_s);
    typeLine(screen, u"B"_s, u"2"_s);
    typeLine(screen, u"A"_s, u"3"_s);
    int listed = -1;
    onNextModal([&](QWidget* w) {
        auto* search = qobject_cast<stock::StockItemSearch*>(w);
        ASSERT_TRUE(search);
        EXPECT_EQ(search->windowTitle(), u"Malzeme Adı  Ara"_s);
        listed = search->grid()->rowCount();
        search->noButton()->click();
    });
    QTest::keyClick(&screen, Qt::Key_F10);
    EXPECT_GT(listed, 100);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}

TEST_F(InvoiceScreenTest, InvoiceSearchOpensOnParameter59AndMovesToTheChosenInvoice)
{
    parameters({{59, u"Cariunvan"_s}});
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    typeLine(screen, u"A"_s, u"1"_s);
    boxes().answerYes(); // the summary
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    const qint64 first = screen.currentKey();
    startInvoice(screen);
    typeLine(screen, u"B"_s, u"1"_s);
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().last().toStdString();
    ASSERT_NE(screen.currentKey(), first);
    boxes().clear();

    QAction* search = screen.action(u"Fatura Arama"_s);
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->isEnabled());
    QString caption, column;
    onNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<ui::LookupDialog*>(w);
        ASSERT_TRUE(dialog);
        caption = dialog->windowTitle();
        column = dialog->searchEntry();
        dialog->grid()->locateValue(u"KAYITNO"_s, first);
        dialog->yesButton()->click();
    });
    QTest::keyClick(&screen, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(caption, u"Fatura Arama"_s);
    EXPECT_EQ(column, u"Cariunvan"_s);
    EXPECT_EQ(screen.currentKey(), first);
    EXPECT_EQ(screen.lineGrid()->line(0).text(u"STOKKODU"_s), u"A"_s);

    // Cancelled: the screen stays where it is.
    onNextModal([](QWidget* w) { qobject_cast<ui::LookupDialog*>(w)->noButton()->click(); });
    search->trigger();
    EXPECT_EQ(screen.currentKey(), first);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}

TEST_F(InvoiceScreenTest, TheLookUpsOfOtherSubsystemsOpenThroughTheOpener)
{
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    typeLine(screen, u"A"_s, u"1"_s);
    screen.lineGrid()->moveTo(0, u"STOKKODU"_s);
    ASSERT_EQ(screen.lineGrid()->currentRow(), 0);

    // Each command opens the other subsystem's dialog over the invoice (closed again here).
    struct Case {
        QString command;
        QString dialog; // class, then caption
    };
    const Case cases[] = {
        {u"Malzeme Adı Arama"_s, u"prg::stock::StockItemSearch Malzeme Adı  Ara"_s},
        {u"Malzeme Kodu Arama"_s, u"prg::stock::StockItemSearch Stok Kodu  Ara"_s},
        {u"Malzeme Arama"_s, u"prg::stock::Tfrm_like_arama"_s},
        {u"Stok Hareketleri"_s, u"prg::stock::Tfrm_stokdetayi"_s},
        {u"Carı Tüm Stok Hareketleri"_s, u"prg::stock::Tfrm_stokdetayi"_s},
        {u"Banka Arama"_s, u"prg::treasury::BankAccountSearch Banka Arama"_s},
    };
    for (const Case& c : cases) {
        QString shown;
        onNextModal([&](QWidget* w) {
            shown = QString::fromLatin1(w->metaObject()->className());
            if (c.dialog.contains(u' '))
                shown += u' ' + w->windowTitle();
        });
        ASSERT_TRUE(screen.action(c.command)) << c.command.toStdString();
        screen.action(c.command)->trigger();
        EXPECT_EQ(shown, c.dialog) << c.command.toStdString();
    }

    // The detailed search is one dialog per invoice screen, kept between openings.
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    onNextModal([&](QWidget* w) { first = w; });
    screen.action(u"Malzeme Arama"_s)->trigger();
    onNextModal([&](QWidget* w) { second = w; });
    screen.action(u"Malzeme Arama"_s)->trigger();
    EXPECT_TRUE(first && first == second && first->parent() == &screen);

    // The account's movement list, captioned with its title.
    QString summary;
    onNextModal([&](QWidget* w) { summary = w->windowTitle(); });
    screen.findChild<QPushButton*>(u"accountSummary"_s)->click();
    EXPECT_EQ(summary, u"ŞAHİN TİCARET  Cari Hareket Detayı"_s);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}
