// The record service link: request bytes, reply reading (pieces, blobs, result codes, damage),
// and the loader's record-service tables against the stand-in.
#include <gtest/gtest.h>

#include "outside/recordservice/RecordService.h"
#include "sheet/report/data/DbLoader.h"
#include "sheet/report/data/RecordLink.h"
#include "sheet/report/data/tests/LoaderTestSupport.h"

#include <arpa/inet.h>

#include <cstring>
#include <thread>

using namespace sheet;

namespace {

// 1 April 2020 as a day number. The fractions added to it below are times of that day, so April1 +
// 0.25 is 06:00.
const TDateTime April1 = 43922;

// Copied with memcpy since a number in a message may stand at an offset that is not a multiple of
// four. It is read in the machine's own byte order, and the caller must leave four bytes from at.
uint32_t U32(const std::string &s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// Offset of the record count of a reply.
size_t AfterStrings(const std::string &reply) {
    // The string count stands at 8 and the strings start at 12, each as a four-byte length and its
    // bytes without padding. Two strings of 6 and 3 bytes put the record count at 12 + 10 + 7 =
    // 29.
    size_t at = 12;
    for (uint32_t i = 0, n = U32(reply, 8); i < n; ++i)
        at += 4 + U32(reply, at);
    return at;
}

// Overwrites four bytes in place, so the reply keeps its size and the total in its header still
// holds. A test can then damage one value and nothing else.
void Poke(std::string &bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(RecordLink, RequestTextsAreCountedAndPaddedToFourBytes) {
    // With four empty texts a request is its fixed part alone: four characters, the total at 4, a
    // number at 8, the four text lengths from 12, the blob flag at 28 and the two times at 32 and
    // 40, 48 bytes in all.
    const std::string empty = CommBuildRequest("", "", "", "", 1, 1.5, 2.5);
    ASSERT_EQ(empty.size(), 48u);
    EXPECT_EQ(empty.substr(0, 4), "0000");
    EXPECT_EQ(U32(empty, 4), 48u);
    EXPECT_EQ(U32(empty, 8), 9200u);
    // The flag stands at 28 only because the texts are empty; they lie between their lengths and
    // the flag and push it back.
    EXPECT_EQ(U32(empty, 28), 1u);
    double start, end;
    std::memcpy(&start, empty.data() + 32, 8);
    std::memcpy(&end, empty.data() + 40, 8);
    EXPECT_EQ(start, 1.5);
    EXPECT_EQ(end, 2.5);

    const std::string r = CommBuildRequest("", "ユa", "password", "LOG", 0, 0, 0); // 4, 8 and 3 bytes
    // The lengths count the bytes of the UTF-8 text and leave out the padding: "LOG" is counted as
    // 3 but takes 4 bytes, which is where the last 4 of the size check comes from.
    EXPECT_EQ(U32(r, 12), 0u);
    EXPECT_EQ(U32(r, 16), 4u);
    EXPECT_EQ(U32(r, 20), 8u);
    EXPECT_EQ(U32(r, 24), 3u);
    EXPECT_EQ(r.size(), 48u + 4 + 8 + 4);
    EXPECT_EQ(U32(r, 4), r.size());
    EXPECT_EQ(r.substr(28, 12), "ユapassword");
    // The texts start at 28, so the third begins at 28 + 4 + 8 = 40. The explicit length 4 keeps
    // the zero byte, where a plain literal would end before it.
    EXPECT_EQ(r.substr(40, 4), std::string("LOG\0", 4));

    const std::string five = CommBuildRequest("", "abcde", "", "", 0, 0, 0);
    // Five bytes are padded to eight, while the length still says 5, so a reader has to round up
    // to find the next text.
    EXPECT_EQ(U32(five, 16), 5u);
    EXPECT_EQ(five.substr(28, 8), std::string("abcde\0\0\0", 8));
}

TEST(RecordLink, FieldNamesWithPositions) {
    // The part behind the colon is the position; a name without a colon has position 0.
    TRecItem item;
    item.fAttr = "TEMP:3";
    EXPECT_EQ(item.GetAttr(), "TEMP");
    EXPECT_EQ(item.GetPos(), 3);
    item.fAttr = "TEMP";
    EXPECT_EQ(item.GetAttr(), "TEMP");
    EXPECT_EQ(item.GetPos(), 0);
}

// The records differ in what the loader has to tell apart: a code in lower case (b02), a code
// outside the filter (C03), a WHEN that is a number instead of a time (record 4) and another table
// (record 5). Record 1 holds one field for each of several type letters, an unknown letter Z, and
// NOTE twice. Several tests count on these values, so a change here reaches all of them.
std::vector<TServiceRecord> Fixture() {
    TServiceRecord a{1, April1 + 0.25, "writer", "LOG", "A01", "Check", "Ann", "Carl", {}};
    a.Fields = {{"TEMP", 'N', "", 21.5, ""},     {"NOTE", 'A', "ok", 0, ""}, {"WHEN", 'D', "", April1 + 0.5, ""},
                {"PIC", 'I', "", 0, "\x01\x02"}, {"ODD", 'Z', "", 0, ""},    {"DOC", 'S', "doc.txt", 0, "xyz"},
                {"NOTE", 'M', "later", 0, ""}};
    TServiceRecord b{
        2, April1 + 0.5, "w2", "LOG", "b02", "Repair", "Bea", "Dan", {{"WHEN", 'H', "", April1 + 0.75, ""}}};
    TServiceRecord c{3, April1 + 0.6, "w3", "LOG", "C03", "Other", "Cy", "Eve", {{"WHEN", 'D', "", April1 + 0.8, ""}}};
    TServiceRecord d{4, April1 + 0.7, "w4", "LOG", "A01", "Check", "Di", "Fay", {{"WHEN", 'N', "", April1 + 0.9, ""}}};
    TServiceRecord other{5, April1 + 0.1, "w5", "OTHER", "A01", "Check", "Ed", "Gus", {}};
    return {a, b, c, d, other};
}

TEST(RecordLink, RepliesAreReadWithAndWithoutBlobs) {
    for (int blob : {0, 1}) {
        // The same record is built in both forms, and the parser must be told the same form
        // through its first argument, as it reads the fields by it.
        const std::string reply = BuildRecordReply({Fixture()[0]}, blob != 0);
        int calls = 0;
        CommParseRecordReply(
            blob, reply,
            [&](int32_t number, TDateTime dt, const TRecordTexts &texts, const std::vector<TRecItem> &fields) {
                // Counted because the checks in this callback would pass unseen if it were never
                // called.
                ++calls;
                EXPECT_EQ(number, 1);
                EXPECT_DOUBLE_EQ(dt, April1 + 0.25);
                EXPECT_EQ(texts, (TRecordTexts{"writer", "LOG", "A01", "Check", "Ann", "Carl"}));
                ASSERT_EQ(fields.size(), 6u); // the unknown letter is dropped
                // With the unknown field gone the later ones move up by one: DOC is at 4 and the
                // second NOTE at 5.
                EXPECT_EQ(fields[0].fdbl, 21.5);
                EXPECT_EQ(fields[1].fstr, "ok");
                EXPECT_EQ(fields[3].fch, 'I');
                EXPECT_EQ(fields[4].fstr, "doc.txt");
                EXPECT_EQ(fields[5].fstr, "later");
                if (blob) {
                    // Both pointers are checked before they are followed below; a failure here
                    // leaves the callback.
                    ASSERT_TRUE(fields[3].fBlob && fields[4].fBlob);
                    EXPECT_EQ(*fields[3].fBlob, (std::vector<uint8_t>{1, 2}));
                    EXPECT_EQ(*fields[4].fBlob, (std::vector<uint8_t>{'x', 'y', 'z'}));
                } else {
                    EXPECT_FALSE(fields[3].fBlob); // the next field follows the letter directly
                }
            });
        EXPECT_EQ(calls, 1);
    }
    int calls = 0;
    // A reply without records is valid: it raises no error and leads to no call.
    CommParseRecordReply(1, BuildRecordReply({}, true), [&](const auto &...) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(RecordLink, DamagedRepliesAreRefusedWithTheirCause) {
    // The damaged replies start from one good reply, so each case has a single cause and the error
    // must name that one.
    const std::string good = BuildRecordReply({Fixture()[0]}, true);
    std::string badIndex = good;
    // Behind the record count (4 bytes), the record's number (4) and its time (8) stands the index
    // of the writer's text. 999 is far past the few strings of this reply.
    Poke(badIndex, AfterStrings(good) + 4 + 4 + 8, 999); // the first record's writer
    std::string badLength = good;
    // The first string's length stands at 12. The largest signed 32-bit number cannot fit in the
    // bytes that follow.
    Poke(badLength, 12, 0x7fffffff);
    std::string manyRecords = good;
    // The reply holds one record but announces 1000, so reading runs out of bytes at the second.
    Poke(manyRecords, AfterStrings(good), 1000);
    const struct {
        std::string Reply;
        const char *Cause;
    } cases[] = {
        {good.substr(0, good.size() - 3), "ends inside"},
        {badIndex, "names string 999"},
        {badLength, "bad length"},
        {good.substr(0, 6), "shorter than its header"},
        {manyRecords, "ends inside a record"},
    };
    for (const auto &c : cases) {
        try {
            // The failure behind this call is reached only when nothing is thrown. An exception of
            // another type passes the handler and fails the test too.
            CommParseRecordReply(1, c.Reply, [](const auto &...) {});
            ADD_FAILURE() << "no error for " << c.Cause;
        } catch (const ERecordReplyError &e) {
            EXPECT_NE(std::string(e.what()).find(c.Cause), std::string::npos) << e.what();
        }
    }
}

// Answers one connection with the reply cut into pieces of three bytes.
class TPieceServer {
public:
    // The port in the address is zero, so the system picks one and getsockname reads it back.
    // Listening starts before the thread does, so a client can connect as soon as the constructor
    // returns.
    explicit TPieceServer(std::string reply) {
        FFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(FFd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(FFd, 1);
        ::getsockname(FFd, reinterpret_cast<sockaddr *>(&a), &len);
        FPort = ntohs(a.sin_port);
        // The thread takes its own copy of the reply, since the parameter is gone when the
        // constructor returns.
        FThread = std::thread([this, reply] {
            const int c = ::accept(FFd, nullptr, nullptr);
            char buffer[256];
            size_t got = 0;
            // 48 bytes is the size of the shortest request, the one with four empty texts, so the
            // wait ends for longer requests as well. It also ends when the client hangs up.
            while (got < 48) {
                const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                got += static_cast<size_t>(n);
            }
            for (size_t i = 0; i < reply.size(); i += 3) {
                ::send(c, reply.data() + i, std::min<size_t>(3, reply.size() - i), MSG_NOSIGNAL);
                // The pause makes it likely that the pieces arrive one by one; sent at once, TCP
                // could join them and the client would get the reply whole. MSG_NOSIGNAL above
                // keeps a client that has already left from ending the test with SIGPIPE.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::close(c);
        });
    }
    ~TPieceServer() {
        // The thread uses FFd until its one client is answered, so it is joined before the socket
        // is closed. The join waits for that client: a test that makes a server must also connect
        // to it.
        FThread.join();
        ::close(FFd);
    }
    std::string Port() const { return std::to_string(FPort); }

private:
    int FFd = -1;
    int FPort = 0;
    std::thread FThread;
};

TEST(RecordLink, AReplyInPiecesIsPutTogether) {
    const std::string reply = BuildRecordReply(Fixture(), true);
    TPieceServer server(reply);
    std::string message, got;
    EXPECT_EQ(CommSendRecv("127.0.0.1", server.Port(), CommBuildRequest("", "", "", "LOG", 1, 0, 1e6), message, got),
              0);
    // The receiver has to collect the pieces up to the total in the header; taking one receive as
    // the whole reply would give three bytes.
    EXPECT_EQ(got, reply);
}

TEST(RecordLink, FailuresEndTheQueryWithTheirNumber) {
    std::string failed;
    // The header says 16 bytes in all and result 5, and eight bytes of filler make up the total.
    // The length 8 is given since the literal has zero bytes in it.
    failed.append("\x10\0\0\0\x05\0\0\0", 8).append(8, '\x7f'); // result 5, then anything
    TPieceServer refusing(failed);
    TPieceServer tooShort(std::string("\x07\0\0\0\0\0\0\0", 8)); // a total shorter than its own header
    TSilentPort silent;
    // Starting and stopping a service gives a port where nobody listens any more, so connecting is
    // refused. The number is taken before Stop.
    TRecordService closed({});
    ASSERT_TRUE(closed.Start());
    const std::string closedPort = std::to_string(closed.Port());
    closed.Stop();
    // The numbers in the messages are the Linux values of the same codes: 71 is EPROTO, 110
    // ETIMEDOUT and 111 ECONNREFUSED. A result sent by the service itself, 5 here, is passed on as
    // it came.
    const struct {
        std::string Port;
        int Result;
        const char *Message;
    } cases[] = {
        {refusing.Port(), 5, "result 5"},
        {tooShort.Port(), EPROTO, "error recv2 71"},
        {std::to_string(silent.Port()), ETIMEDOUT, "error recv1 110"},
        {closedPort, ECONNREFUSED, "error connect 111"},
    };
    for (const auto &c : cases) {
        std::string message;
        int calls = 0;
        EXPECT_EQ(
            CommQueryRecords(
                "127.0.0.1", "", "u", "p", "LOG", 1, 0, 1e6, [&](const auto &...) { ++calls; }, message, c.Port, 300),
            c.Result);
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
        EXPECT_EQ(calls, 0);
    }
    std::string message;
    // Names under .invalid are reserved and do not resolve. The number from getaddrinfo can differ
    // between machines, so only the start of the message is compared.
    EXPECT_NE(CommQueryRecords(
                  "no-such-host.invalid", "", "", "", "LOG", 1, 0, 1, [](const auto &...) {}, message),
              0);
    EXPECT_EQ(message.rfind("error getaddrinfo ", 0), 0u) << message;
}

// Each test gets a fresh service with the fixture's records and a loader pointed at its port, so
// the list of queries starts empty.
class RecordServiceLoad : public ::testing::Test {
protected:
    TRecordService Service{Fixture()};
    TDbLoader Loader;
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test asks a service
        // that did not start.
        ASSERT_TRUE(Service.Start());
        Loader.fRecordPort = std::to_string(Service.Port());
    }
    // The order of the lines matters to one test, which replaces SERVER by its index 2. The extra
    // line may be empty. QUERY_EXT_END moves the end of the query one day on.
    TStringList Definition(const std::string &extra) {
        return {"QUERY_ZAVOZEDEDA", "NAME: Rec", "SERVER: 127.0.0.1", "USR: ユーザ", "PWD: secret",
                "TABLE: LOG",       extra,       "QUERY_EXT_END: 1D", "COL: ignored"};
    }
};

TEST_F(RecordServiceLoad, RecordsFillFixedColumnsAndFieldsUnderTheWorkflowFilter) {
    TRecordingTable table;
    const TStringList columns = {"KX9_ID",     "KX9_DATETIME", "KX9_WRITER",  "KX9_TABLE",   "KX9_WFCODE",
                                 "KX9_WFNAME", "KX9_AUTHOR",   "KX9_CREATOR", "TEMP",        "NOTE",
                                 "PIC",        "DOC",          "NOSUCH",      "ROW_DATETIME"};
    // The filter matches without regard to case, and the blank and the last comma do no harm: a01
    // finds A01, and B02 finds b02.
    Loader.DoNotify("Rec", repDaily, April1, 0, "", Definition("WFCODE: a01, B02,"), columns, table, {});
    const auto queries = Service.Queries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].User, "ユーザ");
    EXPECT_EQ(queries[0].Password, "secret");
    EXPECT_EQ(queries[0].Table, "LOG");
    EXPECT_EQ(queries[0].BlobFlag, 1);
    EXPECT_DOUBLE_EQ(queries[0].Start, April1);
    // The daily period would end at April1 + 1; the definition's 1D makes it + 2.
    EXPECT_DOUBLE_EQ(queries[0].End, April1 + 2);
    // Record 5 is left out by its table and record 3 by its code, so records 1, 2 and 4 remain.
    ASSERT_EQ(table.Rows.size(), 3u); // C03 is filtered out
    EXPECT_DOUBLE_EQ(table.Item(0, "KX9_ID").fDouble, 1);
    EXPECT_DOUBLE_EQ(table.Item(0, "KX9_DATETIME").fDouble, April1 + 0.25);
    for (auto [column, text] : {std::pair{"KX9_WRITER", "writer"},
                                {"KX9_TABLE", "LOG"},
                                {"KX9_WFCODE", "A01"},
                                {"KX9_WFNAME", "Check"},
                                {"KX9_AUTHOR", "Ann"},
                                {"KX9_CREATOR", "Carl"}})
        EXPECT_EQ(table.Item(0, column).fString, text) << column;
    EXPECT_DOUBLE_EQ(table.Item(0, "TEMP").fDouble, 21.5);
    EXPECT_EQ(table.Item(0, "NOTE").fString, "later"); // the later field of a name wins
    EXPECT_EQ(table.Item(0, "PIC").fBlob, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(table.Item(0, "DOC").fType, TLoadedItem::Blob);
    EXPECT_EQ(table.Item(0, "NOSUCH").fType, TLoadedItem::Null);
    EXPECT_EQ(table.Item(0, "ROW_DATETIME").fType, TLoadedItem::RecTime);
    // The filter ignores case, but the code comes into the cell as the service sent it.
    EXPECT_EQ(table.Item(1, "KX9_WFCODE").fString, "b02");
    EXPECT_EQ(table.Item(2, "KX9_ID").fDouble, 4);
}

TEST_F(RecordServiceLoad, ATimeFieldGivesTheRowTimeAndRowsWithoutItAreDropped) {
    TRecordingTable table;
    Loader.DoNotify("Rec", repDaily, April1, 0, "", Definition("TIME_FIELD: WHEN"), {"KX9_ID", "KX9_DATETIME"}, table,
                    {});
    // The time field becomes the key column of the table.
    EXPECT_EQ(table.KeyColumn, "WHEN");
    ASSERT_EQ(table.Rows.size(), 3u); // record 4's WHEN is a number field, not a time
    // These are the WHEN values of records 1, 2 and 3, not the records' own times, and
    // KX9_DATETIME follows them too. Without a WFCODE line record 3 stays in.
    const double times[] = {April1 + 0.5, April1 + 0.75, April1 + 0.8};
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_DOUBLE_EQ(table.Rows[r].fDt2, times[r]);
        EXPECT_DOUBLE_EQ(table.Item(r, "KX9_DATETIME").fDouble, times[r]);
    }
    // When no columns are asked for, the table is not even prepared.
    TRecordingTable none;
    Loader.DoNotify("Rec", repDaily, April1, 0, "", Definition("TIME_FIELD: WHEN"), {}, none, {});
    EXPECT_FALSE(none.Prepared);
}

TEST_F(RecordServiceLoad, AServiceThatFailsOrSendsDamageIsAClearError) {
    // The cases fail at different stages: a reply cut at 60 bytes ends before its announced total,
    // one with a bad index arrives whole but cannot be read, and one of eight bytes is complete
    // and carries result 7. The messages must keep not answering apart from damage.
    const struct {
        std::function<std::string(const std::string &)> Answer;
        const char *Message;
    } cases[] = {
        {[](const std::string &) { return BuildRecordReply(Fixture(), true).substr(0, 60); },
         "The record service at 127.0.0.1 does not answer: error recv2"},
        {[](const std::string &) {
             std::string r = BuildRecordReply(Fixture(), true);
             Poke(r, AfterStrings(r) + 4 + 4 + 8, 999);
             return r;
         },
         "The record service at 127.0.0.1 sent a damaged reply: "},
        {[](const std::string &) { return std::string("\x08\0\0\0\x07\0\0\0", 8); },
         "The record service at 127.0.0.1 does not answer: the record service answered with result 7"},
    };
    for (const auto &c : cases) {
        // Replaces the service's own answer with these raw bytes, so one running service serves
        // the three cases in turn.
        Service.fAnswer = c.Answer;
        TRecordingTable table;
        try {
            Loader.DoNotify("Rec", repDaily, April1, 0, "", Definition(""), {"KX9_ID"}, table, {});
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const ESQLerror &e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

TEST_F(RecordServiceLoad, ALoginGoesInClearOnlyToThisMachine) {
    // Starts from the definition with a user and a password, since it is the login that makes the
    // loader refuse another machine.
    TStringList definition = Definition("");
    definition[2] = "SERVER: 192.0.2.1"; // a documentation address, never contacted
    TRecordingTable table;
    try {
        Loader.DoNotify("Rec", repDaily, April1, 0, "", definition, {"KX9_ID"}, table, {});
        ADD_FAILURE() << "the login went out";
    } catch (const ESQLerror &e) {
        EXPECT_NE(std::string(e.what()).find("The record service at 192.0.2.1 is not asked: the user and password "
                                             "would cross the network in clear to 192.0.2.1"),
                  std::string::npos)
            << e.what();
    }
    std::string message;
    // Either half of a login is enough to refuse: a user without a password, or a password without
    // a user.
    for (auto [user, password] : {std::pair{"u", ""}, std::pair{"", "p"}})
        EXPECT_THROW(CommQueryRecords(
                         "192.0.2.1", "", user, password, "LOG", 1, 0, 1, [](const auto &...) {}, message),
                     ERecordCredentialsRefused);
    // Checked before the next load, so that the one query counted below can only be the one to
    // localhost.
    EXPECT_TRUE(Service.Queries().empty());
    definition[2] = "SERVER: localhost";
    Loader.DoNotify("Rec", repDaily, April1, 0, "", definition, {"KX9_ID"}, table, {});
    ASSERT_EQ(Service.Queries().size(), 1u);
    EXPECT_EQ(Service.Queries()[0].Password, "secret");
}

} // namespace
