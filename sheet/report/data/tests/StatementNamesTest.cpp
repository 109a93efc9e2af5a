// The names a report statement uses around its dates: the compared column and the tables read.
#include <gtest/gtest.h>

#include "sheet/report/data/StatementNames.h"

using namespace sheet;

namespace {

TEST(StatementNames, TheColumnTheDatesAreComparedWithAndTheTables) {
    const struct {
        const char *Sql;
        const char *Column;
        std::vector<std::string> Tables;
    } cases[] = {
        {"select TS, V from R where TS >= {DATE1} and TS < {DATE2}", "TS", {"\"R\""}},
        {"select * from main.R as r join S s on r.A = s.A where r.TS between {DATE1} and {DATE2}",
         "TS",
         {"\"main\".\"R\"", "\"S\""}},
        {"select * from A, B b, [C D] where {DATE2}>b.\"T S\"", "T S", {"\"A\"", "\"B\"", "\"C D\""}},
        // Quoted names keep their quotes doubled; literals and comments are passed over.
        {"select 'x from Y where Q >= {DATE1}' from \"a\"\"b\" -- from Z where W < {DATE2}\n where `t`<={DATE2}",
         "t",
         {"\"a\"\"b\""}},
        {"select '{DATE1}' /* from Z */ from R", "", {"\"R\""}},
        // A date beside no comparison, or compared with a number, names no column.
        {"select * from (select * from R) where julianday({DATE1}) < 3", "", {"\"R\""}},
        {"select * from R where 5 < {DATE1}", "", {"\"R\""}},
        {"", "", {}},
        {"from", "", {}},
        {"{DATE1} >=", "", {}},
    };
    for (const auto &c : cases) {
        const TStatementNames names = ReadStatementNames(c.Sql);
        EXPECT_EQ(names.DateColumn, c.Column) << c.Sql;
        EXPECT_EQ(names.Tables, c.Tables) << c.Sql;
    }
}

} // namespace
