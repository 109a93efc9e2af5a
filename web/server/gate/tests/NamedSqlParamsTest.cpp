// Named markers of client statements: conversion to ODBC markers with the names in order.
#include "web/server/gate/NamedSqlParams.h"

#include <gtest/gtest.h>

// Each row gives a statement, its converted text and the expected names, every name closed by a
// CR. A name runs past '=' and a tab but stops at a blank, comma, parenthesis or quote; a doubled
// colon becomes a single one and lists nothing, while a lone colon still yields a marker with an
// empty name.
TEST(NamedSqlParams, ConvertsMarkersOutsideQuotes) {
    struct {
        const char *Input, *Converted, *Names;
    } cases[] = {
        {"select * from T where t >= :tfrom and t <= :tto", "select * from T where t >= ? and t <= ?", "tfrom\rtto\r"},
        {"where s = 'a:b' and t = :tto", "where s = 'a:b' and t = ?", "tto\r"},
        {"where x in (:p1,:p2)", "where x in (?,?)", "p1\rp2\r"},
        {"select '10::00', x::y from T", "select '10::00', x:y from T", ""},
        {"where a = : and b = :c", "where a = ? and b = ?", "\rc\r"},
        {"where k = :a=1", "where k = ?", "a=1\r"},
        {"where k = :a\tb", "where k = ?", "a\tb\r"},
        {"where k = :x'y:z'", "where k = ?'y:z'", "x\r"},
        {"where s = \"q:r\" and :v", "where s = \"q:r\" and ?", "v\r"},
        {"select a from T where b = :", "select a from T where b = ?", "\r"},
    };
    for (const auto &c : cases) {
        std::string converted, names;
        ConvertNamedParams(c.Input, converted, names);
        EXPECT_EQ(converted, c.Converted) << c.Input;
        EXPECT_EQ(names, c.Names) << c.Input;
    }
}

TEST(NamedSqlParams, PrepareWorksInPlaceAndCutsTheNameList) {
    std::string text = "t >= :tfrom and t <= :tto";
    std::string names;
    // The same string is input and output, so the conversion must not lose text it has yet to
    // read.
    EXPECT_EQ(PrepareNamedSql(nullptr, text, text, names), 1);
    EXPECT_EQ(text, "t >= ? and t <= ?");
    EXPECT_EQ(SplitParamNames(names), (std::vector<std::string>{"tfrom", "tto"}));

    // The caller's buffer holds 1023 bytes of names and CRs: a list of that size stays whole.
    struct {
        size_t Listed, Kept;
    } lists[] = {{1022, 1022}, {1023, 1023}, {1024, 1023}, {1500, 1023}};
    for (const auto &l : lists) {
        std::string statement;
        for (size_t i = 0; i < l.Listed / 5; ++i)
            statement += ":abcd,"; // five bytes of the list each
        // The remainder counts the CR too: 1022 is 204 markers of five bytes plus ":x", which
        // lists as two.
        if (l.Listed % 5)
            statement += ":" + std::string(l.Listed % 5 - 1, 'x');
        std::string converted;
        // The names of the previous round are still in the string, so the sizes match only if the
        // call replaces them.
        PrepareNamedSql(nullptr, converted, statement, names);
        EXPECT_EQ(names.size(), l.Kept) << l.Listed;
    }
    // An empty name keeps its place, but the closing CR adds no further entry.
    EXPECT_EQ(SplitParamNames("\rc\r"), (std::vector<std::string>{"", "c"}));
}
