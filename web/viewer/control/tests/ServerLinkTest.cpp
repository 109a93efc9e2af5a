// The server link and the control's session end to end against the real web server library
// over a KvTagServer: registration on each transport, frames on value changes, tag writes, the
// fall-back to the fixed-string family (against a server that refuses CONNECT_LS), a lost
// session and the reconnection.
#include "GateTestSupport.h"

#include "platform/net/TcpServer.h"
#include "platform/registry/Registry.h"
#include "shared/remote/weblink/WebLinkPackets.h"
#include "web/viewer/control/KorvaneCtrl.h"
#include "web/viewer/control/LinkSettings.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/control/ServerLink.h"
#include "web/viewer/model/expr/TagValueTable.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>

namespace {

// Drives the link and the control against two kinds of peer: a live gate with a tag server behind
// it, and a scripted server that records each request and gives canned replies. Bare-link tests
// collect posted events in a queue and decode the frames themselves; control tests run the Qt
// event loop until the values show up in the control's tag properties. Settings travel through the
// registry, so a test writes them before it connects. A frame names a tag by its position in the
// list handed to the link, while a write names it by the id the server assigned.
constexpr const char *Tags = "name,type,value\n"
                             "C,double,1.5\n"
                             "D,double,2.5\n"
                             "S,text,abc\n";

// Collects what a link posts, on any thread.
class TEventQueue {
public:
    // The returned function keeps a pointer to this queue, so the queue must outlive each link
    // that posts to it. The tests meet this by holding the queue in the fixture and the link as a
    // local of the test body.
    TLinkPoster Poster() {
        return [this](TLinkEvent event) {
            std::lock_guard<std::mutex> lock(FLock);
            FEvents.push_back(std::move(event));
            FAdded.notify_all();
        };
    }
    bool Next(TLinkEvent &event, int timeoutMs) {
        std::unique_lock<std::mutex> lock(FLock);
        // The predicate makes an event that is already queued return at once and absorbs spurious
        // wake-ups. On a time-out the caller's event is left as it was.
        if (!FAdded.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !FEvents.empty(); }))
            return false;
        event = std::move(FEvents.front());
        FEvents.pop_front();
        return true;
    }

private:
    std::mutex FLock;
    std::condition_variable FAdded;
    std::deque<TLinkEvent> FEvents;
};

// Frames until the entry for index satisfies the check; false on a lost session or time-out.
bool WaitForEntry(TEventQueue &queue, bool fixedStrings, uint32_t index,
                  const std::function<bool(const TFrameEntry &)> &check, int timeoutMs = 8000) {
    TLinkEvent event;
    // The limit applies to each wait for an event, not to the whole search, so a steady stream of
    // non-matching frames extends it. Events taken here are gone: a later call sees neither the
    // skipped frames nor the remaining entries of the frame that matched.
    while (queue.Next(event, timeoutMs)) {
        if (event.Code == LinkEventClosed)
            return false;
        std::vector<TFrameEntry> entries;
        // A frame that does not decode marks the test as failed, but the search goes on with the
        // next one. fixedStrings has to agree with the family the link settled on, since the two
        // lay out text differently.
        EXPECT_TRUE(DecodeTagFrame(event.Frame, fixedStrings, entries));
        for (const TFrameEntry &entry : entries)
            if (entry.Index == index && check(entry))
                return true;
    }
    return false;
}

void SetViewerSetting(const std::string &name, int value) {
    TRegistry reg(THive::HKLM);
    reg.OpenKey("Software\\Ryx\\KvWebScreen", true);
    reg.WriteInteger(name, value);
}

