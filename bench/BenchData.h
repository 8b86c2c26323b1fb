#pragma once

#include "foundation/Session.h"
#include "foundation/db/Database.h"

#include <QRandomGenerator>
#include <QString>

#include <memory>

namespace prg::bench {

// The large demo books (prg-admin demo --size large --seed 1): 20,000 items, 5,000 accounts,
// about 1,000,000 stock movements and 200,000 account movements in company "SISTEM". Made
// once into bench-data/ beside the build (that takes minutes) and reused; each benchmark
// works on a fresh copy of it.
class LargeDatabase {
public:
    LargeDatabase();
    ~LargeDatabase();
    db::Database& db() { return *m_db; }
    // One copy shared by the benchmarks that only read or add a few rows (screens, lists):
    // copying the books for each of them would cost more than they measure.
    static LargeDatabase& shared();
    // A signed-in session on the copy, for benchmarks that open screens.
    Session& session();

    static constexpr int kItems = 20000;
    static constexpr int kCustomers = 4000;

    // Makes the master copy when it is missing (bench/run.sh calls it before the benchmarks).
    static QString ensureMaster();

private:
    QString m_folder;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<Session> m_session;
};

// Item and customer codes of the demo books (0-based index).
QString itemCode(int i);
QString accountCode(int i);

// `count` lines over random items of the demo books for document `key`, as a document screen
// stores typed lines: into `table` ("FATURAHAREKETI" / "IRSALIYEHAREKETI", key from the table's
// generator), linked by `linkColumn` ("FATURAKAYITNO" / "IRSALIYEKAYITNO").
void insertRandomLines(db::UnitOfWork& uow, const QString& table, const QString& linkColumn, qint64 key, int count,
                       QRandomGenerator& rng);

} // namespace prg::bench
