#include "ui/ScreenOpener.h"

#include "foundation/Refusal.h"

#include <stdexcept>

namespace prg::ui {

void wrongRequestType(const QString& module)
{
    throw std::invalid_argument("the screen of module \"" + module.toStdString() + "\" was handed a request of another type");
}

ScreenOpener& ScreenOpener::instance()
{
    static ScreenOpener opener;
    return opener;
}

void ScreenOpener::addFactory(const QString& module, Factory factory) { m_entries[module] = {std::move(factory), nullptr}; }

void ScreenOpener::addPickerFactory(const QString& module, Picker picker) { m_entries[module] = {nullptr, std::move(picker)}; }

bool ScreenOpener::contains(const QString& module) const { return m_entries.count(module) > 0; }

QStringList ScreenOpener::modules() const
{
    QStringList out;
    for (const auto& [name, entry] : m_entries)
        out << name;
    return out;
}

std::unique_ptr<QDialog> ScreenOpener::create(Session& session, QWidget* parent, const ScreenRequest& request) const
{
    auto it = m_entries.find(request.module);
    if (it == m_entries.end() || !it->second.factory)
        return nullptr;
    return it->second.factory(session, parent, request);
}

std::optional<int> ScreenOpener::open(Session& session, QWidget* parent, const ScreenRequest& request) const
{
    std::unique_ptr<QDialog> screen = create(session, parent, request);
    if (!screen)
        return std::nullopt;
    return screen->exec();
}

std::optional<std::any> ScreenOpener::runPicker(Session& session, QWidget* parent, const ScreenRequest& request) const
{
    auto it = m_entries.find(request.module);
    if (it == m_entries.end() || !it->second.picker)
        return std::nullopt;
    return it->second.picker(session, parent, request);
}

void ScreenOpener::clear() { m_entries.clear(); }

std::any runRegisteredPicker(Session& session, QWidget* parent, const ScreenRequest& request)
{
    std::optional<std::any> result = ScreenOpener::instance().runPicker(session, parent, request);
    if (!result)
        throw Refusal(kScreenNotReady);
    return std::move(*result);
}

} // namespace prg::ui
