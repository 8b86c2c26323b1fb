/*
 * Reads and edits STOKHAREKETI movement rows for the stock detail view. MovementFilter collects
 * column equalities and a date range and renders them as SQL conditions with matching bound
 * parameters; movementQuery and the statistics queries append those conditions after the company
 * test. Statistics run one aggregate query per direction, and DetailStatistics subtracts issues
 * from receipts. Movement rows can be turned into document lines for a DocumentLineSink, and
 * carry-over rows are the only movements created, changed or deleted here, each change ending with
 * a recompute of the item's totals.
 */
#include "stock/StockDetail.h"

#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "stock/StockTotals.h"

namespace prg::stock {

namespace {

const QString kMovements = QStringLiteral("STOKHAREKETI");

// Column names are chosen by direction and formatted into the SQL. The direction is pushed after
// filter.conditions has appended its own parameters, matching placeholder order. The average price
// divides by count(*), which also counts null prices, so prices 10, 20 and null give 10, not 15.
// nullif turns an empty match into null instead of a division by zero.
DirectionStatistics readStatistics(db::UnitOfWork& uow, const QString& company, const MovementFilter& filter,
                                   const QString& direction)
{
    const bool receipts = direction == kReceipt;
    const QString price = receipts ? QStringLiteral("GIRISIBIRIMFIYAT") : QStringLiteral("CIKISBIRIMFIYAT");
    const QString quantity = receipts ? QStringLiteral("GIRISMIKTAR") : QStringLiteral("CIKISMIKTAR");
    QVariantList params{sqlQuote(company)};
    const QString sql =
        QStringLiteral("select avg(ISKONTOORANI), max(%1), min(%1), sum(%1) / nullif(count(*), 0), sum(%2), "
                       "sum(CIKISTUTAR), sum(GIRISTUTAR) from STOKHAREKETI where SIRKETKODU = ?")
            .arg(price, quantity) +
        filter.conditions(params) + QStringLiteral(" and ISLEMTURU = ?");
    params << direction;
    const std::optional<db::Row> r = uow.first(sql, params);
    DirectionStatistics s;
    if (!r)
        return s;
    s.averageDiscount = r->at(0);
    s.highestPrice = r->at(1);
    s.lowestPrice = r->at(2);
    s.averagePrice = r->at(3);
    s.quantity = r->at(4);
    // Result columns 5 and 6 hold the issue and receipt amounts; each direction takes its own.
    s.amount = receipts ? r->at(6) : r->at(5);
    return s;
}

// Null and zero both count as not positive.
bool positive(const db::Row& r, QStringView column) { return !r.isNull(column) && r.number(column) > 0; }

} // namespace

// The column is checked against STOKHAREKETI and stored upper-cased. A second call for the same
// column adds another ANDed condition instead of replacing the first.
MovementFilter& MovementFilter::equal(const QString& column, const QVariant& value)
{
    requireColumn(kMovements, column);
    m_equal.emplace_back(column.toUpper(), value);
    return *this;
}

MovementFilter& MovementFilter::dates(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    return *this;
}

// Appends to params in the same order as the placeholders it writes, so callers must add any
// earlier parameters first. String values pass through sqlQuote. The end date is inclusive: from
// and to both on day D give ISLEMTARIHI >= D 00:00 and < D+1 00:00. An invalid date leaves that
// side open.
QString MovementFilter::conditions(QVariantList& params) const
{
    QString sql;
    for (const auto& [column, value] : m_equal) {
        sql += QStringLiteral(" and %1 = ?").arg(column);
        params << (value.typeId() == QMetaType::QString ? sqlQuote(value.toString()) : value);
    }
    if (m_from.isValid()) {
        sql += QStringLiteral(" and ISLEMTARIHI >= ?");
        params << m_from.startOfDay();
    }
    if (m_to.isValid()) {
        sql += QStringLiteral(" and ISLEMTARIHI < ?");
        params << m_to.addDays(1).startOfDay();
    }
    return sql;
}

// The match ignores case and the first match wins. The value comes back unquoted, or as an invalid
// QVariant when the column was never filtered.
QVariant MovementFilter::valueOf(const QString& column) const
{
    for (const auto& [c, v] : m_equal)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// The order clause is returned separately rather than appended to the SQL.
MovementQuery movementQuery(const QString& company, const MovementFilter& filter)
{
    MovementQuery q;
    q.params << sqlQuote(company);
    q.sql = QStringLiteral("select * from STOKHAREKETI where SIRKETKODU = ?") + filter.conditions(q.params);
    q.orderBy = QStringLiteral("ISLEMTARIHI, KAYIT_NO");
    return q;
}

double DetailStatistics::quantityBalance() const
{
    return db::variantNumber(receipts.quantity) - db::variantNumber(issues.quantity);
}

double DetailStatistics::amountBalance() const { return db::variantNumber(receipts.amount) - db::variantNumber(issues.amount); }

DetailStatistics detailStatistics(db::UnitOfWork& uow, const QString& company, const MovementFilter& filter)
{
    return DetailStatistics{readStatistics(uow, company, filter, kReceipt), readStatistics(uow, company, filter, kIssue)};
}

// An empty direction adds no direction condition, so both receipts and issues match.
MovementFilter accountMovements(const QString& account, const QString& direction, const QDate& from, const QDate& to)
{
    MovementFilter f;
    f.account(account);
    if (!direction.isEmpty())
        f.direction(direction);
    f.dates(from, to);
    return f;
}

// A null sink refuses every mode. SelectAndTransfer accepts only invoices, locked or not;
// TransferSelected accepts invoices and waybills that are not locked.
bool canCopyMovements(const DocumentLineSink* sink, MovementCopy mode)
{
    if (!sink)
        return false;
    switch (mode) {
    case MovementCopy::SelectAndTransfer:
        return sink->kind() == DocumentLineSink::Kind::Invoice;
    case MovementCopy::TransferSelected:
        return (sink->kind() == DocumentLineSink::Kind::Invoice || sink->kind() == DocumentLineSink::Kind::Waybill) &&
            !sink->isLocked();
    }
    return false;
}

// The two modes pick quantity and price differently. SelectAndTransfer takes positive values, with
// the issue side winning when both are positive; TransferSelected takes any non-null value, with
// the receipt side winning. With GIRISMIKTAR 0 and CIKISMIKTAR 5, the first gives 5 and the second
// 0. The chosen price is written to TUTAR, and the unit is always "Adet".
RowValues lineFromMovement(const db::Row& m, MovementCopy mode)
{
    RowValues line;
    line.set(QStringLiteral("STOKKODU"), m.value(u"STOKNO"));
    QVariant quantity, price;
    if (mode == MovementCopy::SelectAndTransfer) {
        if (positive(m, u"GIRISMIKTAR"))
            quantity = m.value(u"GIRISMIKTAR");
        if (positive(m, u"CIKISMIKTAR"))
            quantity = m.value(u"CIKISMIKTAR");
        if (positive(m, u"GIRISIBIRIMFIYAT"))
            price = m.value(u"GIRISIBIRIMFIYAT");
        if (positive(m, u"CIKISBIRIMFIYAT"))
            price = m.value(u"CIKISBIRIMFIYAT");
    } else {
        if (!m.isNull(u"CIKISMIKTAR"))
            quantity = m.value(u"CIKISMIKTAR");
        if (!m.isNull(u"GIRISMIKTAR"))
            quantity = m.value(u"GIRISMIKTAR");
        if (!m.isNull(u"CIKISBIRIMFIYAT"))
            price = m.value(u"CIKISBIRIMFIYAT");
        if (!m.isNull(u"GIRISIBIRIMFIYAT"))
            price = m.value(u"GIRISIBIRIMFIYAT");
    }
    line.set(QStringLiteral("MIKTAR"), quantity);
    line.set(QStringLiteral("BIRIM"), QStringLiteral("Adet"));
    line.set(QStringLiteral("STOKADI"), m.value(u"MALZEMEADI"));
    for (const char* c : {"MARKA", "KDVORANI", "PARABIRIMI"})
        line.set(QString::fromLatin1(c), m.value(QString::fromLatin1(c)));
    line.set(QStringLiteral("TUTAR"), price);
    for (const char* c : {"IKINCIBIRIM", "BIRIMCARPANI", "GRUPKODU", "URETICI", "ALISBIRIMFIYATI", "ISKONTOORANI",
                          "ALISISKONTOOARANI"})
        line.set(QString::fromLatin1(c), m.value(QString::fromLatin1(c)));
    // Only TransferSelected carries KARORANI.
    if (mode == MovementCopy::TransferSelected)
        line.set(QStringLiteral("KARORANI"), m.value(u"KARORANI"));
    return line;
}

// Returns the number of lines appended, one per row in the given order, or 0 when canCopyMovements
// refuses.
int copyMovements(DocumentLineSink* sink, const std::vector<db::Row>& rows, MovementCopy mode)
{
    if (!canCopyMovements(sink, mode))
        return 0;
    int n = 0;
    for (const db::Row& r : rows) {
        sink->appendLine(lineFromMovement(r, mode));
        ++n;
    }
    return n;
}

// The key is drawn when the row is built, before it is saved. The row is a carry-over receipt
// dated today, linked to the card through STOKHAREKETKODU, which holds the card's KAYIT_NO as
// text. No quantity or price is set.
RowValues newCarryOverRow(db::UnitOfWork& uow, const SignInContext& context, const db::Row& card)
{
    RowValues row;
    row.set(QStringLiteral("KAYIT_NO"), RecordNumbering::nextKey(uow, kMovements));
    row.set(QStringLiteral("SIRKETKODU"), context.companyCode);
    row.set(QStringLiteral("STOKNO"), card.value(u"STOKNO"));
    row.set(QStringLiteral("MALZEMEADI"), card.value(u"MALZEMEADI"));
    row.set(QStringLiteral("MARKA"), card.value(u"MARKA"));
    row.set(QStringLiteral("ISLEMTURU"), kReceipt);
    row.set(QStringLiteral("STOKHAREKETKODU"), QString::number(card.integer(u"KAYIT_NO")));
    row.set(QStringLiteral("ISLEMTARIHI"), today());
    row.set(QStringLiteral("ISLEMCINSI"), kKindCarryOver);
    return row;
}

void saveCarryOverRow(db::UnitOfWork& uow, const QString& company, const RowValues& row, bool isNew)
{
    const QVariant key = row.value(QStringLiteral("KAYIT_NO"));
    QString item;
    if (isNew) {
        // A new row must be a carry-over row of the caller's company; otherwise it is refused with
        // the same message used for deletes.
        if (row.text(QStringLiteral("ISLEMCINSI")) != kKindCarryOver || row.text(QStringLiteral("SIRKETKODU")) != company)
            throw Refusal(kOnlyCarryOverMayBeDeleted);
        insertRow(uow, kMovements, row);
        item = row.text(QStringLiteral("STOKNO"));
    } else {
        const std::optional<db::Row> stored = uow.first(
            QStringLiteral("select ISLEMCINSI, STOKNO from STOKHAREKETI where KAYIT_NO = ? and SIRKETKODU = ?"),
            {key, sqlQuote(company)});
        // It is the stored row, not the edited one, that must exist in this company and be a
        // carry-over row.
        if (!stored || stored->text(u"ISLEMCINSI") != kKindCarryOver)
            throw Refusal(kOnlyCarryOverMayBeDeleted);
        RowValues changed = row;
        // What makes a row a carry-over row of its item and company stays as it is.
        for (const char* c : {"ISLEMCINSI", "SIRKETKODU", "STOKNO", "STOKHAREKETKODU", "ISLEMTURU"})
            changed.remove(QString::fromLatin1(c));
        updateRow(uow, kMovements, changed);
        // The item for the recompute comes from the stored row, because STOKNO was removed from
        // the change.
        item = stored->text(u"STOKNO");
    }
    recomputeItemTotals(uow, company, item);
}

// A row not found for this company is ignored. The kind check comes before the permission check,
// so a non-carry-over row is refused for its kind even without delete rights.
void deleteCarryOverRow(db::UnitOfWork& uow, const QString& company, const ActionFlags& stockFlags, qint64 movementKey)
{
    const std::optional<db::Row> stored = uow.first(
        QStringLiteral("select ISLEMCINSI, STOKNO from STOKHAREKETI where KAYIT_NO = ? and SIRKETKODU = ?"),
        {movementKey, sqlQuote(company)});
    if (!stored)
        return;
    if (stored->text(u"ISLEMCINSI") != kKindCarryOver)
        throw Refusal(kOnlyCarryOverMayBeDeleted);
    stockFlags.require(Action::Delete);
    uow.execute(QStringLiteral("delete from STOKHAREKETI where KAYIT_NO = ? and SIRKETKODU = ?"), {movementKey, sqlQuote(company)});
    recomputeItemTotals(uow, company, stored->text(u"STOKNO"));
}

} // namespace prg::stock
