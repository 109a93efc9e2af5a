// The scheduler service stand-in: packets parsed and refused, changes stored into the archive,
// demand documents stored, the program on a free port, and clients that send too much, unknown
// commands or nothing while a bystander loads its document.
#include "outside/schedulerservice/SchedulerService.h"
#include "outside/schedulerservice/SchedulerPacket.h"
#include "platform/net/Socket.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "schedule/scheduler/archive/SciZipFile.h"
#include "schedule/scheduler/link/ClientSocket.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <filesystem>

using namespace schedulerservice;
using scheduler::PackRequest;
using scheduler::TRequestItems;
using scheduler::TStreamItem;

namespace {

// Checks the service at three depths. Packets from PackRequest go straight to ParseRequest or on
// to Handle without a socket, a service started inside the test answers over loopback, and the
// built program is run through a shell. The service tests work on a docs folder inside a
// TTempFolder and look at the files left there. Entry compares names exactly, unlike the service,
// so it also shows that an entry kept its spelling.
std::string Entry(const std::string &archive, const std::string &name) {
    for (const auto &entry : scheduler::ReadArchiveEntries(archive))
        if (entry.Name == name)
            return AnsiToUtf8(entry.Data);
    return "<none>";
}

// A demand settings document as the monitor writes it, with its caption.
std::string DemandDocument(const std::string &caption) {
    return "<?xml version=\"1.0\"?>\r\n<KorvaneDemand>\r\n<Common Name=\"P\" Comment=\"\" User=\"\" Pwd=\"\" "
           "Caption=\"" +
           caption + "\"/>\r\n</KorvaneDemand>\r\n";
}

// Meant for a folder that holds files only, since it does not descend into subfolders.
std::uintmax_t FolderBytes(const std::string &folder, int &files) {
    std::uintmax_t total = 0;
    files = 0;
    for (const auto &item : std::filesystem::directory_iterator(folder)) {
        total += item.file_size();
        ++files;
    }
    return total;
}

} // namespace

TEST(SchedulerPacket, ParsedByTheCommandsLayout) {
    // SCHEDULE has the layout "ttis", so the two texts, the integer and the stream land in three
    // separate vectors, each in packet order.
    TSchedulerRequest r = ParseRequest(PackRequest(
        {std::string("SCHEDULE"), std::string("T"), std::string("F.KVSC2"), std::int32_t(45296), TStreamItem{"G|A"}}));
    EXPECT_EQ(r.Command, "SCHEDULE");
    EXPECT_EQ(r.Texts, (std::vector<std::string>{"T", "F.KVSC2"}));
    EXPECT_EQ(r.Numbers, (std::vector<std::int32_t>{45296}));
    EXPECT_EQ(r.Streams, (std::vector<std::string>{"G|A"}));
    // OTHER has no layout, so its integer is left unread and the bytes after the command word are
    // not held against it.
    EXPECT_EQ(ParseRequest(PackRequest({std::string("OTHER"), std::int32_t(1)})).Command, "OTHER");
}

TEST(SchedulerPacket, DamagedPacketsAreRefused) {
    // 33 bytes in all: 4 for the length word, 10 for the command, 5 for each of the three texts
    // and 4 for the integer.
    std::string good =
        PackRequest({std::string("MANUAL"), std::string("T"), std::string("F"), std::string("G"), std::int32_t(1)});
    std::string shortLength = good;
    // The length word now says 29 while the packet still has 33 bytes.
    shortLength[0] = static_cast<char>(shortLength[0] - 4);
    std::string hugeText = good;
    // Byte 4 is the low byte of the command word's length. It now announces 127 bytes, where only
    // 25 follow.
    hugeText[4] = '\x7F';
    // Ends after its first text, so the reader finds no length for MANUAL item 2.
    std::string missing = PackRequest({std::string("MANUAL"), std::string("T")});
    // Both texts of LOAD_FILE fit, but the four bytes of the integer remain after the last item.
    std::string extra = PackRequest({std::string("LOAD_FILE"), std::string(), std::string("F"), std::int32_t(0)});
    // The last case announces a length of 2, below the minimum of 8. Its size is given explicitly
    // because the literal contains zero bytes.
    for (const std::string &bad : {shortLength, hugeText, missing, extra, std::string("\x02\0\0\0", 4)})
        EXPECT_THROW(ParseRequest(bad), EPacketError);
    EXPECT_THROW(PacketLength(std::string("\xFF\xFF\xFF\x7F", 4)), EPacketError);
    // Two bytes are not yet a length word, which is a reason to wait for more and not an error.
    EXPECT_FALSE(PacketLength("ab"));
}

