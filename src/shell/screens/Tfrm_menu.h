#pragma once

#include "foundation/Session.h"
#include "shell/DirectReports.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTextBrowser;
class QTimer;

namespace prg::shell {

// The main menu: the hub of a signed-in run, shown modally by the sign-in screen until the
// program ends. Every module opens from its menu item, function key or button through
// ui::OpenModule (entry right on the menu's own connection, busy flags for invoices and
// waybills); an item whose screen is not part of the program yet is disabled with a tooltip
// saying so. It runs the five direct reports, shows the sales-target panel, shows the
// reminder screen as soon as the user may enter it, shows the program's local page, opens the
// web pages in the default browser, runs the schema upgrade ("Güncelleme Yap"), and asks
// "Programı Kapatmak mi İstiyorsunuz?" before it closes. While it lives, every module
// screen's "Hızlı Menu" runs ui::QuickMenuLauncher.
class Tfrm_menu : public QDialog {
    Q_OBJECT
public:
    // Opens the menu's own connection to the session's database; throws DbError with the
    // server's message when it cannot.
    explicit Tfrm_menu(Session& session, QWidget* parent = nullptr);
    ~Tfrm_menu() override;

    Session& session() const { return m_session; }
    db::Database& menuDatabase() const { return *m_menuDb; }

    // An item of the menu bar by its captions, e.g. {"Raporlar", "Stok", "Stok Hareket"};
    // nullptr when there is none.
    QAction* item(const QStringList& path) const;
    QMenuBar* menuBar() const { return m_menuBar; }
    QPushButton* button(const QString& caption) const;
    QComboBox* quickMenu() const { return m_quickMenu; }
    QAction* popupItem(const QString& caption) const;
    QLabel* captionLabel(const QString& caption) const;
    QLabel* titlePanel() const { return m_titlePanel; }
    QLabel* firstPicture() const { return m_picture1; }
    QLabel* secondPicture() const { return m_picture2; }
    QWidget* largePicture() const { return m_background; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QLabel* statusPanel(int index) const; // 0..2
    // The sales-target panel: its title ("Hedef Durumu") and the figure beside a caption
    // ("Yıllık Satış :", "Bugünkü Satış :", "Bu Ayki Satış :", "Bu Haftaki Satış :").
    QLabel* salesTitle() const { return m_salesTitle; }
    QLabel* salesFigure(const QString& caption) const;
    QTextBrowser* webView() const { return m_webView; } // gone after 280 s
    QTimer* reminderTimer() const { return m_reminderTimer; }
    QTimer* webTimer() const { return m_webTimer; }
    bool isShortMenu() const;

    static QString caption(const SignInContext& context);
    static const QString& closeQuestion();

    // Recomputes the sales-target figures (a double-click on the panel's title).
    void refreshSalesTarget();
    // The end of the program asked for by "Kapat" in the quick menu of `from` (this menu or a
    // module screen over it): asks the close question, closes the screens over the menu (each
    // saving as it closes; one that stays open stops the end), then the menu.
    void endProgramFrom(QWidget* from);
    // Previews one of the direct reports.
    void runDirectReport(DirectReportKind kind);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenuBar();
    void buildBody();
    QAction* addModuleItem(QMenu* menu, const QString& caption, const QString& module, const QKeySequence& key = {});
    QAction* addItem(QMenu* menu, const QString& caption, const QKeySequence& key, std::function<void()> handler);
    QAction* addInertItem(QMenu* menu, const QString& caption, const QKeySequence& key = {});
    QAction* addBarItem(const QString& caption, const QKeySequence& key, std::function<void()> handler, const QString& module = {});
    void makeUnavailable(QAction* action);
    void openModule(const QString& module);
    void openReminderFromItem();
    void reminderTick();
    void endWebView();
    void runUpgrade();
    void showAbout();
    void formShow();
    void releaseLauncher();

    Session& m_session;
    std::unique_ptr<db::Database> m_menuDb;
    bool m_shown = false;
    bool m_closing = false;

    QMenuBar* m_menuBar = nullptr;
    QWidget* m_buttonRow = nullptr;
    QComboBox* m_quickMenu = nullptr;
    QWidget* m_background = nullptr;
    QLabel* m_titlePanel = nullptr;
    QLabel* m_picture1 = nullptr;
    QLabel* m_picture2 = nullptr;
    QLabel* m_salesTitle = nullptr;
    QTextBrowser* m_webView = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusPanels[3] = {};
    QTimer* m_reminderTimer = nullptr;
    QTimer* m_webTimer = nullptr;
};

} // namespace prg::shell
