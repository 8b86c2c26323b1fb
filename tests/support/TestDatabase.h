#pragma once

#include "foundation/NewDocumentEntry.h"
#include "foundation/db/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace prg::test {

// The two companies of every test database: rows of the second one must never show up
// where the first is signed in.
inline const QString kCompany = QStringLiteral("SISTEM");
inline const QString kOtherCompany = QStringLiteral("DIGER");

// A temporary program folder holding a fresh PRGVERI.GDB with the whole schema, the first
// user (code 3, "PERGEL") with all rights in both companies. The database is a copy of a
// template made once per schema version, so each test starts from the same state quickly.
class TestProgramFolder {
public:
    TestProgramFolder();

    QString path() const { return m_dir.path(); }
    QString databasePath() const;
    db::ConnectionSettings connection() const;
    std::unique_ptr<db::Database> open() const { return std::make_unique<db::Database>(connection()); }
    // A file inside the folder.
    QString file(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// Path of the template database, created on first use.
QString templateDatabasePath();

// Base of tests that work on a fresh database: `db()` is an attachment to it and PRG_HOME
// points at its folder for the duration of the test.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    db::Database& db() { return *m_db; }
    TestProgramFolder& folder() { return *m_folder; }
    // A second, independent attachment to the same database (another user of the program).
    std::unique_ptr<db::Database> secondAttachment() const { return m_folder->open(); }
    // Another program of the shop is entering the new document `key`: it holds the document's
    // entry (NewDocumentEntry) on an attachment of its own until the test ends.
    void enteredElsewhere(NewDocumentBusyGuard::Kind kind, qint64 key, const QString& company = kCompany);

    // One value read in a transaction of its own.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    qint64 count(const QString& table, const QString& where = {}, const QVariantList& params = {});

    // Runs `f` in a unit of work of its own, committed when it returns; gives back f's result.
    template<typename F>
    auto inUnit(F&& f)
    {
        db::UnitOfWork uow(db());
        if constexpr (std::is_void_v<decltype(f(uow))>) {
            f(uow);
            uow.commit();
        } else {
            auto r = f(uow);
            uow.commit();
            return r;
        }
    }

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<db::Database> m_elsewhere;
    std::vector<std::unique_ptr<NewDocumentEntry>> m_entriesElsewhere;
    QByteArray m_oldHome;
};

// Path of an executable of the build (prg-admin, prg_test_peer).
QString buildExecutable(const QString& name);

} // namespace prg::test