TEST(SchedulerPacket, LengthWordsFromEightBytesToTheLimit) {
    // Builds the length word with the low byte first, so the limits can be tested without building
    // a packet of that size.
    auto word = [](std::uint32_t n) {
        return std::string{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    };
    EXPECT_THROW(PacketLength(word(7)), EPacketError);
    EXPECT_EQ(PacketLength(word(8)), 8u);
    EXPECT_EQ(PacketLength(word(MaxPacketBytes)), MaxPacketBytes);
    EXPECT_THROW(PacketLength(word(MaxPacketBytes + 1)), EPacketError);
    EXPECT_EQ(ParseRequest(word(8) + std::string(4, '\0')).Command, "") << "the smallest packet: an empty command";
}

TEST(SchedulerService, ChangesAreStoredIntoTheArchive) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("docs"));
    // Stored in lower case while the requests name PLANT.KVSC2, so each change also depends on the
    // match that ignores case. Basic.txt has no server setting, which puts the document in tag
    // mode and makes GROUPNAME change GROUPEX.TXT.
    temp.Write("docs/plant.kvsc2",
               scheduler::WriteArchive({{"Basic.txt", "BName|x\r\n"}, {"GROUPEX.TXT", "G1\tx\t\t\t\t\t\t\told\r\n"}}));
    TSchedulerService service(temp.File("docs"));
    auto send = [&](TRequestItems items) {
        // The layouts of all the commands sent here begin with two texts, so the helper adds those
        // after the command and each call lists only what differs.
        items.insert(items.begin() + 1, {std::string("T"), std::string("PLANT.KVSC2")});
        return service.Handle(ParseRequest(PackRequest(items)));
    };
    // A change is answered by closing, so Handle returns no reply.
    EXPECT_FALSE(send({std::string("CAL"), TStreamItem{"45296|8\r\n"}}));
    // The integer is a day number; DateKey turns it into the 20240105 of the entry name
    // SP20240105.TXT checked below.
    send({std::string("SCHEDULE"), std::int32_t(EncodeDate(2024, 1, 5)), TStreamItem{"G|G1\r\nT|1|08:00\r\n"}});
    send({std::string("MASTER"), TStreamItem{"G|G1\r\n"}});
    send({std::string("SC_ASSIGN"), TStreamItem{"E\tPump\r\n"}});
    // PackRequest puts a length before each text and a length word before the whole. Without the
    // first four bytes, what remains is the pair of texts that SplitAssign2 reads.
    std::string assign2 = PackRequest({std::string("G1\tHall\r\n"), std::string("G1\tP-1\r\n")}).substr(4);
    send({std::string("SC_ASSIGN2"), TStreamItem{assign2}});
    send({std::string("GROUPNAME"), std::string("G1"), std::string("新しい名前"), std::int32_t(0)});
    // Valid, but StoreChange returns without touching the archive.
    send({std::string("MANUAL"), std::string("G1"), std::int32_t(1)});
    std::string archive = temp.Read("docs/plant.kvsc2");
    // An entry that no request named comes through all the rewriting with its data and its
    // mixed-case name.
    EXPECT_EQ(Entry(archive, "Basic.txt"), "BName|x\r\n");
    EXPECT_EQ(Entry(archive, "CAL.TXT"), "45296|8\r\n");
    EXPECT_EQ(Entry(archive, "SP20240105.TXT"), "G|G1\r\nT|1|08:00\r\n");
    EXPECT_EQ(Entry(archive, "SCHEDULE.TXT"), "G|G1\r\n");
    EXPECT_EQ(Entry(archive, "EQUIP.TXT"), "E\tPump\r\n");
    EXPECT_EQ(Entry(archive, "SCHEGROUP.TXT"), "G1\tHall\r\n");
    EXPECT_EQ(Entry(archive, "GROUP_POINT.TXT"), "G1\tP-1\r\n");
    // The new name replaces "old" in the ninth field; the group, the second field and the empty
    // ones between stay.
    EXPECT_EQ(Entry(archive, "GROUPEX.TXT"), "G1\tx\t\t\t\t\t\t\t新しい名前\r\n");
    std::optional<std::string> loaded = service.Handle(
        ParseRequest(PackRequest({std::string("LOAD_FILE"), std::string(), std::string("Plant.KVSC2")})));
    ASSERT_TRUE(loaded);
    // LOAD_FILE returns the file's bytes as stored, without unpacking the archive.
    EXPECT_EQ(*loaded, archive);
    // Only the file name counts: a path cannot reach past the folder.
    temp.Write("outside.kvsc2", "secret");
    // The name is cut to outside.kvsc2, which docs does not hold, so there is no reply even though
    // the file exists one level up.
    EXPECT_FALSE(service.Handle(
        ParseRequest(PackRequest({std::string("LOAD_FILE"), std::string(), std::string("../outside.kvsc2")}))));
}

