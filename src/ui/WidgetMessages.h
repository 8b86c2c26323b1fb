#pragma once

#include "foundation/Messages.h"

namespace prg::ui {

// The program's message and input boxes: QMessageBox and QInputDialog over the active window,
// with Turkish button texts ("Evet"/"Hayır", "Tamam"/"İptal").
class WidgetMessages : public Messages {
public:
    void inform(const QString& text) override;
    void warn(const QString& text) override;
    bool ask(const QString& text) override;
    std::optional<QString> prompt(const QString& caption, const QString& label, const QString& initial = {}) override;
    std::optional<QString> promptSecret(const QString& caption, const QString& label) override;
};

// The messages object every screen uses: the one installed last, else the program's
// WidgetMessages. Tests install a scripted double (tests/support/ScriptedMessages.h).
Messages& messages();
// Installs `m` (not owned) and returns the one it replaces; nullptr restores the default.
Messages* installMessages(Messages* m);

} // namespace prg::ui