class Link : public testing::Test {
protected:
    void SetUp() override {
        // The tag server comes up before the gate, and the digests are in the configuration before
        // Start. A failed assertion here skips the test body, but TearDown still runs.
        Tagger = std::make_unique<TTagServerProcess>(Gate.Folder, Tags);
        ASSERT_TRUE(Tagger->Running());
        Gate.Config.ReadDigest = PasswordDigest("read");
        Gate.Config.WriteDigest = PasswordDigest("write");
        ASSERT_TRUE(Gate.Start());
        // One attempt per connect keeps the expected logs and request lists exact: a failing
        // connect is not repeated.
        SetViewerSetting("RETRY_COUNT", 1);
        SetViewerSetting("RETRY_INTERVAL", 10);
        TRegistry reg(THive::HKLM);
        reg.OpenKey("Software\\Ryx\\KvWebScreen", true);
        reg.WriteString("LOG_FILE_PATH", Gate.Folder.File("link.log"));
    }
    void TearDown() override {
        // The gate goes first, so it never runs without its tag server.
        Gate.Stop();
        Tagger.reset();
    }
    std::string LogText() const { return Gate.Folder.Read("link.log"); }

    // Declared before the tag server process, which is built on this fixture's folder; members are
    // destroyed in reverse order, so the folder goes last.
    TGateFixture Gate;
    std::unique_ptr<TTagServerProcess> Tagger;
    TEventQueue Queue;
};

