#include "reporting/Report.h"

#include "reporting/ReportError.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace prg::reporting {

Report::Report(std::shared_ptr<const ReportTemplate> tmpl)
    : m_template(std::move(tmpl))
{
}

Report Report::load(const QString& folder, const QString& fileName)
{
    return Report(ReportTemplate::load(folder, fileName));
}

void Report::setData(const QString& name, std::unique_ptr<ReportDataSet> rows)
{
    const ReportSubdetail* sd = m_template->subdetail();
    if (sd && sd->dataSet.compare(name, Qt::CaseInsensitive) == 0) {
        m_subdetail = std::move(rows);
        return;
    }
    const int index = m_template->dataIndex(name);
    if (index < 0)
        throw ReportError(QStringLiteral("%1 şablonunda \"%2\" adlı alt ayrıntı ya da veri yok.").arg(m_template->title(), name));
    m_data.resize(size_t(m_template->dataNames().size()));
    m_data[size_t(index)] = std::move(rows);
}

bool Report::readsData(const QString& name) const
{
    const ReportSubdetail* sd = m_template->subdetail();
    return (sd && sd->dataSet.compare(name, Qt::CaseInsensitive) == 0) || m_template->dataIndex(name) >= 0;
}

namespace {

constexpr double kEpsilon = 0.001; // millimetres

int compareForGroups(const Value& a, const Value& b)
{
    if (a.isNull() != b.isNull())
        return 1;
    return a.display() == b.display() ? 0 : 1;
}

// A text that identifies a value for matching sub-detail rows to their row: numbers of
// different column types (5 and 5.0) match, and so do dates with the same day and time.
QString keyText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate:
        return v.toDate().startOfDay().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

class LayoutRun final : public EvalContext {
public:
    LayoutRun(std::shared_ptr<const ReportTemplate> tmpl, ReportDataSet* main, ReportDataSet* sub,
              std::vector<std::unique_ptr<ReportDataSet>>& data, const ReportValues& values, QDateTime printTime)
        : m_tmpl(std::move(tmpl))
        , m_t(*m_tmpl)
        , m_main(main)
        , m_sub(sub)
        , m_dataSets(data)
        , m_values(values)
        , m_printTime(std::move(printTime))
    {
    }

    ReportDocument run()
    {
        m_doc.tmpl = m_tmpl;
        m_doc.title = m_t.title();
        readData();
        bind();
        prepareAggregates();
        readSubdetail();

        const QSizeF size = m_t.page().size();
        m_pageHeight = size.height();
        m_left = m_t.page().margins.left();
        m_columnStep = m_t.page().columnWidth() + m_t.page().columnGap;
        const Band* detail = m_t.band(BandKind::Detail);
        const auto& groups = m_t.groups();
        const int n = int(groups.size());
        m_groupOpen.assign(size_t(n), false);

        std::optional<db::Row> cur = m_main ? m_main->next() : std::nullopt;
        std::optional<db::Row> prev, next;
        m_mainRow = cur ? &*cur : nullptr;
        beginPage();

        std::vector<Value> prevKeys, curKeys, nextKeys;
        if (cur)
            curKeys = groupKeys(*cur);
        bool first = true;
        while (cur) {
            next = m_main->next();
            m_mainRow = &*cur;
            m_curPrinted = false;
            m_prev = prev ? &*prev : nullptr;

            const int startLevel = first ? 0 : firstDifference(prevKeys, curKeys);
            for (int k = startLevel; k < n; ++k) {
                const ReportGroup& g = groups[size_t(k)];
                if (g.newPage && !first && m_y > m_bodyTop + kEpsilon) {
                    endPage();
                    beginPage();
                }
                resetAll(m_groupIds[size_t(k)]);
                if (g.header) {
                    double need = g.header->height + (detail ? detail->height : 0);
                    if (need > m_bottomLimit - m_bodyTop)
                        need = g.header->height;
                    putFlowing(*g.header, false, need);
                }
                m_groupOpen[size_t(k)] = true;
            }

            putDetail(detail);
            m_curPrinted = true;
            if (m_t.subdetail())
                putSubdetail(*cur);

            nextKeys = next ? groupKeys(*next) : std::vector<Value>();
            const int endLevel = next ? firstDifference(curKeys, nextKeys) : 0;
            for (int k = n - 1; k >= endLevel; --k) {
                if (const Band* footer = groups[size_t(k)].footer.get())
                    putFlowing(*footer, false, footer->height);
                m_groupOpen[size_t(k)] = false;
            }

            prev = std::move(cur);
            cur = std::move(next);
            next.reset();
            prevKeys = std::move(curKeys);
            curKeys = std::move(nextKeys);
            first = false;
        }
        m_mainRow = prev ? &*prev : nullptr;
        m_prev = nullptr;
        m_curPrinted = true;

        if (const Band* summary = m_t.band(BandKind::Summary))
            putFlowing(*summary, false, summary->height);
        endPage();
        resolveDeferred();
        return std::move(m_doc);
    }

