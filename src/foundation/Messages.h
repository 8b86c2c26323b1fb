#pragma once

#include <QString>

#include <optional>

namespace prg {

// Every message box and input box of the program goes through this interface: the program
// shows Qt dialogs (ui/WidgetMessages), tests install a scripted double that records every
// text and gives prepared answers (tests/support/ScriptedMessages.h). Screens and the command
// helper take the process-wide instance from prg::ui::messages().
class Messages {
public:
    virtual ~Messages() = default;

    virtual void inform(const QString& text) = 0;
    virtual void warn(const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(const QString& text) = 0;
    // An input box; nothing when cancelled.
    virtual std::optional<QString> prompt(const QString& caption, const QString& label, const QString& initial = {}) = 0;
    // An input box whose text is not shown (every code the program asks for).
    virtual std::optional<QString> promptSecret(const QString& caption, const QString& label) = 0;
};

} // namespace prg
