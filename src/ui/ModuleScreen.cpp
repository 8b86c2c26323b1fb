/*
 * Builds the common frame of a module screen: a menu bar, a flowing command row that ends in the
 * quick menu and a locked/editing label, and a body layout for the screen's own widgets. A
 * ScreenCommand ties one QAction to optional menu entries and a button, checks its guards against
 * the screen's ActionFlags, and runs its handler through the screen's runCommand or runGuarded, so
 * a refusal becomes a message. The m_editing flag drives applyState, which locks widgets, restyles
 * the label and enables commands and menus by their CommandState; when(), unavailable(),
 * setMenuState and lock/unlock call it again. One quick-menu launcher slot serves every screen,
 * and closing goes through the change toggle so that a screen still editing leaves that state
 * first.
 */
#include "ui/ModuleScreen.h"

#include "foundation/Refusal.h"
#include "ui/EnterMovesFocus.h"
#include "ui/FlowLayout.h"
#include "ui/ScreenLock.h"
#include "ui/WidgetMessages.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace prg::ui {

namespace {

// A single launcher for all screens; while it is empty, a quick-menu choice is only recorded in
// the context.
ModuleScreen::QuickMenuLauncher& launcherSlot()
{
    static ModuleScreen::QuickMenuLauncher launcher;
    return launcher;
}

const char* const kLockedStyle = "QLabel { background: #c62828; color: white; font-weight: bold; padding: 2px 10px; }";
const char* const kEditingStyle = "QLabel { background: #2e7d32; color: white; font-weight: bold; padding: 2px 10px; }";

} // namespace

// ---------------------------------------------------------------- ScreenCommand

ScreenCommand::ScreenCommand(ModuleScreen* screen, const QString& caption, const QKeySequence& shortcut)
    : QObject(screen)
    , m_screen(screen)
    , m_action(new QAction(caption, screen))
{
    m_action->setShortcut(shortcut);
    // With a window context the key fires anywhere in the screen, not only while a menu or button
    // has focus.
    m_action->setShortcutContext(Qt::WindowShortcut);
    screen->addAction(m_action); // a window-wide shortcut even when the command has no menu
    // Menu, shortcut and button all end here, so each of them meets the same enabled check and
    // guards.
    connect(m_action, &QAction::triggered, this, [this] { execute(); });
}

ScreenCommand& ScreenCommand::menu(const QStringList& path)
{
    // An empty path puts the action directly on the menu bar as a top-level entry.
    if (path.isEmpty())
        m_screen->menuBar()->addAction(m_action);
    else
        m_screen->menuAt(path)->addAction(m_action);
    return *this;
}

ScreenCommand& ScreenCommand::button(const QString& text)
{
    // A second call keeps the first button, and the new text is ignored.
    if (!m_button) {
        m_button = new QPushButton(text.isEmpty() ? m_action->text() : text, m_screen);
        // Auto-default is off so that Enter, which EnterMovesFocus uses to move the focus, never
        // presses this button.
        m_button->setAutoDefault(false);
        m_button->setDefault(false);
        m_button->setFocusPolicy(Qt::TabFocus);
        if (!m_action->shortcut().isEmpty())
            m_button->setToolTip(m_action->text() + QStringLiteral("  ") + m_action->shortcut().toString(QKeySequence::NativeText));
        connect(m_button, &QPushButton::clicked, m_action, &QAction::trigger);
        connect(m_action, &QAction::enabledChanged, m_button, &QPushButton::setEnabled);
        // enabledChanged reports only later changes, so the current state is copied once here.
        m_button->setEnabled(m_action->isEnabled());
        // Buttons go in front of the view controls: with two buttons and one view control, the
        // next button is inserted at index 2, pushing the control to 3.
        m_screen->m_commandRow->insertWidget(m_screen->m_buttonCount++, m_button);
    }
    return *this;
}

ScreenCommand& ScreenCommand::guard(Action action)
{
    m_guards.push_back(action);
    return *this;
}

ScreenCommand& ScreenCommand::guard(std::initializer_list<Action> actions)
{
    m_guards.insert(m_guards.end(), actions);
    return *this;
}

// Silent guards are checked before the warning guards and refuse without any message.
ScreenCommand& ScreenCommand::silentGuard(std::initializer_list<Action> actions)
{
    m_silentGuards.insert(m_silentGuards.end(), actions);
    return *this;
}

ScreenCommand& ScreenCommand::when(CommandState state)
{
    // The new state takes effect immediately because applyState recomputes every command's enabled
    // flag.
    m_state = state;
    m_screen->applyState();
    return *this;
}

ScreenCommand& ScreenCommand::changeToggle()
{
    // A screen has a single toggle; a later call replaces the earlier one. pressChange and closing
    // run it.
    m_screen->m_changeToggle = this;
    return *this;
}

ScreenCommand& ScreenCommand::unavailable(const QString& tip)
{
    // applyState never enables an unavailable command again, and nothing shown here clears the
    // flag.
    m_unavailable = true;
    m_action->setToolTip(tip);
    if (m_button)
        m_button->setToolTip(tip);
    m_screen->applyState();
    return *this;
}

