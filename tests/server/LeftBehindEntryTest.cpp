// A program killed while it enters a new invoice on a Firebird server: while it runs, its new
// invoice keeps every other user from starting one; once it is gone, the invoice it left behind
// blocks nobody, and the next user may take it over and discard it.
#include "admin/BookCheck.h"
#include "documents/InvoiceSave.h"
#include "foundation/NewDocumentBusyGuard.h"
#include "foundation/NewDocumentEntry.h"
#include "support/PeerProgram.h"
#include "support/ScriptedMessages.h"
#include "support/TestServer.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace prg;
using namespace Qt::StringLiterals;

TEST(LeftBehindEntry, AProgramKilledWhileEnteringAnInvoiceBlocksNobodyAfterwards)
{
    test::ServerDatabase server;
    db::Database db(server.connection());
    {
        db::UnitOfWork uow(db);
        uow.execute(u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, STOKACILISMIKTARI) values (1, 'SISTEM', 'ORTAK', 'ORTAK ÜRÜN', 100)"_s);
        uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI) values (1, 'SISTEM', 'C1', 'ORTAK MÜŞTERİ')"_s);
        uow.commit();
    }
    using G = NewDocumentBusyGuard;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<QProcess> peer = test::startPeer(server.connection(), u"enter"_s, u"ORTAK C1 %1"_s.arg(round));
        const qint64 key = test::peerEntering(*peer);
        ASSERT_GT(key, 0);
        EXPECT_TRUE(G::check(db, u"SISTEM"_s, G::Kind::Invoice).busy) << "entered by a running program";

        peer->kill();
        ASSERT_TRUE(peer->waitForFinished(30000));
        // The server ends the killed program's attachment, and its transactions with it.
        QDeadlineTimer deadline(30000);
        while (NewDocumentEntry::isHeld(db, NewDocumentEntry::Kind::Invoice, u"SISTEM"_s, key) && !deadline.hasExpired())
            QThread::msleep(100);
        const G::Result seen = G::check(db, u"SISTEM"_s, G::Kind::Invoice);
        EXPECT_FALSE(seen.busy);
        EXPECT_TRUE(seen.leftBehind);
        EXPECT_EQ(seen.key, key);
        ASSERT_EQ(NewDocumentEntry::leftBehind(db, NewDocumentEntry::Kind::Invoice, u"SISTEM"_s).size(), 1u);

        // Discarded by the next user: its header and line go in one unit; it had posted nothing.
        std::unique_ptr<NewDocumentEntry> taken = NewDocumentEntry::takeOver(db, NewDocumentEntry::Kind::Invoice, u"SISTEM"_s, key, u"AYŞE"_s);
        ASSERT_TRUE(taken);
        {
            SignInContext context;
            context.companyCode = u"SISTEM"_s;
            context.userName = u"AYŞE"_s;
            test::ScriptedMessages boxes;
            db::UnitOfWork uow(db);
            documents::InvoiceSave(db, context, documents::DocumentSettings{}, ActionFlags::allGranted(), boxes).abandon(uow, key);
            uow.commit();
        }
        taken->finish();
        const auto count = [&](const QString& sql) {
            return db.read(sql, {key}).at(0).integer(u"N");
        };
        EXPECT_EQ(count(u"select count(*) N from FATURA where KAYITNO = ?"_s), 0);
        EXPECT_EQ(count(u"select count(*) N from FATURAHAREKETI where FATURAKAYITNO = ?"_s), 0);
        EXPECT_EQ(count(u"select count(*) N from BELGEGIRISLERI where BELGEKAYITNO = ?"_s), 0);
        EXPECT_FALSE(G::check(db, u"SISTEM"_s, G::Kind::Invoice).leftBehind);
    }
    // What the killed programs saved before is in the books, whole.
    EXPECT_EQ(db.read(u"select count(*) N from FATURA where FATURADURUMU = 'ESKİ FATURA'"_s).at(0).integer(u"N"), 6);
    for (const admin::Finding& f : admin::checkBooks(db, u"SISTEM"_s))
        ADD_FAILURE() << f.area.toStdString() << ": " << f.text.toStdString();
}
