// Invoices of waybills, offscreen: "İRSALİYELERİ FATURALAŞTIRMA" lists posted waybills of one
// account, makes two of them into one invoice in one command, and the invoice screen continues and
// saves it, the books checked after it; waybills that changed under the list are refused whole.
// And the invoice screen's "..." beside "İrsaliye No": the waybill it names keeps its goods moved
// once, whether the invoice is new or a change saved with its posting.
#include "ModalDriver.h"
#include "accounts/screens/Tfrm_firmaadi_ara.h"
#include "admin/BookCheck.h"
#include "app/AllScreens.h"
#include "documents/CollectiveInvoice.h"
#include "documents/DocumentSettings.h"
#include "documents/InvoiceTypes.h"
#include "documents/WaybillPosting.h"
#include "documents/WaybillTypes.h"
#include "documents/screens/CollectiveInvoiceScreen.h"
#include "documents/screens/Tfrm_fatura.h"
#include "documents/screens/Tfrm_fatura_ara.h"
#include "support/ScriptedMessages.h"
#include "ui/DataGrid.h"
#include "ui/ScreenOpener.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::documents;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class InvoiceFromWaybillsScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ui::ScreenOpener::instance().clear();
        registerAllScreens();
        // The invoice screen the collection opens is recorded, not shown.
        ui::ScreenOpener::instance().addFactory(OpenInvoice::module(), [this](Session&, QWidget*, const ui::ScreenRequest& r) {
            openedInvoices.push_back(ui::requestOf<OpenInvoice>(r));
            auto dialog = std::make_unique<QDialog>();
            QMetaObject::invokeMethod(dialog.get(), &QDialog::reject, Qt::QueuedConnection);
            return dialog;
        });
        db::UnitOfWork uow(db());
        for (const auto& [code, price] : {std::pair{u"A"_s, 100.0}, std::pair{u"B"_s, 50.0}})
            uow.execute(u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, BIRIM, KDV, PARABIRIMI, SATISFIYATI1, ALISFIYATI1, "
                        u"BIRIMCARPANI, STOKACILISMIKTARI, KALANSTOKMIKTARI) values (?, ?, ?, ?, 'Adet', 18, 'TL', ?, ?, 1, 10, 10)"_s,
                        {uow.nextKey(u"AUTOINCSTOK"_s), kCompany, code, u"Ürün "_s + code, price, price * 0.6});
        for (const auto& [code, name] : {std::pair{u"C1"_s, u"ŞAHİN TİCARET"_s}, std::pair{u"C2"_s, u"ÇELİK LTD"_s}})
            uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, MUSTERITIPI, KREDITUTARI, FKAPALIACIK, "
                        u"KAYITTURU, CARIDURUMU) values (?, ?, ?, ?, 'ALICI', 0, 'ACIK', 'CARI KART', 'AKTİF')"_s,
                        {uow.nextKey(u"AUTOINCFIRMALAR"_s), kCompany, code, name});
        uow.commit();
    }

    void TearDown() override
    {
        ui::ScreenOpener::instance().clear();
        ScreenTest::TearDown();
    }

    // A waybill of one line saved as the waybill screen saves it: posted, its goods moved.
    qint64 postedWaybill(const QString& account, const QString& type, const QString& item, double qty, double price)
    {
        db::UnitOfWork uow(db());
        const qint64 key = uow.nextKey(u"AUTOINCIRSALIYE"_s);
        RowValues h(u"IRSALIYE"_s);
        h.set(u"KAYITNO"_s, key);
        h.set(u"SIRKETKODU"_s, kCompany);
        h.set(u"IRSALIYEO"_s, u"İR-%1"_s.arg(key));
        h.set(u"IRSALIYETARIHI"_s, QDate::currentDate().startOfDay());
        h.set(u"IRSALIYETURU"_s, type);
        h.set(u"ACIKKAPALI"_s, kOnAccount);
        h.set(u"IRSALIYEDURUMU"_s, kNewWaybill);
        h.set(u"CARIKOD"_s, account);
        h.set(u"CARIUNVAN"_s, account == u"C1"_s ? u"ŞAHİN TİCARET"_s : u"ÇELİK LTD"_s);
        h.set(u"KDVORANI"_s, 0.0);
        h.set(u"EVRAKCINSI"_s, kWaybillLink);
        h.set(u"FATURAOLUSTUR"_s, u"H"_s);
        h.set(u"KILIT"_s, u"H"_s);
        insertRow(uow, u"IRSALIYE"_s, h);
        RowValues l(u"IRSALIYEHAREKETI"_s);
        l.set(u"KAYITNO"_s, uow.nextKey(u"AUTOINCIRSALIYEHAREKETI"_s));
        l.set(u"SIRKETKODU"_s, kCompany);
        l.set(u"IRSALIYEKAYITNO"_s, key);
        l.set(u"STOKKODU"_s, item);
        l.set(u"STOKADI"_s, u"Ürün "_s + item);
        l.set(u"MIKTAR"_s, qty);
        l.set(u"BIRIM"_s, u"Adet"_s);
        l.set(u"TUTAR"_s, price);
        l.set(u"KDVORANI"_s, 18.0);
        l.set(u"PARABIRIMI"_s, u"TL"_s);
        l.set(u"DOVIZKURU"_s, 1.0);
        l.set(u"BIRIMCARPANI"_s, 1.0);
        insertRow(uow, u"IRSALIYEHAREKETI"_s, l);
        ScreenParameters p(waybillSettingsMap().layout);
        WaybillPosting(uow, kCompany, u"PERGEL"_s, waybillSettingsMap().read(p), QDate::currentDate()).post(key, {});
        uow.commit();
        return key;
    }

    // A statement of another command (or another user's, on their attachment), committed.
    static void exec(db::Database& on, const QString& sql, const QVariantList& params)
    {
        db::UnitOfWork uow(on);
        uow.execute(sql, params);
        uow.commit();
    }

    // Selects the list's rows whose waybill keys are `keys`, as ctrl-clicks do.
    static void select(CollectiveInvoiceScreen& screen, const QList<qint64>& keys)
    {
        ui::DataGrid* list = screen.waybillList();
        QItemSelectionModel* selection = list->view()->selectionModel();
        selection->clearSelection();
        for (int r = 0; r < list->rowCount(); ++r)
            if (keys.contains(list->model()->row(r).integer(u"KAYITNO")))
                selection->select(list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static QList<qint64> listed(CollectiveInvoiceScreen& screen)
    {
        QList<qint64> keys;
        for (int r = 0; r < screen.waybillList()->rowCount(); ++r)
            keys << screen.waybillList()->model()->row(r).integer(u"KAYITNO");
        return keys;
    }


    // A new invoice of C1 through F2 and the account look-up, with a line of `quantity` of `item`
    // (none without an item).
    static void startInvoice(Tfrm_fatura& screen, const QString& item = {}, const QString& quantity = {})
    {
        onNextModal([](QWidget* w) {
            auto* search = qobject_cast<accounts::Tfrm_firmaadi_ara*>(w);
            ASSERT_TRUE(search);
            search->grid()->locateValue(u"CARIKOD"_s, u"C1"_s);
            search->yesButton()->click();
        });
        QTest::keyClick(&screen, Qt::Key_F2);
        ASSERT_TRUE(screen.isEditing());
        ASSERT_TRUE(activate(&screen));
        ASSERT_EQ(screen.headerForm()->text(u"CARIKOD"_s), u"C1"_s);
        if (item.isEmpty())
            return;
        screen.lineGrid()->view()->setFocus();
        for (const QString& text : {item, quantity}) {
            QTest::keyClicks(focused(), text);
            QTest::keyClick(focused(), Qt::Key_Return);
        }
    }

    // "..." beside "İrsaliye No" pressed, waybill `key` chosen in the look-up.
    static void nameWaybill(Tfrm_fatura& screen, qint64 key)
    {
        onNextModal([key](QWidget* w) {
            auto* search = qobject_cast<Tfrm_irsaliye_ara*>(w);
            ASSERT_TRUE(search);
            ASSERT_GE(search->grid()->locateValue(u"KAYITNO"_s, key), 0);
            QTest::keyClick(search->grid()->view(), Qt::Key_Return);
        });
        auto* button = screen.findChild<QPushButton*>(u"waybillSearch"_s);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        ASSERT_TRUE(activate(&screen)); // back from the look-up
    }

    double remaining(const QString& item)
    {
        return scalar(u"select KALANSTOKMIKTARI from STOK where STOKNO = ? and SIRKETKODU = ?"_s, {item, kCompany}).toDouble();
    }

    QStringList bookFindings()
    {
        QStringList out;
        for (const admin::Finding& f : admin::checkBooks(db(), kCompany))
            out << f.area + u": "_s + f.text;
        return out;
    }

    std::vector<OpenInvoice> openedInvoices;
};

} // namespace