// The demand monitor's settings document is stored whole under its file name, inside the folder.
TEST(SchedulerService, DemandDocumentsAreStoredByName) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("docs"));
    temp.Write("docs/Plant.kdm", DemandDocument("old"));
    TSchedulerService service(temp.File("docs"));
    auto demand = [&](const std::string &name, const std::string &document) {
        return service.Handle(
            ParseRequest(PackRequest({std::string("DEMAND"), std::string("T"), name, TStreamItem{document}})));
    };
    // Differs from the stored name only in case, so the existing Plant.kdm is overwritten.
    EXPECT_FALSE(demand("PLANT.KDM", DemandDocument("new")));
    EXPECT_EQ(temp.Read("docs/Plant.kdm"), DemandDocument("new"));
    demand("New.kdm", DemandDocument("another"));
    EXPECT_EQ(temp.Read("docs/New.kdm"), DemandDocument("another"));
    // Cut to escape.kdm and therefore stored inside docs, with nothing written beside it.
    demand("../escape.kdm", DemandDocument("x"));
    EXPECT_FALSE(std::filesystem::exists(temp.File("escape.kdm")));
    EXPECT_EQ(temp.Read("docs/escape.kdm"), DemandDocument("x"));
}

// DEMAND reaches neither the schedule documents nor other files of the folder, stores only
// demand settings documents, and keeps them within their count and bytes.
TEST(SchedulerService, DemandWritesOnlyDemandDocumentsWithinTheirBounds) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("docs"));
    const std::string archive = scheduler::WriteArchive({{"SCHEDULE.TXT", "G|G1\r\n"}});
    temp.Write("docs/plantweek.kvsc2", archive);
    // Passes the quick look for the element name but not the XML parse, so it is neither counted
    // nor open to being overwritten.
    temp.Write("docs/notes.txt", "<KorvaneDemand> is named here but this is no XML");
    temp.Write("docs/A.kdm", DemandDocument("a"));
    TSchedulerService service(temp.File("docs"));
    service.DemandBound.MaxDocuments = 4;
    // Room for four documents with one-letter captions and 40 bytes to spare.
    service.DemandBound.MaxBytes = 4 * DemandDocument("x").size() + 40;
    auto demand = [&](const std::string &name, const std::string &document) {
        // Turns a refusal into its message, so each case below can compare a plain string.
        try {
            service.Handle(
                ParseRequest(PackRequest({std::string("DEMAND"), std::string("T"), name, TStreamItem{document}})));
        } catch (const ERequestRefused &e) {
            return std::string(e.what());
        }
        return std::string("stored");
    };
    // The order matters, as the cases share one folder. A.kdm is there from the start and B, C and
    // D bring the count to the limit of four, so E is refused. Replacing A with "a again" adds 6
    // bytes and fits in the spare 40; a caption of 100 letters would add 99 to the original total
    // and does not.
    struct {
        std::string name, document, answer;
    } cases[] = {
        {"plantweek.kvsc2", DemandDocument("m"),
         "DEMAND plantweek.kvsc2 refused: plantweek.kvsc2 is no demand settings document"},
        {"PLANTWEEK.KVSC2", "abcd",
         "DEMAND PLANTWEEK.KVSC2 refused: the document sent is no demand settings document "
         "(no KorvaneDemand element at its start)"},
        {"NOTES.TXT", DemandDocument("n"), "DEMAND NOTES.TXT refused: notes.txt is no demand settings document"},
        {"B.kdm", "<KorvaneDemand><Common",
         "DEMAND B.kdm refused: the document sent is no demand settings document "
         "(not well-formed XML: "},
        {"B.kdm", "<?xml version=\"1.0\"?><Other><KorvaneDemand/></Other>",
         "DEMAND B.kdm refused: the document sent is no demand settings document (its root element is not "
         "KorvaneDemand)"},
        {"B.kdm", DemandDocument("b"), "stored"},
        {"C.kdm", DemandDocument("c"), "stored"},
        {"D.kdm", DemandDocument("d"), "stored"},
        {"E.kdm", DemandDocument("e"), "DEMAND E.kdm refused: the folder's demand documents would pass 4 files or "},
        {"a.KDM", DemandDocument("a again"), "stored"},
        {"a.KDM", DemandDocument(std::string(100, 'a')),
         "DEMAND a.KDM refused: the folder's demand documents would pass "},
    };
    // Only the beginning of each answer is compared, because some of the expected texts stop
    // before details such as the XML parser's own message.
    for (const auto &c : cases)
        EXPECT_EQ(demand(c.name, c.document).substr(0, c.answer.size()), c.answer) << c.name;
    EXPECT_EQ(temp.Read("docs/plantweek.kvsc2"), archive);
    EXPECT_EQ(temp.Read("docs/notes.txt"), "<KorvaneDemand> is named here but this is no XML");
    // The refused last case left the previous content in place, still under the name A.kdm.
    EXPECT_EQ(temp.Read("docs/A.kdm"), DemandDocument("a again"));
    EXPECT_FALSE(std::filesystem::exists(temp.File("docs/E.kdm")));
    int files = 0;
    FolderBytes(temp.File("docs"), files);
    // plantweek.kvsc2, notes.txt and A to D. Handle is called without Start, so no requests folder
    // has been created in docs.
    EXPECT_EQ(files, 6);
}