TEST_F(Link, StreamingSessionDeliversChangesAndTakesWrites) {
    // The positions are the frame indexes used below: C is 0, S is 1, Nope is 2 and D is 3.
    // Connecting fills in each tag's id and type in place; the name the server does not have stays
    // in the list with UnknownTagId, so the tags after it keep their positions.
    std::vector<TLinkTag> tags{{"C"}, {"S"}, {"Nope"}, {"D"}};
    CServerLink link(Queue.Poster());
    TLinkSession session;
    ASSERT_TRUE(link.ConnectWithRetry("127.0.0.1", static_cast<uint16_t>(Gate.Port()), "screen1", tags, session));
    EXPECT_EQ(link.ProtocolFlag(), CServerLink::LongStrings);
    EXPECT_EQ(session.ReadDigest, PasswordDigest("read"));
    EXPECT_EQ(session.WriteDigest, PasswordDigest("write"));
    EXPECT_EQ(tags[1].Type, 5);
    EXPECT_EQ(tags[2].Id, UnknownTagId);
    EXPECT_NE(tags[0].Id, UnknownTagId);

    EXPECT_TRUE(WaitForEntry(Queue, false, 1, [](const TFrameEntry &e) { return e.IsText && e.Text == "abc"; }));
    // The value is changed at the tag server, behind the gate, so the new number can reach the
    // queue only as a pushed frame. The check for 42.5 passes over frames that still carry 1.5.
    ASSERT_TRUE(Tagger->Write("C", "42.5"));
    EXPECT_TRUE(WaitForEntry(Queue, false, 0, [](const TFrameEntry &e) { return e.Number == 42.5; }));

    std::string number;
    AppendWriteNumber(number, 7.25);
    // The arguments after the port are the tag count, the byte count of the data, the ids and the
    // data. One number takes 8 bytes. The result 0 means the write was accepted, and the frame
    // awaited next shows that it reached the tag.
    EXPECT_EQ(link.WriteTag("127.0.0.1", static_cast<uint16_t>(Gate.Port()), 1, 8, &tags[3].Id, number.data()), 0);
    EXPECT_TRUE(WaitForEntry(Queue, false, 3, [](const TFrameEntry &e) { return e.Number == 7.25; }));
    std::string text;
    AppendWriteText(text, false, "xyz");
    EXPECT_EQ(link.WriteTag("127.0.0.1", static_cast<uint16_t>(Gate.Port()), 1, static_cast<int>(text.size()),
                            &tags[1].Id, text.data()),
              0);
    EXPECT_TRUE(WaitForEntry(Queue, false, 1, [](const TFrameEntry &e) { return e.Text == "xyz"; }));
    // A request the server refuses, and a server that is not there.
    EXPECT_EQ(link.WriteTag("127.0.0.1", static_cast<uint16_t>(Gate.Port()), 0, 0, nullptr, nullptr), -1);
    // Nothing listens on the port, so the call gives 1, which sets a failed connection apart from
    // the -1 of a refusal.
    EXPECT_EQ(link.WriteTag("127.0.0.1", static_cast<uint16_t>(FreeLoopbackPort()), 1, 8, &tags[3].Id, number.data()),
              1);

    std::string log = LogText();
    for (const char *line :
         {"Try to connect 0\r\n", "Start connect\r\n", "KvWebScreen connected success\r\n", "INIT success try=0\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(Link, NoTagsNeedNoSessionAndFailuresAreLogged) {
    std::vector<TLinkTag> none;
    CServerLink link(Queue.Poster());
    TLinkSession session;
    // Port 1 is never tried: with an empty tag list the call succeeds at once, and the empty log
    // confirms that no attempt was made.
    EXPECT_TRUE(link.ConnectWithRetry("127.0.0.1", 1, "screen1", none, session));
    EXPECT_EQ(Gate.Folder.Read("link.log"), "");

    // The gate is running and the port is right, so the failure below comes from the retry count
    // of 0 and not from the network.
    SetViewerSetting("RETRY_COUNT", 0);
    {
        TRegistry reg(THive::HKLM);
        reg.OpenKey("Software\\Ryx\\KvWebScreen", true);
        reg.WriteString("LOG_FILE2_PATH", Gate.Folder.File("failed.txt"));
    }
    std::vector<TLinkTag> tags{{"C"}};
    EXPECT_FALSE(link.ConnectWithRetry("127.0.0.1", static_cast<uint16_t>(Gate.Port()), "screen1", tags, session));
    EXPECT_NE(LogText().find("ERROR Try connect 0\r\n"), std::string::npos);
    EXPECT_EQ(Gate.Folder.Read("failed.txt"), "ERROR connect try 0\r\n");
    // The key exists without RETRY2_INTERVAL: the reconnect interval is 0.
    EXPECT_EQ(session.ReconnectSeconds, 0);
}

TEST_F(Link, PollingTransportDeliversEachPoll) {
    // The presence of this key selects the polling transport; no value is written under it. It has
    // to exist before the connect.
    TRegistry(THive::HKCR).OpenKey("CLSID\\{02D4BFF9-F136-4EA2-BB4A-DEEBBD86565F}", true);
    std::vector<TLinkTag> tags{{"C"}, {"S"}};
    CServerLink link(Queue.Poster());
    TLinkSession session;
    ASSERT_TRUE(link.ConnectWithRetry("127.0.0.1", static_cast<uint16_t>(Gate.Port()), "screen1", tags, session));
    EXPECT_EQ(session.WriteDigest, PasswordDigest("write"));
    TLinkEvent first;
    ASSERT_TRUE(Queue.Next(first, 1000)); // the first poll's frame is posted before the connect returns
    EXPECT_EQ(first.Code, LinkEventPolled);
    std::vector<TFrameEntry> entries;
    ASSERT_TRUE(DecodeTagFrame(first.Frame, false, entries));
    // Collected by index so that the order of entries in the frame does not matter. A missing
    // entry would be default-constructed by the lookup and fail the comparison.
    std::map<uint32_t, TFrameEntry> byIndex;
    for (const TFrameEntry &e : entries)
        byIndex[e.Index] = e;
    EXPECT_EQ(byIndex[0].Number, 1.5);
    EXPECT_EQ(byIndex[1].Text, "abc");
    ASSERT_TRUE(Tagger->Write("C", "8"));
    // A change shows up only in a later poll, hence a longer limit than the usual 8 seconds.
    EXPECT_TRUE(WaitForEntry(
        Queue, false, 0, [](const TFrameEntry &e) { return e.Number == 8; }, 25000));
}

// A server that refuses CONNECT_LS and answers CONNECT in the fixed-string family.
class TRefusingServer {
public:
    // The default frame is 32 bytes: a 12-byte header (total length, 0, entry count 1) and one
    // 20-byte entry. The entry's first word is the index with the high bit set to mark text, here
    // index 0, followed by a 16-byte text field.
    explicit TRefusingServer(std::string longStringsAnswer = "HTTP/1.0 404 Not Found\r\n\r\n",
                             std::string frame = LE32(12 + 20) + LE32(0) + LE32(1) +
                                                 LE32(static_cast<int32_t>(0x80000000u)) + "ABCDEFGHIJKLMNOP") {
        FServer.OnRead = [this, longStringsAnswer, frame](TTcpServer::TClientId client, const char *data,
                                                          size_t length) {
            std::string &in = FIn[client];
            // A request may arrive in several reads, so bytes gather per client until the blank
            // line and the whole announced body are there. Without a Content-Length the body
            // counts as empty.
            in.append(data, length);
            size_t end = in.find("\r\n\r\n");
            if (end == std::string::npos)
                return;
            size_t at = in.find("Content-Length: ");
            size_t bodyLength = at == std::string::npos ? 0 : std::stoul(in.substr(at + 16));
            if (in.size() < end + 4 + bodyLength)
                return;
            // Takes what lies between the first two spaces: in "POST /CONNECT HTTP/1.0" they are
            // at 4 and 13, which gives 8 characters from position 5, "/CONNECT".
            std::string path = in.substr(in.find(' ') + 1, in.find(' ', in.find(' ') + 1) - in.find(' ') - 1);
            std::string body = in.substr(end + 4, bodyLength);
            in.clear();
            std::lock_guard<std::mutex> lock(FLock);
            // Recorded before any reply goes out, so a client that has its answer will find its
            // request in Seen().
            Requests.emplace_back(path, body);
            if (path == "/CONNECT_LS") {
                FServer.Send(client, longStringsAnswer);
                FServer.CloseAfterSend(client);
            } else if (path == "/CONNECT") {
                // The 24 counts the six words from itself to the end. The tests read 11 back as
                // the read digest and 9 as the id of the single tag.
                std::string reply =
                    "Kv" + std::string(2, '\0') + LE32(24) + LE32(0) + LE32(11) + LE32(22) + LE32(9) + LE32(5);
                // The reply and the first frame leave in one send, so the link has to split them
                // itself. Unlike the other branches this one does not close: the connection stays
                // open as the session.
                FServer.Send(client, "HTTP/1.0 200 OK\r\n\r\n" + reply + frame);
            } else {
                FServer.Send(client, "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
                FServer.CloseAfterSend(client);
            }
        };
        // Port 0 lets the system choose a free port, which Port() then reports. The handler is set
        // before the server starts, so no read can miss it.
        FServer.Listen("127.0.0.1", 0);
        FServer.Start();
    }
    int Port() const { return FServer.Port(); }
    std::vector<std::pair<std::string, std::string>> Seen() {
        std::lock_guard<std::mutex> lock(FLock);
        return Requests;
    }

private:
    TTcpServer FServer;
    std::map<TTcpServer::TClientId, std::string> FIn;
    std::mutex FLock;
    std::vector<std::pair<std::string, std::string>> Requests;
};

TEST_F(Link, RefusedLongStringsFallBackToTheFixedFamily) {
    TRefusingServer server;
    std::vector<TLinkTag> tags{{"T"}};
    CServerLink link(Queue.Poster());
    TLinkSession session;
    ASSERT_TRUE(link.ConnectWithRetry("127.0.0.1", static_cast<uint16_t>(server.Port()), "s", tags, session));
    EXPECT_EQ(link.ProtocolFlag(), CServerLink::FixedStrings);
    EXPECT_EQ(tags[0].Id, 9);
    EXPECT_EQ(session.ReadDigest, 11);
    // The field holds 16 bytes, but only its first 14 come back as text.
    EXPECT_TRUE(WaitForEntry(Queue, true, 0, [](const TFrameEntry &e) { return e.Text == "ABCDEFGHIJKLMN"; }));

    std::string text;
    AppendWriteText(text, true, "on");
    EXPECT_EQ(link.WriteTag("127.0.0.1", static_cast<uint16_t>(server.Port()), 1, 14, &tags[0].Id, text.data()), 0);
    auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "/CONNECT_LS");
    EXPECT_EQ(seen[1].first, "/CONNECT");
    // The fixed form: the length counts what follows it, the name carries its NUL.
    const std::string &body = seen[1].second;
    // The length word sits at offset 4 and leaves out the 8 bytes up to its own end. The last four
    // bytes are a 16-bit 2, then T and its NUL, which that 2 counts.
    EXPECT_EQ(static_cast<size_t>(GetLE32(body, 4)), body.size() - 8);
    EXPECT_EQ(body.substr(body.size() - 4), std::string("\x02\x00T\0", 4));
    EXPECT_EQ(seen[2].first, "/KvWebScreenWrite");
    // The first word is the size of the whole body: 16 bytes for four words, 4 for the id and 14
    // for the text field make 34. "on" is padded with 12 NULs to fill the field.
    EXPECT_EQ(seen[2].second,
              LE32(16 + 4 + 14) + LE32(1) + LE32(1) + LE32(14) + LE32(9) + "on" + std::string(12, '\0'));
}

// An entry for a position past the screen's tag table is read and passed over; the entry after
// it still lands.
TEST_F(Link, FrameEntriesPastTheTagTableArePassedOver) {
    const double number = 7.25;
    // 44 bytes: the header, a 12-byte number entry for index 1 (index word and double) and the
    // text entry for index 0. The table below holds one tag, so index 1 lies just past its end.
    const std::string frame = LE32(12 + 12 + 20) + LE32(0) + LE32(2) + LE32(1) +
                              std::string(reinterpret_cast<const char *>(&number), sizeof number) +
                              LE32(static_cast<int32_t>(0x80000000u)) + "ABCDEFGHIJKLMNOP";
    TRefusingServer server("HTTP/1.0 404 Not Found\r\n\r\n", frame);
    TAutoPtr<CKorvaneCtrl> ctrl(new CKorvaneCtrl());
    // The address goes in before the tables, because adopting them is what opens the session.
    ctrl->Put("KvWebServer", "127.0.0.1:" + std::to_string(server.Port()));
    auto tags = std::make_unique<TagValueTable>();
    tags->Init();
    tags->Register("T");
    auto user = std::make_unique<TagValueTable>();
    user->Init();
    ctrl->AdoptScreenTables(std::move(tags), std::move(user));
    ASSERT_TRUE(ctrl->HasLink());
    std::vector<TVariant> first{TVariant(0)};
    EXPECT_TRUE(WaitUntil([&] {
        // Frames reach the control's table through the Qt event loop, so it has to be run on this
        // thread between looks at the property.
        QCoreApplication::processEvents();
        return ctrl->Invoke("PLCTagText", DISPATCH_PROPERTYGET, first).Value.AsText() == "ABCDEFGHIJKLMN";
    }));
    // The stray entry neither ended the session nor added a tag to the table.
    EXPECT_TRUE(ctrl->HasLink());
    EXPECT_EQ(ctrl->Get("PLCTagCount").AsInt32(), 1);
}

// Only a refusal switches families: a reply that is not the adapter's fails the attempt as it is.
TEST_F(Link, AReplyThatIsNotTheAdaptersDoesNotFallBack) {
    // The status is 200, but the body starts with "Xv" where the adapter's reply starts with "Kv".
    TRefusingServer server("HTTP/1.0 200 OK\r\n\r\nXv" + std::string(22, '\0'));
    std::vector<TLinkTag> tags{{"T"}};
    CServerLink link(Queue.Poster());
    TLinkSession session;
    EXPECT_FALSE(link.ConnectWithRetry("127.0.0.1", static_cast<uint16_t>(server.Port()), "s", tags, session));
    auto seen = server.Seen();
    // With a retry count of 1, one request in total proves that /CONNECT was not tried after the
    // bad reply.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "/CONNECT_LS");
}

// The control's text writes over the fixed family keep whole characters: 13 ASCII bytes and a
// double-byte character fill the field with the 13 bytes and a NUL, not half the character.
TEST_F(Link, ControlTextWritesOfTheFixedFamilyKeepWholeCharacters) {
    TRefusingServer server;
    TAutoPtr<CKorvaneCtrl> ctrl(new CKorvaneCtrl());
    ctrl->Put("KvWebServer", "127.0.0.1:" + std::to_string(server.Port()));
    auto tags = std::make_unique<TagValueTable>();
    tags->Init();
    tags->Register("T");
    auto user = std::make_unique<TagValueTable>();
    user->Init();
    ctrl->AdoptScreenTables(std::move(tags), std::move(user));
    ASSERT_TRUE(ctrl->HasLink());
    const int32_t accepted = AcceptedWriteDigest();
    // The accepted digest lives outside the control, so it is saved above and put back after the
    // write. The write is checked with EXPECT, which lets the restoring line run even when it
    // fails.
    AcceptedWriteDigest() = ctrl->WritePasswordDigest(); // the operator gave the write password
    // The last character is three bytes in this UTF-8 string and two in the field's encoding: 13 +
    // 2 = 15 exceeds the 14-byte field, so it is dropped whole.
    EXPECT_EQ(ctrl->WriteValues(0, 9, std::string(13, 'a') + "\xe6\xb8\xa9", 0, 10001), 0);
    AcceptedWriteDigest() = accepted;
    const auto seen = server.Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, "/KvWebScreenWrite");
    EXPECT_EQ(seen.back().second,
              LE32(16 + 4 + 14) + LE32(1) + LE32(1) + LE32(14) + LE32(9) + std::string(13, 'a') + std::string(1, '\0'));
}

// The control over the real server: the session for the screen's tags, values applied to the
// server tag table, a lost session and the reconnection.
class Session : public Link {
protected:
    // Called by each test and not from SetUp, so that a test can first write the registry values
    // that choose the transport.
    void Open() {
        Ctrl = TAutoPtr<CKorvaneCtrl>(new CKorvaneCtrl());
        Ctrl->Put("KvWebServer", "127.0.0.1:" + std::to_string(Gate.Port()));
        auto server = std::make_unique<TagValueTable>();
        server->Init();
        server->Register("C");
        server->Register("S");
        server->Register("Nope");
        auto user = std::make_unique<TagValueTable>();
        user->Init();
        Ctrl->AdoptScreenTables(std::move(server), std::move(user));
    }
    // Runs pending Qt events before each look at the condition; without that, values and status
    // changes posted by the link would never be applied.
    bool Pump(const std::function<bool()> &condition, int timeoutMs = 8000) {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            timeoutMs);
    }
    double Value(const char *name) {
        std::vector<TVariant> args{TVariant(std::string(name))};
        return Ctrl->Invoke("PLCTagValue", DISPATCH_PROPERTYGET, args).Value.AsDouble();
    }
    std::string Text(const char *name) {
        std::vector<TVariant> args{TVariant(std::string(name))};
        return Ctrl->Invoke("PLCTagValue", DISPATCH_PROPERTYGET, args).Value.AsText();
    }
    void LoseAndRecover() {
        // The control goes on trying the address it was given, so the gate must come back on the
        // same port; it is read before the stop and set in the configuration for the restart.
        int port = Gate.Port();
        Gate.Stop();
        ASSERT_TRUE(Pump([&] { return Ctrl->StatusState() == StatusCannotConnect && !Ctrl->HasLink(); }));
        Gate.Config.Port = port;
        ASSERT_TRUE(Gate.Start());
        ASSERT_TRUE(Pump([&] { return Ctrl->HasLink(); }, 10000));
        // The value 5 is used nowhere earlier, so seeing it proves that the new session delivers
        // changes and that the table does not just hold old values.
        ASSERT_TRUE(Tagger->Write("C", "5"));
        EXPECT_TRUE(Pump([&] { return Value("C") == 5; }));
    }

    TAutoPtr<CKorvaneCtrl> Ctrl;
};

