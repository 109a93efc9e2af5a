// Live viewer sessions of KvHttpGate against a real KvTagServer: id tables, frames that follow
// writes made by another process, chunked streams, long and short strings, the alarm stream,
// POLLING clients (the suite's own polling link) sharing one subscription, and tag writes.
#include "GateTestSupport.h"

#include "shared/remote/weblink/WebLink.h"
#include "web/server/gate/ViewerSessions.h"
#include "shared/remote/weblink/WebLinkPackets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <map>

namespace {

// A name of exactly the longest length a session keeps.
const std::string LongName(255, 'L');

const std::string Tags = "name,type,value\n"
                         "C,double,1.5\n"
                         ".127.0.0.1B,double,7\n"
                         "$127.0.0.1E,double,3\n"
                         "D,double,2.5\n"
                         "S,text,abc\n"
                         "Trip,alarm,0\n" +
                         LongName + ",double,4\n";

// The bytes stay in network order, as in a sockaddr. Text that is no address leaves the zero that
// the braces set.
uint32_t Address(const char *dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr; // first octet in the low byte
}

std::string SessionPost(const std::string &path, const std::vector<std::string> &tags,
                        const std::string &extraHeader = "") {
    std::string body = BuildSubscriptionPacket(Address("192.168.1.5"), "screen1", tags);
    return "POST " + path + " HTTP/1.0\r\n" + extraHeader + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// Count stays -1 until a frame is parsed, which keeps an unread frame apart from an empty one
// (Count 0). The low bits of an index word are the tag's place in the request, and the top bit
// marks a text: 0x80000001 is a text named second.
struct TFrame {
    int32_t Count = -1;
    std::map<uint32_t, std::string> Entries; // index word -> value bytes
};

// Each test gets its own tag server process and its own gate, so values written by one test never
// show in the next. Tests that need other limits or a security host stop the gate, change
// Gate.Config and start it again.
class Sessions : public testing::Test {
protected:
    // The tag server has to run before the gate starts, because CoreConnected is checked right
    // after Start. The digests are set before Start too: ReadIdTable expects both in every id
    // table it reads. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        Tagger = std::make_unique<TTagServerProcess>(Gate.Folder, Tags);
        ASSERT_TRUE(Tagger->Running());
        Gate.Config.ReadDigest = PasswordDigest("read");
        Gate.Config.WriteDigest = PasswordDigest("write");
        ASSERT_TRUE(Gate.Start());
        ASSERT_TRUE(Gate.Server->CoreConnected());
    }
    // The gate goes first, so it never runs on without its tag server while a test is being taken
    // down.
    void TearDown() override {
        Gate.Stop();
        Tagger.reset();
    }

    // The id table after the stream header: ids and types in request order.
    std::vector<std::pair<int32_t, int32_t>> ReadIdTable(TRawClient &client) {
        // An empty result stands for a table that did not arrive, so callers check the size, or
        // use at(0), which throws.
        std::vector<std::pair<int32_t, int32_t>> ids;
        if (!client.Need(8))
            return ids;
        std::string head = client.Take(8);
        EXPECT_EQ(head.substr(0, 4), std::string("Kv\0\0", 4));
        // The length counts from its own field on, without the 4-byte mark before it. One tag
        // gives 24: the field itself (4), a zero word and two digests (12) and one id and type
        // pair (8). After the 8 bytes already taken, m - 4 = 20 remain.
        int32_t m = GetLE32(head, 4);
        EXPECT_TRUE(client.Need(static_cast<size_t>(m - 4)));
        std::string rest = client.Take(static_cast<size_t>(m - 4));
        EXPECT_EQ(GetLE32(rest, 0), 0);
        EXPECT_EQ(GetLE32(rest, 4), PasswordDigest("read"));
        EXPECT_EQ(GetLE32(rest, 8), PasswordDigest("write"));
        for (size_t at = 12; at + 8 <= rest.size(); at += 8)
            ids.emplace_back(GetLE32(rest, at), GetLE32(rest, at + 4));
        return ids;
    }

    // One frame; longStrings picks the text entry layout.
    static bool ParseFrame(const std::string &frame, bool longStrings, TFrame &out) {
        // A frame opens with its full length, a zero word and the entry count, so 12 bytes is the
        // least, and an empty frame is exactly that. Entries are added to those already in out: a
        // caller that reuses a TFrame keeps the older ones that this frame does not overwrite.
        if (frame.size() < 12 || static_cast<size_t>(GetLE32(frame, 0)) != frame.size() || GetLE32(frame, 4) != 0)
            return false;
        out.Count = GetLE32(frame, 8);
        size_t at = 12;
        for (int32_t i = 0; i < out.Count; ++i) {
            uint32_t word = static_cast<uint32_t>(GetLE32(frame, at));
            at += 4;
            size_t n = 8;
            // A number takes 8 bytes. A text takes a fixed 16 in the short form; in the long form
            // it has a two-byte length, low byte first, and then that many bytes: "abc" is 04 00
            // and "abc\0", so n = 2 + 4 = 6. The casts keep a length byte above 127 from turning
            // negative.
            if (word & 0x80000000u)
                n = longStrings
                        ? 2 + (static_cast<unsigned char>(frame[at]) | (static_cast<unsigned char>(frame[at + 1]) << 8))
                        : 16;
            out.Entries[word] = frame.substr(at, n);
            at += n;
        }
        // Bytes left over mean that the entries were read in the wrong layout or that the count is
        // wrong, so a test which picks the wrong longStrings fails here instead of passing on
        // garbage.
        return at == frame.size();
    }

    // The length is only looked at, not taken, so a frame that has not fully arrived stays in the
    // client's buffer. The timeout holds for each of the two waits, so a call can last twice as
    // long.
    static bool ReadFrame(TRawClient &client, bool longStrings, TFrame &frame, int timeoutMs = 4000) {
        if (!client.Need(4, timeoutMs))
            return false;
        size_t length = static_cast<size_t>(GetLE32(client.Buffered(), 0));
        if (length < 12 || !client.Need(length, timeoutMs))
            return false;
        // ParseFrame only adds entries, so what an earlier frame left must go first.
        frame = TFrame();
        return ParseFrame(client.Take(length), longStrings, frame);
    }

    // Frames until one carries the entry; its value bytes.
    static bool WaitForEntry(TRawClient &client, bool longStrings, uint32_t word, std::string &value, int frames = 6) {
        // Frames without the entry are used up and their other entries are lost, so wait for
        // entries in the order they are expected. The limit counts frames, not time: a quiet
        // session still sends empty ones, and they count too.
        for (int i = 0; i < frames; ++i) {
            TFrame frame;
            if (!ReadFrame(client, longStrings, frame))
                return false;
            auto it = frame.Entries.find(word);
            if (it != frame.Entries.end()) {
                value = it->second;
                return true;
            }
        }
        return false;
    }

    // These are the value bytes as a frame carries them, for comparing with an entry's raw bytes.
    static std::string Double(double v) { return std::string(reinterpret_cast<const char *>(&v), 8); }

    // Gate is declared before Tagger because the tag server process is given Gate.Folder; members
    // are destroyed in reverse order, so the folder outlives the process.
    TGateFixture Gate;
    std::unique_ptr<TTagServerProcess> Tagger;
};

TEST_F(Sessions, ConnectResolvesPrivateTagsAndFramesFollowWrites) {
    TRawClient viewer(Gate.Port());
    // The three names cover an unknown tag, a private one and a plain one; their places 0, 1 and 2
    // are the index words of the frames below.
    viewer.Send(SessionPost("/view/CONNECT", {"A", ".B", "C"}));
    std::string header;
    ASSERT_TRUE(viewer.ReadHeader(header));
    EXPECT_EQ(header, "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nCache-Control: no-cache\r\n"
                      "Pragma: no-cache\r\n\r\n");
    auto ids = ReadIdTable(viewer);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], std::make_pair(-1, 0));
    // ".B" is private to the viewer: named with the socket's address, not the one it reported.
    EXPECT_GT(ids[1].first, 0);
    EXPECT_GT(ids[2].first, 0);

    std::string value;
    // An unknown tag still has its entry in the stream, with a zero value, so the viewer gets
    // something for every place it named.
    ASSERT_TRUE(WaitForEntry(viewer, false, 0, value));
    EXPECT_EQ(value, std::string(8, '\0'));
    ASSERT_TRUE(Tagger->Write("C", "42.5"));
    ASSERT_TRUE(WaitForEntry(viewer, false, 2, value));
    // The first value, 1.5, may still be on its way when the write is made, so older values are
    // passed over. The ASSERT ends the loop if no further entry comes.
    while (GetDouble(value, 0) != 42.5)
        ASSERT_TRUE(WaitForEntry(viewer, false, 2, value));

    bool opened = false;
    for (const TLogLine &line : Gate.Logs())
        opened = opened || (line.Code == 1 && line.Text == "screen1" &&
                            static_cast<uint32_t>(line.Address) == Address("127.0.0.1"));
    EXPECT_TRUE(opened);
}

