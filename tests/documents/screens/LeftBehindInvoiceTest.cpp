// A program killed while it enters a new invoice on the embedded engine (a shop with one
// computer): the next time the invoice screen opens, the invoice it left behind is offered to
// continue or to discard, and it blocks nobody's new invoice.
#include "admin/BookCheck.h"
#include "documents/InvoiceTypes.h"
#include "documents/screens/Tfrm_fatura.h"
#include "foundation/NewDocumentBusyGuard.h"
#include "support/PeerProgram.h"
#include "support/ScriptedMessages.h"
#include "ui/LineGrid.h"
#include "ui/RecordForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::documents;
using namespace Qt::StringLiterals;

namespace {

class LeftBehindInvoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("PRG_HOME");
        qputenv("PRG_HOME", m_folder.path().toUtf8());
        db::Database db(m_folder.connection());
        db::UnitOfWork uow(db);
        uow.execute(u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, STOKACILISMIKTARI) values (1, 'SISTEM', 'ORTAK', 'ORTAK ÜRÜN', 100)"_s);
        uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI) values (1, 'SISTEM', 'C1', 'ORTAK MÜŞTERİ')"_s);
        uow.commit();
    }

    void TearDown() override
    {
        if (m_oldHome.isEmpty())
            qunsetenv("PRG_HOME");
        else
            qputenv("PRG_HOME", m_oldHome);
    }

    // The peer saves `saved` invoices, starts one more and is killed while entering it; the
    // database is the embedded engine's file, which one program opens at a time.
    qint64 killedWhileEntering(int saved)
    {
        std::unique_ptr<QProcess> peer = test::startPeer(m_folder.connection(), u"enter"_s, u"ORTAK C1 %1"_s.arg(saved));
        const qint64 key = test::peerEntering(*peer);
        peer->kill();
        EXPECT_TRUE(peer->waitForFinished(30000));
        return key;
    }

    // The invoice screen opened by the next program.
    std::unique_ptr<Tfrm_fatura> open(db::Database& db)
    {
        m_session = test::makeSession(db, m_folder);
        auto screen = std::make_unique<Tfrm_fatura>(*m_session);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        return screen;
    }

    qint64 rows(db::Database& db, const QString& table, const QString& where, qint64 key)
    {
        return db.read(u"select count(*) N from %1 where %2"_s.arg(table, where), {key}).at(0).integer(u"N");
    }

    test::TestProgramFolder m_folder;
    test::ScriptedMessages m_boxes;
    std::unique_ptr<Session> m_session;
    QByteArray m_oldHome;
};

} // namespace

TEST_F(LeftBehindInvoice, IsOfferedToTheNextUserToContinue)
{
    const qint64 key = killedWhileEntering(1);
    ASSERT_GT(key, 0);
    db::Database db(m_folder.connection());
    EXPECT_TRUE(NewDocumentBusyGuard::check(db, u"SISTEM"_s, NewDocumentBusyGuard::Kind::Invoice).leftBehind);

    m_boxes.answerYes(); // continue it
    std::unique_ptr<Tfrm_fatura> screen = open(db);
    QTRY_VERIFY(screen->isEditing());
    EXPECT_TRUE(m_boxes.texts().first().startsWith(u"Yarım Kalmış Yeni Bir Fatura Var (Fatura No: "_s)) << m_boxes.texts().first().toStdString();
    EXPECT_TRUE(m_boxes.texts().first().contains(u"Kullanıcı: PEER"_s));
    EXPECT_EQ(screen->currentKey(), key);
    ASSERT_EQ(screen->lineGrid()->lineCount(), 1);
    // It is this program's now: nobody else may start an invoice meanwhile, and it saves.
    const std::unique_ptr<db::Database> other = std::make_unique<db::Database>(m_folder.connection());
    EXPECT_TRUE(NewDocumentBusyGuard::check(*other, u"SISTEM"_s, NewDocumentBusyGuard::Kind::Invoice).busy);
    m_boxes.answerYes(); // the summary
    QTest::keyClick(screen.get(), Qt::Key_F5);
    ASSERT_FALSE(screen->isEditing()) << m_boxes.last().toStdString();
    EXPECT_EQ(screen->invoiceState(), kPostedInvoice);
    EXPECT_EQ(rows(db, u"CARI_HAREKET"_s, u"EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"_s, key), 1);
    EXPECT_EQ(rows(db, u"BELGEGIRISLERI"_s, u"BELGEKAYITNO = ?"_s, key), 0);
    for (const admin::Finding& f : admin::checkBooks(db, u"SISTEM"_s))
        ADD_FAILURE() << f.area.toStdString() << ": " << f.text.toStdString();
}

TEST_F(LeftBehindInvoice, IsDiscardedWholeAndTheNextNewInvoiceStarts)
{
    const qint64 key = killedWhileEntering(0);
    ASSERT_GT(key, 0);
    db::Database db(m_folder.connection());
    m_boxes.answerNo().answerYes(); // not continued; discarded
    std::unique_ptr<Tfrm_fatura> screen = open(db);
    QTRY_COMPARE(m_boxes.pendingAnswers(), 0);
    QTest::qWait(50);
    EXPECT_EQ(m_boxes.texts().size(), 2) << m_boxes.texts().join(u"|"_s).toStdString();
    EXPECT_EQ(rows(db, u"FATURA"_s, u"KAYITNO = ?"_s, key), 0);
    EXPECT_EQ(rows(db, u"FATURAHAREKETI"_s, u"FATURAKAYITNO = ?"_s, key), 0);
    EXPECT_FALSE(screen->isEditing());

    // A new invoice starts as usual (the account look-up is left without a choice).
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    QTest::keyClick(screen.get(), Qt::Key_F2);
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(screen->invoiceState(), kNewInvoice);
}
