// A second program on the same database, for tests of what two users see of each other.
//
//   prg_test_peer hold LOCATION "update ..."   runs the statement in a unit of work, prints
//                                              HOLDING and waits for "commit" or "rollback"
//   prg_test_peer scalar LOCATION "select ..." prints the first value of the query
//
// The database user comes from ISC_USER and ISC_PASSWORD.
#include "foundation/db/Database.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream out(stdout);
    if (args.size() != 4) {
        out << "usage: prg_test_peer hold|scalar LOCATION SQL" << Qt::endl;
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
