#include "foundation/NewDocumentEntry.h"

#include "foundation/RowValues.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <algorithm>

namespace prg {

namespace {

const QString kEntries = QStringLiteral("BELGEGIRISLERI");

QString numberColumn(NewDocumentEntry::Kind kind)
{
    return kind == NewDocumentEntry::Kind::Invoice ? QStringLiteral("FATURANO") : QStringLiteral("IRSALIYEO");
}

QString dateColumn(NewDocumentEntry::Kind kind)
{
    return kind == NewDocumentEntry::Kind::Invoice ? QStringLiteral("FATURATARIHI") : QStringLiteral("IRSALIYETARIHI");
}

void insertEntry(db::UnitOfWork& uow, NewDocumentEntry::Kind kind, const QString& company, qint64 key, const QString& user)
{
    uow.execute(QStringLiteral("insert into BELGEGIRISLERI (KAYITNO, SIRKETKODU, BELGETABLOSU, BELGEKAYITNO, KULLANICI, "
                               "BASLAMATARIHI) values (gen_id(AUTOINCBELGEGIRISLERI, 1), ?, ?, ?, ?, current_timestamp)"),
                {company, NewDocumentBusyGuard::table(kind), key, fitToColumn(kEntries, QStringLiteral("KULLANICI"), user)});
}

} // namespace

NewDocumentEntry::NewDocumentEntry(db::Database& db, Kind kind, QString company, qint64 key)
    : m_db(db)
    , m_kind(kind)
    , m_company(std::move(company))
    , m_key(key)
{
}

NewDocumentEntry::~NewDocumentEntry()
{
    try {
        if (m_hold && m_hold->isActive())
            m_hold->rollback();
    } catch (const db::DbError&) {
        // A lost connection has released the lock already.
    }
}

bool NewDocumentEntry::lock(const QString& user)
{
    m_hold = std::make_unique<db::UnitOfWork>(m_db);
    try {
        // Every entry row of the document (two users taking over a document left without one
        // may both have written one): a program holding any of them keeps the others out.
        m_hold->execute(QStringLiteral("update BELGEGIRISLERI set KULLANICI = ? where BELGEKAYITNO = ? and BELGETABLOSU = ? "
                                       "and SIRKETKODU = ?"),
                        {fitToColumn(kEntries, QStringLiteral("KULLANICI"), user), m_key, NewDocumentBusyGuard::table(m_kind),
                         m_company});
        return true;
    } catch (const db::DbError& e) {
        m_hold.reset();
        if (e.isLockConflict())
            return false;
        throw;
    }
}

std::unique_ptr<NewDocumentEntry> NewDocumentEntry::begin(db::Database& db, Kind kind, const QString& company, const QString& user)
{
    const schema::TableDef* table = schema::findTable(NewDocumentBusyGuard::table(kind));
    qint64 key = 0;
    {
        db::UnitOfWork uow(db);
        key = uow.nextKey(schema::qstr(table->generator));
        insertEntry(uow, kind, company, key, user);
        uow.commit();
    }
    std::unique_ptr<NewDocumentEntry> entry(new NewDocumentEntry(db, kind, company, key));
    if (!entry->lock(user))
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Yeni belgenin giriş kaydı kilitlenemedi."));
    return entry;
}

std::unique_ptr<NewDocumentEntry> NewDocumentEntry::takeOver(db::Database& db, Kind kind, const QString& company, qint64 key,
                                                             const QString& user)
{
    const QString table = NewDocumentBusyGuard::table(kind);
    const QString stateSql = QStringLiteral("select %1 from %2 where KAYITNO = ? and SIRKETKODU = ?")
                                 .arg(NewDocumentBusyGuard::stateColumn(kind), table);
    {
        db::UnitOfWork uow(db);
        const QVariant state = uow.scalar(stateSql, {key, company});
        if (db::variantText(state) != NewDocumentBusyGuard::busyState(kind))
            return nullptr;
        if (uow.scalar(QStringLiteral("select count(*) from BELGEGIRISLERI where BELGEKAYITNO = ? and BELGETABLOSU = ? "
                                      "and SIRKETKODU = ?"),
                       {key, table, company})
                .toLongLong() == 0)
            insertEntry(uow, kind, company, key, user);
        uow.commit();
    }
    std::unique_ptr<NewDocumentEntry> entry(new NewDocumentEntry(db, kind, company, key));
    if (!entry->lock(user))
        return nullptr;
    // Under the lock: still a new document (another program may have saved or removed it
    // before it was left).
    if (db::variantText(entry->m_hold->scalar(stateSql, {key, company})) != NewDocumentBusyGuard::busyState(kind))
        return nullptr;
    return entry;
}

void NewDocumentEntry::finish()
{
    if (!m_hold)
        return;
    m_hold->execute(QStringLiteral("delete from BELGEGIRISLERI where BELGEKAYITNO = ? and BELGETABLOSU = ? and SIRKETKODU = ?"),
                    {m_key, NewDocumentBusyGuard::table(m_kind), m_company});
    m_hold->commit();
    m_hold.reset();
}

bool NewDocumentEntry::isHeld(db::Database& db, Kind kind, const QString& company, qint64 key)
{
    db::UnitOfWork uow(db);
    try {
        uow.query(QStringLiteral("select KAYITNO from BELGEGIRISLERI where BELGEKAYITNO = ? and BELGETABLOSU = ? "
                                 "and SIRKETKODU = ? with lock"),
                  {key, NewDocumentBusyGuard::table(kind), company});
    } catch (const db::DbError& e) {
        if (e.isLockConflict())
            return true;
        throw;
    }
    uow.rollback();
    return false;
}

std::vector<NewDocumentEntry::LeftBehind> NewDocumentEntry::leftBehind(db::Database& db, Kind kind, const QString& company)
{
    const QString table = NewDocumentBusyGuard::table(kind);
    // Table and column names are fixed by the kind, never from a caller.
    const QString columns = QStringLiteral("h.KAYITNO, h.%1, h.%2, h.KULLANICI").arg(numberColumn(kind), dateColumn(kind));
    std::vector<LeftBehind> candidates;
    const auto add = [&](const db::Row& r) {
        const qint64 key = r.integer(u"KAYITNO");
        for (const LeftBehind& c : candidates)
            if (c.key == key)
                return;
        candidates.push_back({key, r.text(numberColumn(kind)), r.date(dateColumn(kind)), r.text(u"KULLANICI")});
    };
    {
        db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
        uow.forEach(QStringLiteral("select %1 from BELGEGIRISLERI e join %2 h on h.KAYITNO = e.BELGEKAYITNO "
                                   "and h.SIRKETKODU = e.SIRKETKODU where e.SIRKETKODU = ? and e.BELGETABLOSU = ? and h.%3 = ? "
                                   "order by h.KAYITNO desc")
                        .arg(columns, table, NewDocumentBusyGuard::stateColumn(kind)),
                    {company, table, NewDocumentBusyGuard::busyState(kind)}, add);
        // The newest document, which the busy guard reads, also when it has no entry row.
        uow.forEach(QStringLiteral("select first 1 %1, h.%3 from %2 h where h.SIRKETKODU = ? order by h.KAYITNO desc")
                        .arg(columns, table, NewDocumentBusyGuard::stateColumn(kind)),
                    {company}, [&](const db::Row& r) {
                        if (r.text(NewDocumentBusyGuard::stateColumn(kind)) == NewDocumentBusyGuard::busyState(kind))
                            add(r);
                    });
        uow.commit();
    }
    std::sort(candidates.begin(), candidates.end(), [](const LeftBehind& a, const LeftBehind& b) { return a.key > b.key; });
    std::vector<LeftBehind> out;
    for (const LeftBehind& c : candidates)
        if (!isHeld(db, kind, company, c.key))
            out.push_back(c);
    return out;
}

} // namespace prg
