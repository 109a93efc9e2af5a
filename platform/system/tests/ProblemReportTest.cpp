/*
 * Checks that a reported problem reaches the installed handler once and in printable form, and
 * that the label of a data source leaves out user and password. The handler is shared by the whole
 * process, so the first test removes it before its local list goes.
 */
#include "platform/system/ProblemReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProblemReport, EachTextReachesTheHandlerOncePrintable) {
    std::vector<std::string> heard;
    SetProblemHandler([&heard](const std::string &text) { heard.push_back(text); });
    ReportProblem("data source \"A\" cannot be opened: gone");
    ReportProblem("data source \"A\" cannot be opened: gone"); // a retry says nothing new
    // The two unprintable bytes become one '?' each, and the line break becomes ": ", so the text
    // stays on one line.
    ReportProblem("File \"x\" is not a document:\x01\xff\r\nsecond line");
    SetProblemHandler({});
    ReportProblem("after the handler went");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "data source \"A\" cannot be opened: gone");
    EXPECT_EQ(heard[1], "File \"x\" is not a document:??: second line");
    // A new handler hears a text again.
    SetProblemHandler([&heard](const std::string &text) { heard.push_back(text); });
    ReportProblem("data source \"A\" cannot be opened: gone");
    SetProblemHandler({});
    // The list still holds the two earlier texts, so the repeated one makes three.
    EXPECT_EQ(heard.size(), 3u);
}

TEST(ProblemReport, DataSourceLabelNeverShowsThePassword) {
    const struct {
        const char *Connection, *Label;
    } cases[] = {
        {"dsn=Plant;uid=reader;pwd=secret", "\"Plant\""},
        {"DSN={Plant;History};PWD={a;b}}c}", "\"Plant;History\""},
        {"DRIVER=SQLite3;Database=/tmp/h.db;PWD=x", "driver \"SQLite3\" database \"/tmp/h.db\""},
        {"DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Uid=postgres;Pwd=p", "driver \"PostgreSQL Unicode\""},
        {"KvHistDemo", "\"KvHistDemo\""},
        {"UID=u;DSN={Plant;PWD=secret", "\"\""}, // an unclosed brace takes nothing after it
    };
    // Keys are read in either case, braces may hold a semicolon, and a doubled closing brace
    // stands for one inside the value.
    for (const auto &c : cases) {
        EXPECT_EQ(DataSourceLabel(c.Connection), c.Label) << c.Connection;
    }
}

} // namespace
