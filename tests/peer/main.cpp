// A second program on the same database, for tests of what two users see of each other.
//
//   prg_test_peer hold LOCATION "update ..."   runs the statement in a unit of work, prints
//                                              HOLDING and waits for "commit" or "rollback"
//   prg_test_peer scalar LOCATION "select ..." prints the first value of the query
//   prg_test_peer post LOCATION "N ITEM ACCOUNT PREFIX"
//                                              enters and posts N cash sales invoices of one
//                                              line of ITEM to ACCOUNT (numbers PREFIX-1 ...)
//                                              as the invoice screen does, each command run
//                                              again by itself on a shared-card conflict;
//                                              prints "POSTED n SHOWN m" where m counts the
//                                              messages a user would have seen
//   prg_test_peer enter LOCATION "ITEM ACCOUNT N"
//                                              enters and saves N invoices of one line of ITEM
//                                              to ACCOUNT as the invoice screen does (the new
//                                              invoice's entry held while it is entered), then
//                                              starts one more, prints "ENTERING key" and waits
//                                              there until it is killed
//
// The database user comes from ISC_USER and ISC_PASSWORD.
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoicePosting.h"
#include "documents/InvoiceTypes.h"
#include "foundation/NewDocumentEntry.h"
#include "foundation/Command.h"
#include "foundation/Messages.h"
#include "foundation/db/Database.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Counts what a user would have been shown.
class CountingMessages : public prg::Messages {
public:
    int shown = 0;
    QString last, first;
    void inform(const QString& t) override { ++shown, last = t; }
    void warn(const QString& t) override { if (!shown) first = t; ++shown, last = t; }
    bool ask(const QString& t) override { ++shown, last = t; return true; }
    std::optional<QString> prompt(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> promptSecret(const QString&, const QString&) override { return std::nullopt; }
};

int postInvoices(prg::db::Database& db, const QStringList& args, QTextStream& out)
{
    using namespace prg;
    const int count = args.value(0).toInt();
    const QString item = args.value(1), account = args.value(2), prefix = args.value(3);
    CountingMessages messages;
    int posted = 0;
    for (int i = 1; i <= count; ++i) {
        qint64 key = 0;
        // "Yeni" and the line, as the screen stores them.
        runCommand(db, messages, [&](db::UnitOfWork& uow) {
            key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
            uow.execute(QStringLiteral("insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATARIHI, FATURATURU, ACIKKAPALI, "
                                       "FATURADURUMU, CARIKOD, CARIUNVAN, KDVORANI, EVRAKCINSI, IRSALIYEOLUSTUR) "
                                       "values (?, 'SISTEM', ?, 'TODAY', ?, ?, ?, ?, 'ORTAK MÜŞTERİ', 0, 'FTR', 'H')"),
                        {key, QStringLiteral("%1-%2").arg(prefix).arg(i), documents::kSalesInvoice, documents::kPaidCash,
                         documents::kNewInvoice, account});
            uow.execute(QStringLiteral("insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURAKAYITNO, STOKKODU, STOKADI, MIKTAR, "
                                       "TUTAR, KDVORANI, PARABIRIMI, DOVIZKURU, BIRIMCARPANI) "
                                       "values (gen_id(AUTOINCFATURAHAREKETI, 1), 'SISTEM', ?, ?, 'ORTAK ÜRÜN', 1, 10, 18, 'TL', 1, 1)"),
                        {key, item});
        });
        // "Kaydet": the posting in one unit that asks nothing.
        if (runRetryableCommand(db, messages, [&](db::UnitOfWork& uow) {
                documents::InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PEER"), documents::DocumentSettings{})
                    .post(key);
            }) == CommandResult::Done)
            ++posted;
    }
    out << "POSTED " << posted << " SHOWN " << messages.shown << Qt::endl;
    if (messages.shown > 0)
        out << "FIRST " << messages.first << Qt::endl << "LAST " << messages.last << Qt::endl;
    return 0;
}

// Starts a new invoice as the screen's "Yeni" does: the entry first, then the header with a line.
std::unique_ptr<prg::NewDocumentEntry> startInvoice(prg::db::Database& db, const QString& item, const QString& account)
{
    using namespace prg;
    SignInContext context;
    context.companyCode = QStringLiteral("SISTEM");
    context.userName = QStringLiteral("PEER");
    std::unique_ptr<NewDocumentEntry> entry = NewDocumentEntry::begin(db, NewDocumentEntry::Kind::Invoice, context.companyCode,
                                                                      context.userName);
    db::UnitOfWork uow(db);
    documents::InvoicePreset preset;
    preset.account = account;
    preset.paymentKindText = QStringLiteral("ACIK");
    const documents::NewInvoice started =
        documents::startNewInvoice(uow, context, documents::DocumentSettings{}, preset, QDate::currentDate(), entry->key());
    RowValues line = documents::newLineValues(started.header, documents::AccountTerms{}, documents::DocumentSettings{}, context,
                                              QDate::currentDate());
    line.set(QStringLiteral("STOKKODU"), item);
    line.set(QStringLiteral("STOKADI"), QStringLiteral("ORTAK ÜRÜN"));
    line.set(QStringLiteral("MIKTAR"), 1.0);
    line.set(QStringLiteral("TUTAR"), 10.0);
    line.set(QStringLiteral("KDVORANI"), 18.0);
    line.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
    line.set(QStringLiteral("BIRIMCARPANI"), 1.0);
    documents::storeLine(uow, context, started.header, line, documents::DocumentSettings{}, QString(), QDate::currentDate());
    uow.commit();
    return entry;
}

int enterInvoices(prg::db::Database& db, const QStringList& args, QTextStream& out)
{
    using namespace prg;
    const QString item = args.value(0), account = args.value(1);
    for (int i = 0; i < args.value(2).toInt(); ++i) {
        std::unique_ptr<NewDocumentEntry> entry = startInvoice(db, item, account);
        db::UnitOfWork uow(db);
        documents::InvoicePosting(uow, QStringLiteral("SISTEM"), QStringLiteral("PEER"), documents::DocumentSettings{})
            .post(entry->key());
        uow.commit();
        entry->finish();
    }
    const std::unique_ptr<NewDocumentEntry> entry = startInvoice(db, item, account);
    out << "ENTERING " << entry->key() << Qt::endl;
    // Entering, until the program is killed.
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream out(stdout);
    if (args.size() != 4) {
        out << "usage: prg_test_peer hold|scalar|post|enter LOCATION SQL|ARGS" << Qt::endl;
        return 2;
    }
    prg::db::ConnectionSettings conn;
    conn.location = args[2];
    if (qEnvironmentVariableIsSet("ISC_USER"))
        conn.user = qEnvironmentVariable("ISC_USER");
    conn.password = qEnvironmentVariable("ISC_PASSWORD");
    try {
        prg::db::Database db(conn);
        if (args[1] == QLatin1String("scalar")) {
            prg::db::UnitOfWork uow(db, prg::db::UnitOfWork::Mode::ReadOnly);
            out << prg::db::variantText(uow.scalar(args[3])) << Qt::endl;
            uow.commit();
            return 0;
        }
        if (args[1] == QLatin1String("post"))
            return postInvoices(db, args[3].split(QLatin1Char(' ')), out);
        if (args[1] == QLatin1String("enter"))
            return enterInvoices(db, args[3].split(QLatin1Char(' ')), out);
        prg::db::UnitOfWork uow(db);
        uow.execute(args[3]);
        out << "HOLDING" << Qt::endl;
        std::string line;
        std::getline(std::cin, line);
        if (line == "commit")
            uow.commit();
        else
            uow.rollback();
        out << "DONE" << Qt::endl;
        return 0;
    } catch (const prg::db::DbError& e) {
        out << "ERROR " << e.message() << Qt::endl;
        return 1;
    }
}