    // ---- EvalContext

    Value field(const FieldNode& node) const override { return fieldValue(node, m_mainRow, m_subRow); }

    Value aggregate(const AggregateNode& node) const override
    {
        return currentValue(size_t(node.id));
    }

    Value builtin(Builtin which) const override
    {
        switch (which) {
        case Builtin::Page:
            return Value::ofNumber(m_pageNo);
        case Builtin::Pages:
            return Value::ofNumber(double(m_doc.pages.size()));
        case Builtin::Date:
            return Value::ofDate(m_printTime.date().startOfDay());
        case Builtin::Time:
            return Value::ofText(m_printTime.time().toString(QStringLiteral("HH:mm")));
        case Builtin::Line:
            return Value::ofNumber(double(m_bandOnSub ? m_subLine : m_mainLine));
        }
        return {};
    }

private:
    struct Binding {
        int main = -1;
        int sub = -1;
        int data = -1;       // a named data set's index
        int dataColumn = -1; // the column in that data set
    };

    // A named data set, held whole (a document's header, its account, its totals).
    struct DataRows {
        QStringList columns;
        std::vector<db::Row> rows;
        const db::Row* current = nullptr; // the first row, or the row a repeated text prints
    };

    struct Accumulator {
        double sum = 0;
        qint64 rows = 0;
        qint64 values = 0;
        Value min, max;
        int instance = 0;
    };

    // What a part printed before its values were known needs to be evaluated afterwards.
    struct Capture {
        std::optional<db::Row> main, sub;
        int page = 0;
        qint64 line = 0;
        std::vector<std::pair<int, Value>> current;   // aggregates known when placed
        std::vector<std::pair<int, int>> instances;   // aggregates known later: id, instance
    };

    struct Deferred {
        size_t page = 0;
        size_t item = 0;
        const ReportObject* object = nullptr;
        QString format;
        std::vector<QString> texts;                   // per part; deferred parts filled later
        std::vector<std::pair<size_t, Capture>> parts;
        QString appended;
        bool hasAppended = false;
    };

    class Replay final : public EvalContext {
    public:
        Replay(const LayoutRun& run, const Capture& c) : m_run(run), m_c(c) {}
        Value field(const FieldNode& node) const override
        {
            return m_run.fieldValue(node, m_c.main ? &*m_c.main : nullptr, m_c.sub ? &*m_c.sub : nullptr);
        }
        Value aggregate(const AggregateNode& node) const override
        {
            for (const auto& [id, instance] : m_c.instances) {
                if (id == node.id) {
                    const auto& finals = m_run.m_finals[size_t(id)];
                    return instance < int(finals.size()) ? finals[size_t(instance)] : Value();
                }
            }
            for (const auto& [id, value] : m_c.current) {
                if (id == node.id)
                    return value;
            }
            return {};
        }
        Value builtin(Builtin which) const override
        {
            if (which == Builtin::Page)
                return Value::ofNumber(m_c.page);
            if (which == Builtin::Line)
                return Value::ofNumber(double(m_c.line));
            return m_run.builtin(which);
        }

    private:
        const LayoutRun& m_run;
        const Capture& m_c;
    };

    // ---- data

    static QString columnList(const QStringList& columns)
    {
        return columns.isEmpty() ? QStringLiteral("(yok)") : columns.join(QStringLiteral(", "));
    }

    void readData()
    {
        const int n = int(m_t.dataNames().size());
        m_data.assign(size_t(n), DataRows());
        for (int i = 0; i < n && i < int(m_dataSets.size()); ++i) {
            ReportDataSet* set = m_dataSets[size_t(i)].get();
            if (!set)
                continue;
            DataRows& d = m_data[size_t(i)];
            while (std::optional<db::Row> r = set->next())
                d.rows.push_back(std::move(*r));
            d.columns = set->columnNames();
            if (d.columns.isEmpty() && !d.rows.empty())
                d.columns = d.rows.front().columnNames();
            d.current = d.rows.empty() ? nullptr : &d.rows.front();
        }
    }