TEST_F(Session, StreamingSessionSurvivesALostServer) {
    Open();
    ASSERT_TRUE(Ctrl->HasLink());
    EXPECT_EQ(Ctrl->ServerText(), "127.0.0.1:" + std::to_string(Gate.Port()));
    EXPECT_EQ(Ctrl->WritePasswordDigest(), PasswordDigest("write"));
    ASSERT_TRUE(Pump([&] { return Value("C") == 1.5 && Text("S") == "abc"; }));
    // Checked only after the first values have arrived, so the invalid number is the result for an
    // unknown tag and not a sign of looking too early.
    EXPECT_EQ(Value("Nope"), kInvalidNumber);
    ASSERT_TRUE(Tagger->Write("C", "3"));
    EXPECT_TRUE(Pump([&] { return Value("C") == 3; }));
    LoseAndRecover();
}

TEST_F(Session, SocketTransportAssemblesFramesFromReads) {
    TRegistry reg(THive::HKLM);
    reg.OpenKey("Software\\Microsoft\\Internet Explorer", true);
    // This version value leads the link to the socket transport, so it is written before Open().
    // The log line checked below confirms which transport ran.
    reg.WriteString("Version", "6.0");
    Open();
    ASSERT_TRUE(Ctrl->HasLink());
    ASSERT_TRUE(Pump([&] { return Value("C") == 1.5 && Text("S") == "abc"; }));
    // At 15 characters the text is longer than the 14 the fixed family can carry, so it arrives
    // whole only with long strings.
    ASSERT_TRUE(Tagger->Write("S", "long text value"));
    EXPECT_TRUE(Pump([&] { return Text("S") == "long text value"; }));
    EXPECT_NE(LogText().find("KvWebScreen try to Connect  = 127.0.0.1 " + std::to_string(Gate.Port()) + "\n"),
              std::string::npos);
    LoseAndRecover();
}

