#include "foundation/RowBatch.h"

#include "foundation/schema/SchemaDeclaration.h"

#include <QDebug>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <exception>

namespace prg {

namespace {

// At most this many rows go into one request: enough for the lines of nearly every document,
// while the block stays quick for the server to prepare (about 0.2 s for 64 rows of 40 columns,
// once per attachment).
constexpr int kMaxRowsPerRequest = 64;
// Firebird 3 refuses an input message of more than about 5 MB ("request size limit exceeded",
// measured between 5.1 and 6.4 MB with 3.0.11) and more than 32,767 parameters. A chunk keeps
// its message under 1 MB, well inside both.
constexpr qsizetype kMessageBudgetBytes = 1024 * 1024;
constexpr int kMaxParameters = 32767;

QString parameterType(const schema::ColumnDef& c)
{
    switch (c.type) {
    case schema::ColumnType::Varchar:
        return QStringLiteral("varchar(%1)").arg(c.length);
    case schema::ColumnType::Integer:
        return QStringLiteral("integer");
    case schema::ColumnType::Double:
        return QStringLiteral("double precision");
    case schema::ColumnType::Date:
        return QStringLiteral("date"); // a date and time in dialect 1
    case schema::ColumnType::BlobText:
        return QStringLiteral("blob sub_type text");
    }
    return {};
}

// Bytes one value of the column takes in the server's input message, with its null flag and
// the most its alignment can add.
qsizetype messageBytes(const schema::ColumnDef& c)
{
    qsizetype value = 8;
    if (c.type == schema::ColumnType::Varchar)
        value = c.length + 2;
    else if (c.type == schema::ColumnType::Integer)
        value = 4;
    return value + 2 + 8;
}

} // namespace

struct RowBatch::Plan {
    QString table;
    std::vector<const schema::ColumnDef*> columns; // in the order of the values of a row
    const schema::ColumnDef* key = nullptr;        // updates: the key column, after the values
    int rows = 1;                                  // rows per request
    QString sql;

    int valuesPerRow() const { return static_cast<int>(columns.size()) + (key ? 1 : 0); }
};

namespace {

std::shared_ptr<const RowBatch::Plan> makePlan(const QString& table, const QStringList& columnNames, bool update, int maxRows)
{
    const schema::TableDef* t = schema::findTable(table);
    if (!t)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen tablo: %1").arg(table));
    auto plan = std::make_shared<RowBatch::Plan>();
    plan->table = t->qname();
    const QString keyName = schema::qstr(t->keyColumn);
    bool keyGiven = false;
    for (const QString& name : columnNames) {
        const QByteArray upper = name.trimmed().toUpper().toLatin1();
        const schema::ColumnDef* c = t->column(std::string_view(upper.constData(), static_cast<size_t>(upper.size())));
        if (!c)
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Bilinmeyen kolon: %1.%2").arg(plan->table, name));
        if (std::find(plan->columns.begin(), plan->columns.end(), c) != plan->columns.end())
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Kolon iki kez verildi: %1.%2").arg(plan->table, name));
        if (schema::qstr(c->name) == keyName) {
            if (update)
                throw db::DbError(db::DbError::Kind::Usage,
                                  QStringLiteral("Anahtar kolon değiştirilemez: %1.%2").arg(plan->table, keyName));
            keyGiven = true;
        }
        plan->columns.push_back(c);
    }
    if (plan->columns.empty())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("%1 için yazılacak kolon verilmedi.").arg(plan->table));
    if (update)
        plan->key = t->column(t->keyColumn);

    // Rows per request: the message of a chunk within the budget, its parameters within the limit.
    qsizetype rowBytes = 2 + 2 + 8; // the row's flag
    for (const schema::ColumnDef* c : plan->columns)
        rowBytes += messageBytes(*c);
    if (plan->key)
        rowBytes += messageBytes(*plan->key);
    const int perRow = plan->valuesPerRow() + 1;
    plan->rows = static_cast<int>(std::clamp<qsizetype>(
        std::min<qsizetype>(kMessageBudgetBytes / rowBytes, kMaxParameters / perRow), 1, maxRows));

    // execute block (f0 smallint = ?, a0_0 <type> = ?, ..., f1 smallint = ?, ...) as
    //   declare procedure w (v0 <type>, ...) as begin insert into T (...) values (...); end
    // begin
    //   if (:f0 = 1) then execute procedure w(:a0_0, ...);
    //   ...
    // end
    QStringList procParams;
    QStringList names;
    QStringList values;
    QStringList sets;
    for (size_t i = 0; i < plan->columns.size(); ++i) {
        const schema::ColumnDef& c = *plan->columns[i];
        procParams << QStringLiteral("v%1 %2").arg(i).arg(parameterType(c));
        names << schema::qstr(c.name);
        values << QStringLiteral(":v%1").arg(i);
        sets << QStringLiteral("%1 = :v%2").arg(schema::qstr(c.name)).arg(i);
    }
    QString statement;
    if (update) {
        procParams << QStringLiteral("k %1").arg(parameterType(*plan->key));
        statement = QStringLiteral("update %1 set %2 where %3 = :k").arg(plan->table, sets.join(u", "), keyName);
    } else {
        if (!keyGiven) {
            names.prepend(keyName);
            values.prepend(QStringLiteral("gen_id(%1, 1)").arg(schema::qstr(t->generator)));
        }
        statement = QStringLiteral("insert into %1 (%2) values (%3)").arg(plan->table, names.join(u", "), values.join(u", "));
    }