    void bind()
    {
        const QStringList mainColumns = m_main ? m_main->columnNames() : QStringList();
        const QStringList subColumns = m_sub ? m_sub->columnNames() : QStringList();
        const db::RowColumns mainIndex(mainColumns), subIndex(subColumns);
        const bool mainKnown = !mainColumns.isEmpty(), subKnown = !subColumns.isEmpty();
        QStringList missing;
        m_bindings.assign(m_t.fields().size(), Binding());
        for (const FieldInfo& f : m_t.fields()) {
            Binding& b = m_bindings[size_t(f.node->id)];
            if (f.source == FieldInfo::Source::Data) {
                // A data set not given has no rows: its fields print nothing.
                const DataRows& d = m_data[size_t(f.data)];
                b.data = f.data;
                b.dataColumn = db::RowColumns(d.columns).indexOf(f.node->name);
                const QString name = m_t.dataNames().at(f.data) + QLatin1Char('.') + f.node->name;
                if (!d.columns.isEmpty() && b.dataColumn < 0 && !missing.contains(name, Qt::CaseInsensitive))
                    missing << name;
                continue;
            }
            b.main = f.source == FieldInfo::Source::Subdetail ? -1 : mainIndex.indexOf(f.node->name);
            b.sub = f.source == FieldInfo::Source::Main ? -1 : subIndex.indexOf(f.node->name);
            bool found = true;
            switch (f.source) {
            case FieldInfo::Source::Main:
                found = !mainKnown || b.main >= 0;
                break;
            case FieldInfo::Source::Subdetail:
                found = !subKnown || b.sub >= 0;
                break;
            case FieldInfo::Source::SubdetailThenMain:
                // Without sub-detail rows nothing of the sub-detail prints.
                found = b.sub >= 0 || b.main >= 0 || !subKnown;
                break;
            case FieldInfo::Source::Data:
                break;
            }
            const QString name = f.node->dataSet.isEmpty() ? f.node->name : f.node->dataSet + QLatin1Char('.') + f.node->name;
            if (!found && !missing.contains(name, Qt::CaseInsensitive))
                missing << name;
        }
        if (!missing.isEmpty()) {
            QString text = QStringLiteral("%1 şablonunun okuduğu alanlar veride yok: %2\nVerideki alanlar: %3")
                               .arg(m_t.title(), missing.join(QStringLiteral(", ")), columnList(mainColumns));
            if (m_t.subdetail())
                text += QStringLiteral("\nAlt ayrıntı verisindeki alanlar: %1").arg(columnList(subColumns));
            throw ReportError(text);
        }
        if (const ReportSubdetail* sd = m_t.subdetail()) {
            QStringList badLinks;
            for (const auto& [mainField, subField] : sd->links) {
                const int m = mainIndex.indexOf(mainField), s = subIndex.indexOf(subField);
                if ((mainKnown && m < 0))
                    badLinks << mainField;
                if (subKnown && s < 0)
                    badLinks << sd->dataSet + QLatin1Char('.') + subField;
                m_mainLink << m;
                m_subLink << s;
            }
            if (!badLinks.isEmpty())
                throw ReportError(QStringLiteral("%1 şablonunun alt ayrıntı bağındaki alanlar veride yok: %2")
                                      .arg(m_t.title(), badLinks.join(QStringLiteral(", "))));
        }
    }

    static Value columnValue(const db::Row* row, int column)
    {
        if (!row || column < 0 || column >= row->columnCount())
            return {};
        return Value::fromVariant(row->at(column));
    }

    Value fieldValue(const FieldNode& node, const db::Row* main, const db::Row* sub) const
    {
        const Binding& b = m_bindings[size_t(node.id)];
        if (b.data >= 0)
            return columnValue(m_data[size_t(b.data)].current, b.dataColumn);
        if (b.sub >= 0 && sub)
            return columnValue(sub, b.sub);
        return columnValue(main, b.main);
    }

    QString linkKey(const db::Row& row, const QList<int>& columns) const
    {
        QString key;
        for (int c : columns) {
            key += c >= 0 && c < row.columnCount() ? keyText(row.at(c)) : QStringLiteral("\x01");
            key += QLatin1Char('\x1f');
        }
        return key;
    }