// Both marks of a private name take the viewer's address; a longer name is cut to 255 bytes.
TEST_F(Sessions, PrivateMarksAndTheNameLimit) {
    // LongName with an "x" is 256 bytes and is found because the cut gives LongName back. LongName
    // without its first letter has 254 bytes and must stay unknown, which shows that names are
    // compared whole and not by their beginning.
    struct {
        std::string Name;
        bool Known;
    } cases[] = {{"$E", true}, {".B", true}, {"E", false}, {LongName, true}, {LongName + "x", true},
                 {LongName.substr(1), false}};
    std::vector<std::string> names;
    for (const auto &c : cases)
        names.push_back(c.Name);
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT", names));
    std::string header;
    ASSERT_TRUE(viewer.ReadHeader(header));
    auto ids = ReadIdTable(viewer);
    ASSERT_EQ(ids.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(ids[i].first > 0, cases[i].Known) << names[i].size() << " bytes: " << names[i].substr(0, 8);
}

// The counter returns to 0 after 9999, so a viewer can only take a changed value as a new event,
// not a larger one.
TEST(AlarmCounter, CountsToNineThousandNineHundredNinetyNine) {
    struct {
        double Before, After;
    } cases[] = {{0.0, 1.0}, {1.0, 2.0}, {9998.0, 9999.0}, {9999.0, 0.0}};
    for (const auto &c : cases)
        EXPECT_EQ(NextAlarmCounter(c.Before), c.After) << c.Before;
}

TEST_F(Sessions, ChunkedStreamForViewerVersionTwo) {
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT", {"C"}, "User-Agent: Korvane/2.1\r\n"));
    std::string header;
    ASSERT_TRUE(viewer.ReadHeader(header));
    EXPECT_EQ(header, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nCache-Control: no-cache\r\n"
                      "Transfer-Encoding: chunked\r\nPragma: no-cache\r\n\r\n");
    ASSERT_TRUE(viewer.Need(4));
    EXPECT_EQ(viewer.Take(4), "1c\r\n"); // 20 + 8 bytes of id table
    // The chunk's 28 bytes (hex 1c) are followed by the "\r\n" that ends every chunk, which makes
    // 30.
    ASSERT_TRUE(viewer.Need(30));
    EXPECT_EQ(viewer.Take(30).substr(28), "\r\n");
    ASSERT_TRUE(viewer.Need(4));
    std::string line;
    // The size line of the next chunk has an unknown number of digits, so bytes are awaited one at
    // a time until its line end is there. A Need that fails ends the wait as well, and the check
    // of eol below then reports it.
    ASSERT_TRUE(WaitUntil([&] {
        return viewer.Buffered().find("\r\n") != std::string::npos || !viewer.Need(viewer.Buffered().size() + 1, 2000);
    }));
    size_t eol = viewer.Buffered().find("\r\n");
    ASSERT_NE(eol, std::string::npos);
    // stoul stops at the "\r", so the line end can be taken together with the digits.
    size_t size = std::stoul(viewer.Take(eol + 2), nullptr, 16);
    ASSERT_TRUE(viewer.Need(size + 2));
    TFrame frame;
    // ParseFrame demands that the frame's own length equals what it is given, so this also proves
    // that one chunk holds exactly one frame.
    EXPECT_TRUE(ParseFrame(viewer.Take(size), false, frame));
    EXPECT_EQ(viewer.Take(2), "\r\n");

    // The same request from a version 1 viewer must get the plain HTTP/1.0 stream; 17 bytes are
    // just the status line.
    TRawClient old(Gate.Port());
    old.Send(SessionPost("/CONNECT", {"C"}, "User-Agent: Korvane/1\r\n"));
    ASSERT_TRUE(old.ReadHeader(header));
    EXPECT_EQ(header.substr(0, 17), "HTTP/1.0 200 OK\r\n");
}

TEST_F(Sessions, StringTagsInLongAndShortMode) {
    TRawClient longMode(Gate.Port());
    longMode.Send(SessionPost("/CONNECT_LS", {"S"}));
    std::string header, value;
    ASSERT_TRUE(longMode.ReadHeader(header));
    auto ids = ReadIdTable(longMode);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].second, 5);
    // The word is place 0 with the text bit set.
    ASSERT_TRUE(WaitForEntry(longMode, true, 0x80000000u, value));
    // The literal is in two parts because "\x00abc" would be read as one long hex escape. The size
    // is given because the text contains NULs.
    EXPECT_EQ(value, std::string("\x04\x00"
                                 "abc\0",
                                 6));

    TRawClient shortMode(Gate.Port());
    shortMode.Send(SessionPost("/CONNECT", {"S"}));
    ASSERT_TRUE(shortMode.ReadHeader(header));
    ReadIdTable(shortMode);
    ASSERT_TRUE(WaitForEntry(shortMode, false, 0x80000000u, value));
    // The short form pads with NULs to 16 bytes: 3 + 13.
    EXPECT_EQ(value, "abc" + std::string(13, '\0'));
}