TEST_F(InvoiceFromWaybillsScreenTest, TwoWaybillsOfOneAccountBecomeOneInvoiceThatTheInvoiceScreenSaves)
{
    const qint64 first = postedWaybill(u"C1"_s, kSalesWaybill, u"A"_s, 2, 100);
    const qint64 second = postedWaybill(u"C1"_s, kSalesWaybill, u"B"_s, 1, 50);
    const qint64 otherAccount = postedWaybill(u"C2"_s, kSalesWaybill, u"A"_s, 1, 100);
    const qint64 otherType = postedWaybill(u"C1"_s, kPurchaseWaybill, u"A"_s, 1, 60);
    const qint64 invoiced = postedWaybill(u"C1"_s, kSalesWaybill, u"A"_s, 1, 100);
    exec(db(), u"update IRSALIYE set FATURANO = 'ESKİ-1', FATURATARIHI = ? where KAYITNO = ?"_s,
         {QDate::currentDate().startOfDay(), invoiced});

    CollectiveInvoiceScreen screen(session(), nullptr, OpenWaybillsToInvoice{.account = u"C1"_s});
    ASSERT_TRUE(activate(&screen));
    EXPECT_EQ(screen.windowTitle(), u"Kayıt Aktarma              P R G             ŞİRKET : SISTEM"_s);
    EXPECT_EQ(screen.findChild<QLabel*>(u"title"_s)->text(), u"İRSALİYELERİ FATURALAŞTIRMA"_s);
    for (const QString& caption : {u"AKTAR [ F5 ]   "_s, u"Listele [ F7 ]"_s, u"  Kapat  "_s, u"Kaydı Excele Aktar"_s, u"Detayını Excele Aktar"_s})
        EXPECT_TRUE(screen.action(caption)) << caption.toStdString();
    // Only the account's posted sales waybills without an invoice.
    EXPECT_EQ(listed(screen), (QList<qint64>{first, second}));
    EXPECT_EQ(screen.countLabel()->text(), u"Kayıt Sayısı : 2"_s);
    EXPECT_FALSE(listed(screen).contains(otherAccount) || listed(screen).contains(otherType));
    EXPECT_EQ(screen.lineList()->rowCount(), 1); // the current waybill's line

    // Nothing selected: refused, nothing asked.
    select(screen, {});
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(boxes().texts(), QStringList{collectivetexts::kNoWaybill});

    // Both selected, number typed, F5 and Yes: one invoice in one command.
    boxes().clear();
    select(screen, {first, second});
    screen.numberEdit()->setText(u"T-100"_s);
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_EQ(boxes().texts(), QStringList{u"Bu İşleme Devam Etmek İstiyor musunuz ? "_s});
    const qint64 key = screen.invoiceKey();
    ASSERT_GT(key, 0);
    EXPECT_EQ(count(u"FATURA"_s, u"KAYITNO = ? and FATURANO = 'T-100' and CARIKOD = 'C1' and FATURATURU = 'SATIŞ FATURASI' "
                                u"and ACIKLAMA = 'TOPLU İRSALİYE' and FATURADURUMU = 'YENİ FATURA' and GENELTOPLAM = 295"_s,
                    {key}),
              1);
    EXPECT_EQ(count(u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, {key}), 2);
    EXPECT_EQ(count(u"IRSALIYE"_s, u"FATURANO = 'T-100' and ACIKLAMA = 'TOPLU İRSALİYE'"_s), 2);
    // Handed to the invoice screen to be continued there; the list no longer offers them.
    ASSERT_EQ(openedInvoices.size(), 1u);
    EXPECT_EQ(openedInvoices.front().key, key);
    EXPECT_TRUE(openedInvoices.front().continueNew);
    EXPECT_TRUE(listed(screen).isEmpty());
    screen.close();

    // The invoice screen takes the new invoice over and saves it: the account row, no goods moved.
    ui::ScreenOpener::instance().clear();
    registerAllScreens();
    boxes().clear();
    Tfrm_fatura invoice(session(), nullptr, OpenInvoice{.key = key, .continueNew = true});
    ASSERT_TRUE(activate(&invoice));
    ASSERT_TRUE(invoice.isEditing()) << boxes().texts().join(u'\n').toStdString();
    EXPECT_EQ(invoice.currentKey(), key);
    boxes().answerYes();
    QTest::keyClick(&invoice, Qt::Key_F5);
    ASSERT_FALSE(invoice.isEditing()) << boxes().texts().join(u'\n').toStdString();
    EXPECT_EQ(count(u"FATURA"_s, u"KAYITNO = ? and FATURADURUMU = 'ESKİ FATURA'"_s, {key}), 1);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' and BORC = 295"_s, {key}), 1);
    EXPECT_EQ(count(u"STOKHAREKETI"_s, u"ISLEMCINSI = 'FATURA'"_s), 0);
    EXPECT_EQ(count(u"IRSALIYE"_s, u"EVRAKCINSI = 'FTR'"_s), 0); // no waybill of its own either
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}

