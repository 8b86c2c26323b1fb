// prg-admin: the program's command-line tool for support and set-up.
//
//   prg-admin create  [PATH]            create a new database with the whole schema
//   prg-admin upgrade [PATH]            bring an older database to the current layout
//   prg-admin verify  [PATH]            list every difference from the current layout
//   prg-admin sql     [PATH] --query "select ..."
//                                       run one SELECT read-only, rows as tab-separated text
//   prg-admin report  TEMPLATE [PATH] --query "select ..." [--set NAME=VALUE ...] [--pdf OUT.pdf] [--layout]
//                                       print a report template over one read-only SELECT
//
// PATH is a database file or "host:path" of a Firebird server; without it the program
// folder's database (prg.ini) is used. ISC_USER and ISC_PASSWORD name the database user.
#include "AdminCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char* argv[])
{
    // Printing a report needs fonts, and fonts need a GUI application; it runs on the
    // offscreen platform so that the tool needs no display.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && qstrcmp(argv[1], "report") == 0) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("prg-admin"));
    return prg::admin::run(QCoreApplication::arguments().mid(1));
}