TEST_F(Sessions, AScreenWhoseTagsTheServerDoesNotKnowStaysLive) {
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT", {"A", "Z9"}));
    std::string header;
    ASSERT_TRUE(viewer.ReadHeader(header));
    auto ids = ReadIdTable(viewer);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], std::make_pair(-1, 0));
    EXPECT_EQ(ids[1], std::make_pair(-1, 0));
    std::string value;
    ASSERT_TRUE(WaitForEntry(viewer, false, 1, value));
    EXPECT_EQ(value, std::string(8, '\0'));
    // One more frame after the zero values shows that the session goes on even though it has no
    // tag to follow.
    TFrame frame;
    EXPECT_TRUE(ReadFrame(viewer, false, frame, 3000)) << "the session was closed";
}

TEST_F(Sessions, QuietSessionGetsAnEmptyFrameEverySecond) {
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT", {"D"}));
    std::string header;
    ASSERT_TRUE(viewer.ReadHeader(header));
    ReadIdTable(viewer);
    // The first frames may still carry D's starting value, so an empty one is looked for among
    // four.
    bool empty = false;
    for (int i = 0; i < 4 && !empty; ++i) {
        TFrame frame;
        ASSERT_TRUE(ReadFrame(viewer, false, frame, 3000));
        empty = frame.Count == 0;
    }
    EXPECT_TRUE(empty);
}

