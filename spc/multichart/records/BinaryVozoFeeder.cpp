// Open, close, navigation and editing of the binary record table. Each record operation is one
// positioned read or write of RecordSize bytes; the header follows every change of the record
// count, so a file always reads as the records completely written before it.
#include "spc/multichart/records/BinaryVozoFeeder.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "spc/multichart/records/BinaryFileIo.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps a table of fixed-size records in one file and presents it as a dataset with a current
// record, browse, edit and insert states, and fields bound to offsets in a buffer. Open checks the
// whole layout before the first record is read. Navigation reads into a scratch buffer and swaps
// it in on success, while edits happen in a separate buffer that Post writes out. Deleted records
// stay in place, linked through their first four bytes, so positions count them and scans skip
// them. Moving to another record posts a pending edit, whereas Close drops it.
static_assert(std::endian::native == std::endian::little, "the file format is little-endian");

namespace {

// Upper limit for the memory AppendRecords gathers before one write, 4 MiB, unless a single record
// is larger.
constexpr size_t AppendBlockBytes = 4 << 20;

[[noreturn]] void Fail(const std::string &text) {
    throw EBinaryVozoFeederError(text);
}

} // namespace

TBinaryVozoFeeder::TBinaryVozoFeeder() = default;

TBinaryVozoFeeder::~TBinaryVozoFeeder() {
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; the header was kept current by every change.
    }
}

void TBinaryVozoFeeder::SetTableName(const std::string &name) {
    if (Active())
        Fail("Cannot perform this operation on an open dataset");
    FTableName = name;
    // A name set by the caller is not temporary, so Close will leave that file on disk.
    FTemporary = false;
}

void TBinaryVozoFeeder::SetReadOnly(bool value) {
    if (Active())
        Fail("Cannot perform this operation on an open dataset");
    FReadOnly = value;
}

void TBinaryVozoFeeder::AddFieldDef(const std::string &name, TFieldType type, int size) {
    if (Active())
        Fail("Cannot perform this operation on an open dataset");
    FFieldDefs.push_back({name, type, type == TFieldType::ftString ? size : 0, false, 0});
}

void TBinaryVozoFeeder::ClearFieldDefs() {
    if (Active())
        Fail("Cannot perform this operation on an open dataset");
    FFieldDefs.clear();
}

