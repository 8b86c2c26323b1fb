#pragma once

#include "foundation/ListQuery.h"

namespace prg::accounts {

using ListQuery = prg::ListQuery;

} // namespace prg::accounts