TEST_F(Sessions, AlarmStreamCountsAlarmEvents) {
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT", {"@@@@@"}));
    std::string header, value;
    ASSERT_TRUE(viewer.ReadHeader(header));
    auto ids = ReadIdTable(viewer);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], std::make_pair(-2, 254));
    ASSERT_TRUE(WaitForEntry(viewer, false, 0, value)); // the first frame carries the new entry's zero value
    EXPECT_EQ(value, std::string(8, '\0'));
    ASSERT_TRUE(Tagger->Write("Trip", "1"));
    ASSERT_TRUE(WaitForEntry(viewer, false, 0, value));
    // The later count is compared with this one and not with a fixed number, so the test does not
    // depend on where the counter began.
    double before = GetDouble(value, 0);
    EXPECT_GT(before, 0.0);
    // Trip is still 1 from the first alarm; it has to go back to 0 for the next write to be a
    // change.
    ASSERT_TRUE(Tagger->Write("Trip", "0"));
    ASSERT_TRUE(Tagger->Write("Trip", "1"));
    ASSERT_TRUE(WaitForEntry(viewer, false, 0, value));
    EXPECT_EQ(GetDouble(value, 0), before + 1.0);
}

TEST_F(Sessions, PollingClientsShareOneSubscription) {
    std::string url = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/x/POLLING";
    TPolling first(nullptr, nullptr, 2), second(nullptr, nullptr, 1);
    std::string error, header, packet;
    ASSERT_TRUE(first.DoPost(url, BuildSubscriptionPacket(1, "a", {"C", "Missing"}), error, header, packet)) << error;
    // The table is 20 bytes and 8 for each tag. The ids of the two tags are therefore at 20 and
    // 28, their types at 24 and 32.
    ASSERT_EQ(header.size(), 20u + 16);
    EXPECT_GT(GetLE32(header, 20), 0);
    EXPECT_EQ(GetLE32(header, 28), -1);
    TFrame frame;
    ASSERT_TRUE(ParseFrame(packet, true, frame));
    EXPECT_EQ(GetDouble(frame.Entries.at(0), 0), 1.5);
    EXPECT_EQ(frame.Entries.at(1), std::string(8, '\0'));

    ASSERT_TRUE(Tagger->Write("C", "9.25"));
    // The write comes from another process and reaches the gate some time later, so the poll is
    // repeated until the new value shows.
    ASSERT_TRUE(WaitUntil([&] {
        return second.DoPost(url, BuildSubscriptionPacket(2, "b", {"C"}), error, header, packet) &&
               ParseFrame(packet, true, frame) && frame.Entries.count(0) && GetDouble(frame.Entries.at(0), 0) == 9.25;
    }));
    // There is no waiting here: the second client has already seen 9.25, and a shared subscription
    // must give it to the first on its next poll.
    ASSERT_TRUE(first.DoPost(url, BuildSubscriptionPacket(1, "a", {"C", "Missing"}), error, header, packet));
    ASSERT_TRUE(ParseFrame(packet, true, frame));
    EXPECT_EQ(GetDouble(frame.Entries.at(0), 0), 9.25);
    // Polling replies are complete HTTP/1.0 replies with a length, and the connection closes.
    std::string body = BuildSubscriptionPacket(2, "b", {"C", "D"});
    // The 72 bytes are an id table of 20 + 2 * 8 = 36 and a frame of 12 + 2 * (4 + 8) = 36.
    std::string raw =
        Gate.Exchange("POST /POLLING HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(raw.find("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nCache-Control: no-cache\r\n"
                       "Content-Length: 72\r\nPragma: no-cache\r\n\r\nKv"),
              0u)
        << raw;
    // Nothing may follow the announced bytes, and no second frame is sent.
    EXPECT_EQ(raw.size(), raw.find("\r\n\r\n") + 4 + 72);
}