    void readSubdetail()
    {
        if (!m_t.subdetail() || !m_sub)
            return;
        while (std::optional<db::Row> r = m_sub->next()) {
            const QString key = linkKey(*r, m_subLink);
            m_subRows[key].push_back(std::move(*r));
        }
    }

    std::vector<Value> groupKeys(const db::Row& row)
    {
        const db::Row* saved = m_mainRow;
        m_mainRow = &row;
        std::vector<Value> keys;
        keys.reserve(m_t.groups().size());
        for (const ReportGroup& g : m_t.groups())
            keys.push_back(g.expression.eval(*this));
        m_mainRow = saved;
        return keys;
    }

    static int firstDifference(const std::vector<Value>& a, const std::vector<Value>& b)
    {
        const size_t n = std::min(a.size(), b.size());
        for (size_t k = 0; k < n; ++k) {
            if (compareForGroups(a[k], b[k]) != 0)
                return int(k);
        }
        return int(n);
    }

    // ---- aggregates

    void prepareAggregates()
    {
        const auto& infos = m_t.aggregates();
        m_acc.assign(infos.size(), Accumulator());
        m_finals.assign(infos.size(), {});
        m_groupIds.assign(m_t.groups().size(), {});
        for (size_t id = 0; id < infos.size(); ++id) {
            const AggregateInfo& a = infos[id];
            (a.onSubdetail ? m_subIds : m_mainIds).push_back(id);
            if (a.scope == Scope::Page)
                m_pageIds.push_back(id);
            else if (a.scope == Scope::Group && a.groupLevel >= 0)
                m_groupIds[size_t(a.groupLevel)].push_back(id);
            else if (a.scope == Scope::Group && a.groupLevel == -2)
                m_subGroupIds.push_back(id);
        }
    }

    Value currentValue(size_t id) const
    {
        const Accumulator& a = m_acc[id];
        switch (m_t.aggregates()[id].node->function) {
        case AggregateFunction::Sum:
            return Value::ofNumber(a.sum);
        case AggregateFunction::Count:
            return Value::ofNumber(double(a.rows));
        case AggregateFunction::Avg:
            return Value::ofNumber(a.values ? a.sum / double(a.values) : 0.0);
        case AggregateFunction::Min:
            return a.min;
        case AggregateFunction::Max:
            return a.max;
        }
        return {};
    }

    void reset(size_t id)
    {
        if (m_t.aggregates()[id].deferred)
            m_finals[id].push_back(currentValue(id));
        const int instance = m_acc[id].instance + 1;
        m_acc[id] = Accumulator();
        m_acc[id].instance = instance;
    }

    void resetAll(const std::vector<size_t>& ids)
    {
        for (size_t id : ids)
            reset(id);
    }

    void accumulate(const std::vector<size_t>& ids)
    {
        for (size_t id : ids) {
            const AggregateNode& node = *m_t.aggregates()[id].node;
            Accumulator& a = m_acc[id];
            ++a.rows;
            if (!node.argument)
                continue;
            const Value v = node.argument->eval(*this);
            if (v.isNull())
                continue;
            ++a.values;
            a.sum += v.toNumber();
            if (node.function == AggregateFunction::Min && (a.min.isNull() || compareValues(v, a.min) < 0))
                a.min = v;
            if (node.function == AggregateFunction::Max && (a.max.isNull() || compareValues(v, a.max) > 0))
                a.max = v;
        }
    }

    // ---- pages

    void beginPage()
    {
        m_doc.pages.emplace_back();
        m_pageNo = int(m_doc.pages.size());
        if (m_pageNo > 1)
            resetAll(m_pageIds);
        const PageSetup& p = m_t.page();
        m_y = p.margins.top();
        m_column = 0;
        m_rowHeight = 0;
        const Band* footer = m_t.band(BandKind::PageFooter);
        m_bottomLimit = m_pageHeight - p.margins.bottom() - (footer ? footer->height : 0);
        m_bodyTop = m_y;
        if (const Band* header = m_t.band(BandKind::PageHeader); header && (m_pageNo > 1 || header->onFirstPage))
            put(*header, false);
        m_bodyTop = m_y;
        if (m_pageNo == 1) {
            if (const Band* title = m_t.band(BandKind::Title)) {
                if (m_y + title->height <= m_bottomLimit + kEpsilon)
                    put(*title, false);
                else
                    putSplit(*title, false);
            }
        }
        if (const Band* columns = m_t.band(BandKind::ColumnHeader))
            put(*columns, false);
        if (m_pageNo > 1) {
            const auto& groups = m_t.groups();
            for (size_t k = 0; k < groups.size(); ++k) {
                if (m_groupOpen[k] && groups[k].repeatHeader && groups[k].header && m_y + groups[k].header->height <= m_bottomLimit)
                    put(*groups[k].header, false);
            }
        }
        m_bodyTop = m_y;
    }

