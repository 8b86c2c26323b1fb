#pragma once

#include "reporting/Report.h"

#include <QString>
#include <QVariantList>

class QWidget;

namespace prg {
class Session;
}

namespace prg::reporting {

// Lays `report` out and shows its preview modally, from which the user prints or saves a PDF.
// When the report cannot be laid out (a field the rows lack), its error is shown instead and
// nothing is printed. Returns whether the preview was shown.
bool showReportPreview(QWidget* parent, Report& report);
// Shows the preview of a report already laid out (for example over rows read in a unit of work
// that ended before).
void showReportPreview(QWidget* parent, ReportDocument doc);

// What the screens' printing commands call: the template `fileName` (a bare name such as
// "carihareket.frf", read from `folder`, the program folder; or a full path as the template
// chooser gives it) is filled with `rows` and the screen's named values and previewed, titled
// with the file name. A template that cannot be opened or read shows the error and nothing else.
//
//   ReportValues values;
//   values.append(QStringLiteral("Mm_yaziylatutar"), words);
//   ReportTemplateLoad(this, session.programFolder(), QStringLiteral("kasa.frf"),
//                      rowsDataSet(m_rows), values);
bool ReportTemplateLoad(QWidget* parent, const QString& folder, const QString& fileName, std::unique_ptr<ReportDataSet> rows,
                        const ReportValues& values = {});

// The same over the rows of `sql` with its bound `params`, read in a read-only unit of work
// on the session's database. The object "SIRKETUNVANI" is given the signed-in company's title
// unless `values` fills it already.
bool ReportTemplateLoad(QWidget* parent, const Session& session, const QString& fileName, const QString& sql,
                        const QVariantList& params = {}, ReportValues values = {});

} // namespace prg::reporting