TEST_F(Sessions, TagWritesAnswer200Or400) {
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT", {"D"}));
    std::string header;
    ASSERT_TRUE(viewer.ReadHeader(header));
    int32_t id = ReadIdTable(viewer).at(0).first;
    double v = 77.0;
    std::string body = BuildWriteRequest(1, &v, &id, 8);
    auto post = [&](const std::string &bytes) {
        return Gate.Exchange("POST /KvWebScreenWrite HTTP/1.0\r\nContent-Length: " + std::to_string(bytes.size()) +
                             "\r\n\r\n" + bytes);
    };
    EXPECT_EQ(post(body), "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 0\r\n\r\n");
    std::string value;
    ASSERT_TRUE(WaitForEntry(viewer, false, 0, value));
    // D's starting value 2.5 may arrive before the written one.
    while (GetDouble(value, 0) != 77.0)
        ASSERT_TRUE(WaitForEntry(viewer, false, 0, value));
    int32_t unknown = 999;
    // The reason phrase is "OK" on a refusal too, so only the number tells a writer that it
    // failed.
    EXPECT_EQ(post(BuildWriteRequest(1, &v, &unknown, 8)),
              "HTTP/1.0 400 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 0\r\n\r\n");
    // No tags: the core API answers for it as for any other write, and its "nothing written"
    // is a 400.
    EXPECT_EQ(post(LE32(16) + LE32(1) + LE32(0) + LE32(0)),
              "HTTP/1.0 400 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 0\r\n\r\n");
    // A count that runs past the body closes without a reply.
    EXPECT_EQ(post(LE32(20) + LE32(1) + LE32(50) + LE32(8) + LE32(id)), "");
}

