// The program's entry point: the screens of every subsystem are registered, the sign-in screen
// opens the program folder's database (creating PRGVERI.GDB when it is missing) and stays the
// main window, hidden while the main menu runs; when it closes, the program ends.
#include "app/AllScreens.h"
#include "foundation/Settings.h"
#include "shell/screens/TfrmLogin.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void noteSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1); // all a handler may safely do
}

// Ends the program cleanly when the system asks it to (SIGTERM at shutdown, SIGINT, SIGHUP):
// the signal is only noted; once the command that is running has finished, the event loop
// leaves every window without questions and without saving, so that every open unit of work
// is rolled back as its screen's stack unwinds and the database is detached properly.
void endOnTerminationSignals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier, &app] {
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        // Every running event loop returns (the menu's and each modal screen's), and none
        // starts again: a question asked on the way out is answered "İptal" at once. A loop
        // that a returning screen starts afterwards is asked again, until the program is out.
        QApplication::exit(0);
        auto* again = new QTimer(&app);
        QObject::connect(again, &QTimer::timeout, &app, [] { QApplication::exit(0); });
        again->start(50);
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PRG"));
    QApplication::setApplicationVersion(QStringLiteral(PRG_VERSION_TEXT));
    endOnTerminationSignals(app);
    prg::registerAllScreens();

    prg::shell::TfrmLogin login{prg::Settings(prg::programFolder())};
    QObject::connect(&login, &prg::shell::TfrmLogin::programEnded, &app, &QApplication::quit, Qt::QueuedConnection);
    login.show();
    return app.exec();
}