void TBinaryVozoFeeder::CreateTable() {
    if (Active())
        Fail("Cannot perform this operation on an open dataset");
    // Without definitions the existing fields serve as the template, so persistent fields alone
    // are enough to create a matching file.
    if (FFieldDefs.empty())
        for (const auto &field : FFields)
            FFieldDefs.push_back(field->FDef);
    // Everything is checked before the disk is touched, so a refusal leaves any old file as it was.
    std::vector<std::string> names;
    // Each record starts with a 4-byte link. An integer field and a text of Size 10 therefore make
    // a record of 4 + 4 + 14 = 22 bytes.
    int64_t recordSize = 4;
    for (const TFieldDef &def : FFieldDefs) {
        if (!IsStoredFieldType(def.DataType) || (def.DataType == TFieldType::ftString && def.Size < 0))
            Fail("InitFieldsDefs: Unsupported field type");
        // The length limit applies to the ANSI bytes the descriptor stores, not to the UTF-8 name.
        std::string ansi = Utf8ToAnsi(def.Name);
        if (ansi.empty() || ansi.size() > BinaryFieldNameMax)
            Fail("InitFieldsDefs: Field name must have 1 to 27 characters: '" + def.Name + "'");
        recordSize += FieldSlotWidth(def.DataType, def.Size);
        if (recordSize > BinaryMaxRecordSize)
            Fail("InitFieldsDefs: Record too large");
        names.push_back(ansi);
    }
    // The question appears only for a named file that exists. Any answer but Yes returns without
    // an error and leaves the old file, so a normal return does not prove that a new table was
    // made.
    if (!FTableName.empty() && FileExists(FTableName) &&
        KvMessageBox("File " + FTableName + " already exists. OK to override?", "Confirm",
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    TBinaryHeader header;
    header.Version = BinaryFileVersion;
    header.FieldCount = static_cast<int32_t>(FFieldDefs.size());
    header.RecordSize = static_cast<int32_t>(recordSize);
    header.StartData = BinaryHeaderSize + BinaryDescriptorSize * header.FieldCount;
    std::string bytes = EncodeHeader(header);
    for (size_t i = 0; i < FFieldDefs.size(); ++i)
        bytes += EncodeDescriptor(names[i], FFieldDefs[i]);

    if (FTableName.empty()) {
        // The generated name is kept so that Open can find the file, and the flag makes Close
        // delete it.
        FTableName = WriteTemporaryFile(bytes);
        FTemporary = true;
    } else {
        ReplaceFile(FTableName, bytes);
        FTemporary = false;
    }
}

void TBinaryVozoFeeder::Open() {
    if (Active())
        return;
    if (FTableName.empty() || !FileExists(FTableName))
        Fail("Open: Table file not found");
    // O_CLOEXEC keeps the descriptor, and the lock that goes with it, from being inherited by
    // programs this process starts.
    int fd = ::open(FTableName.c_str(), (FReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        Fail("Open: Cannot open " + FTableName + ": " + std::strerror(errno));
    // Read-only tables deny others writing; writable ones are exclusive.
    if (::flock(fd, (FReadOnly ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        // LOCK_NB makes a conflicting lock fail at once instead of waiting. The error is saved
        // before close can change errno.
        int error = errno;
        ::close(fd);
        Fail("Open: Cannot open " + FTableName + ": " + std::strerror(error));
    }
    // Set before the checks because ReadDescriptors reads through FFd; the catch below closes and
    // resets it if any check throws.
    FFd = fd;
    try {
        struct stat info;
        if (::fstat(fd, &info) != 0)
            Fail("Open: Cannot read " + FTableName + ": " + std::strerror(errno));
        int64_t length = info.st_size;
        std::string head(BinaryHeaderSize, '\0');
        if (length < BinaryHeaderSize || !ReadAt(fd, head.data(), head.size(), 0) || !HasSignature(head))
            Fail("Not a binary data set file.");
        FHeader = DecodeHeader(head);
        if (FHeader.Version != BinaryFileVersion)
            Fail("Invalid data file version.");
        // This also computes FRecordSize from the descriptors, which the size checks below rely
        // on.
        ReadDescriptors(length);
        // The sum is taken in 64 bits. Holding live plus deleted records within INT32_MAX lets a
        // record position fit in an int32_t.
        if (FHeader.RecordCount < 0 || FHeader.DeletedCount < 0 ||
            static_cast<int64_t>(FHeader.RecordCount) + FHeader.DeletedCount > INT32_MAX ||
            FHeader.StartData < BinaryHeaderSize + static_cast<int64_t>(BinaryDescriptorSize) * FHeader.FieldCount)
            Fail("Internal open: Invalid header.");
        FRecordCount = FHeader.RecordCount;
        // With no live records the size in the header is not compared; the size worked out from
        // the descriptors is used in any case.
        if (FRecordCount > 0 && FHeader.RecordSize != FRecordSize)
            Fail("Internal open: File record size mismatch.");
        // Deleted records still occupy their place: three live and one deleted record of 22 bytes
        // need StartData + 88 bytes. Both a shorter and a longer file are refused.
        int64_t expected =
            (static_cast<int64_t>(FRecordCount) + FHeader.DeletedCount) * FRecordSize + FHeader.StartData;
        if (length != expected)
            Fail("Internal open: Invalid record size.\rStartData   : " + std::to_string(FHeader.StartData) +
                 "\rfRecordCount: " + std::to_string(FRecordCount) + "\rfRecordSize : " + std::to_string(FRecordSize) +
                 "\rfStream.SIze: " + std::to_string(length));
    } catch (...) {
        ::close(FFd);
        FFd = -1;
        // Automatic fields belong to the file just refused and are dropped; persistent fields
        // belong to the caller's setup and stay.
        if (!FPersistentFields)
            FFields.clear();
        throw;
    }
    // Both buffers need the full record size before First, since MoveTo reads straight into
    // FScratch and then swaps the two.
    FBuffer.assign(static_cast<size_t>(FRecordSize), '\0');
    FScratch = FBuffer;
    FState = TDataSetState::dsBrowse;
    First();
}

void TBinaryVozoFeeder::ReadDescriptors(int64_t fileLength) {
    int32_t count = FHeader.FieldCount;
    // Testing the count against the file length first means a damaged header cannot cause a huge
    // allocation.
    if (count < 0 || BinaryHeaderSize + static_cast<int64_t>(BinaryDescriptorSize) * count > fileLength)
        Fail("Internal open: Invalid field count.");
    std::string table(static_cast<size_t>(BinaryDescriptorSize) * count, '\0');
    if (!table.empty() && !ReadAt(FFd, table.data(), table.size(), BinaryHeaderSize))
        Fail("Internal open: Invalid field count.");
    std::vector<TFieldDef> defs;
    int64_t recordSize = 4;
    for (int32_t i = 0; i < count; ++i) {
        TFieldDef def;
        if (!DecodeDescriptor(table.data() + static_cast<size_t>(i) * BinaryDescriptorSize, def))
            Fail("Internal open: Invalid field descriptor " + std::to_string(i + 1) + ".");
        recordSize += FieldSlotWidth(def.DataType, def.Size);
        if (recordSize > BinaryMaxRecordSize)
            Fail("Internal open: Invalid field descriptor " + std::to_string(i + 1) + ".");
        defs.push_back(std::move(def));
    }
    // The definitions are replaced only after every descriptor has decoded.
    FFieldDefs = std::move(defs);
    FRecordSize = static_cast<int32_t>(recordSize);
    std::vector<int> offsets;
    // Offsets start behind the link. An integer, a text of Size 10 and a float come to lie at 4, 8
    // and 22.
    int offset = 4;
    for (const TFieldDef &def : FFieldDefs) {
        offsets.push_back(offset);
        offset += FieldSlotWidth(def.DataType, def.Size);
    }
    if (!FPersistentFields) {
        // Automatic fields are rebuilt on every Open, so references obtained before it are no
        // longer valid.
        FFields.clear();
        for (size_t i = 0; i < FFieldDefs.size(); ++i)
            FFields.push_back(std::make_unique<TBinaryField>(*this, FFieldDefs[i], offsets[i]));
        return;
    }
    // Every field is checked before any is bound, so a refused file leaves the fields as they were.
    std::vector<size_t> bound;
    for (const auto &field : FFields) {
        size_t i = 0;
        // Names match without regard to ASCII case, and the first match wins if the file repeats a
        // name.
        while (i < FFieldDefs.size() && ::strcasecmp(FFieldDefs[i].Name.c_str(), field->FieldName().c_str()) != 0)
            ++i;
        if (i == FFieldDefs.size())
            Fail("Field '" + field->FieldName() + "' not found");
        if (FFieldDefs[i].DataType != field->DataType())
            Fail("Type mismatch for field '" + field->FieldName() + "'");
        bound.push_back(i);
    }
    // Binding takes the whole definition from the file, so a persistent field's Size and the
    // spelling of its name follow the file. Only name and type had to agree.
    for (size_t f = 0; f < FFields.size(); ++f)
        FFields[f]->Bind(FFieldDefs[bound[f]], offsets[bound[f]]);
}

TBinaryField &TBinaryVozoFeeder::AddPersistentField(TFieldDef def) {
    if (Active())
        Fail("Cannot perform this operation on an open dataset");
    // The first persistent field discards the automatic ones, because the two kinds are not mixed.
    if (!FPersistentFields)
        FFields.clear();
    FPersistentFields = true;
    // Offset 0 is a placeholder until Open binds the field. The object is held by pointer, so the
    // returned reference survives later growth of the list.
    FFields.push_back(std::make_unique<TBinaryField>(*this, std::move(def), 0));
    return *FFields.back();
}

void TBinaryVozoFeeder::Close() {
    if (!Active())
        return;
    FState = TDataSetState::dsBrowse; // pending edits are dropped, as on cancel
    // A header that already matches is not written again. A record size of 0 is replaced here by
    // the computed one, and a failure to write does not stop the closing.
    if (!FReadOnly && (FHeader.RecordCount != FRecordCount || FHeader.RecordSize == 0)) {
        try {
            WriteHeader();
        } catch (...) {
        }
    }
    if (!FPersistentFields)
        FFields.clear();
    if (!FReadOnly)
        ::fsync(FFd);
    ::close(FFd);
    FFd = -1;
    FState = TDataSetState::dsInactive;
    FHasRecord = false;
    FPos = -1;
    FEof = FBof = true;
    // The name is cleared along with the file, so reopening needs a new CreateTable or
    // SetTableName.
    if (FTemporary) {
        ::unlink(FTableName.c_str());
        FTemporary = false;
        FTableName.clear();
    }
}

void TBinaryVozoFeeder::CheckActive() const {
    if (!Active())
        Fail("Cannot perform this operation on a closed dataset");
}

void TBinaryVozoFeeder::CheckWritable() const {
    CheckActive();
    if (FReadOnly)
        Fail("Cannot modify a read-only dataset");
}

// Every move passes through here, so leaving a record saves its edits. If Post throws, the move
// does not take place and the edit stays pending.
void TBinaryVozoFeeder::CheckBrowseMode() {
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        Post();
}

int64_t TBinaryVozoFeeder::RecordOffset(int32_t pos) const {
    // The product is formed in 64 bits, since position times record size can exceed the range of
    // int32_t.
    return FHeader.StartData + static_cast<int64_t>(pos) * FRecordSize;
}

bool TBinaryVozoFeeder::ReadRecord(int32_t pos, char *buffer) const {
    return ReadAt(FFd, buffer, static_cast<size_t>(FRecordSize), RecordOffset(pos));
}

void TBinaryVozoFeeder::WriteRecord(int32_t pos, const char *buffer) {
    if (!WriteAt(FFd, buffer, static_cast<size_t>(FRecordSize), RecordOffset(pos)))
        Fail("Write error in " + FTableName + ": " + std::strerror(errno));
}

void TBinaryVozoFeeder::WriteHeader() {
    // Works on a copy and adopts it only after the write succeeds, so on failure FHeader still
    // holds the values from before the call.
    TBinaryHeader header = FHeader;
    header.RecordCount = FRecordCount;
    header.RecordSize = FRecordSize;
    std::string bytes = EncodeHeader(header);
    if (!WriteAt(FFd, bytes.data(), bytes.size(), 0))
        Fail("Write error in " + FTableName + ": " + std::strerror(errno));
    FHeader = header;
}

void TBinaryVozoFeeder::AppendBlock(const char *data, int32_t count) {
    if (count <= 0)
        return;
    if (static_cast<int64_t>(PhysicalCount()) + count > INT32_MAX)
        Fail("Write error in " + FTableName + ": too many records");
    // Taken before FRecordCount changes, because it marks both where the block goes and where the
    // file is cut back on failure.
    int64_t end = RecordOffset(PhysicalCount());
    int32_t oldCount = FRecordCount;
    try {
        if (!WriteAt(FFd, data, static_cast<size_t>(count) * FRecordSize, end))
            Fail("Write error in " + FTableName + ": " + std::strerror(errno));
        // The count goes up only after the records are written, so the header does not announce
        // records that are not yet there.
        FRecordCount += count;
        WriteHeader();
    } catch (...) {
        // Back to the records that were complete before: the file reads as it did.
        FRecordCount = oldCount;
        // Open demands an exact file length, so the bytes of a failed append have to be cut off.
        // The header is rewritten only if that worked, and the original error is what the caller
        // receives.
        if (::ftruncate(FFd, end) == 0) {
            try {
                WriteHeader();
            } catch (...) {
            }
        }
        throw;
    }
}

// The first four bytes are the link: zero in a live record, while Delete stores the previous
// FirstDeleted there.
bool TBinaryVozoFeeder::IsLive(const char *buffer) const {
    int32_t link;
    std::memcpy(&link, buffer, sizeof link);
    return link == 0;
}

// Looks from start in the direction of step, 1 or -1, for the first live record. Reading into
// FScratch leaves the current record and FPos alone when none is found; a start out of range
// simply answers false.
bool TBinaryVozoFeeder::MoveTo(int32_t start, int step) {
    for (int32_t pos = start; pos >= 0 && pos < PhysicalCount(); pos += step) {
        if (!ReadRecord(pos, FScratch.data()))
            Fail("GetRecord: Invalid record");
        if (IsLive(FScratch.data())) {
            FBuffer.swap(FScratch);
            FPos = pos;
            FHasRecord = true;
            return true;
        }
    }
    return false;
}

// Settles on the record at from or the next live one after it, then tries backwards, and declares
// the table empty if both fail. With positions 0 to 4 and only 1 live, a call with 3 ends on 1.
void TBinaryVozoFeeder::Resync(int32_t from) {
    FBof = FEof = false;
    if (MoveTo(from, 1) || MoveTo(from - 1, -1))
        return;
    FHasRecord = false;
    FPos = -1;
    FBof = FEof = true;
}

void TBinaryVozoFeeder::First() {
    CheckBrowseMode();
    FBof = true;
    // If no live record turns up, both end flags are set and the position is cleared, which is how
    // an empty table looks.
    FEof = !MoveTo(0, 1);
    if (FEof) {
        FHasRecord = false;
        FPos = -1;
    }
}

void TBinaryVozoFeeder::Last() {
    CheckBrowseMode();
    FEof = true;
    FBof = !MoveTo(PhysicalCount() - 1, -1);
    if (FBof) {
        FHasRecord = false;
        FPos = -1;
    }
}

void TBinaryVozoFeeder::Next() {
    CheckBrowseMode();
    FBof = false;
    // At the last live record this sets FEof but keeps that record current, since a failed MoveTo
    // changes nothing. Loops must therefore test the flag and not the position.
    FEof = !FHasRecord || !MoveTo(FPos + 1, 1);
}

void TBinaryVozoFeeder::Prior() {
    CheckBrowseMode();
    FEof = false;
    FBof = !FHasRecord || !MoveTo(FPos - 1, -1);
}

int TBinaryVozoFeeder::RecordCount() const {
    CheckActive();
    return FRecordCount;
}

int TBinaryVozoFeeder::RecNo() const {
    CheckActive();
    // Counts physical positions from one, so deleted records leave gaps in the numbers. Without a
    // current record the answer is 1, not 0.
    return FHasRecord ? FPos + 1 : 1;
}

void TBinaryVozoFeeder::SetRecNo(int value) {
    CheckBrowseMode();
    // A number outside the range is ignored without an error, though pending edits have been
    // posted by then. Number 5 asks for position 4, and Resync moves on if that record is deleted.
    if (value >= 1 && value <= FRecordCount)
        Resync(value - 1);
}

void TBinaryVozoFeeder::GotoBookmark(int32_t bookmark) {
    CheckBrowseMode();
    if (bookmark < 0 || bookmark >= PhysicalCount())
        Fail("Bookmark " + std::to_string(bookmark) + " not found");
    if (!ReadRecord(bookmark, FScratch.data()))
        Fail("GetRecord: Invalid record");
    // A bookmark names one exact record, so a deleted one is an error and not a reason to move to
    // a neighbour. The current record is still intact here because the read went into FScratch.
    if (!IsLive(FScratch.data()))
        Fail("Bookmark " + std::to_string(bookmark) + " not found");
    FBuffer.swap(FScratch);
    FPos = bookmark;
    FHasRecord = true;
    FBof = FEof = false;
}

// Null means there is nothing to read, and the field getters turn it into an empty text, 0 or
// false.
const char *TBinaryVozoFeeder::ActiveBuffer() const {
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return FEditBuffer.data();
    return Active() && FHasRecord ? FBuffer.data() : nullptr;
}

char *TBinaryVozoFeeder::EditBuffer() {
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        Fail("Dataset not in edit or insert mode");
    return FEditBuffer.data();
}

void TBinaryVozoFeeder::Append() {
    CheckWritable();
    CheckBrowseMode();
    // A zeroed record reads as empty texts, zeros and false. FPos and FBuffer keep the earlier
    // record, so Cancel returns to it.
    FEditBuffer.assign(static_cast<size_t>(FRecordSize), '\0');
    FState = TDataSetState::dsInsert;
}

void TBinaryVozoFeeder::Edit() {
    CheckWritable();
    CheckBrowseMode();
    if (!FHasRecord)
        Fail("Cannot perform this operation on an empty dataset");
    // Edits go to a copy, link included, which is why Cancel has nothing to restore.
    FEditBuffer = FBuffer;
    FState = TDataSetState::dsEdit;
}

void TBinaryVozoFeeder::Post() {
    CheckActive();
    if (FState == TDataSetState::dsEdit) {
        // The write comes before any change of state. If it throws, the table stays in edit mode
        // with the values kept, so the caller can post again or cancel.
        WriteRecord(FPos, FEditBuffer.data());
    } else if (FState == TDataSetState::dsInsert) {
        std::memset(FEditBuffer.data(), 0, 4); // DeleteLink of a live record
        AppendBlock(FEditBuffer.data(), 1);
        FPos = PhysicalCount() - 1;
        FHasRecord = true;
        FBof = FEof = false;
    } else {
        Fail("Dataset not in edit or insert mode");
    }
    // The posted bytes become the current record without another read. What is left in FEditBuffer
    // is overwritten by the next Append or Edit.
    FBuffer.swap(FEditBuffer);
    FState = TDataSetState::dsBrowse;
}

void TBinaryVozoFeeder::Cancel() {
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        FState = TDataSetState::dsBrowse;
}

void TBinaryVozoFeeder::Delete() {
    CheckWritable();
    // A record still being inserted is not in the file, so deleting it just abandons it and leaves
    // the earlier record current.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // Drops a pending edit so that FBuffer, with the stored contents, is what the steps below work
    // from.
    Cancel();
    if (!FHasRecord)
        Fail("Cannot perform this operation on an empty dataset");
    std::vector<char> record = FBuffer;
    // Only the link changes; the field bytes stay in the file. The record now points to the one
    // deleted before it.
    std::memcpy(record.data(), &FHeader.FirstDeleted, 4);
    WriteRecord(FPos, record.data());
    TBinaryHeader before = FHeader;
    // The chain counts from one, so linking to position 0 stores 1 and cannot be mistaken for the
    // 0 of a live record. Deleting position 4 sets 5, which the next deletion copies into its own
    // link.
    FHeader.FirstDeleted = FPos + 1;
    FHeader.DeletedCount += 1;
    // One record moves from the live to the deleted count, so their sum still matches the file
    // length that Open checks.
    FRecordCount -= 1;
    try {
        WriteHeader();
    } catch (...) {
        FHeader = before;
        FRecordCount += 1;
        // Puts the record back with its live link, matching the counts just restored. Its result
        // is ignored because the header error is already on its way to the caller.
        WriteAt(FFd, FBuffer.data(), static_cast<size_t>(FRecordSize), RecordOffset(FPos));
        throw;
    }
    // The next live record becomes current, or the one before if none follows.
    Resync(FPos + 1);
}

// Calls fill once per record in insert mode, so it can set fields as after Append, but gathers the
// records and writes them in blocks. fill should only set values: a navigation call inside it
// would post the record on its own, outside the block.
void TBinaryVozoFeeder::AppendRecords(int count, const std::function<void(int)> &fill) {
    CheckWritable();
    CheckBrowseMode();
    // Records of 22 bytes go 190,650 to a block; a record larger than the block size still gives
    // 1.
    size_t perBlock = std::max<size_t>(1, AppendBlockBytes / static_cast<size_t>(FRecordSize));
    std::vector<char> block;
    block.reserve(std::min<size_t>(perBlock, static_cast<size_t>(std::max(count, 0))) * FRecordSize);
    auto flush = [&] {
        int32_t records = static_cast<int32_t>(block.size() / static_cast<size_t>(FRecordSize));
        AppendBlock(block.data(), records);
        if (records > 0) {
            // The last record of the block becomes the current one, as after a single Post.
            std::memcpy(FBuffer.data(), block.data() + block.size() - FRecordSize, static_cast<size_t>(FRecordSize));
            FPos = PhysicalCount() - 1;
            FHasRecord = true;
            FBof = FEof = false;
        }
        block.clear();
    };
    for (int i = 0; i < count; ++i) {
        FEditBuffer.assign(static_cast<size_t>(FRecordSize), '\0');
        FState = TDataSetState::dsInsert;
        try {
            fill(i);
        } catch (...) {
            // Leaving insert mode first discards the half-filled record, which has not been added
            // to the block.
            FState = TDataSetState::dsBrowse;
            flush(); // the records filled before stay
            throw;
        }
        FState = TDataSetState::dsBrowse;
        // The link needs no clearing here, because the buffer was zeroed above and field offsets
        // start at 4.
        block.insert(block.end(), FEditBuffer.begin(), FEditBuffer.end());
        if (block.size() / static_cast<size_t>(FRecordSize) >= perBlock)
            flush();
    }
    // Writes the last partial block; if nothing is left, AppendBlock returns at once and the
    // position stays.
    flush();
}

TBinaryField &TBinaryVozoFeeder::Fields(int index) {
    if (index < 0 || index >= FieldCount())
        Fail("List index out of bounds (" + std::to_string(index) + ")");
    return *FFields[static_cast<size_t>(index)];
}

// Answers null for an unknown name, where FieldByName throws. The table keeps ownership, and an
// automatic field is destroyed by Close, so the pointer should not be held beyond it.
TBinaryField *TBinaryVozoFeeder::FindField(const std::string &name) {
    for (auto &field : FFields)
        if (::strcasecmp(field->FieldName().c_str(), name.c_str()) == 0)
            return field.get();
    return nullptr;
}

TBinaryField &TBinaryVozoFeeder::FieldByName(const std::string &name) {
    TBinaryField *field = FindField(name);
    if (!field)
        Fail("Field '" + name + "' not found");
    return *field;
}