ScreenCommand& ScreenCommand::run(std::function<void()> handler)
{
    // run and inUnitOfWork exclude each other; the last call decides which handler is used.
    m_plain = std::move(handler);
    m_inUnit = nullptr;
    return *this;
}

ScreenCommand& ScreenCommand::inUnitOfWork(std::function<void(db::UnitOfWork&)> handler)
{
    m_inUnit = std::move(handler);
    m_plain = nullptr;
    return *this;
}

CommandResult ScreenCommand::execute()
{
    // A command disabled by the screen's state or by unavailable() is refused without a message,
    // also when execute() is called directly by pressChange or on closing.
    if (!m_action->isEnabled())
        return m_lastResult = CommandResult::Refused;
    const ActionFlags& flags = m_screen->flags();
    for (Action a : m_silentGuards) {
        if (!flags.allows(a))
            return m_lastResult = CommandResult::Refused;
    }
    for (Action a : m_guards) {
        if (!flags.allows(a)) {
            m_screen->messages().warn(texts::kNotAuthorised);
            return m_lastResult = CommandResult::Refused;
        }
    }
    // A command without any handler counts as Done; the result is also kept in m_lastResult.
    if (m_inUnit)
        m_lastResult = m_screen->runCommand(m_inUnit);
    else if (m_plain)
        m_lastResult = m_screen->runGuarded(m_plain);
    else
        m_lastResult = CommandResult::Done;
    return m_lastResult;
}

// ---------------------------------------------------------------- ModuleScreen