// The reconnect message holds 1024 characters, however many bytes they take.
TEST(LinkSettings, DisconnectMessageIsCutByCharacters) {
    TRegistry reg(THive::HKLM);
    ASSERT_TRUE(reg.OpenKey(ViewerSettingsKey, true));
    struct {
        std::string Unit;
        // The three-byte character tells characters from bytes: 1,100 of them are cut to 1,024,
        // which is 3,072 bytes, and exactly 1,024 stay whole. The one-byte case of 1,025 loses
        // just its last character.
        size_t Stored;
    } cases[] = {{"\xE6\x8E\xA5", 1100}, {"\xE6\x8E\xA5", 1024}, {"c", 1025}};
    for (const auto &c : cases) {
        std::string stored, expected;
        for (size_t i = 0; i < c.Stored; ++i)
            stored += c.Unit;
        for (size_t i = 0; i < std::min<size_t>(c.Stored, 1024); ++i)
            expected += c.Unit;
        reg.WriteString("DISCONNECT_MESSAGE", stored);
        TLinkSettings settings = ReadLinkSettings();
        EXPECT_TRUE(settings.HasDisconnectMessage);
        EXPECT_EQ(settings.DisconnectMessage, expected) << c.Unit << " x " << c.Stored;
    }
    // Removes the message so that it does not stay behind in the settings.
    reg.DeleteValue("DISCONNECT_MESSAGE");
}

} // namespace
