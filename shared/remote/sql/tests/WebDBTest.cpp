// TWebDB and the web query record against a loopback server speaking the database path of
// the suite's web server, including replies that are truncated or lie about their sizes.
#include "shared/remote/sql/WebDB.h"
#include "shared/remote/sql/WebData.h"
#include "shared/services/net/InternetRequest.h"

#include "shared/services/net/tests/LoopbackHttp.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string Int(int32_t v) {
    return std::string(reinterpret_cast<const char *>(&v), 4);
}
std::string Num(unsigned char type, double v) {
    return std::string(1, static_cast<char>(type)) + std::string(reinterpret_cast<const char *>(&v), 8);
}
std::string Text(const std::string &s) {
    return std::string(1, static_cast<char>(16 + s.size())) + s + std::string(1, '\0');
}
// What the server answers: the envelope's size (which the exchange drops), flag and read-password
// digest, then C, R and the fields.
std::string Reply(int32_t columns, int32_t rows, const std::string &fields) {
    return "DROP" + Int(1) + Int(2046) + Int(columns) + Int(rows) + fields;
}

} // namespace

TEST(WebDB, BuildsTheQueryRecord) {
    std::string record = BuildQueryRecord("SELECT 1", 0, 0, 0, 0);
    ASSERT_EQ(record.size(), 45u);
    EXPECT_EQ(record, Int(45) + Int(4) + Int(0) + Int(-1) + Int(0) + Int(0) + Int(0) + Int(0) + Int(9) +
                          std::string("SELECT 1\0", 9));
}

TEST(WebDB, ReadsTypedRowsFromTheWebServer) {
    std::string answer =
        Reply(3, 2, Num(0, 1.5) + Text("ab") + Num(1, 44561.5) + std::string(1, '\2') + Text("温度") + Num(0, -2));
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, answer); });
    TWebDB db;
    db.fbWebUnicode = true;
    db.Connect(server.Base());
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.Exec("select A, B, C from T", 0), -1);
    THttpSeen seen = server.Seen(1)[0];
    EXPECT_EQ(seen.Path, "/KvDATA000");
    EXPECT_EQ(seen.Body, BuildQueryRecord("UTF8::select A, B, C from T", 0, 0, 0, 0));
    EXPECT_EQ(db.FieldCount(), 3);
    EXPECT_EQ(db.RecordCount(), 2);
    ASSERT_EQ(db.FetchNext(), 0);
    EXPECT_EQ(db.FieldString(0), "1.5");
    EXPECT_EQ(db.FieldString(1), "ab");
    EXPECT_EQ(db.FieldString(2), "2021/12/31 12:00:00");
    EXPECT_DOUBLE_EQ(db.FieldDateTime(2), 44561.5);
    ASSERT_EQ(db.FetchNext(), 0);
    EXPECT_EQ(db.FieldString(0), ""); // NULL
    EXPECT_EQ(db.FieldDateTime(0), 0);
    EXPECT_EQ(db.FieldString(1), "温度");
    EXPECT_EQ(db.FieldDateTime(1), 0); // text that is not a day number
    EXPECT_EQ(db.FetchNext(), 100);
    EXPECT_TRUE(db.Eof());

    // A second Exec replaces the first result; the markers take the values in any case.
    answer = Reply(1, 1, Num(0, 7));
    db.ExecWP("select :T1, :t1 from T", {std::string("t1"), 44561.5});
    EXPECT_EQ(server.Seen(2)[1].Body, BuildQueryRecord("UTF8::select 44561.5, 44561.5 from T", 0, 0, 0, 0));
    ASSERT_EQ(db.FetchNext(), 0);
    EXPECT_EQ(db.FieldString(0), "7");
    EXPECT_EQ(db.FetchNext(), 100);
    db.Final();
    EXPECT_EQ(db.FetchNext(), 100);
    EXPECT_EQ(db.FieldCount(), 0);
}

