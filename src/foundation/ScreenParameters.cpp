#include "foundation/ScreenParameters.h"

#include "foundation/SqlValue.h"

namespace prg {

ScreenParameters::ScreenParameters(ScreenParameterLayout layout)
    : m_setup(std::move(layout))
{
}

ScreenParameters ScreenParameters::load(db::UnitOfWork& uow, ScreenParameterLayout layout)
{
    ScreenParameters p(std::move(layout));
    uow.forEach(QStringLiteral("select PARAMETREDEGERI, ACIKLAMA from FORMPAREMETRELERI "
                               "where FORMADI = ? and SIRKETKODU = ? order by KAYITNO"),
                {sqlQuote(p.m_setup.screenName), sqlQuote(QStringLiteral("SISTEM"))}, [&p](const db::Row& row) {
                    p.m_values << db::variantText(row.at(0));
                    p.m_descriptions << db::variantText(row.at(1));
                });
    return p;
}

ScreenParameters ScreenParameters::load(db::Database& db, ScreenParameterLayout layout)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    ScreenParameters p = load(uow, std::move(layout));
    uow.commit();
    return p;
}

QString ScreenParameters::rawValue(int position) const
{
    return position >= 1 && position <= m_values.size() ? m_values.at(position - 1) : QString();
}

QString ScreenParameters::description(int position) const
{
    return position >= 1 && position <= m_descriptions.size() ? m_descriptions.at(position - 1) : QString();
}

QString ScreenParameters::value(int position) const
{
    return value(position, m_setup.defaults.value(position));
}

QString ScreenParameters::value(int position, const QString& defaultValue) const
{
    const QString v = m_setup.fromDescription.contains(position) ? description(position) : rawValue(position);
    return v.isEmpty() ? defaultValue : v;
}

bool ScreenParameters::isYes(int position) const { return value(position) == QLatin1String("E"); }

int ScreenParameters::integer(int position, int defaultValue) const
{
    bool ok = false;
    const int n = value(position).trimmed().toInt(&ok);
    return ok ? n : defaultValue;
}

void ScreenParameters::setValue(int position, const QString& value)
{
    if (position < 1)
        return;
    while (m_values.size() < position) {
        m_values << QString();
        m_descriptions << QString();
    }
    if (m_setup.fromDescription.contains(position))
        m_descriptions[position - 1] = value;
    else
        m_values[position - 1] = value;
}

} // namespace prg
