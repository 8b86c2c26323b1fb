#pragma once

#include "foundation/db/Database.h"

#include <QString>

#include <memory>

namespace prg::bench {

// A database of the size a shop reaches after years: 20,000 items, 5,000 accounts, 1,000,000
// stock movements (50 per item) and 200,000 account movements (40 per account), in company
// "SISTEM". Made once by bare SQL into bench-data/ beside the build and reused; each run works
// on a fresh copy of it.
class LargeDatabase {
public:
    LargeDatabase();
    ~LargeDatabase();
    db::Database& db() { return *m_db; }

    static constexpr int kItems = 20000;
    static constexpr int kAccounts = 5000;

private:
    QString m_path;
    std::unique_ptr<db::Database> m_db;
};

// Item and account codes of the large database.
QString itemCode(int i);
QString accountCode(int i);

} // namespace prg::bench
