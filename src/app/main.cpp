// The program's entry point: the screens of every subsystem are registered, the sign-in screen
// opens the program folder's database (creating PRGVERI.GDB when it is missing) and stays the
// main window, hidden while the main menu runs; when it closes, the program ends.
#include "app/AllScreens.h"
#include "foundation/Settings.h"
#include "shell/screens/TfrmLogin.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PRG"));
    QApplication::setApplicationVersion(QStringLiteral(PRG_VERSION_TEXT));
    prg::registerAllScreens();

    prg::shell::TfrmLogin login{prg::Settings(prg::programFolder())};
    QObject::connect(&login, &prg::shell::TfrmLogin::programEnded, &app, &QApplication::quit, Qt::QueuedConnection);
    login.show();
    return app.exec();
}
