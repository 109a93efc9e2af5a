// The named-parameter parser against a table of statements: what it rewrites, what it leaves
// inside quotes, and the names it hands back; and the callback form on C buffers.
#include "web/server/frontend/SqlParamParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct TCase {
    const char *Statement, *Rewritten, *Names;
};

const TCase Cases[] = {
    {"select * from T where a = :a and b = :b", "select * from T where a = ? and b = ?", "a\rb\r"},
    {"select ':x' from T", "select ':x' from T", ""},
    {"select \"a:b\" from T where c = :c", "select \"a:b\" from T where c = ?", "c\r"},
    {"select a::int from T", "select a:int from T", ""},
    {"select * from T where t > :start", "select * from T where t > ?", "start\r"},
    {"insert into T values (:one,:two);", "insert into T values (?,?);", "one\rtwo\r"},
    {"where a=:x\r\nand b=:y\n", "where a=?\r\nand b=?\n", "x\ry\r"},
    {"where a = :'my name' and b = 1", "where a = ? and b = 1", "my name\r"},
    {"where a = :\"col one\")", "where a = ?)", "col one\r"},
    // A quote inside the name toggles the flag, so terminators after it belong to the name.
    {"where a = :ab'c d' x", "where a = ? x", "ab'c d'\r"},
    {"where a = :a;b", "where a = ?;b", "a\r"},
    {"where t.a = :t.b", "where t.a = ?", "t.b\r"}, // a dot belongs to the name
    {"no parameters at all", "no parameters at all", ""},
    {"", "", ""},
};

} // namespace

TEST(SqlParamParser, RewritesTheTableOfStatements) {
    for (const TCase &c : Cases) {
        std::string statement = c.Statement;
        EXPECT_EQ(ParseSqlParams(statement), c.Names) << c.Statement;
        EXPECT_EQ(statement, c.Rewritten) << c.Statement;
    }
}

TEST(SqlParamParser, CallbackRewritesInPlaceWithinTheStatementsLength) {
    for (const TCase &c : Cases) {
        std::vector<char> statement(c.Statement, c.Statement + std::strlen(c.Statement) + 1);
        // The names text is never longer than the statement: a buffer of its size is enough.
        std::vector<char> names(statement.size(), '#');
        SQLParamParser(nullptr, statement.data(), names.data());
        EXPECT_STREQ(statement.data(), c.Rewritten);
        EXPECT_STREQ(names.data(), c.Names);
    }
}