    QStringList blockParams;
    QString body;
    for (int r = 0; r < plan->rows; ++r) {
        blockParams << QStringLiteral("f%1 smallint = ?").arg(r);
        QStringList args;
        for (size_t i = 0; i < plan->columns.size(); ++i) {
            blockParams << QStringLiteral("a%1_%2 %3 = ?").arg(r).arg(i).arg(parameterType(*plan->columns[i]));
            args << QStringLiteral(":a%1_%2").arg(r).arg(i);
        }
        if (plan->key) {
            blockParams << QStringLiteral("k%1 %2 = ?").arg(r).arg(parameterType(*plan->key));
            args << QStringLiteral(":k%1").arg(r);
        }
        body += QStringLiteral("  if (:f%1 = 1) then execute procedure w(%2);\n").arg(r).arg(args.join(u", "));
    }
    plan->sql = QStringLiteral("execute block (%1)\nas\ndeclare procedure w (%2)\nas begin %3; end\nbegin\n%4end")
                    .arg(blockParams.join(u", "), procParams.join(u", "), statement, body);
    return plan;
}

// Plans are made once per table, kind, column list and size. A full chunk uses the largest size;
// the rows left at a flush use the smallest size that holds them (1, 4, 16 rows, ...), so that a
// one-line document neither sends 63 absent rows nor waits for a large block to be prepared.
std::shared_ptr<const RowBatch::Plan> planFor(const QString& table, const QStringList& columns, bool update,
                                              int maxRows = kMaxRowsPerRequest)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const RowBatch::Plan>> plans;
    const QString key = (update ? QStringLiteral("U:") : QStringLiteral("I:")) + table.trimmed().toUpper() + u':' +
                        columns.join(u',').toUpper() + u':' + QString::number(maxRows);
    QMutexLocker lock(&mutex);
    auto it = plans.find(key);
    if (it == plans.end())
        it = plans.insert(key, makePlan(table, columns, update, maxRows));
    return it.value();
}

// The sizes of the smaller chunks, smallest first.
constexpr int kSmallerChunks[] = {1, 4, 16};

} // namespace

RowBatch::RowBatch(db::UnitOfWork& uow, const QString& table, const QStringList& columns)
    : RowBatch(uow, table, columns, Kind::Insert)
{
}

RowBatch::RowBatch(db::UnitOfWork& uow, const QString& table, const QStringList& columns, Kind kind)
    : m_uow(uow)
    , m_plan(planFor(table, columns, kind == Kind::Update))
    , m_table(table)
    , m_columns(columns)
    , m_update(kind == Kind::Update)
{
}

RowBatch RowBatch::updates(db::UnitOfWork& uow, const QString& table, const QStringList& columns)
{
    return RowBatch(uow, table, columns, Kind::Update);
}

RowBatch::~RowBatch()
{
    // A batch dropped by an exception goes with its unit of work; one simply never flushed is a
    // mistake of the writer.
    if (m_pending > 0 && m_uow.isActive() && std::uncaught_exceptions() == 0)
        qWarning("RowBatch: %d rows of %s were added but never flushed", m_pending, qPrintable(m_plan->table));
}

int RowBatch::rowsPerRequest() const { return m_plan->rows; }

void RowBatch::add(const QVariantList& values)
{
    const Plan& plan = *m_plan;
    if (values.size() != plan.valuesPerRow())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("%1 satırı %2 değer bekliyor, %3 değer verildi.")
                                                        .arg(plan.table)
                                                        .arg(plan.valuesPerRow())
                                                        .arg(values.size()));
    if (plan.key && values.last().isNull())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("%1 satırının anahtarı yok.").arg(plan.table));
    m_params << 1;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        const schema::ColumnDef& c = i < static_cast<qsizetype>(plan.columns.size()) ? *plan.columns[static_cast<size_t>(i)] : *plan.key;
        if (c.type == schema::ColumnType::Varchar && v.typeId() == QMetaType::QString && v.toString().size() > c.length)
            m_params << v.toString().left(c.length);
        else
            m_params << v;
    }
    if (++m_pending == plan.rows)
        send();
}

void RowBatch::add(const RowValues& row)
{
    const Plan& plan = *m_plan;
    for (const QString& column : row.columns()) {
        const bool listed = std::any_of(plan.columns.begin(), plan.columns.end(),
                                        [&](const schema::ColumnDef* c) { return schema::qstr(c->name) == column; });
        if (!listed && !(plan.key && schema::qstr(plan.key->name) == column))
            throw db::DbError(db::DbError::Kind::Usage,
                              QStringLiteral("%1 satırında listede olmayan kolon: %2").arg(plan.table, column));
    }
    QVariantList values;
    values.reserve(plan.valuesPerRow());
    for (const schema::ColumnDef* c : plan.columns)
        values << row.value(schema::qstr(c->name));
    if (plan.key)
        values << row.value(schema::qstr(plan.key->name));
    add(values);
}

void RowBatch::flush()
{
    if (m_pending > 0)
        send();
}

void RowBatch::send()
{
    std::shared_ptr<const Plan> chosen = m_plan;
    for (const int size : kSmallerChunks) {
        if (m_pending <= size && size < m_plan->rows) {
            chosen = planFor(m_table, m_columns, m_update, size);
            break;
        }
    }
    const Plan& plan = *chosen;
    // The rows of a chunk that is not full are sent as absent: flag 0, every value NULL.
    for (int r = m_pending; r < plan.rows; ++r) {
        m_params << 0;
        for (int i = 0; i < plan.valuesPerRow(); ++i)
            m_params << QVariant();
    }
    QVariantList params;
    params.swap(m_params);
    m_pending = 0;
    m_uow.execute(plan.sql, params);
}

} // namespace prg
