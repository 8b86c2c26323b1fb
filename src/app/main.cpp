// The program's entry point: the screens of every subsystem are registered, the sign-in screen
// opens the program folder's database (creating PRGVERI.GDB when it is missing) and stays the
// main window, hidden while the main menu runs; when it closes, the program ends.
#include "foundation/Settings.h"
#include "foundation/screens/TfrmLogin.h"
#include "shell/screens/ScreenRegistry.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PRG"));
    QApplication::setApplicationVersion(QStringLiteral(PRG_VERSION_TEXT));
    prg::shell::registerAllScreens();

    prg::TfrmLogin login{prg::Settings(prg::programFolder())};
    QObject::connect(&login, &prg::TfrmLogin::programEnded, &app, &QApplication::quit, Qt::QueuedConnection);
    login.show();
    return app.exec();
}
