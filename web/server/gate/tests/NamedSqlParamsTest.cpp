// Named markers of client statements: conversion to ODBC markers with the names in order.
#include "web/server/gate/NamedSqlParams.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(PrepareNamedSql(nullptr, text, text, names), 1);
    EXPECT_EQ(text, "t >= ? and t <= ?");
    EXPECT_EQ(SplitParamNames(names), (std::vector<std::string>{"tfrom", "tto"}));

    std::string many;
    for (int i = 0; i < 300; ++i)
        many += ":abcd,";
    std::string converted;
    PrepareNamedSql(nullptr, converted, many, names);
    EXPECT_EQ(names.size(), 1023u);
    EXPECT_EQ(SplitParamNames("\rc\r"), (std::vector<std::string>{"", "c"}));
}
