#pragma once

// Screens are opened through typed requests, by module name, so that no screen constructs the
// screen of another subsystem and every opening passes one place.
//
// Each subsystem with screens declares what its screens take in src/<subsystem>/screens/Open.h:
// one plain struct per screen it offers, naming its module (as KULLANICILAR.MODULADI holds it,
// the name its rights are kept under) and carrying typed fields. A look-up that gives something
// back names its `Result`:
//
//   struct OpenAccountCard {
//       static QString module() { return QStringLiteral("cari"); }
//       QString account; // the card shown first
//       bool pick = false;
//   };
//   struct PickAccount {
//       static QString module() { return QStringLiteral("cari arama"); }
//       using Result = std::optional<AccountChoice>;
//       QString caption;
//   };
//
// The subsystem registers its screens once at program start (app/AllScreens.cpp):
//
//   ScreenOpener& opener = ScreenOpener::instance();
//   opener.add<OpenAccountCard>([](Session& s, QWidget* parent, const OpenAccountCard& r) {
//       return std::make_unique<Tfrm_firma_girisi>(s, parent, ...);
//   });
//   opener.addPicker<PickAccount>([](Session& s, QWidget* parent, const PickAccount& r) { ... });
//
// and any screen opens it by its request (ui/ModuleLauncher.h adds the rights):
//
//   ui::openScreen(session(), this, accounts::OpenAccountCard{.account = code}, ui::EntryRight::Checked);
//   if (auto a = ui::pick(session(), this, accounts::PickAccount{.caption = caption}))
//       ...
//
// The main menu and "Hızlı Menu" open a module by its name alone: the screen gets its request
// with every field at its default.

#include "foundation/Session.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace prg::ui {

// Shown (as a message and as the tooltip of a disabled command) for a module whose screen is
// not part of the program yet.
inline const QString kScreenNotReady = QStringLiteral("Bu ekran henüz programa eklenmedi.");

// A typed request: a struct with `static QString module()`.
template <class R>
concept TypedRequest = std::copy_constructible<R> && std::default_initializable<R> && requires {
    { R::module() } -> std::convertible_to<QString>;
};
// A look-up's request: a typed request that names what it gives back.
template <class R>
concept PickRequest = TypedRequest<R> && requires { typename R::Result; };

// The registry's own form of a request: the module name and the typed request itself (empty:
// every field at its default, as the menus open a module by name).
struct ScreenRequest {
    QString module;
    std::any request;

    // The typed request, or nullptr when the request is empty or of another type.
    template <class R>
    const R* as() const
    {
        return std::any_cast<R>(&request);
    }
};

template <TypedRequest R>
ScreenRequest toScreenRequest(const R& request)
{
    return {R::module(), request};
}

// A screen registered for a module was handed a request of another type: a programming error
// of the caller. Throws std::invalid_argument naming the module.
[[noreturn]] void wrongRequestType(const QString& module);

// The typed request a screen's factory reads: the one handed over, or the defaults.
template <TypedRequest R>
R requestOf(const ScreenRequest& request)
{
    if (!request.request.has_value())
        return R{};
    if (const R* typed = request.as<R>())
        return *typed;
    wrongRequestType(request.module);
}

// The screens of every subsystem by module name. A module without a registered screen opens
// nothing; commands and menu items ask `contains` to show themselves disabled. Rights are not
// its business: ui/ModuleLauncher.h checks them before it opens.
class ScreenOpener {
public:
    using Factory = std::function<std::unique_ptr<QDialog>(Session& session, QWidget* parent, const ScreenRequest& request)>;
    using Picker = std::function<std::any(Session& session, QWidget* parent, const ScreenRequest& request)>;

    static ScreenOpener& instance();

    // The screen of R's module, made from its typed request.
    template <TypedRequest R, class Make>
    void add(Make make)
    {
        addFactory(R::module(), [make = std::move(make)](Session& s, QWidget* parent, const ScreenRequest& r) -> std::unique_ptr<QDialog> {
            return make(s, parent, requestOf<R>(r));
        });
    }
    // A look-up: shows itself modally and gives back R::Result.
    template <PickRequest R, class Pick>
    void addPicker(Pick pick)
    {
        addPickerFactory(R::module(), [pick = std::move(pick)](Session& s, QWidget* parent, const ScreenRequest& r) -> std::any {
            return typename R::Result(pick(s, parent, requestOf<R>(r)));
        });
    }
    // Untyped forms (the test programs' stand-in screens register so).
    void addFactory(const QString& module, Factory factory);
    void addPickerFactory(const QString& module, Picker picker);

    bool contains(const QString& module) const;
    QStringList modules() const;

    // Creates the screen without showing it (nullptr when none is registered).
    std::unique_ptr<QDialog> create(Session& session, QWidget* parent, const ScreenRequest& request) const;
    template <TypedRequest R>
    std::unique_ptr<QDialog> create(Session& session, QWidget* parent, const R& request) const
    {
        return create(session, parent, toScreenRequest(request));
    }
    // Creates the screen and shows it modally; its result, or nothing when none is registered.
    std::optional<int> open(Session& session, QWidget* parent, const ScreenRequest& request) const;
    // Runs a look-up; nothing when none is registered.
    std::optional<std::any> runPicker(Session& session, QWidget* parent, const ScreenRequest& request) const;

    void clear(); // for tests

private:
    struct Entry {
        Factory factory;
        Picker picker;
    };
    std::map<QString, Entry> m_entries;
};

// Runs a look-up from its request and returns what it gives back. Throws
// Refusal(kScreenNotReady) when the look-up is not registered.
std::any runRegisteredPicker(Session& session, QWidget* parent, const ScreenRequest& request);

template <PickRequest R>
typename R::Result pick(Session& session, QWidget* parent, const R& request)
{
    return std::any_cast<typename R::Result>(runRegisteredPicker(session, parent, toScreenRequest(request)));
}

} // namespace prg::ui
