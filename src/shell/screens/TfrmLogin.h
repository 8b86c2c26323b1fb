#pragma once

#include "foundation/Session.h"
#include "foundation/Settings.h"
#include "foundation/db/Database.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace prg::shell {

// The sign-in screen: the program's main window. At creation it opens the program's database
// (creating PRGVERI.GDB when it is missing); when that fails it shows the server's message,
// keeps "Bağlan" disabled and offers "Tekrar Dene" and "İptal". "Bağlan" (or Enter on it or
// in "Sifre ")
// checks the user name and password (SignIn), lets a user without a password set one, fills
// the sign-in context, hides this window and shows the main menu modally; when the menu
// closes, this window closes and the program ends (programEnded). "İptal" ends the program.
// The pop-up of the background picture: "Şirket Sec" (Ctrl+S), "Kısa Ana Menu" (Ctrl+1),
// "Hakkımızda"; a double-click on the title opens the about box too.
class TfrmLogin : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLogin(Settings settings, QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // The shared connection and the sign-in context (nullptr while the database is not open).
    Session* session() const { return m_session.get(); }
    const Settings& settings() const { return m_settings; }
    bool isConnected() const { return m_session != nullptr; }

    // Opens the database (again); false when it failed and the message was shown.
    bool openDatabase();
    // "Bağlan".
    void connectToProgram();

    QLineEdit* companyField() const { return m_company; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* connectButton() const { return m_connect; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* retryButton() const { return m_retry; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* databaseLabel() const { return m_databaseLabel; }
    QAction* popupItem(const QString& caption) const;

signals:
    void programEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseCompany();
    void askShortMenu();
    void showAbout();

    Settings m_settings;
    SignInContext m_pendingContext; // the context until the database is open ("Kısa Ana Menu")
    SignInContext& context();
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<Session> m_session;

    QLabel* m_background;
    QLabel* m_title;
    QLineEdit* m_company;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QPushButton* m_connect;
    QPushButton* m_cancel;
    QPushButton* m_retry;
    QLabel* m_databaseLabel;
    bool m_ended = false;
};

} // namespace prg::shell
