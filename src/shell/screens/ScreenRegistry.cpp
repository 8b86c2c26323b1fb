#include "shell/screens/ScreenRegistry.h"

namespace prg::shell {

ScreenRegistry& ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::add(const QString& module, Factory factory) { m_factories[module] = std::move(factory); }

bool ScreenRegistry::contains(const QString& module) const { return m_factories.count(module) > 0; }

QStringList ScreenRegistry::modules() const
{
    QStringList out;
    for (const auto& [name, factory] : m_factories)
        out << name;
    return out;
}

std::unique_ptr<QDialog> ScreenRegistry::create(Session& session, QWidget* parent, const ScreenRequest& request) const
{
    auto it = m_factories.find(request.module);
    if (it == m_factories.end())
        return nullptr;
    return it->second(session, parent, request);
}

std::optional<int> ScreenRegistry::open(Session& session, QWidget* parent, const ScreenRequest& request) const
{
    std::unique_ptr<QDialog> screen = create(session, parent, request);
    if (!screen)
        return std::nullopt;
    return screen->exec();
}

void ScreenRegistry::clear() { m_factories.clear(); }

} // namespace prg::shell
