/*
 * Checks the read-only query guard against a table of SQL texts, where each case says whether
 * readOnlyQueryRefusal must return a refusal. Counter reads with step 0 pass, and so do counter
 * calls inside string literals, quoted names or line comments. Any call that steps a counter is
 * refused, however it is spaced, commented or nested, and so is any statement that is no select,
 * and an empty text.
 */
#include "admin/ReadOnlyQuery.h"

#include <gtest/gtest.h>

using namespace prg;

TEST(ReadOnlyQuery, RefusesWhatAdvancesACounterOrIsNoSelect)
{
    struct Case {
        const char* sql;
        bool refused;
    };
    const Case cases[] = {
        {"select USERNAME from ELEMANLAR", false},
        {"  with T as (select 1 X from rdb$database) select X from T", false},
        {"select gen_id(AUTOINCFATURA, 0) from rdb$database", false}, // reads the counter only
        {"select 'gen_id(AUTOINCFATURA, 1)', \"next value for X\" from rdb$database", false},
        {"select 1 from rdb$database -- gen_id(AUTOINCFATURA, 1)\n", false},
        {"select gen_id(AUTOINCFATURA, 1) from rdb$database", true},
        {"SELECT GEN_ID ( AUTOINCFATURA , -5 ) FROM RDB$DATABASE", true},
        {"select gen_id/**/(AUTOINCFATURA, 1) from rdb$database", true},
        {"select gen_id(AUTOINCFATURA, 0) + gen_id(AUTOINCFATURA, 1) from rdb$database", true},
        {"select next value for AUTOINCFATURA from rdb$database", true},
        {"select NEXT\n  VALUE /* */ FOR AUTOINCFATURA from rdb$database", true},
        {"select * from KASA where KAYITNO = (select gen_id(AUTOINCKASA, 1) from rdb$database)", true},
        {"execute block returns (X integer) as begin X = 1; suspend; end", true},
        {"/* select */ update ELEMANLAR set USERNAME = 'X'", true},
        {"", true},
    };
    // Only whether a refusal comes back is compared, not its message. Streaming the SQL into the
    // failure output names the case that broke.
    for (const Case& c : cases)
        EXPECT_EQ(admin::readOnlyQueryRefusal(QString::fromUtf8(c.sql)).has_value(), c.refused) << c.sql;
}