    void endPage()
    {
        closeColumnRow();
        if (const Band* footer = m_t.band(BandKind::PageFooter)) {
            // The footer speaks of the rows printed on the page, not of the row that did not fit.
            const db::Row* saved = m_mainRow;
            if (!m_curPrinted && m_prev)
                m_mainRow = m_prev;
            m_y = m_pageHeight - m_t.page().margins.bottom() - footer->height;
            put(*footer, false);
            m_mainRow = saved;
        }
    }

    void closeColumnRow()
    {
        if (m_column > 0) {
            m_y += m_rowHeight;
            m_column = 0;
            m_rowHeight = 0;
        }
    }

    // Makes room for `height` millimetres, starting a new page when the band does not fit on
    // this one. False when it does not fit even on a fresh page (the band must be split).
    bool makeRoom(double height)
    {
        if (m_y + height <= m_bottomLimit + kEpsilon)
            return true;
        if (m_y > m_bodyTop + kEpsilon) {
            endPage();
            beginPage();
        }
        return m_y + height <= m_bottomLimit + kEpsilon;
    }

    // A band that is not a detail: on its own line, on this page when it fits.
    void putFlowing(const Band& band, bool onSub, double need)
    {
        closeColumnRow();
        if (makeRoom(need) || m_y + band.height <= m_bottomLimit + kEpsilon)
            put(band, onSub);
        else
            putSplit(band, onSub);
    }

    void putDetail(const Band* band)
    {
        if (!band) {
            m_bandOnSub = false;
            ++m_mainLine;
            accumulate(m_mainIds);
            return;
        }
        const int columns = m_t.page().columns;
        if (columns <= 1) {
            const bool fits = makeRoom(band->height);
            ++m_mainLine;
            accumulate(m_mainIds);
            if (fits)
                put(*band, false);
            else
                putSplit(*band, false);
            return;
        }
        // Several columns (labels): across, then down.
        if (m_column == 0 && !makeRoom(band->height)) {
            ++m_mainLine;
            accumulate(m_mainIds);
            putSplit(*band, false);
            return;
        }
        ++m_mainLine;
        accumulate(m_mainIds);
        placeBand(*band, false, m_column * m_columnStep, m_y);
        m_rowHeight = std::max(m_rowHeight, band->height);
        if (++m_column == columns)
            closeColumnRow();
    }

    void putSubdetail(const db::Row& master)
    {
        const ReportSubdetail& sd = *m_t.subdetail();
        const auto it = m_subRows.find(linkKey(master, m_mainLink));
        const std::vector<db::Row>* rows = it == m_subRows.end() ? nullptr : &it.value();
        if ((!rows || rows->empty()) && !sd.printIfEmpty)
            return;
        resetAll(m_subGroupIds);
        m_subLine = 0;
        m_subRow = rows && !rows->empty() ? &rows->front() : nullptr;
        if (sd.header) {
            const double need = sd.header->height + (rows && !rows->empty() ? sd.detail->height : 0);
            putFlowing(*sd.header, true, need > m_bottomLimit - m_bodyTop ? sd.header->height : need);
        }
        if (rows) {
            for (const db::Row& r : *rows) {
                m_subRow = &r;
                closeColumnRow();
                const bool fits = makeRoom(sd.detail->height);
                ++m_subLine;
                m_bandOnSub = true;
                accumulate(m_subIds);
                if (fits)
                    put(*sd.detail, true);
                else
                    putSplit(*sd.detail, true);
            }
        }
        if (sd.footer)
            putFlowing(*sd.footer, true, sd.footer->height);
        m_subRow = nullptr;
    }

    void put(const Band& band, bool onSub)
    {
        placeBand(band, onSub, 0, m_y);
        m_y += band.height;
    }

