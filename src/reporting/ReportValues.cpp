#include "reporting/ReportValues.h"

namespace prg::reporting {

ReportValues& ReportValues::append(const QString& name, const QString& text)
{
    const QString key = name.toCaseFolded();
    m_entries[key].lines << text;
    return *this;
}

ReportValues& ReportValues::set(const QString& name, const QString& text)
{
    const QString key = name.toCaseFolded();
    Entry& e = m_entries[key];
    e.replace = true;
    e.text = text;
    e.lines.clear();
    return *this;
}

ReportValues& ReportValues::setFormat(const QString& name, const QString& mask)
{
    const QString key = name.toCaseFolded();
    Entry& e = m_entries[key];
    e.format = mask;
    e.hasFormat = true;
    return *this;
}

const ReportValues::Entry* ReportValues::find(const QString& name) const
{
    if (m_entries.isEmpty() || name.isEmpty())
        return nullptr;
    const auto it = m_entries.constFind(name.toCaseFolded());
    return it == m_entries.constEnd() ? nullptr : &*it;
}

} // namespace prg::reporting
