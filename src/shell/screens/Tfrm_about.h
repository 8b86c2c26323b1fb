#pragma once

#include "foundation/Session.h"
#include "foundation/Settings.h"

#include <QDialog>

class QLabel;
class QTabWidget;

namespace prg::shell {

// The about box: pages "Firma Bilgileri", "Hakkımızda", "Banka Bilgileri", "Email Bilgileri"
// and "Lisans Sözleşmesi". A double-click on the web line opens the maker's web site, on the
// e-mail line a new mail; on the small label " . " it asks for the administrator code
// ("Yönetici Kodu Girin", masked) and opens the data control panel (module "veri kontrol")
// when the code is right. `session` is null when the database could not be opened.
class Tfrm_about : public QDialog {
    Q_OBJECT
public:
    Tfrm_about(const Settings& settings, Session* session, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    QLabel* webLine() const { return m_web; }
    QLabel* mailLine() const { return m_mail; }
    QLabel* codeLabel() const { return m_code; }

    // What a double-click on " . " does.
    void askAdministratorCode();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Settings& m_settings;
    Session* m_session;
    QTabWidget* m_pages;
    QLabel* m_web;
    QLabel* m_mail;
    QLabel* m_code;
};

} // namespace prg::shell