    // A band taller than a page: its objects go on as many pages as they need, each object
    // whole; an object taller than a page is cut at the page's foot.
    void putSplit(const Band& band, bool onSub)
    {
        std::vector<const ReportObject*> rest;
        for (const ReportObject& o : band.objects)
            rest.push_back(&o);
        std::stable_sort(rest.begin(), rest.end(),
                         [](const ReportObject* a, const ReportObject* b) { return a->rect.normalized().top() < b->rect.normalized().top(); });
        double offset = 0;
        for (;;) {
            const double avail = m_bottomLimit - m_y;
            std::vector<const ReportObject*> keep;
            bool any = false;
            for (const ReportObject* o : rest) {
                if (o->rect.normalized().bottom() - offset <= avail + kEpsilon) {
                    placeObject(*o, band.kind, onSub, 0, m_y - offset);
                    any = true;
                } else {
                    keep.push_back(o);
                }
            }
            if (!any && !keep.empty() && m_y <= m_bodyTop + kEpsilon) {
                offset = keep.front()->rect.normalized().top();
                placeObject(*keep.front(), band.kind, onSub, 0, m_y - offset);
                keep.erase(keep.begin());
            }
            if (keep.empty()) {
                m_y = std::min(m_bottomLimit, m_y + band.height - offset);
                return;
            }
            offset = keep.front()->rect.normalized().top();
            for (const ReportObject* o : keep)
                offset = std::min(offset, o->rect.normalized().top());
            rest = std::move(keep);
            endPage();
            beginPage();
        }
    }

    void placeBand(const Band& band, bool onSub, double x, double top)
    {
        for (const ReportObject& o : band.objects)
            placeObject(o, band.kind, onSub, x, top);
    }

    void placeObject(const ReportObject& o, BandKind kind, bool onSub, double x, double top)
    {
        m_bandOnSub = onSub;
        PlacedItem item;
        item.object = &o;
        item.band = kind;
        item.rect = o.rect.translated(m_left + x, top);
        ReportPage& page = m_doc.pages.back();
        switch (o.kind) {
        case ReportObject::Kind::Line:
            page.items.push_back(std::move(item));
            return;
        case ReportObject::Kind::Image:
            item.text = plainText(o.text, {});
            if (!hasImage(item.text))
                return;
            page.items.push_back(std::move(item));
            return;
        case ReportObject::Kind::Text:
            break;
        }
        const ReportValues::Entry* named = m_values.find(o.name);
        const QString& format = named && named->hasFormat ? named->format : o.style.format;
        QString appended = named ? named->lines.join(QLatin1Char('\n')) : QString();
        if (named && named->replace) {
            item.text = joinAppended(named->text, appended, !named->lines.isEmpty());
        } else if (o.needsFinalValues) {
            Deferred d;
            d.page = m_doc.pages.size() - 1;
            d.item = page.items.size();
            d.object = &o;
            d.format = format;
            d.appended = appended;
            d.hasAppended = named && !named->lines.isEmpty();
            for (size_t i = 0; i < o.text.size(); ++i) {
                const TextPart& part = o.text[i];
                if (!part.expression) {
                    d.texts.push_back(part.literal);
                } else if (!part.deferred) {
                    d.texts.push_back(part.expression->eval(*this).display(format));
                } else {
                    d.texts.emplace_back();
                    d.parts.emplace_back(i, capture(*part.expression));
                }
            }
            m_deferred.push_back(std::move(d));
        } else if (o.rowsData >= 0) {
            item.text = joinAppended(repeatedText(o, format), appended, named && !named->lines.isEmpty());
        } else {
            item.text = joinAppended(plainText(o.text, format), appended, named && !named->lines.isEmpty());
        }
        page.items.push_back(std::move(item));
    }

    // A text printed once for each row of its data set, one under the other; a row whose text
    // comes out empty adds no line.
    QString repeatedText(const ReportObject& o, const QString& format)
    {
        DataRows& d = m_data[size_t(o.rowsData)];
        const db::Row* first = d.current;
        QStringList lines;
        for (const db::Row& r : d.rows) {
            d.current = &r;
            const QString line = plainText(o.text, format);
            if (!line.isEmpty())
                lines << line;
        }
        d.current = first;
        return lines.join(QLatin1Char('\n'));
    }

    static QString joinAppended(const QString& own, const QString& appended, bool hasAppended)
    {
        if (!hasAppended)
            return own;
        return own.isEmpty() ? appended : own + QLatin1Char('\n') + appended;
    }

