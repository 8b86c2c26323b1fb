#include "shell/screens/ModuleLauncher.h"

#include "foundation/Refusal.h"
#include "ui/LookupDialog.h"
#include "ui/ModuleScreen.h"

namespace prg::shell {
namespace {

QuickMenuLauncher::EndProgram& endProgramSlot()
{
    static QuickMenuLauncher::EndProgram end;
    return end;
}

int openRegistered(Session& session, QWidget* parent, const ScreenRequest& request)
{
    const std::optional<int> result = ScreenRegistry::instance().open(session, parent, request);
    if (!result)
        throw Refusal(kScreenNotReady);
    return *result;
}

} // namespace

bool screenAvailable(const QString& module) { return ScreenRegistry::instance().contains(module); }

int OpenModule(Session& session, db::Database& rightsDb, QWidget* parent, const ScreenRequest& request)
{
    ModuleAdmission::admitMenuItem(rightsDb, session.context(), request.module);
    return openRegistered(session, parent, request);
}

int openWithoutRightsCheck(Session& session, QWidget* parent, const ScreenRequest& request)
{
    return openRegistered(session, parent, request);
}

LookupChoice chooseWithLookup(Session& session, QWidget* parent, const ScreenRequest& request)
{
    const std::unique_ptr<QDialog> screen = ScreenRegistry::instance().create(session, parent, request);
    auto* lookup = qobject_cast<ui::LookupDialog*>(screen.get());
    if (!lookup)
        throw Refusal(kScreenNotReady);
    LookupChoice c;
    c.result = lookup->choose();
    if (c.chosen())
        c.row = lookup->chosenRow();
    return c;
}

void QuickMenuLauncher::launch(Session& session, QWidget* from, const QString& choice)
{
    session.context().quickMenuChoice = choice;
    switch (ModuleAdmission::quickMenu(session.db(), session.context(), choice)) {
    case ModuleAdmission::QuickChoice::EndProgram:
        if (const EndProgram& end = endProgramSlot())
            end(from);
        return;
    case ModuleAdmission::QuickChoice::Nothing:
        return;
    case ModuleAdmission::QuickChoice::Open:
        openRegistered(session, from, {choice, {}});
        return;
    }
}

void QuickMenuLauncher::install(Session& session, EndProgram endProgram)
{
    endProgramSlot() = std::move(endProgram);
    Session* s = &session;
    ui::ModuleScreen::setQuickMenuLauncher([s](QWidget* screen, const QString& choice) { launch(*s, screen, choice); });
}

void QuickMenuLauncher::uninstall()
{
    endProgramSlot() = nullptr;
    ui::ModuleScreen::setQuickMenuLauncher(nullptr);
}

bool QuickMenuLauncher::isInstalled() { return static_cast<bool>(ui::ModuleScreen::quickMenuLauncher()); }

} // namespace prg::shell
