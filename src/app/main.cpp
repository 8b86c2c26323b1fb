// The program's entry point. It opens the program's database (creating PRGVERI.GDB in the
// program folder when it is missing) and reports what it did.
#include "foundation/ProgramDatabase.h"
#include "foundation/Settings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("PRG"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const prg::Settings settings(prg::programFolder());
        const prg::OpenedDatabase opened = prg::openProgramDatabase(settings);
        out << (opened.created ? QStringLiteral("Veritabanı oluşturuldu: ") : QStringLiteral("Veritabanı açıldı: "))
            << opened.database->settings().location << Qt::endl;
        return 0;
    } catch (const prg::db::DbError& e) {
        err << QStringLiteral("Veritabanı açılamadı:\n") << e.message() << Qt::endl;
        return 1;
    }
}
