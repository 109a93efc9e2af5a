// Serving and storing schedule documents; requests kept as numbered files.
#include "outside/schedulerservice/SchedulerService.h"

#include "platform/system/CodePage.h"
#include "platform/system/ReplaceFile.h"
#include "schedule/scheduler/archive/SciZipFile.h"
#include "schedule/scheduler/archive/UnitSche2.h"
#include "schedule/scheduler/model/SchedulerText.h"
#include "shared/services/xml/AttrValues.h"
#include "shared/services/xml/DomHelpers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using scheduler::TArchiveEntry;

namespace schedulerservice {

namespace {

// Takes requests from TCP clients, keeps a copy of each accepted one and answers it from, or
// applies it to, the documents of one folder. OnRead gathers a connection's bytes until the packet
// is whole, then runs ParseRequest, KeepPacket and Handle. Handle returns a document for LOAD_FILE
// and passes the rest to StoreChange, which leaves DEMAND to StoreDemand. FLock guards the pending
// bytes, the list of kept files and the rewriting of documents. It is not recursive, so OnRead
// lets go of it before calling methods that take it.
std::string LengthWord(std::size_t length) {
    std::string word(4, '\0');
    for (int i = 0; i < 4; ++i)
        word[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return word;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The root of a demand settings document comes near its start.
constexpr std::size_t DemandRootWithin = 1024;

// A cheap first test that spares a full XML parse. It also matches longer element names beginning
// the same way, which the root check in DemandDocumentProblem then turns down.
bool StartsLikeADemandDocument(const std::string &start) {
    return start.substr(0, DemandRootWithin).find("<KorvaneDemand") != std::string::npos;
}

// Replaced whole and flushed: a crash leaves the old file or the new one.
void WriteFileAtomically(const std::string &path, const std::string &bytes) {
    std::string error;
    if (!TryReplaceFile(path, bytes, 0644, error))
        throw std::runtime_error(error);
}

// A demand settings document: XML whose root element is KorvaneDemand. Why not, otherwise.
std::string DemandDocumentProblem(const std::string &bytes) {
    if (!StartsLikeADemandDocument(bytes))
        return "no KorvaneDemand element at its start";
    try {
        std::unique_ptr<TDomDocument> document = ParseSettingsBytes(bytes);
        const TDomElement *root = RootOf(document.get());
        if (!root || root->NodeName() != "KorvaneDemand")
            return "its root element is not KorvaneDemand";
    } catch (const std::exception &e) {
        return std::string("not well-formed XML: ") + e.what();
    }
    return {};
}

// The entry of that name (compared upper-cased) replaced, or added at the end.
void PutEntry(std::vector<TArchiveEntry> &entries, const std::string &name, const std::string &data) {
    // An existing entry keeps its place and the spelling of its name; only the data changes. So
    // "CAL.TXT" put over "Cal.txt" leaves a single entry, still named "Cal.txt".
    for (TArchiveEntry &entry : entries)
        if (scheduler::SameText(entry.Name, name)) {
            entry.Data = data;
            return;
        }
    entries.push_back({name, data});
}

const TArchiveEntry *FindEntry(const std::vector<TArchiveEntry> &entries, const std::string &name) {
    for (const TArchiveEntry &entry : entries)
        if (scheduler::SameText(entry.Name, name))
            return &entry;
    return nullptr;
}

// The display name of a group: GROUPEX.TXT field 9 in tag mode, SCHEGROUP.TXT field 2 else.
void RenameGroup(std::vector<TArchiveEntry> &entries, const std::string &group, const std::string &display) {
    const TArchiveEntry *basic = FindEntry(entries, "BASIC.TXT");
    // Tag mode is the default: it holds when BASIC.TXT is absent as well as when it lacks the
    // server setting.
    bool tagMode = !basic || AnsiToUtf8(basic->Data).find("DousaMode|Server") == std::string::npos;
    const char *entryName = tagMode ? "GROUPEX.TXT" : "SCHEGROUP.TXT";
    // Zero-based, so 8 is the ninth field and 1 the second.
    std::size_t field = tagMode ? 8 : 1;
    const TArchiveEntry *entry = FindEntry(entries, entryName);
    if (!entry)
        return;
    std::string out;
    for (std::string &line : scheduler::SplitAtChar(AnsiToUtf8(entry->Data), '\n')) {
        if (line.empty())
            continue;
        std::vector<std::string> fields = scheduler::SplitAtChar(line, '\t');
        if (fields[0] == group) {
            // Pads a short line with empty fields and never cuts a long one. In tag mode a line of
            // 2 fields grows to 9 before the name goes into the last.
            fields.resize(std::max(fields.size(), field + 1));
            fields[field] = display;
            line.clear();
            for (std::size_t i = 0; i < fields.size(); ++i)
                line += (i ? "\t" : "") + fields[i];
        }
        out += line + "\r\n";
    }
    PutEntry(entries, entryName, Utf8ToAnsi(out));
}

std::string BaseName(const std::string &name) {
    // Keeps what follows the last separator, so "../outside.kvsc2" becomes "outside.kvsc2". A name
    // ending in a separator comes out empty, which the callers turn away.
    std::size_t cut = name.find_last_of("/\\:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace

TSchedulerService::TSchedulerService(std::string folder) : FFolder(std::move(folder)) {}

bool TSchedulerService::Start(const std::string &address, int port) {
    fs::create_directories(fs::path(FFolder) / "requests");
    // The handlers and the timeout are set before Listen and Start, so they are in place when the
    // first client connects. IdleTimeoutMs is read here once; a value set on the service after
    // Start has no effect.
    FServer.OnRead = [this](TTcpServer::TClientId client, const char *data, std::size_t size) {
        OnRead(client, data, size);
    };
    FServer.OnClose = [this](TTcpServer::TClientId client) {
        // Drops the bytes of a client that leaves before its request is whole; otherwise they
        // would stay in the map.
        std::lock_guard<std::mutex> lock(FLock);
        FPending.erase(client);
    };
    FServer.IdleTimeoutMs = IdleTimeoutMs;
    if (!FServer.Listen(address, port))
        return false;
    FServer.Start();
    return true;
}

void TSchedulerService::OnRead(TTcpServer::TClientId client, const char *data, std::size_t size) {
    std::string packet;
    {
        // TCP may split a request anywhere, so the bytes collect per client over several calls.
        // The lock covers this block only, because KeepPacket and the storing methods take it
        // themselves.
        std::lock_guard<std::mutex> lock(FLock);
        std::string &pending = FPending[client];
        pending.append(data, size);
        try {
            std::optional<std::uint32_t> length = PacketLength(pending);
            // Tested as soon as the four length bytes are in, so an oversized request is dropped
            // before its body piles up in memory. PacketLength has already refused anything above
            // MaxPacketBytes; this limit is the service's own and by default lower, 4 MiB against
            // 16.
            if (length && *length > MaxRequestBytes)
                throw EPacketError("a request of " + std::to_string(*length) + " bytes is past the limit of " +
                                   std::to_string(MaxRequestBytes));
            if (!length || pending.size() < *length)
                return;
            // Copied out before the erase below, which destroys the string that pending refers to.
            // Bytes after the announced length go with it, as a connection carries one request.
            packet = pending.substr(0, *length);
        } catch (const EPacketError &e) {
            std::fprintf(stderr, "KvSchedulerService: %s\n", e.what());
            FPending.erase(client);
            FServer.Close(client);
            return;
        }
        FPending.erase(client);
    }
    std::optional<std::string> reply;
    try {
        TSchedulerRequest request = ParseRequest(packet);
        // Unknown commands are thrown out before KeepPacket, so they leave no file. A known
        // request is kept before Handle runs, so it stays on disk even when Handle refuses it.
        if (!IsKnownCommand(request.Command))
            throw EPacketError("unknown command \"" + request.Command.substr(0, 64) + "\"");
        KeepPacket(packet, request.Command);
        reply = Handle(request);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "KvSchedulerService: %s\n", e.what());
    }
    // Tests whether there is a reply, not whether it has content: an empty document is still
    // answered, with the length word 4 and nothing after it. After an exception there is no reply,
    // and the client just sees the connection close.
    if (reply && !CloseWithoutReply) {
        // The length word counts itself, so a document of 8 bytes goes out behind the word 12.
        FServer.Send(client, LengthWord(reply->size() + 4) + *reply);
        FServer.CloseAfterSend(client);
    } else {
        FServer.Close(client);
    }
}

void TSchedulerService::KeepPacket(const std::string &packet, const std::string &command) {
    std::lock_guard<std::mutex> lock(FLock);
    char name[32];
    std::snprintf(name, sizeof name, "%06d-", ++FKept);
    std::string safe;
    // The command becomes part of a file name, so anything but letters, digits and underscores
    // turns into an underscore.
    for (char c : command)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    std::string path = (fs::path(FFolder) / "requests" / (name + safe + ".bin")).string();
    WriteFileAtomically(path, packet);
    FKeptFiles.emplace_back(path, packet.size());
    FKeptBytes += packet.size();
    // The oldest go first; the newest stays whatever its size.
    while (FKeptFiles.size() > 1 && (FKeptFiles.size() > MaxKeptRequests || FKeptBytes > MaxKeptBytes)) {
        // The error code keeps a failed removal from throwing, so a file already deleted by hand
        // does not stop the count and total from being brought up to date.
        std::error_code ignored;
        fs::remove(FKeptFiles.front().first, ignored);
        FKeptBytes -= FKeptFiles.front().second;
        FKeptFiles.pop_front();
    }
    std::printf("kept requests/%s%s.bin\n", name, safe.c_str());
    std::fflush(stdout);
}

std::string TSchedulerService::DocumentPath(const std::string &fileName) const {
    // Decoded before it is cut: in Shift_JIS the second byte of a character can be 0x5C, the
    // backslash that BaseName cuts at.
    std::string wanted = BaseName(AnsiToUtf8(fileName));
    if (wanted.empty() || wanted == "." || wanted == "..")
        return {};
    // The path returned comes from the folder's own listing, so it names an existing file directly
    // in the folder, in its stored spelling. Subfolders such as requests are not searched. No lock
    // is taken here because StoreChange and StoreDemand call this while holding FLock.
    for (const auto &item : fs::directory_iterator(FFolder))
        if (item.is_regular_file() && scheduler::SameText(item.path().filename().string(), wanted))
            return item.path().string();
    return {};
}

std::optional<std::string> TSchedulerService::Handle(const TSchedulerRequest &request) {
    if (request.Command == "LOAD_FILE") {
        // The index relies on ParseRequest: the layout "tt" ensures two texts, the second being
        // the file name. Reading takes no lock, since a document is replaced whole and never
        // rewritten in place.
        std::string path = DocumentPath(request.Texts[1]);
        if (path.empty())
            return std::nullopt;
        return ReadFile(path);
    }
    StoreChange(request);
    return std::nullopt;
}

void TSchedulerService::StoreChange(const TSchedulerRequest &request) {
    const std::string &command = request.Command;
    // Handled before the lock below, because StoreDemand takes FLock itself and a second lock on
    // the same thread would hang.
    if (command == "DEMAND") {
        StoreDemand(request.Texts[1], request.Streams[0]);
        return;
    }
    // MANUAL and MANAUTO end here: they are valid requests but change no document.
    if (command != "CAL" && command != "SCHEDULE" && command != "MASTER" && command != "SC_ASSIGN" &&
        command != "SC_ASSIGN2" && command != "GROUPNAME")
        return;
    // Held from reading the archive to writing it back; otherwise two changes to one document
    // could both start from the old entries and the later write would lose the earlier change.
    std::lock_guard<std::mutex> lock(FLock);
    std::string path = DocumentPath(request.Texts[1]);
    // Only documents of the current format are kept up to date.
    if (path.empty() || !scheduler::SameText(fs::path(path).extension().string(), ".KVSC2"))
        return;
    std::vector<TArchiveEntry> entries = scheduler::ReadArchiveEntries(ReadFile(path));
    if (command == "CAL")
        PutEntry(entries, "CAL.TXT", request.Streams[0]);
    else if (command == "MASTER")
        PutEntry(entries, "SCHEDULE.TXT", request.Streams[0]);
    else if (command == "SC_ASSIGN")
        PutEntry(entries, "EQUIP.TXT", request.Streams[0]);
    else if (command == "SCHEDULE")
        PutEntry(entries, "SP" + scheduler::DateKey(request.Numbers[0]) + ".TXT", request.Streams[0]);
    else if (command == "SC_ASSIGN2") {
        // Both texts are split before either is put. A stream that does not fit throws here, ahead
        // of the write, and leaves the stored document as it was.
        auto [groups, points] = SplitAssign2(request.Streams[0]);
        PutEntry(entries, "SCHEGROUP.TXT", groups);
        PutEntry(entries, "GROUP_POINT.TXT", points);
    } else {
        RenameGroup(entries, AnsiToUtf8(request.Texts[2]), AnsiToUtf8(request.Texts[3]));
    }
    WriteFileAtomically(path, scheduler::WriteArchive(entries));
}

// The demand monitor's settings document, stored whole under its file name. The folder also
// holds the schedule documents: DEMAND writes only over a demand settings document, and new
// names only within the demand documents' bounds.
void TSchedulerService::StoreDemand(const std::string &fileName, const std::string &document) {
    const std::string name = BaseName(AnsiToUtf8(fileName));
    if (name.empty() || name == "." || name == "..")
        return;
    // Always throws, so nothing after a call to it runs.
    auto refuse = [&](const std::string &why) { throw ERequestRefused("DEMAND " + name + " refused: " + why); };
    // Checked before the lock, as parsing the received document touches nothing shared.
    if (std::string problem = DemandDocumentProblem(document); !problem.empty())
        refuse("the document sent is no demand settings document (" + problem + ")");
    std::lock_guard<std::mutex> lock(FLock);
    const std::string existing = DocumentPath(fileName);
    std::size_t documents = 0, bytes = 0, replaced = 0;
    for (const auto &item : fs::directory_iterator(FFolder)) {
        std::error_code ec;
        const std::uintmax_t size = item.file_size(ec);
        // Files above the request limit are neither counted nor accepted as a target. A failed
        // file_size yields the largest possible value, so it is passed over here too.
        if (!item.is_regular_file(ec) || ec || size > MaxRequestBytes)
            continue;
        const std::string path = item.path().string();
        // Only the start of the schedule documents is read.
        std::string start(DemandRootWithin, '\0');
        std::ifstream in(path, std::ios::binary);
        // A file shorter than the buffer makes read fail, but gcount still tells how many bytes
        // arrived, and start shrinks to those.
        start.resize(static_cast<std::size_t>(in.read(start.data(), DemandRootWithin).gcount()));
        if (!StartsLikeADemandDocument(start) || !DemandDocumentProblem(ReadFile(path)).empty())
            continue;
        ++documents;
        bytes += size;
        // Both paths come from listing FFolder, so comparing them as strings is enough. A counted
        // document is never empty, which leaves 0 to mean that the target is not a demand
        // document.
        if (path == existing)
            replaced = size;
    }
    if (!existing.empty() && !replaced)
        refuse(fs::path(existing).filename().string() + " is no demand settings document");
    // The bound gets the current count and bytes together with the size being replaced, so
    // overwriting a document can be weighed by its growth rather than as one more file.
    if (std::string why = DemandBound.Refusal("the folder's demand documents", documents, bytes, !existing.empty(),
                                              replaced, document.size());
        !why.empty())
        refuse(why);
    // An existing file keeps its spelling on disk: a request for PLANT.KDM writes over Plant.kdm.
    WriteFileAtomically(existing.empty() ? (fs::path(FFolder) / name).string() : existing, document);
}

} // namespace schedulerservice