TEST(SchedulerService, ProgramServesItsFolderOnTheGivenPort) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("docs"));
    // No real archive is needed, because LOAD_FILE does not look into the file.
    temp.Write("docs/A.KVSC2", "document");
    std::string output;
    // A folder that is not there is no usage error.
    EXPECT_EQ(RunProgram({KV_BIN_DIR "/KvSchedulerService", "--folder", temp.File("nowhere")}, &output), 1);
    // The bad port is reported while the arguments are being read, before the missing folder is
    // noticed, and gives the usage exit code.
    EXPECT_EQ(RunProgram({KV_BIN_DIR "/KvSchedulerService", "--port", "x"}, &output), 2);
    // A client of its own: Python's socket sends the packet and reads the reply to the close.
    temp.Write("client.py", "import socket, struct, sys, time\n"
                            "for _ in range(50):\n"
                            "    try:\n"
                            "        s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))\n"
                            "        break\n"
                            "    except OSError:\n"
                            "        time.sleep(0.1)\n"
                            "body = struct.pack('<i', 9) + b'LOAD_FILE' + struct.pack('<ii', 0, 7) + b'A.KVSC2'\n"
                            "s.sendall(struct.pack('<i', len(body) + 4) + body)\n"
                            "reply = b''\n"
                            "while True:\n"
                            "    data = s.recv(4096)\n"
                            "    if not data:\n"
                            "        break\n"
                            "    reply += data\n"
                            "open(sys.argv[2], 'wb').write(reply)\n");
    // Chosen beforehand because the server and the client, started by the same shell command, both
    // need to know it.
    int port = FreeLoopbackPort();
    // With sh -c, the arguments after the script become $0, $1 and $2: program, folder and port.
    // The server runs in the background, so the client retries its connection up to 50 times. The
    // final wait passes on the program's exit status, so the expected 0 also shows that the kill
    // led to an orderly end.
    std::string run = "\"$0\" --folder \"$1\" --port \"$2\" & pid=$!; "
                      "/usr/bin/python3 \"$1/../client.py\" \"$2\" \"$1/../reply\"; kill $pid; wait $pid";
    ASSERT_EQ(
        RunProgram({"/bin/sh", "-c", run, KV_BIN_DIR "/KvSchedulerService", temp.File("docs"), std::to_string(port)},
                   &output),
        0)
        << output;
    // 0x0C is 12: four bytes of length word and the eight of "document".
    EXPECT_EQ(temp.Read("reply"), std::string("\x0C\0\0\0document", 12));
    EXPECT_NE(output.find("listening on 127.0.0.1:" + std::to_string(port)), std::string::npos) << output;
    // A new service numbers its kept requests from 1.
    EXPECT_NE(output.find("kept requests/000001-LOAD_FILE.bin"), std::string::npos) << output;
}

namespace {

// The reply to one raw packet (empty when the connection closed without one).
std::string Exchange(int port, const std::string &packet) {
    TSocket s = ConnectTcp("127.0.0.1", port);
    std::string reply;
    // A failed send also gives an empty reply, so callers cannot tell it from a connection closed
    // without an answer.
    if (!s.SendAll(packet.data(), packet.size()))
        return reply;
    char chunk[4096];
    long n;
    // Reads until the server closes, which is what marks the end of a reply, and not by the length
    // word in front of it.
    while ((n = s.Receive(chunk, sizeof chunk, 5000)) > 0)
        reply.append(chunk, static_cast<size_t>(n));
    return reply;
}

} // namespace

