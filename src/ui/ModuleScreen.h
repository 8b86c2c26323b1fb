#pragma once

#include "foundation/ActionFlags.h"
#include "foundation/Command.h"
#include "foundation/PickLists.h"
#include "foundation/ScreenParameters.h"
#include "foundation/Session.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace prg::ui {

class FlowLayout;
class ModuleScreen;

// What a module screen declares about itself before it is built.
struct ScreenInfo {
    QString title;                    // "Kasa": the caption's first word
    QString module;                   // KULLANICILAR.MODULADI of its rights: "kasa"
    ScreenParameterLayout parameters;   // FORMPAREMETRELERI.FORMADI "kasa", ACIKLAMA positions, defaults
    std::vector<PickList> pickLists;  // usually PickLists::ofScreen("kasa")
    QStringList quickMenu;            // the "Hızlı Menu" items; empty: the screen has no such list
    // The state label's texts; documents name themselves ("FATURA KİLİTLİ" / "FATURAYI DÜZENLE").
    QString lockedText = QStringLiteral("KAYIT KİLİTLİ");
    QString editingText = QStringLiteral("KAYIT DÜZENLE");
};

// When a command may run.
enum class CommandState { Always, WhileLocked, WhileEditing };

// One command of a screen: a QAction with the program's caption and shortcut, in the screen's menu
// bar and, if asked, as a button; guarded by action flags; its handler runs through the
// command helper, so a Refusal shows its message and a database error rolls back.
// Built by chaining on ModuleScreen::addCommand():
//     addCommand(u"Kaydet"_s, Qt::Key_F5).menu({u"Kasa"_s}).button().guard(Action::Save)
//         .inUnitOfWork([this](db::UnitOfWork& uow) { save(uow); });
class ScreenCommand : public QObject {
    Q_OBJECT
public:
    ScreenCommand(ModuleScreen* screen, const QString& caption, const QKeySequence& shortcut);

    // The menu path in the screen's menu bar ({"Kasa", "İşlemler"}; an empty path puts the
    // command into the menu bar itself); without it the command is still a window-wide shortcut
    // and can be a button.
    ScreenCommand& menu(const QStringList& path);
    // A button in the screen's command row (caption = the command's caption unless given).
    ScreenCommand& button(const QString& text = {});
    // Flags that must all be "E"; otherwise "Bu İşlem İçin Yetkili Değilsiniz".
    ScreenCommand& guard(Action action);
    ScreenCommand& guard(std::initializer_list<Action> actions);
    // Flags that must all be "E"; otherwise the command does nothing, without a message.
    ScreenCommand& silentGuard(std::initializer_list<Action> actions);
    // Enabled only while the screen is locked (Yeni, Sil, Ara, ...) or only while editing.
    ScreenCommand& when(CommandState state);
    // This is the screen's "Değiştir": closing the screen while editing presses it first.
    ScreenCommand& changeToggle();
    // Shown but never enabled, whatever the screen's state, with `tip` saying why (a screen
    // that a later part of the program brings).
    ScreenCommand& unavailable(const QString& tip);
    bool isUnavailable() const { return m_unavailable; }

    // The handler: without a database, or in one unit of work (committed at its end).
    ScreenCommand& run(std::function<void()> handler);
    ScreenCommand& inUnitOfWork(std::function<void(db::UnitOfWork&)> handler);

    QAction* action() const { return m_action; }
    QPushButton* pushButton() const { return m_button; }
    CommandState state() const { return m_state; }
    // Runs the command as its action does (guards, then the handler). Returns how it ended.
    CommandResult execute();
    CommandResult lastResult() const { return m_lastResult; }

private:
    ModuleScreen* m_screen;
    QAction* m_action;
    QPushButton* m_button = nullptr;
    std::vector<Action> m_guards;
    std::vector<Action> m_silentGuards;
    CommandState m_state = CommandState::Always;
    bool m_unavailable = false;
    std::function<void()> m_plain;
    std::function<void(db::UnitOfWork&)> m_inUnit;
    CommandResult m_lastResult = CommandResult::Done;
};

// The base of every module screen: a modal dialog that does what every screen shares.
//  - caption "<title>              P R G             ŞİRKET : <company>";
//  - at creation: ActionFlags of the module, ScreenParameters, the pick lists (read errors are
//    shown and the built-in list is used);
//  - locked/editing state (ScreenLock/ScreenUnlock over every input except view controls),
//    the status label "KAYIT KİLİTLİ" / "KAYIT DÜZENLE" and the flag "hayır" / "evet";
//  - EnterMovesFocus; the "Hızlı Menu" list; closing while editing presses "Değiştir" first;
//  - commands (addCommand) in a menu bar and a button row.
// A screen derives from it, declares its forms, grids and commands in its constructor, and
// calls lockScreen() when it has shown its data.
class ModuleScreen : public QDialog {
    Q_OBJECT
public:
    ModuleScreen(Session& session, ScreenInfo info, QWidget* parent = nullptr);
    ~ModuleScreen() override;