// The controls' own write link (the event list's sync and sound tags, the event manager's
// outputs and acknowledgements, the demand monitor's clock) posts to KvWebRunWrite; a screen to
// KvWebScreenWrite, the spreadsheet report to KvWebScreenWriteLS. The gate writes for each, from
// the control's server address or, without one, from its page's.
TEST_F(Sessions, TheControlsWriteLinkWritesThroughTheGate) {
    // The long form is needed to see the text written below exactly as it was sent.
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT_LS", {"D", "S"}));
    std::string header;
    ASSERT_TRUE(viewer.ReadHeader(header));
    const auto ids = ReadIdTable(viewer);
    ASSERT_EQ(ids.size(), 2u);
    const int32_t number = ids[0].first, text = ids[1].first;
    const std::string server = "http://127.0.0.1:" + std::to_string(Gate.Port()) + "/";
    const TSiteLocation noPage;
    const TSiteLocation page = [&] { return server + "plant/events.htm"; };
    // Entries with older values are passed over, which is why each case below writes a number of
    // its own: a value left from the case before cannot satisfy the next one.
    auto arrives = [&](uint32_t word, const std::string &value) {
        std::string seen;
        for (int i = 0; i < 8; ++i) {
            if (!WaitForEntry(viewer, true, word, seen))
                return false;
            if (seen == value)
                return true;
        }
        return false;
    };
    const struct {
        const char *Path;
        const TSiteLocation *Site;
        const char *Server;
        double Value;
    } numbers[] = {
        {"KvWebRunWrite", &noPage, "server", 61.5},
        {"KvWebRunWrite", &page, "", 62.5},
        {"KvWebScreenWrite", &noPage, "server", 63.5},
    };
    for (const auto &c : numbers) {
        SCOPED_TRACE(std::string(c.Path) + " " + c.Server);
        EXPECT_TRUE(WebRunWrite(*c.Site, *c.Server ? server : std::string(), 1, &c.Value, &number, 8, c.Path));
        EXPECT_TRUE(arrives(0, Double(c.Value)));
    }
    // A text in the long form: int16 length + 1, the text and its NUL.
    const std::string item = std::string("\x04\x00", 2) + std::string("new", 4);
    EXPECT_TRUE(WebRunWrite(noPage, server, 1, item.data(), &text, static_cast<int>(item.size()),
                            "KvWebScreenWriteLS"));
    // S is the second name of the session, so its word is place 1 with the text bit.
    EXPECT_TRUE(arrives(1 | 0x80000000u, std::string("\x04\x00new\0", 6)));
    // A tag the server does not know is not written, and the writer learns it.
    const int32_t unknown = 999;
    const double v = 1;
    EXPECT_FALSE(WebRunWrite(noPage, server, 1, &v, &unknown, 8));
}