TEST(WebDB, AFailedStatementIsAnErrorWithItsReason) {
    std::string answer;
    int status = 200;
    TLoopbackHttp server([&](const THttpSeen &) { return TLoopbackHttp::Reply(status, answer); });
    TWebDB db;
    db.Connect(server.Base());
    struct {
        int status;
        std::string reply;
        const char *reason;
    } cases[] = {
        {500, "server error", "ERROR Status 500"},
        {200, "DROP", "ERROR Status 200"},
        {200, Reply(1, 1, std::string(1, '\3') + "xxxxxxxx"), "malformed reply"}, // undefined type
        {200, Reply(257, 0, ""), "malformed reply"},                              // too many columns
        {200, Reply(1, 2, Num(0, 1)), "malformed reply"},                         // a row short
        {200, Reply(1, 1, std::string(1, '\xff') + "abc"), "malformed reply"},    // text past the end
        {200, Reply(2, 0x7fffffff, Num(0, 1) + Num(0, 2)), "malformed reply"},    // a lying row count
        {200, Reply(1, -1, ""), "malformed reply"},
        {200, "DROP" + Int(1) + Int(0) + Int(1), "malformed reply"}, // truncated head
        {200, "DROPx", "malformed reply"},                                          // one byte past the dropped four
        {200, Reply(1, 1, std::string(1, '\x0f') + "xxxxxxxx"), "malformed reply"}, // the last undefined type
    };
    for (const auto &c : cases) {
        status = c.status;
        answer = c.reply;
        try {
            db.Exec("select A from T", 0);
            ADD_FAILURE() << c.reason;
        } catch (const ESQLerror &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("select A from T"), std::string::npos);
        }
        EXPECT_EQ(db.FetchNext(), 100);
        EXPECT_EQ(db.FieldCount(), 0);
    }
    // Beside those limits the reply reads: 256 columns, an empty text (type 16) and a NULL.
    status = 200;
    answer = Reply(256, 0, "");
    EXPECT_EQ(db.Exec("select A from T", 0), -1);
    EXPECT_EQ(db.FieldCount(), 256);
    EXPECT_EQ(db.FetchNext(), 100);
    answer = Reply(2, 1, Text("") + std::string(1, '\2'));
    EXPECT_EQ(db.Exec("select A from T", 0), -1);
    ASSERT_EQ(db.FetchNext(), 0);
    EXPECT_EQ(db.FieldString(0), "");
    EXPECT_EQ(db.FetchNext(), 100);
    db.Connect("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()));
    EXPECT_THROW(db.Exec("select 1", 0), ESQLerror);
    EXPECT_THROW(db.Exec(std::string(70000, 'x'), 0), ESQLerror);
}

// The statement with its zero byte must fit 65536 bytes, the UTF-8 mark counted; a longer one
// is refused before anything is sent.
TEST(WebDB, AStatementFitsItsLimitOrIsRefusedUnsent) {
    TLoopbackHttp server([](const THttpSeen &) { return TLoopbackHttp::Reply(200, Reply(1, 0, "")); });
    struct {
        bool utf8;
        size_t length;
        const char *error;
    } cases[] = {
        {false, 65535, ""},
        {false, 65536, "statement too long (65537 bytes)"},
        {true, 65529, ""},
        {true, 65530, "statement too long (65537 bytes)"},
    };
    size_t sent = 0;
    for (const auto &c : cases) {
        std::string error;
        const bool answered = WebDBExec(c.utf8, TSiteLocation(), "KvDATA000", error, 0, 0, 0, 0,
                                        std::string(c.length, 'x'), server.Base()) != nullptr;
        EXPECT_EQ(answered, *c.error == 0) << c.length;
        EXPECT_EQ(error, c.error) << c.length;
        sent += answered;
    }
    EXPECT_EQ(server.Seen(sent).size(), sent);
}

// A server whose reply has no end (here: one byte past the bound, without a length) is refused
// with its cause before the client holds more than the bound.
TEST(WebDB, AReplyLongerThanTheBoundIsRefusedAndSaid) {
    const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
    TLoopbackHttp server([&](const THttpSeen &) {
        return TLoopbackHttp::TAnswer{head + Reply(1, 1, Num(0, 1)) + std::string(MaxReplyBytes, 'x')};
    });
    std::string error;
    EXPECT_EQ(WebDBExec(false, TSiteLocation(), "VuRIZIRIZ", error, 0, 0, 0, 0, "select A from T", server.Base()),
              nullptr);
    EXPECT_NE(error.find("is longer than 67108864 bytes"), std::string::npos) << error;
}

TEST(WebDB, ARowSetCutOnTheWayIsSaidAsCut) {
    // Two whole rows arrive of the three the head announced, then the server hangs up.
    const std::string rows = Reply(1, 3, Num(0, 1) + Num(0, 2) + Num(0, 3));
    const std::string cut = rows.substr(0, rows.size() - 9);
    TLoopbackHttp server([&](const THttpSeen &) {
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(rows.size()) + "\r\n\r\n" +
                                      cut};
    });
    TWebDB db;
    db.Connect(server.Base());
    try {
        db.Exec("select A from T", 0);
        ADD_FAILURE() << "no error";
    } catch (const ESQLerror &e) {
        EXPECT_NE(std::string(e.what()).find("was cut after " + std::to_string(cut.size()) + " of " +
                                             std::to_string(rows.size()) + " bytes"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(db.FetchNext(), 100);
}