    Session& session() const { return m_session; }
    db::Database& db() const { return m_session.db(); }
    const SignInContext& context() const { return m_session.context(); }
    const ScreenInfo& info() const { return m_info; }
    const ActionFlags& flags() const { return m_flags; }
    void setFlags(const ActionFlags& flags) { m_flags = flags; }
    const ScreenParameters& parameters() const { return m_parameters; }
    const ScreenPickLists& pickLists() const { return m_pickLists; }
    QStringList pickList(PickList id) const { return m_pickLists.entries(id); }
    Messages& messages() const;

    // Caption: the fixed text, then `suffix` (the cash screen's "         Carı Ünvan :" + title).
    static QString captionFor(const QString& title, const QString& companyCode);
    void setCaptionSuffix(const QString& suffix);

    // ---- state
    bool isEditing() const { return m_editing; }
    QString editFlag() const { return m_editing ? QStringLiteral("evet") : QStringLiteral("hayır"); }
    void lockScreen();
    void unlockScreen();
    QLabel* stateLabel() const { return m_stateLabel; }
    // Marks a control that only chooses what to look at: the lock leaves it usable.
    void markViewControl(QWidget* w);

    // ---- layout: menu bar, a row of command buttons and view controls, then the body
    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* menuAt(const QStringList& path);
    // The command row: the buttons in the order of their commands, then the view controls, then
    // "Hızlı Menu" and the state flag at the right end. It wraps into as many lines as the
    // window's width needs (FlowLayout): a narrow window shows every command in more lines
    // instead of cutting the row off.
    FlowLayout* commandRow() const { return m_commandRow; }
    // Puts a view control (a selector such as "KASA İŞLEM TÜRÜ ") into the command row, after
    // the buttons and the view controls put there before, with an optional caption that stays on
    // its line; it stays usable when the screen is locked.
    void addToCommandRow(QWidget* control, const QString& caption = {});
    QVBoxLayout* body() const { return m_body; }
    // Enables a whole menu only while locked ("İşlemler", "Ara") or only while editing.
    void setMenuState(const QStringList& path, CommandState state);

    // ---- commands
    ScreenCommand& addCommand(const QString& caption, const QKeySequence& shortcut = {});
    // The first command with this caption (nullptr when none).
    ScreenCommand* command(const QString& caption) const;
    QAction* action(const QString& caption) const;
    // The edit commands of the screen's pick lists, under `path` + each list's own submenu.
    void addPickListEditCommands(const QStringList& path);
    // Presses the change toggle ("Değiştir"), as closing does.
    void pressChange();

    // Work outside a command action (a double-click, a list choice), with the same handling.
    CommandResult runCommand(const std::function<void(db::UnitOfWork&)>& body);
    CommandResult runGuarded(const std::function<void()>& body);

    // ---- "Hızlı Menu"
    using QuickMenuLauncher = std::function<void(QWidget* screen, const QString& choice)>;
    // The launcher the main menu provides (ui::QuickMenuLauncher, ui/ModuleLauncher.h); one for the run.
    static void setQuickMenuLauncher(QuickMenuLauncher launcher);
    static const QuickMenuLauncher& quickMenuLauncher();
    QComboBox* quickMenu() const { return m_quickMenu; }

signals:
    void stateChanged(bool editing);

protected:
    void done(int result) override;
    // Enter in a field: the focus moves to the next control (EnterMovesFocus).
    virtual void moveFocusOnEnter();

private:
    void applyState();
    bool leaveEditingForClose();

    Session& m_session;
    ScreenInfo m_info;
    ActionFlags m_flags;
    ScreenParameters m_parameters;
    ScreenPickLists m_pickLists;
    bool m_editing = false;
    QString m_captionSuffix;

    QMenuBar* m_menuBar = nullptr;
    FlowLayout* m_commandRow = nullptr;
    int m_buttonCount = 0; // the buttons lead the command row; the view controls follow them
    int m_viewControlCount = 0;
    QVBoxLayout* m_body = nullptr;
    QLabel* m_stateLabel = nullptr;
    QComboBox* m_quickMenu = nullptr;
    std::vector<ScreenCommand*> m_commands;
    ScreenCommand* m_changeToggle = nullptr;
    std::vector<std::pair<QPointer<QMenu>, CommandState>> m_stateMenus;

    friend class ScreenCommand;
};

} // namespace prg::ui
