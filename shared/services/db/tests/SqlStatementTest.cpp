// Typed statements: values as literals for the remote server (quotes doubled, NULL for no
// number), as bound parameters for ODBC, and the table names accepted from a document.
#include "shared/services/db/SqlStatement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SqlStatement, LiteralsAndMarkers) {
    TSqlStatement s("update T set a = ?, b = ?, c = ?, d = ?, e = ? where f = ?",
                      {std::string("it's; 'x'"), 2.5, TSqlNull{}, TSqlDateTime{2.5}, 42LL,
                       NumberOrNull(std::numeric_limits<double>::quiet_NaN(), 1e199)});
    EXPECT_EQ(s.LiteralText(),
              "update T set a = 'it''s; ''x''', b = 2.5, c = NULL, d = 2.5000000000000000, e = 42 where f = NULL");
    TSqlArgs args;
    // Text, date-time and integer become markers, while the double and the NULLs are written into
    // the statement.
    EXPECT_EQ(s.MarkedText(args), "update T set a = :P1 , b = 2.5, c = NULL, d = :P2 , e = :P3  where f = NULL");
    // Three markers give six entries, name and value in turn, so the values stand at the odd
    // indexes.
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(std::get<std::string>(args[1]), "it's; 'x'");
    EXPECT_EQ(std::get<double>(args[3]), 2.5);
    EXPECT_EQ(std::get<long long>(args[5]), 42);
    // One marker without a value: a wrong number of values throws at construction.
    EXPECT_THROW(TSqlStatement("a = ?", {}), std::logic_error);
    EXPECT_TRUE(std::holds_alternative<TSqlNull>(DateOrNull(0)));
    // The second argument is a limit; a number that reaches it counts as no number.
    EXPECT_TRUE(std::holds_alternative<TSqlNull>(NumberOrNull(1e199, 1e199)));
    EXPECT_TRUE(std::holds_alternative<double>(NumberOrNull(-3, 1e199)));
}

TEST(SqlStatement, TableNamesFromTheDocument) {
    // One dot may join two non-empty parts, and a quoted name may hold a space but no further
    // quotes, even doubled ones.
    const std::pair<const char *, bool> cases[] = {
        {"EVLOG", true},         {"dbo.KvLOG", true}, {"イベント_1", true},
        {"\"Event Log\"", true}, {"", false},         {"EVLOG; drop table X", false},
        {"a..b", false},         {".a", false},       {"\"a\"\"b\"", false},
        {"EVLOG--", false},      {"\"\"", false},
    };
    for (const auto &[name, ok] : cases)
        EXPECT_EQ(IsPlainTableName(name), ok) << name;
}
