// prg-admin: the program's command-line tool for support and set-up.
//
//   prg-admin create  [PATH]            create a new database with the whole schema
//   prg-admin upgrade [PATH]            bring an older database to the current layout
//   prg-admin verify  [PATH]            list every difference from the current layout
//   prg-admin sql     [PATH] --query "select ..."
//                                       run one SELECT read-only, rows as tab-separated text
//
// PATH is a database file or "host:path" of a Firebird server; without it the program
// folder's database (prg.ini) is used. ISC_USER and ISC_PASSWORD name the database user.
#include "AdminCommands.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("prg-admin"));
    return prg::admin::run(QCoreApplication::arguments().mid(1));
}
