#include "reporting/screens/ReportTemplateLoad.h"

#include "foundation/Command.h"
#include "foundation/Session.h"
#include "reporting/ReportError.h"
#include "reporting/screens/ReportPreview.h"

#include <QFileInfo>
#include <QMessageBox>

namespace prg::reporting {

namespace {

void showError(QWidget* parent, const QString& message)
{
    QMessageBox::warning(parent, QStringLiteral("Rapor"), message);
}

// A bare name is looked up in the program folder; a full path is taken as it is.
std::optional<Report> loadTemplate(QWidget* parent, const QString& folder, const QString& fileName)
{
    const QFileInfo f(fileName);
    try {
        return Report::load(f.isAbsolute() ? f.absolutePath() : folder, f.isAbsolute() ? f.fileName() : fileName);
    } catch (const ReportError& e) {
        showError(parent, e.message());
        return std::nullopt;
    }
}

} // namespace

bool showReportPreview(QWidget* parent, Report& report)
{
    std::optional<ReportDocument> doc;
    try {
        doc = report.layout();
    } catch (const ReportError& e) {
        showError(parent, e.message());
        return false;
    } catch (const db::DbError& e) {
        showError(parent, databaseErrorText(e));
        return false;
    }
    showReportPreview(parent, std::move(*doc));
    return true;
}

void showReportPreview(QWidget* parent, ReportDocument doc)
{
    ReportPreview preview(std::move(doc), parent);
    preview.exec();
}

bool ReportTemplateLoad(QWidget* parent, const QString& folder, const QString& fileName, std::unique_ptr<ReportDataSet> rows,
                        const ReportValues& values)
{
    std::optional<Report> report = loadTemplate(parent, folder, fileName);
    if (!report)
        return false;
    report->setData(std::move(rows));
    report->setValues(values);
    return showReportPreview(parent, *report);
}

bool ReportTemplateLoad(QWidget* parent, const Session& session, const QString& fileName, const QString& sql,
                        const QVariantList& params, ReportValues values)
{
    std::optional<Report> report = loadTemplate(parent, session.programFolder(), fileName);
    if (!report)
        return false;
    if (!values.find(QStringLiteral("SIRKETUNVANI")))
        values.append(QStringLiteral("SIRKETUNVANI"), session.context().companyTitle);
    report->setValues(std::move(values));
    std::optional<ReportDocument> doc;
    try {
        // The rows are read and laid out in one read-only unit of work, which ends before
        // the preview opens.
        db::UnitOfWork uow(session.db(), db::UnitOfWork::Mode::ReadOnly);
        report->setData(queryDataSet(uow, sql, params));
        doc = report->layout();
        uow.commit();
    } catch (const ReportError& e) {
        showError(parent, e.message());
        return false;
    } catch (const db::DbError& e) {
        showError(parent, databaseErrorText(e));
        return false;
    }
    showReportPreview(parent, std::move(*doc));
    return true;
}

} // namespace prg::reporting