TEST_F(InvoiceFromWaybillsScreenTest, AWaybillInvoicedOrMovedToAnotherAccountMeanwhileIsRefusedAndNothingIsWritten)
{
    struct Case {
        const char* name;
        QString change; // what another user did to the second waybill after it was listed
        QString refusal;
    };
    const Case cases[] = {
        {"invoiced", u"update IRSALIYE set FATURANO = 'BAŞKA' where KAYITNO = ?"_s,
         collectivetexts::kAlreadyInvoiced},
        {"other account", u"update IRSALIYE set CARIKOD = 'C2' where KAYITNO = ?"_s, collectivetexts::kOtherAccount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 first = postedWaybill(u"C1"_s, kSalesWaybill, u"A"_s, 1, 100);
        const qint64 second = postedWaybill(u"C1"_s, kSalesWaybill, u"B"_s, 1, 50);
        CollectiveInvoiceScreen screen(session(), nullptr, OpenWaybillsToInvoice{.account = u"C1"_s});
        ASSERT_TRUE(activate(&screen));
        select(screen, {first, second});
        exec(*secondAttachment(), c.change, {second});

        boxes().clear();
        boxes().answerYes();
        QTest::keyClick(&screen, Qt::Key_F5);
        const QString number = scalar(u"select IRSALIYEO from IRSALIYE where KAYITNO = ?"_s, {second}).toString();
        EXPECT_EQ(boxes().texts().value(1), c.refusal.arg(number));
        EXPECT_EQ(count(u"FATURA"_s), 0);
        EXPECT_EQ(count(u"IRSALIYE"_s, u"ACIKLAMA = 'TOPLU İRSALİYE'"_s), 0);
        EXPECT_TRUE(openedInvoices.empty());
        screen.close();
    }
}

TEST_F(InvoiceFromWaybillsScreenTest, AnInvoiceNamingAWaybillThroughItsLookUpMovesNoGoodsAgain)
{
    const qint64 waybill = postedWaybill(u"C1"_s, kSalesWaybill, u"A"_s, 2, 100);
    const qint64 foreign = postedWaybill(u"C2"_s, kSalesWaybill, u"A"_s, 1, 100);
    const QString number = scalar(u"select IRSALIYEO from IRSALIYE where KAYITNO = ?"_s, {waybill}).toString();
    ASSERT_DOUBLE_EQ(remaining(u"A"_s), 7);

    // A new invoice: the chosen waybill's number and date, stored with the new header at once.
    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen, u"A"_s, u"2"_s);
    const qint64 key = screen.currentKey();
    nameWaybill(screen, foreign); // another account's waybill is refused
    EXPECT_TRUE(boxes().last().contains(u"Başka Bir Cariye Ait"_s)) << boxes().last().toStdString();
    EXPECT_TRUE(screen.headerForm()->text(u"IRSALIYEO"_s).isEmpty());
    nameWaybill(screen, waybill);
    EXPECT_EQ(screen.headerForm()->text(u"IRSALIYEO"_s), number);
    EXPECT_EQ(count(u"FATURA"_s, u"KAYITNO = ? and IRSALIYEO = ? and IRSALIYETARIHI is not null"_s, {key, number}), 1);

    boxes().clear();
    boxes().answerYes(); // the summary
    boxes().answerNo();  // no waybill of its own: it names one
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().texts().join(u'\n').toStdString();
    EXPECT_EQ(count(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA'"_s, {QString::number(key)}), 0);
    EXPECT_DOUBLE_EQ(remaining(u"A"_s), 7);
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"_s, {key}), 1);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();

    // A saved invoice that moved its goods names the waybill in a change: nothing is written
    // before the second "Değiştir", which writes the link and takes the invoice's movements back.
    const qint64 second = postedWaybill(u"C1"_s, kSalesWaybill, u"B"_s, 1, 50);
    boxes().clear();
    startInvoice(screen, u"B"_s, u"1"_s);
    const qint64 moved = screen.currentKey();
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(remaining(u"B"_s), 8);
    boxes().clear();
    boxes().answerYes(); // the change question
    QTest::keyClick(&screen, Qt::Key_F4);
    ASSERT_TRUE(screen.isDraft()) << boxes().texts().join(u'\n').toStdString();
    nameWaybill(screen, second);
    EXPECT_EQ(count(u"FATURA"_s, u"KAYITNO = ? and IRSALIYEO is null"_s, {moved}), 1);
    boxes().answerNo(); // the waybill question
    QTest::keyClick(&screen, Qt::Key_F4);
    ASSERT_FALSE(screen.isEditing()) << boxes().texts().join(u'\n').toStdString();
    EXPECT_EQ(count(u"FATURA"_s, u"KAYITNO = ? and IRSALIYEO = ?"_s,
                    {moved, scalar(u"select IRSALIYEO from IRSALIYE where KAYITNO = ?"_s, {second})}),
              1);
    EXPECT_EQ(count(u"STOKHAREKETI"_s, u"STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA'"_s, {QString::number(moved)}), 0);
    EXPECT_DOUBLE_EQ(remaining(u"B"_s), 9);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}

TEST_F(InvoiceFromWaybillsScreenTest, TheInvoiceBeingEnteredCollectsTheWaybillsOfItsAccount)
{
    ui::ScreenOpener::instance().clear();
    registerAllScreens();
    const qint64 first = postedWaybill(u"C1"_s, kSalesWaybill, u"A"_s, 2, 100);
    const qint64 second = postedWaybill(u"C1"_s, kSalesWaybill, u"B"_s, 1, 50);
    postedWaybill(u"C2"_s, kSalesWaybill, u"A"_s, 1, 100);

    Tfrm_fatura screen(session());
    ASSERT_TRUE(activate(&screen));
    startInvoice(screen);
    const qint64 key = screen.currentKey();
    // The invoice must want its waybills first.
    screen.action(u"Çoklu İrsaliye Faturalaştırma"_s)->trigger();
    EXPECT_EQ(boxes().texts(), QStringList{collectivetexts::kWaybillChoiceFirst});

    boxes().clear();
    screen.setHeaderValue(u"IRSALIYEOLUSTUR"_s, u"E"_s);
    onNextModal([&](QWidget* w) {
        auto* collect = qobject_cast<CollectiveInvoiceScreen*>(w);
        ASSERT_TRUE(collect);
        // The invoice's account, type and number, fixed; its account's two waybills listed.
        EXPECT_EQ(collect->accountEdit()->text(), u"C1"_s);
        EXPECT_EQ(collect->numberEdit()->text(), screen.headerForm()->text(u"FATURANO"_s));
        EXPECT_FALSE(collect->numberEdit()->isEnabled());
        EXPECT_EQ(listed(*collect), (QList<qint64>{first, second}));
        select(*collect, {first, second});
        ASSERT_TRUE(activate(collect));
        boxes().answerYes();
        QTest::keyClick(collect, Qt::Key_F5);
        EXPECT_FALSE(collect->isVisible()) << boxes().texts().join(u'\n').toStdString();
    });
    screen.action(u"Çoklu İrsaliye Faturalaştırma"_s)->trigger();
    ASSERT_TRUE(activate(&screen));
    // The invoice on the screen is the collected one, still being entered.
    EXPECT_EQ(screen.currentKey(), key);
    EXPECT_TRUE(screen.isEditing());
    EXPECT_EQ(screen.lineGrid()->lineCount(), 2);
    EXPECT_EQ(screen.headerForm()->text(u"ACIKLAMA"_s), kCollectiveWaybill);
    EXPECT_EQ(count(u"IRSALIYE"_s, u"FATURANO = ? and ACIKLAMA = 'TOPLU İRSALİYE'"_s, {screen.headerForm()->text(u"FATURANO"_s)}), 2);
    // Its goods moved with the waybills: no line is typed into it.
    boxes().clear();
    screen.lineGrid()->appendNewLine();
    EXPECT_EQ(boxes().texts(), QStringList{collectivetexts::kNoTypedLines});
    EXPECT_EQ(screen.lineGrid()->lineCount(), 2);

    boxes().clear();
    boxes().answerYes();
    QTest::keyClick(&screen, Qt::Key_F5);
    ASSERT_FALSE(screen.isEditing()) << boxes().texts().join(u'\n').toStdString();
    EXPECT_EQ(count(u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' and BORC = 295"_s, {key}), 1);
    EXPECT_EQ(count(u"STOKHAREKETI"_s, u"ISLEMCINSI = 'FATURA'"_s), 0);
    EXPECT_TRUE(bookFindings().isEmpty()) << bookFindings().join(u'\n').toStdString();
}
