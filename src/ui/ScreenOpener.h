#pragma once

#include "foundation/Session.h"

#include <QDialog>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace prg::ui {

// What a caller asks of a screen it opens by module name: the module ("fatura", "stok",
// "cari", ... as in KULLANICILAR.MODULADI) and what it hands over, for example
//   "key"     the record to show (KAYITNO / FIRMA_KODU of the screen's main table),
//   "viewer"  true: the record is shown read-only (opened from a derived row),
//   "account" an account code to preset, "item" a stock code to preset.
// Each screen documents the arguments it reads.
struct ScreenRequest {
    QString module;
    QVariantMap arguments;
};

// The screens of every subsystem, by module name, so that the main menu and any screen can
// open another without depending on it. A module without a registered screen opens nothing;
// menus and buttons ask `contains` to show it disabled.
class ScreenOpener {
public:
    using Factory = std::function<std::unique_ptr<QDialog>(Session& session, QWidget* parent, const ScreenRequest& request)>;

    static ScreenOpener& instance();

    void add(const QString& module, Factory factory);
    bool contains(const QString& module) const;
    QStringList modules() const;

    // Creates the screen and shows it modally; returns its result, or nothing when no screen
    // is registered for the module. Rights are the caller's business (the launcher checks the
    // screen entry right first).
    std::optional<int> open(Session& session, QWidget* parent, const ScreenRequest& request) const;
    // Creates the screen without showing it (for tests and for callers that show it themselves).
    std::unique_ptr<QDialog> create(Session& session, QWidget* parent, const ScreenRequest& request) const;

    void clear(); // for tests

private:
    std::map<QString, Factory> m_factories;
};

} // namespace prg::ui
