#pragma once

#include "reporting/Report.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace prg::test {

// The repository's templates/ folder: what the build copies beside the program.
inline QString sourceTemplatesFolder() { return QStringLiteral(PRG_TEST_SOURCE_DIR "/../templates"); }

// The fixed moment every report test prints at, so that "today" in a reference never changes.
inline QDateTime fixedPrintTime() { return QDateTime(QDate(2026, 3, 14), QTime(9, 30)); }

// Compares a layout dump with its reference tests/reporting/golden/<name>.txt. With the
// environment variable PRG_UPDATE_GOLDEN=1 the reference is written instead: run the tests
// that way after a deliberate change and review the diff before committing it.
inline void expectMatchesGolden(const QString& name, const QString& actual)
{
    const QString path = QStringLiteral(PRG_TEST_SOURCE_DIR "/reporting/golden/") + name + QStringLiteral(".txt");
    if (qEnvironmentVariable("PRG_UPDATE_GOLDEN") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no reference " << path.toStdString()
                                              << " (run once with PRG_UPDATE_GOLDEN=1 to write it)";
    const QString expected = QString::fromUtf8(in.readAll());
    EXPECT_EQ(actual.toStdString(), expected.toStdString())
        << "the layout of " << name.toStdString() << " changed; if that is intended, run with PRG_UPDATE_GOLDEN=1";
}

// A report over a template given as text.
inline reporting::Report reportFromXml(const QString& xml, const QString& title = QStringLiteral("test.frf"))
{
    reporting::Report r(reporting::ReportTemplate::parse(xml.toUtf8(), title));
    r.setPrintTime(fixedPrintTime());
    return r;
}

// The texts of the objects named `name`, page by page.
inline QStringList textsOf(const reporting::ReportDocument& doc, const QString& name, int page = -1)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (page >= 0 && p != page)
            continue;
        for (const reporting::PlacedItem& item : doc.pages[size_t(p)].items) {
            if (item.object->name == name)
                out << item.text;
        }
    }
    return out;
}

} // namespace prg::test