TEST(SchedulerService, OversizedAndUnknownRequestsAreRefusedAndKeptFilesStayBounded) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("docs"));
    temp.Write("docs/A.KVSC2", "document");
    TSchedulerService service(temp.File("docs"));
    // Both limits must be lowered before the requests come in; the defaults are far above what
    // this test sends.
    service.MaxKeptBytes = 100000;
    service.MaxKeptRequests = 50;
    // Port 0 lets the system choose, and service.Port() then tells the clients which one it was.
    ASSERT_TRUE(service.Start("127.0.0.1", 0));
    const std::string load = PackRequest({std::string("LOAD_FILE"), std::string(), std::string("A.KVSC2")});
    const std::string document = std::string("\x0C\0\0\0document", 12);
    ASSERT_EQ(Exchange(service.Port(), load), document);
    // Ten requests announcing 16 MiB: refused once their length word is in, nothing stored.
    for (int i = 0; i < 10; ++i) {
        // The text alone is 16 MiB, so the whole packet exceeds MaxPacketBytes and PacketLength
        // refuses it, before the service's own MaxRequestBytes is compared.
        std::string huge = PackRequest(
            {std::string("MANUAL"), std::string("T1"), std::string(16u << 20, 'x'), std::string("P"), std::int32_t(1)});
        // The send that follows does not block: it hands over what the socket takes at once and
        // leaves the rest, so the test does not hang on a server that has stopped reading.
        TSocket s = ConnectTcp("127.0.0.1", service.Port());
        ::send(s.Fd(), huge.data(), huge.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        char c;
        // Accepts a plain close and an error alike, because closing a socket with unread data can
        // reach the other side as a reset.
        EXPECT_LE(s.Receive(&c, 1, 5000), 0);
        // Another client is still served after each refusal.
        EXPECT_EQ(Exchange(service.Port(), load), document);
    }
    // Unknown commands: closed without a reply and not kept.
    for (const char *command : {"FORMAT_DISK", "", "load_file"})
        EXPECT_EQ(Exchange(service.Port(), PackRequest({std::string(command), std::string("x")})), "") << command;
    // Many kept requests: only the latest stay, within the total.
    for (int i = 0; i < 40; ++i)
        Exchange(service.Port(), PackRequest({std::string("MANUAL"), std::string("T1"), std::string(20000, 'm'),
                                              std::string("P"), std::int32_t(i)}));
    // The 52nd kept request: one load at the start, ten beside the oversized packets, forty MANUAL
    // and this one. The refused requests took no number.
    ASSERT_EQ(Exchange(service.Port(), load), document);
    int files = 0;
    std::uintmax_t bytes = FolderBytes(temp.File("docs/requests"), files);
    // The byte limit is what bites here. A MANUAL packet has 20033 bytes, so a fifth would bring
    // the total to 100165; four of them and this load of 32 bytes remain, far below the 50 files
    // allowed.
    EXPECT_LE(bytes, 100000u);
    EXPECT_LE(files, 50);
    // A file for one of the unknown commands would show up by its name; the search is
    // case-sensitive, so load_file would not pass for LOAD_FILE.
    for (const auto &item : std::filesystem::directory_iterator(temp.File("docs/requests"))) {
        std::string name = item.path().filename().string();
        EXPECT_TRUE(name.find("MANUAL") != std::string::npos || name.find("LOAD_FILE") != std::string::npos) << name;
    }
    // The newest request is still there, and its number confirms the count of those accepted.
    EXPECT_TRUE(std::filesystem::exists(temp.File("docs/requests/000052-LOAD_FILE.bin")));
}

TEST(SchedulerService, SilentConnectionsAreClosed) {
    TTempFolder temp;
    std::filesystem::create_directories(temp.File("docs"));
    temp.Write("docs/A.KVSC2", "document");
    TSchedulerService service(temp.File("docs"));
    // Shortened so the test need not wait for the default minute, and set before Start, which
    // reads it.
    service.IdleTimeoutMs = 500;
    ASSERT_TRUE(service.Start("127.0.0.1", 0));
    std::vector<TSocket> silent;
    // These clients connect and send nothing, so only the idle timeout can end them.
    for (int i = 0; i < 20; ++i)
        silent.push_back(ConnectTcp("127.0.0.1", service.Port()));
    const std::string load = PackRequest({std::string("LOAD_FILE"), std::string(), std::string("A.KVSC2")});
    // A client that does send its request is answered even though the twenty others were connected
    // first.
    EXPECT_EQ(Exchange(service.Port(), load), std::string("\x0C\0\0\0document", 12));
    for (TSocket &s : silent) {
        char c;
        // Exactly 0 is expected, the sign of an orderly close by the server; a negative result
        // would mean an error or no close in time.
        EXPECT_EQ(s.Receive(&c, 1, 5000), 0);
    }
}
