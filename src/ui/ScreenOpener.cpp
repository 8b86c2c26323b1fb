#include "ui/ScreenOpener.h"

namespace prg::ui {

ScreenOpener& ScreenOpener::instance()
{
    static ScreenOpener registry;
    return registry;
}

void ScreenOpener::add(const QString& module, Factory factory) { m_factories[module] = std::move(factory); }

bool ScreenOpener::contains(const QString& module) const { return m_factories.count(module) > 0; }

QStringList ScreenOpener::modules() const
{
    QStringList out;
    for (const auto& [name, factory] : m_factories)
        out << name;
    return out;
}

std::unique_ptr<QDialog> ScreenOpener::create(Session& session, QWidget* parent, const ScreenRequest& request) const
{
    auto it = m_factories.find(request.module);
    if (it == m_factories.end())
        return nullptr;
    return it->second(session, parent, request);
}

std::optional<int> ScreenOpener::open(Session& session, QWidget* parent, const ScreenRequest& request) const
{
    std::unique_ptr<QDialog> screen = create(session, parent, request);
    if (!screen)
        return std::nullopt;
    return screen->exec();
}

void ScreenOpener::clear() { m_factories.clear(); }

} // namespace prg::ui