TEST_F(Sessions, MalformedSessionRequestsNeverHangOrCrash) {
    // An array, not a std::string, because the body contains NULs; sizeof less 1 drops the closing
    // one. The packet's length field says 65535 while the body has 8 bytes, and the gate must
    // close instead of waiting for the rest.
    const char badLength[] = "POST /CONNECT HTTP/1.0\r\nContent-Length: 8\r\n\r\nKv\0\0\xff\xff\0\0";
    EXPECT_EQ(Gate.Exchange(std::string(badLength, sizeof badLength - 1)), "");
    std::string body = BuildSubscriptionPacket(1, "s", {"C"});
    body[20 + 2] = '\x7f'; // a name length far past the body
    EXPECT_EQ(
        Gate.Exchange("POST /CONNECT HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body),
        "");
    // Not a session request: answered at once, so that it holds no slot.
    EXPECT_EQ(Gate.Exchange("POST /CONNECT HTTP/1.0\r\nContent-Length: 4\r\n\r\nXXXX"),
              "HTTP/1.0 400 Bad Request\r\n\r\n");
}

TEST_F(Sessions, SecuredWritesNeedTheWriteRight) {
    // The security library beside the suite's: found first on the library path.
    std::string path = std::string(KV_BIN_DIR) + "/../tests/guard:" + KV_BIN_DIR;
    setenv("KORVANE_LIB_PATH", path.c_str(), 1);
    // The gate that SetUp started knew no security host, so it is started anew after the host and
    // the library path are set.
    Gate.Stop();
    Gate.Config.SecurityHost = "127.0.0.1";
    ASSERT_TRUE(Gate.Start());
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT", {"D"}));
    std::string header;
    ASSERT_TRUE(viewer.ReadHeader(header));
    // The viewer connects without credentials and still gets its ids: in this test only the write
    // is refused for lack of them.
    int32_t id = ReadIdTable(viewer).at(0).first;
    double v = 5.0;
    std::string body = BuildWriteRequest(1, &v, &id, 8);
    auto post = [&](const std::string &authorization) {
        return Gate.Exchange("POST /KvWebScreenWrite HTTP/1.0\r\n" + authorization +
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    };
    const std::string forbidden =
        "HTTP/1.0 403 Forbidden\r\nContent-Type: application/octet-stream\r\nContent-Length: 0\r\n\r\n";
    EXPECT_EQ(post(""), forbidden);
    EXPECT_EQ(post("Authorization: Basic b3A6YmFk\r\n"), forbidden); // op:bad
    EXPECT_EQ(post("Authorization: Basic b3A6cHc=\r\n"),             // op:pw
              "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 0\r\n\r\n");
    // The variable holds for the whole process, so the suite's own library folder is put back for
    // the tests that follow.
    setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
}

TEST_F(Sessions, ATagNamedOftenIsOneSubscriptionAndTooManyNamesAreRefused) {
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT", {"C", "C", "D", "C"}));
    std::string header;
    ASSERT_TRUE(viewer.ReadHeader(header));
    auto ids = ReadIdTable(viewer);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[0], ids[3]);
    ASSERT_TRUE(Tagger->Write("C", "4.5"));
    bool all = false;
    for (int i = 0; i < 8 && !all; ++i) {
        TFrame frame;
        ASSERT_TRUE(ReadFrame(viewer, false, frame));
        all = frame.Entries.count(0) && GetDouble(frame.Entries[0], 0) == 4.5;
        if (all) {
            // Every place that names the tag gets the value, in the same frame.
            ASSERT_TRUE(frame.Entries.count(1) && frame.Entries.count(3));
            EXPECT_EQ(GetDouble(frame.Entries[1], 0), 4.5);
            EXPECT_EQ(GetDouble(frame.Entries[3], 0), 4.5);
        }
    }
    EXPECT_TRUE(all);

    // One name more than a session may subscribe: closed without a reply, at once.
    std::vector<std::string> many(static_cast<size_t>(Gate.Config.Limits.MaxSessionTags) + 1, "C");
    TRawClient greedy(Gate.Port());
    greedy.Send(SessionPost("/CONNECT", many));
    EXPECT_TRUE(greedy.ClosedWithin(3000));
    EXPECT_EQ(greedy.Buffered(), "");
    // The refusal must not cost the gate anything: the next viewer gets its stream within two
    // seconds.
    TRawClient next(Gate.Port());
    next.Send(SessionPost("/CONNECT", {"D"}));
    ASSERT_TRUE(next.ReadHeader(header, 2000));
    EXPECT_EQ(ReadIdTable(next).size(), 1u);
}

TEST_F(Sessions, OneClientCannotSilencePollingForTheOthers) {
    auto poll = [&](const std::vector<std::string> &tags) {
        std::string body = BuildSubscriptionPacket(1, "p", tags);
        return Gate.Exchange(
            "POST /POLLING HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, 5000);
    };
    // The innocent client: it polls only C, which nobody writes here, so a whole reply with 1.5 is
    // expected at any moment, however full the polling table is.
    auto bystanderServed = [&] {
        std::string reply = poll({"C"});
        size_t body = reply.find("\r\n\r\n");
        TFrame frame;
        // The id table of one tag (20 + 8 bytes), then the frame.
        bool ok = reply.rfind("HTTP/1.0 200 OK\r\n", 0) == 0 && body != std::string::npos &&
                  reply.size() >= body + 4 + 28 && ParseFrame(reply.substr(body + 4 + 28), true, frame) &&
                  frame.Entries.count(0) && GetDouble(frame.Entries.at(0), 0) == 1.5;
        EXPECT_TRUE(ok) << reply.substr(0, 200);
        return ok;
    };
    // The batch number is part of each name, as in "n3_17", so no batch shares a name with another
    // and each asks for 10,000 new tags.
    auto names = [](int batch) {
        std::vector<std::string> out;
        for (int i = 0; i < 10000; ++i)
            out.push_back("n" + std::to_string(batch) + "_" + std::to_string(i));
        return out;
    };
    const std::string refused = "HTTP/1.0 503 Service Unavailable\r\n";
    Gate.Stop();
    // Two batches and the bystander's C make 20,001 names and fit; a third would make 30,001.
    Gate.Config.Limits.MaxPollingTags = 30000;
    Gate.Config.Limits.PollingKeepMs = 5000;
    ASSERT_TRUE(Gate.Start());
    ASSERT_TRUE(bystanderServed());
    // 27 requests of 10,000 new names each, faster than the keep time lets them go.
    int accepted = 0, refusals = 0;
    for (int batch = 0; batch < 27; ++batch) {
        std::string reply = poll(names(batch));
        accepted += reply.rfind("HTTP/1.0 200 OK\r\n", 0) == 0 ? 1 : 0;
        if (reply.rfind(refused, 0) == 0) {
            ++refusals;
            EXPECT_NE(reply.find("\r\n\r\ntoo many tags are polled at once"), std::string::npos) << reply;
        }
        ASSERT_TRUE(bystanderServed()) << "after batch " << batch;
    }
    // The counts are lower bounds because names not polled for five seconds make room again, and
    // how many batches get in then depends on the machine's speed.
    EXPECT_GE(accepted, 2);
    EXPECT_GE(refusals, 1);
    // Every greedy request got one of the two replies; none was closed without an answer.
    EXPECT_EQ(accepted + refusals, 27);
    // Names nobody polls any more leave: new ones are taken again.
    ASSERT_TRUE(
        WaitUntil([&] { return bystanderServed() && poll(names(99)).rfind("HTTP/1.0 200 OK\r\n", 0) == 0; }, 30000));
    EXPECT_TRUE(bystanderServed());
}

TEST_F(Sessions, LiveSessionsResumeAfterTheTagServerRestarts) {
    TRawClient viewer(Gate.Port());
    viewer.Send(SessionPost("/CONNECT", {"C"}));
    std::string header, value;
    ASSERT_TRUE(viewer.ReadHeader(header));
    ReadIdTable(viewer);
    ASSERT_TRUE(WaitForEntry(viewer, false, 0, value));
    EXPECT_EQ(GetDouble(value, 0), 1.5);
    // The old process must be gone before the new one starts. Assigning directly would construct
    // the new one first and have both running for a while.
    Tagger.reset();
    Tagger = std::make_unique<TTagServerProcess>(Gate.Folder, Tags);
    ASSERT_TRUE(Tagger->Running());
    // The new server starts again from 1.5, so 8.25 can only have come through a connection to it.
    ASSERT_TRUE(Tagger->Write("C", "8.25"));
    bool resumed = false;
    for (int i = 0; i < 20 && !resumed; ++i) {
        TFrame frame;
        ASSERT_TRUE(ReadFrame(viewer, false, frame)); // the session stays open meanwhile
        resumed = frame.Entries.count(0) && GetDouble(frame.Entries[0], 0) == 8.25;
    }
    EXPECT_TRUE(resumed);
}

// This test runs without a tag server, and id 1 is made up. Credentials are sent, so the 403 is
// not for lack of them, and the right to write is refused before the tag matters.
TEST(SecuredWrites, RefusedWithoutTheSecurityLibrary) {
    TGateFixture gate;
    gate.Config.SecurityHost = "127.0.0.1";
    ASSERT_TRUE(gate.Start());
    int32_t id = 1;
    double v = 1;
    std::string body = BuildWriteRequest(1, &v, &id, 8);
    EXPECT_EQ(gate.Exchange("POST /KvWebScreenWrite HTTP/1.0\r\nAuthorization: Basic dXNlcjpwdw==\r\n"
                            "Content-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body),
              "HTTP/1.0 403 Forbidden\r\nContent-Type: application/octet-stream\r\nContent-Length: 0\r\n\r\n");
}

} // namespace