    QString plainText(const std::vector<TextPart>& parts, const QString& format) const
    {
        if (parts.size() == 1)
            return parts.front().expression ? parts.front().expression->eval(*this).display(format) : parts.front().literal;
        QString text;
        for (const TextPart& part : parts)
            text += part.expression ? part.expression->eval(*this).display(format) : part.literal;
        return text;
    }

    Capture capture(const Expression& e) const
    {
        Capture c;
        if (m_mainRow)
            c.main = *m_mainRow;
        if (m_subRow)
            c.sub = *m_subRow;
        c.page = m_pageNo;
        c.line = m_bandOnSub ? m_subLine : m_mainLine;
        for (const AggregateNode* node : e.aggregates()) {
            const size_t id = size_t(node->id);
            if (m_t.aggregates()[id].deferred)
                c.instances.emplace_back(node->id, m_acc[id].instance);
            else
                c.current.emplace_back(node->id, currentValue(id));
        }
        return c;
    }

    void resolveDeferred()
    {
        for (size_t id = 0; id < m_acc.size(); ++id) {
            if (m_t.aggregates()[id].deferred)
                m_finals[id].push_back(currentValue(id));
        }
        for (Deferred& d : m_deferred) {
            for (const auto& [index, c] : d.parts)
                d.texts[index] = d.object->text[index].expression->eval(Replay(*this, c)).display(d.format);
            QString text;
            for (const QString& t : d.texts)
                text += t;
            m_doc.pages[d.page].items[d.item].text = joinAppended(text, d.appended, d.hasAppended);
        }
    }

    bool hasImage(const QString& file)
    {
        if (file.isEmpty())
            return false;
        const auto it = m_doc.images.constFind(file);
        if (it != m_doc.images.constEnd())
            return !it->isNull();
        // A file name may be built from the data: it must stay inside the template's folder.
        QImage image;
        const QDir folder(m_t.folder().isEmpty() ? QStringLiteral(".") : m_t.folder());
        const QString base = QDir::cleanPath(folder.absolutePath());
        const QString path = QDir::cleanPath(folder.absoluteFilePath(file));
        if (path.startsWith(base + QLatin1Char('/')) && QFileInfo(path).isFile())
            image.load(path);
        m_doc.images.insert(file, image);
        return !image.isNull();
    }

    std::shared_ptr<const ReportTemplate> m_tmpl;
    const ReportTemplate& m_t;
    ReportDataSet* m_main;
    ReportDataSet* m_sub;
    std::vector<std::unique_ptr<ReportDataSet>>& m_dataSets;
    std::vector<DataRows> m_data;
    const ReportValues& m_values;
    QDateTime m_printTime;
    ReportDocument m_doc;

    std::vector<Binding> m_bindings;
    QList<int> m_mainLink, m_subLink;
    QHash<QString, std::vector<db::Row>> m_subRows;

    const db::Row* m_mainRow = nullptr;
    const db::Row* m_subRow = nullptr;
    const db::Row* m_prev = nullptr;
    bool m_curPrinted = false;
    bool m_bandOnSub = false;
    qint64 m_mainLine = 0;
    qint64 m_subLine = 0;

    std::vector<Accumulator> m_acc;
    std::vector<std::vector<Value>> m_finals;
    std::vector<size_t> m_mainIds, m_subIds, m_pageIds, m_subGroupIds;
    std::vector<std::vector<size_t>> m_groupIds;
    std::vector<bool> m_groupOpen;
    std::vector<Deferred> m_deferred;

    int m_pageNo = 0;
    double m_pageHeight = 0;
    double m_left = 0;
    double m_columnStep = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bottomLimit = 0;
    int m_column = 0;
    double m_rowHeight = 0;
};

} // namespace

ReportDocument Report::layout()
{
    const QDateTime when = m_printTime.isValid() ? m_printTime : QDateTime::currentDateTime();
    // The data is read once: whatever happens, it is let go here, so that a cursor never
    // outlives the unit of work it reads in.
    struct Release {
        Report& r;
        ~Release()
        {
            r.m_main.reset();
            r.m_subdetail.reset();
            r.m_data.clear();
        }
    } release{*this};
    LayoutRun run(m_template, m_main.get(), m_subdetail.get(), m_data, m_values, when);
    return run.run();
}

} // namespace prg::reporting
