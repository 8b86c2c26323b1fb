#include "reporting/ReportSamples.h"

#include <QSet>

namespace prg::reporting {

namespace {

enum class Kind { Text, Number, Date };

bool looksNumeric(const QString& upper)
{
    static const char* words[] = {"TUTAR", "FIYAT", "MIKTAR", "BORC", "ALACAK", "BAKIYE", "ADET", "ORAN", "TOPLAM", "KDV", "ISKONTO", "KUR", "MATRAH"};
    for (const char* w : words) {
        if (upper.contains(QLatin1String(w)))
            return true;
    }
    return false;
}

void collectNumberFields(const Band* band, QSet<QString>& numeric, QSet<QString>& dates)
{
    if (!band)
        return;
    for (const ReportObject& o : band->objects) {
        const QString& mask = o.style.format;
        const bool numberMask = mask.contains(QLatin1Char('#')) || mask.contains(QLatin1Char('0'));
        const bool dateMask = !numberMask && mask.contains(QLatin1Char('D'), Qt::CaseInsensitive);
        for (const TextPart& part : o.text) {
            if (!part.expression)
                continue;
            for (const FieldNode* f : part.expression->fields()) {
                if (numberMask)
                    numeric.insert(f->name.toUpper());
                if (dateMask)
                    dates.insert(f->name.toUpper());
            }
            for (const AggregateNode* a : part.expression->aggregates()) {
                for (const FieldNode* f : a->argumentFields)
                    numeric.insert(f->name.toUpper());
            }
        }
    }
}

void collectAll(const ReportTemplate& tmpl, QSet<QString>& numeric, QSet<QString>& dates)
{
    for (BandKind k : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader, BandKind::Detail, BandKind::Summary,
                       BandKind::PageFooter})
        collectNumberFields(tmpl.band(k), numeric, dates);
    for (const ReportGroup& g : tmpl.groups()) {
        collectNumberFields(g.header.get(), numeric, dates);
        collectNumberFields(g.footer.get(), numeric, dates);
    }
    if (const ReportSubdetail* sd = tmpl.subdetail()) {
        collectNumberFields(sd->header.get(), numeric, dates);
        collectNumberFields(sd->detail.get(), numeric, dates);
        collectNumberFields(sd->footer.get(), numeric, dates);
    }
}

QVariant sampleValue(const QString& c, int i, const QSet<QString>& numeric, const QSet<QString>& dates)
{
    if (dates.contains(c) || (c.contains(QLatin1String("TARIH")) && !numeric.contains(c)))
        return QDateTime(QDate(2026, 1, 1).addDays(i * 3), QTime(0, 0));
    if (numeric.contains(c) || looksNumeric(c))
        return double((i % 7 + 1) * 1234.5 / (c.contains(QLatin1String("ADET")) ? 1234.5 : 1.0));
    return QStringLiteral("%1 %2").arg(c).arg(i / 4 + 1);
}

} // namespace

std::unique_ptr<ReportDataSet> sampleDataRows(const ReportTemplate& tmpl, int index, int count)
{
    QSet<QString> numeric, dates;
    collectAll(tmpl, numeric, dates);
    const QStringList columns = tmpl.dataFieldNames(index);
    std::vector<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        QVariantList row;
        for (const QString& c : columns)
            row << sampleValue(c, i, numeric, dates);
        rows.push_back(row);
    }
    return valuesDataSet(columns, rows);
}

std::unique_ptr<ReportDataSet> sampleRows(const ReportTemplate& tmpl, int count, bool subdetail)
{
    QSet<QString> numeric, dates;
    collectAll(tmpl, numeric, dates);

    QStringList columns = tmpl.fieldNames(subdetail);
    // The fields that tie sub-detail rows to their row: the same values on both sides.
    QStringList links;
    if (const ReportSubdetail* sd = tmpl.subdetail()) {
        for (const auto& [mainField, subField] : sd->links) {
            const QString name = (subdetail ? subField : mainField).toUpper();
            links << name;
            if (!columns.contains(name))
                columns << name;
        }
    }
    std::vector<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        QVariantList row;
        for (const QString& c : columns) {
            const int linkIndex = int(links.indexOf(c));
            const int n = subdetail ? i / 3 : i; // three sub-detail rows under each row
            if (linkIndex >= 0)
                row << QStringLiteral("%1 %2").arg(c).arg(n + 1);
            else
                row << sampleValue(c, i, numeric, dates);
        }
        rows.push_back(row);
    }
    return valuesDataSet(columns, rows);
}

ReportValues sampleValues(const ReportTemplate& tmpl)
{
    ReportValues values;
    const auto visit = [&](const Band* band) {
        if (!band)
            return;
        for (const ReportObject& o : band->objects) {
            if (o.kind == ReportObject::Kind::Text && !o.name.isEmpty() && o.text.empty())
                values.set(o.name, QStringLiteral("«%1»").arg(o.name));
        }
    };
    for (BandKind k : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader, BandKind::Detail, BandKind::Summary,
                       BandKind::PageFooter})
        visit(tmpl.band(k));
    for (const ReportGroup& g : tmpl.groups()) {
        visit(g.header.get());
        visit(g.footer.get());
    }
    if (const ReportSubdetail* sd = tmpl.subdetail()) {
        visit(sd->header.get());
        visit(sd->detail.get());
        visit(sd->footer.get());
    }
    return values;
}

} // namespace prg::reporting
