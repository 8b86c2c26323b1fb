#include "reporting/SpreadsheetExport.h"

#include "foundation/db/Row.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cmath>
#include <memory>

namespace prg::reporting {

namespace {

constexpr int kMaxRows = 1048576;        // rows of a sheet, the caption row included
constexpr int kMaxTextLength = 32767;    // characters of one cell

struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const
    {
        if (wb)
            workbook_close(wb);
    }
};

QByteArray cellText(const QVariant& value)
{
    QString text = db::variantText(value);
    // Characters XML cannot carry are left out; tabs and line breaks stay.
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            continue;
        clean += c;
    }
    if (clean.size() > kMaxTextLength)
        clean.truncate(kMaxTextLength);
    return clean.toUtf8();
}

lxw_datetime toLxw(const QDateTime& dt)
{
    lxw_datetime d{};
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    d.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return d;
}

void check(lxw_error e, const char* what)
{
    if (e != LXW_NO_ERROR)
        throw SpreadsheetExport::Error(QStringLiteral("Excel dosyası yazılamadı (%1): %2")
                                           .arg(QString::fromLatin1(what), QString::fromUtf8(lxw_strerror(e))));
}

} // namespace

QString SpreadsheetExport::excelNumberFormat(const QString& mask)
{
    if (mask.isEmpty())
        return QStringLiteral("General");
    const QString section = mask.section(QLatin1Char(';'), 0, 0);
    const bool thousands = section.contains(QLatin1Char(','));
    const int dot = static_cast<int>(section.indexOf(QLatin1Char('.')));
    int decimals = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < section.size() && (section[i] == QLatin1Char('0') || section[i] == QLatin1Char('#')); ++i)
            ++decimals;
    QString f = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        f += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return f;
}

void SpreadsheetExport::write(const QString& path, const std::vector<Column>& columns, int rowCount, const CellSource& cell,
                              const QString& sheetName)
{
    if (rowCount + 1 > kMaxRows)
        throw Error(QStringLiteral("Liste %1 satır; bir Excel sayfası en çok %2 satır alır.").arg(rowCount).arg(kMaxRows - 1));

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows are streamed; memory does not grow with the list
    const QByteArray nativePath = QFile::encodeName(path);
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(nativePath.constData(), &options));
    if (!wb)
        throw Error(QStringLiteral("Excel dosyası oluşturulamadı: %1").arg(QDir::toNativeSeparators(path)));

    const QByteArray sheetNameUtf8 = sheetName.left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), sheetNameUtf8.constData());
    if (!ws)
        throw Error(QStringLiteral("Excel sayfası oluşturulamadı."));

    lxw_format* captionFormat = workbook_add_format(wb.get());
    format_set_bold(captionFormat);
    lxw_format* dateFormat = workbook_add_format(wb.get());
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    lxw_format* dateTimeFormat = workbook_add_format(wb.get());
    format_set_num_format(dateTimeFormat, "dd.mm.yyyy hh:mm");
    std::vector<lxw_format*> numberFormats;
    for (const Column& c : columns) {
        lxw_format* f = nullptr;
        if (c.kind == Kind::Number && !c.numberMask.isEmpty()) {
            f = workbook_add_format(wb.get());
            format_set_num_format(f, excelNumberFormat(c.numberMask).toUtf8().constData());
        }
        numberFormats.push_back(f);
    }

    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const double width = columns[static_cast<size_t>(c)].kind == Kind::Text ? 20 : 14;
        check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr), "column");
        check(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), cellText(columns[static_cast<size_t>(c)].caption).constData(),
                                     captionFormat),
              "caption");
    }

    for (int r = 0; r < rowCount; ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            const Column& col = columns[static_cast<size_t>(c)];
            const auto xc = static_cast<lxw_col_t>(c);
            const QVariant v = cell(r, c);
            if (v.isNull() || !v.isValid())
                continue;
            switch (col.kind) {
            case Kind::Number: {
                // A text stays a text, even in a number column.
                bool ok = false;
                const double d = v.typeId() == QMetaType::QString ? 0.0 : v.toDouble(&ok);
                if (ok && std::isfinite(d))
                    check(worksheet_write_number(ws, row, xc, d, numberFormats[static_cast<size_t>(c)]), "number");
                else if (!db::variantText(v).isEmpty())
                    check(worksheet_write_string(ws, row, xc, cellText(v).constData(), nullptr), "text");
                break;
            }
            case Kind::Date:
            case Kind::DateTime: {
                QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                if (dt.isValid() && dt.date().year() >= 1900) {
                    lxw_datetime d = toLxw(dt);
                    check(worksheet_write_datetime(ws, row, xc, &d, col.kind == Kind::Date ? dateFormat : dateTimeFormat), "date");
                } else if (!db::variantText(v).isEmpty()) {
                    check(worksheet_write_string(ws, row, xc, cellText(v).constData(), nullptr), "text");
                }
                break;
            }
            case Kind::Text: {
                const QByteArray text = cellText(v);
                if (!text.isEmpty())
                    check(worksheet_write_string(ws, row, xc, text.constData(), nullptr), "text");
                break;
            }
            }
        }
    }

    const lxw_error e = workbook_close(wb.release());
    if (e != LXW_NO_ERROR)
        throw Error(QStringLiteral("Excel dosyası yazılamadı: %1 (%2)")
                        .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(e))));
}

void SpreadsheetExport::write(const QString& path, const std::vector<Column>& columns, const std::vector<QVariantList>& rows,
                              const QString& sheetName)
{
    write(
        path, columns, static_cast<int>(rows.size()),
        [&rows](int r, int c) { return c < rows[static_cast<size_t>(r)].size() ? rows[static_cast<size_t>(r)].at(c) : QVariant(); },
        sheetName);
}

QString SpreadsheetExport::exportAndOpen(const std::vector<Column>& columns, int rowCount, const CellSource& cell,
                                         DesktopOpener& opener)
{
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("PRG_Liste_XXXXXX.xlsx")));
    file.setAutoRemove(false);
    if (!file.open())
        throw Error(QStringLiteral("Geçici Excel dosyası oluşturulamadı: %1").arg(file.errorString()));
    const QString path = file.fileName();
    file.close();
    write(path, columns, rowCount, cell);
    if (!opener.open(path))
        throw Error(QStringLiteral("Excel dosyası açılamadı: %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace prg::reporting
