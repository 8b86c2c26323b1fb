#include "foundation/db/DbError.h"

#include <algorithm>

namespace prg::db {

DbError::DbError(Kind kind, QString message, QString sqlState, std::vector<long> codes)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
    , m_sqlState(std::move(sqlState))
    , m_codes(std::move(codes))
{
}

bool DbError::hasCode(long code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

} // namespace prg::db
