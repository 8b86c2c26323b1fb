#include "foundation/Command.h"

#include "foundation/Refusal.h"

#include <QRandomGenerator>
#include <QThread>

namespace prg {

namespace {

void showRefusal(Messages& messages, const Refusal& r)
{
    if (!r.isSilent())
        messages.warn(r.message());
}

CommandResult run(db::Database& db, db::UnitOfWork::Mode mode, Messages& messages,
                  const std::function<void(db::UnitOfWork&)>& body, int attempts = 1)
{
    try {
        for (int attempt = 1;; ++attempt) {
            try {
                db::UnitOfWork uow(db, mode);
                try {
                    body(uow);
                } catch (const Refusal& r) {
                    if (uow.isActive())
                        uow.commit();
                    showRefusal(messages, r);
                    return CommandResult::Refused;
                }
                if (uow.isActive())
                    uow.commit();
                return CommandResult::Done;
            } catch (const db::DbError& e) {
                if (!e.isRetryable() || attempt >= attempts)
                    throw;
                // Another user's posting holds the same card for a moment: wait a little, a
                // little longer each time and not in step with the other user, then run again.
                QThread::msleep(quint32(25 * attempt + QRandomGenerator::global()->bounded(25 * attempt)));
            }
        }
    } catch (const Refusal& r) { // thrown outside the body's unit (cannot happen today; kept safe)
        showRefusal(messages, r);
        return CommandResult::Refused;
    } catch (const db::DbError& e) {
        messages.warn(databaseErrorText(e));
        return CommandResult::Failed;
    } catch (const std::exception& e) {
        messages.warn(QString::fromUtf8(e.what()));
        return CommandResult::Failed;
    }
}

} // namespace

QString databaseErrorText(const db::DbError& error)
{
    QString lead;
    switch (error.kind()) {
    case db::DbError::Kind::LockConflict:
        lead = texts::kLockConflictLead;
        break;
    case db::DbError::Kind::ConnectionLost:
        lead = texts::kConnectionLostLead;
        break;
    case db::DbError::Kind::Duplicate:
        lead = texts::kDuplicateLead;
        break;
    case db::DbError::Kind::ForeignKey:
        lead = texts::kForeignKeyLead;
        break;
    case db::DbError::Kind::Truncation:
        lead = texts::kTruncationLead;
        break;
    case db::DbError::Kind::Server:
        lead = texts::kDatabaseErrorLead;
        break;
    case db::DbError::Kind::Encoding: // the layer's own message says what to do
    case db::DbError::Kind::Usage:    // the program's own message names what is wrong
        return error.message();
    }
    return lead + QLatin1Char('\n') + error.message();
}

CommandResult runCommand(db::Database& db, Messages& messages, const std::function<void(db::UnitOfWork&)>& body)
{
    return run(db, db::UnitOfWork::Mode::Write, messages, body);
}

CommandResult runRetryableCommand(db::Database& db, Messages& messages, const std::function<void(db::UnitOfWork&)>& body,
                                  int attempts)
{
    return run(db, db::UnitOfWork::Mode::Write, messages, body, attempts);
}

CommandResult runReadCommand(db::Database& db, Messages& messages, const std::function<void(db::UnitOfWork&)>& body)
{
    return run(db, db::UnitOfWork::Mode::ReadOnly, messages, body);
}

CommandResult runGuarded(Messages& messages, const std::function<void()>& body)
{
    try {
        body();
        return CommandResult::Done;
    } catch (const Refusal& r) {
        showRefusal(messages, r);
        return CommandResult::Refused;
    } catch (const db::DbError& e) {
        messages.warn(databaseErrorText(e));
        return CommandResult::Failed;
    } catch (const std::exception& e) {
        messages.warn(QString::fromUtf8(e.what()));
        return CommandResult::Failed;
    }
}

} // namespace prg
