/*
 * Runs a document screen's print and report commands. printDocument checks the key, the report
 * right and the template, reads the printout in a read command, lays it out on the template and
 * shows the preview. chooseDocumentReport loads the template the user picks.
 */
#include "documents/screens/DocumentPrintCommands.h"

#include "foundation/Command.h"
#include "foundation/Refusal.h"
#include "foundation/Session.h"
#include "reporting/Report.h"
#include "reporting/ReportError.h"
#include "reporting/screens/ReportTemplateLoad.h"
#include "reporting/screens/Tfrm_freeMainForm.h"

#include <QFileInfo>

namespace prg::documents {

bool printDocument(QWidget* parent, const Session& session, const ActionFlags& flags, Messages& messages,
                   const DocumentPrintKind& kind, qint64 key, const PrintRequest& request)
{
    if (key <= 0)
        return false;
    // The right is checked before the template, so a user without it is refused even when no
    // template is named.
    flags.require(Action::Report);
    if (request.templateName.trimmed().isEmpty())
        return false;
    // A name that resolves to no path inside the program folder is refused with a Refusal, not
    // quietly skipped.
    const std::optional<QString> path = templatePathInFolder(session.programFolder(), request.templateName);
    if (!path)
        throw Refusal(QStringLiteral("Yazdırma şablonu program klasöründe olmalı: %1").arg(request.templateName.trimmed()));

    std::optional<DocumentPrint> print;
    const CommandResult read = runReadCommand(session.db(), messages, [&](db::UnitOfWork& uow) {
        print = DocumentPrint::read(uow, session.context(), kind, key, request.options);
    });
    // print is set only inside the command, so a failed or aborted read leaves it empty and
    // nothing is laid out.
    if (read != CommandResult::Done || !print)
        return false;

    std::optional<reporting::ReportDocument> doc;
    try {
        const QFileInfo file(*path);
        reporting::Report report = reporting::Report::load(file.absolutePath(), file.fileName());
        print->fill(report);
        doc = report.layout();
    } catch (const reporting::ReportError& e) {
        messages.warn(e.message());
        return false;
    }
    // The read's unit of work has already ended here, so nothing of it stays open while the
    // preview is shown.
    reporting::showReportPreview(parent, std::move(*doc));
    return true;
}

void chooseDocumentReport(QWidget* parent, const Session& session, const QString& sql, const QVariantList& params)
{
    const QString chosen = reporting::chooseReportTemplate(parent, session.programFolder());
    if (!chosen.isEmpty())
        reporting::ReportTemplateLoad(parent, session, chosen, sql, params);
}

} // namespace prg::documents
