#pragma once

#include "foundation/DesktopOpener.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

namespace prg::reporting {

// "Excele Aktar" (SpreadsheetExport): the visible columns and rows of a list, in the list's
// order, into an .xlsx workbook. Text cells are always written as text (a text starting with
// "=", "+", "-" or "@" stays text, never a formula), numbers as numbers, dates as dates.
class SpreadsheetExport {
public:
    enum class Kind { Text, Number, Date, DateTime };

    struct Column {
        QString caption;
        Kind kind = Kind::Text;
        // The program's display mask of a number column ("#,###.00"); shown with the same
        // number of decimals in the spreadsheet.
        QString numberMask;
    };

    // Gives the value of a cell; rows are asked for in order, 0 .. rowCount-1.
    using CellSource = std::function<QVariant(int row, int column)>;

    // Writes the workbook to `path`. Throws SpreadsheetExport::Error when it cannot.
    static void write(const QString& path, const std::vector<Column>& columns, int rowCount, const CellSource& cell,
                      const QString& sheetName = QStringLiteral("Liste"));
    static void write(const QString& path, const std::vector<Column>& columns, const std::vector<QVariantList>& rows,
                      const QString& sheetName = QStringLiteral("Liste"));

    // Writes the workbook to a new file in the temporary folder and opens it with the desktop's
    // default application; returns the file's path.
    static QString exportAndOpen(const std::vector<Column>& columns, int rowCount, const CellSource& cell,
                                 DesktopOpener& opener = DesktopOpener::instance());

    // The spreadsheet's number format for a display mask: "#,###.00" -> "#,##0.00".
    static QString excelNumberFormat(const QString& mask);

    class Error : public std::runtime_error {
    public:
        explicit Error(const QString& message)
            : std::runtime_error(message.toStdString())
        {
        }
    };
};

} // namespace prg::reporting