ModuleScreen::ModuleScreen(Session& session, ScreenInfo info, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_info(std::move(info))
{
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(captionFor(m_info.title, session.companyCode()));

    // What every screen reads when it is created: its rights, its parameters, its pick lists.
    m_flags = m_info.module.isEmpty() ? ActionFlags::allGranted() : ActionFlags::load(session.db(), session.context(), m_info.module);
    // Parameters are read only when a screen name is given; otherwise m_parameters keeps its
    // default.
    if (!m_info.parameters.screenName.isEmpty())
        m_parameters = ScreenParameters::load(session.db(), m_info.parameters);
    m_pickLists = ScreenPickLists(session.programFolder(), m_info.pickLists);
    for (const QString& error : m_pickLists.errors())
        messages().warn(error);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    m_menuBar = new QMenuBar(this);
    outer->setMenuBar(m_menuBar);

    m_commandRow = new FlowLayout();
    if (!m_info.quickMenu.isEmpty()) {
        auto* label = new QLabel(QStringLiteral("Hızlı Menu"), this);
        m_quickMenu = new QComboBox(this);
        m_quickMenu->setObjectName(QStringLiteral("quickMenu"));
        m_quickMenu->addItems(m_info.quickMenu);
        // The box shows no entry between choices; the handler resets it again after each choice.
        m_quickMenu->setCurrentIndex(-1);
        ui::markViewControl(m_quickMenu);
        connect(m_quickMenu, &QComboBox::activated, this, [this](int index) {
            const QString choice = m_quickMenu->itemText(index);
            m_quickMenu->setCurrentIndex(-1);
            m_session.context().quickMenuChoice = choice;
            // runGuarded shows a Refusal thrown by the launcher (rights, busy document) as a
            // message instead of letting it leave the slot.
            if (const QuickMenuLauncher& launch = quickMenuLauncher())
                runGuarded([&] { launch(this, choice); });
        });
        auto* pair = new QHBoxLayout();
        pair->addWidget(label);
        pair->addWidget(m_quickMenu);
        m_commandRow->addTrailingLayout(pair);
    }
    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    m_commandRow->addTrailingWidget(m_stateLabel);
    outer->addLayout(m_commandRow);

    m_body = new QVBoxLayout();
    outer->addLayout(m_body, 1);

    new EnterMovesFocus(this, [this] { moveFocusOnEnter(); });
    // Sets the lock and the label for the starting state before any command exists.
    applyState();
}

ModuleScreen::~ModuleScreen() = default;

void ModuleScreen::moveFocusOnEnter() { focusNextChild(); }

Messages& ModuleScreen::messages() const { return ui::messages(); }

QString ModuleScreen::captionFor(const QString& title, const QString& companyCode)
{
    // For title "Stok" and company "01" the caption is "Stok", the spaced "P R G", then "ŞİRKET :
    // 01".
    return title + QStringLiteral("              P R G             ŞİRKET : ") + companyCode;
}

void ModuleScreen::setCaptionSuffix(const QString& suffix)
{
    m_captionSuffix = suffix;
    // The suffix goes after the company code and replaces any earlier suffix.
    setWindowTitle(captionFor(m_info.title, m_session.companyCode()) + suffix);
}

void ModuleScreen::markViewControl(QWidget* w) { ui::markViewControl(w); }

void ModuleScreen::addToCommandRow(QWidget* control, const QString& caption)
{
    ui::markViewControl(control);
    // View controls sit after all buttons and before the trailing quick menu and label: with three
    // buttons and one control, the next control goes to index 4.
    const int at = m_buttonCount + m_viewControlCount++;
    if (!caption.isEmpty()) {
        auto* pair = new QHBoxLayout();
        pair->addWidget(new QLabel(caption, this));
        pair->addWidget(control);
        m_commandRow->insertLayout(at, pair);
    } else {
        m_commandRow->insertWidget(at, control);
    }
}

void ModuleScreen::lockScreen()
{
    m_editing = false;
    applyState();
}

void ModuleScreen::unlockScreen()
{
    m_editing = true;
    applyState();
}

void ModuleScreen::applyState()
{
    // Widgets are locked whenever the screen is not editing.
    applyScreenLock(this, !m_editing);
    m_stateLabel->setText(m_editing ? m_info.editingText : m_info.lockedText);
    m_stateLabel->setStyleSheet(QString::fromLatin1(m_editing ? kEditingStyle : kLockedStyle));
    m_stateLabel->setProperty("prgState", m_editing ? QStringLiteral("editing") : QStringLiteral("locked"));
    // Always enables in both states, WhileLocked only while locked, and any other state only while
    // editing.
    const auto enabledIn = [this](CommandState s) {
        return s == CommandState::Always || (s == CommandState::WhileLocked) == !m_editing;
    };
    for (ScreenCommand* c : m_commands)
        c->action()->setEnabled(!c->isUnavailable() && enabledIn(c->state()));
    for (const auto& [menu, state] : m_stateMenus)
        if (menu)
            menu->menuAction()->setEnabled(enabledIn(state));
    emit stateChanged(m_editing);
}

QMenu* ModuleScreen::menuAt(const QStringList& path)
{
    QMenu* menu = nullptr;
    for (const QString& name : path) {
        // Each level is matched by exact text among submenus only, and a missing level is created,
        // so a non-empty path always yields a menu; an empty path yields nullptr.
        const QList<QAction*> actions = menu ? menu->actions() : m_menuBar->actions();
        QMenu* found = nullptr;
        for (QAction* a : actions)
            if (a->menu() && a->text() == name)
                found = a->menu();
        if (!found)
            found = menu ? menu->addMenu(name) : m_menuBar->addMenu(name);
        menu = found;
    }
    return menu;
}

void ModuleScreen::setMenuState(const QStringList& path, CommandState state)
{
    // Calling this twice for the same path adds two entries; they are applied in order, so the
    // last one wins.
    m_stateMenus.emplace_back(menuAt(path), state);
    applyState();
}

ScreenCommand& ModuleScreen::addCommand(const QString& caption, const QKeySequence& shortcut)
{
    auto* c = new ScreenCommand(this, caption, shortcut);
    // The list keeps the order of adding, which command() and applyState follow.
    m_commands.push_back(c);
    return *c;
}

ScreenCommand* ModuleScreen::command(const QString& caption) const
{
    // The first command with this caption wins; later ones with the same caption cannot be found.
    for (ScreenCommand* c : m_commands)
        if (c->action()->text() == caption)
            return c;
    return nullptr;
}

QAction* ModuleScreen::action(const QString& caption) const
{
    ScreenCommand* c = command(caption);
    return c ? c->action() : nullptr;
}

void ModuleScreen::addPickListEditCommands(const QStringList& path)
{
    for (PickList id : m_pickLists.ids()) {
        const PickListDef& def = PickLists::definition(id);
        // Pick lists without an edit caption get no command.
        if (def.editCaption.isEmpty())
            continue;
        // The list's own edit menu is appended to the given path.
        addCommand(def.editCaption).menu(QStringList(path) << def.editMenu).run([this, id] {
            if (!PickLists::edit(m_session.programFolder(), id))
                throw Refusal(QStringLiteral("Dosya açılamadı: %1").arg(PickLists::path(m_session.programFolder(), id)));
        });
    }
}

void ModuleScreen::pressChange()
{
    // Nothing happens without a toggle; execute() still applies the enabled check and the guards.
    if (m_changeToggle)
        m_changeToggle->execute();
}

CommandResult ModuleScreen::runCommand(const std::function<void(db::UnitOfWork&)>& body)
{
    return prg::runCommand(m_session.db(), messages(), body);
}

CommandResult ModuleScreen::runGuarded(const std::function<void()>& body) { return prg::runGuarded(messages(), body); }

void ModuleScreen::setQuickMenuLauncher(QuickMenuLauncher launcher) { launcherSlot() = std::move(launcher); }

const ModuleScreen::QuickMenuLauncher& ModuleScreen::quickMenuLauncher() { return launcherSlot(); }

bool ModuleScreen::leaveEditingForClose()
{
    // A screen that is not editing, or that has no toggle, may close at once.
    if (!m_editing || !m_changeToggle)
        return true;
    // If the toggle is refused (disabled, guarded, or its handler refuses), m_editing stays true
    // and the close is denied.
    m_changeToggle->execute();
    return !m_editing;
}

void ModuleScreen::done(int result)
{
    // Closing a screen that is still editing first presses "Değiştir" for the user; when that
    // is refused (a new row not saved yet, ...) the screen stays open.
    if (!leaveEditingForClose())
        return;
    QDialog::done(result);
}

} // namespace prg::ui
