#pragma once

#include "reporting/ReportData.h"
#include "reporting/ReportDocument.h"
#include "reporting/ReportTemplate.h"
#include "reporting/ReportValues.h"

#include <QDateTime>

#include <memory>

namespace prg::reporting {

// One printing of a template: the template, its data, the named values of the calling
// screen. layout() reads the data once and gives the pages.
//
//   Report r = Report::load(session.programFolder(), QStringLiteral("carihareket.frf"));
//   r.setData(queryDataSet(uow, sql, params));
//   r.values().append(QStringLiteral("SIRKETUNVANI"), context.companyTitle);
//   ReportDocument doc = r.layout();
class Report {
public:
    explicit Report(std::shared_ptr<const ReportTemplate> tmpl);
    // Reads the template `fileName` from `folder` (throws ReportError when it cannot).
    static Report load(const QString& folder, const QString& fileName);

    const ReportTemplate& reportTemplate() const { return *m_template; }
    const QString& title() const { return m_template->title(); }

    // The report's rows.
    void setData(std::unique_ptr<ReportDataSet> rows) { m_main = std::move(rows); }
    // The rows of the template's sub-detail, or of a further data set the template declares
    // (<data name="belge"/>), by the name the template gives them. Throws ReportError when the
    // template has neither by that name; readsData() tells beforehand. A declared data set
    // that is not given has no rows.
    void setData(const QString& name, std::unique_ptr<ReportDataSet> rows);
    bool readsData(const QString& name) const;

    ReportValues& values() { return m_values; }
    void setValues(ReportValues values) { m_values = std::move(values); }

    // The date (and time) the report shows as today's; the current time unless set.
    void setPrintTime(const QDateTime& when) { m_printTime = when; }

    // Lays the report out, reading the data once; the data sets are released afterwards, also
    // when it fails. Throws ReportError when the template reads a field that the data does not
    // hold; nothing is printed then.
    ReportDocument layout();

private:
    std::shared_ptr<const ReportTemplate> m_template;
    std::unique_ptr<ReportDataSet> m_main;
    std::unique_ptr<ReportDataSet> m_subdetail;
    std::vector<std::unique_ptr<ReportDataSet>> m_data; // by ReportTemplate::dataNames()
    ReportValues m_values;
    QDateTime m_printTime;
};

} // namespace prg::reporting
