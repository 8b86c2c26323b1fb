#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace prg::reporting {

// What the calling screen puts into the template's named text objects: an amount in words,
// a document title, the company's title. A name the template does not hold is skipped
// silently, so one screen can fill several templates that hold only some of its names.
// Names are compared without regard to case.
class ReportValues {
public:
    // Adds `text` as a new line of the object's text (an empty object gets it as its text).
    ReportValues& append(const QString& name, const QString& text);
    // Replaces the object's text with `text`.
    ReportValues& set(const QString& name, const QString& text);
    // Gives the object's numbers or dates the display mask `mask` ("#,###.00").
    ReportValues& setFormat(const QString& name, const QString& mask);

    struct Entry {
        bool replace = false;   // the template's own text is dropped
        QString text;           // the replacing text
        QStringList lines;      // appended lines
        QString format;
        bool hasFormat = false;
    };
    const Entry* find(const QString& name) const;
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QHash<QString, Entry> m_entries; // by case-folded name
};

} // namespace prg::reporting
