// The multi chart's local record store (also used by the p/np, scatter and Pareto charts): a
// table whose records live in one flat binary file, "BDS"+0x1A version 13, with a 36-byte header,
// 41-byte field descriptors and fixed-size records, opened, navigated, edited and sorted here.
// Files are outside input: every size read from one is checked against the file before use.
#pragma once

#include "spc/multichart/records/BinaryField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class EBinaryVozoFeederError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The 36-byte header as it stands in the file.
struct TBinaryHeader {
    uint32_t Version = 0;
    int32_t RecordSize = 0;
    int32_t RecordCount = 0;
    int32_t FieldCount = 0;
    int32_t Reserved = -1;
    int32_t FirstDeleted = -1;
    int32_t DeletedCount = 0;
    int32_t StartData = 0;
};

constexpr int BinaryHeaderSize = 36;
constexpr int BinaryDescriptorSize = 41;
constexpr uint32_t BinaryFileVersion = 13;
constexpr int BinaryFieldNameMax = 27;
// Larger records are refused on create and open, which bounds every buffer a file can ask for.
constexpr int64_t BinaryMaxRecordSize = 1 << 24;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TBinaryVozoFeeder {
public:
    TBinaryVozoFeeder();
    ~TBinaryVozoFeeder();
    TBinaryVozoFeeder(const TBinaryVozoFeeder &) = delete;
    TBinaryVozoFeeder &operator=(const TBinaryVozoFeeder &) = delete;

    const std::string &TableName() const { return FTableName; }
    void SetTableName(const std::string &name);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);

    // Definitions used by CreateTable; replaced by the file's descriptors on Open.
    const std::vector<TFieldDef> &FieldDefs() const { return FFieldDefs; }
    void AddFieldDef(const std::string &name, TFieldType type, int size = 0);
    void ClearFieldDefs();

    // Writes a new empty file from the definitions; the table stays closed.
    void CreateTable();
    void Open();
    void Close();
    bool Active() const { return FFd >= 0; }
    TDataSetState State() const { return FState; }

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return FRecordCount == 0; }

    int RecordCount() const; // live records
    int RecNo() const;       // physical position + 1
    void SetRecNo(int value);
    int RecordSize() const { return FRecordSize; }
    int32_t Bookmark() const { return FPos; }
    void GotoBookmark(int32_t bookmark);
    const TBinaryHeader &Header() const { return FHeader; }

    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Fast path for bulk loads: count new records, each filled by fill(i) on the active buffer,
    // written in large blocks; the header is brought up to date after every block.
    void AppendRecords(int count, const std::function<void(int)> &fill);

    // A field made while closed stays with the table across Close and is bound by name to the file's
    // descriptor on Open; without such fields Open makes one field a descriptor and Close drops them.
    // CreateTable without definitions takes these fields' definitions.
    TBinaryField &AddPersistentField(TFieldDef def);

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TBinaryField &Fields(int index);
    TBinaryField *FindField(const std::string &name);
    TBinaryField &FieldByName(const std::string &name);

    // Reorders the live records physically, ascending by the fields named.
    void Sort(const std::vector<std::string> &fieldNames);

private:
    friend class TBinaryField;

    int32_t PhysicalCount() const { return FRecordCount + FHeader.DeletedCount; }
    int64_t RecordOffset(int32_t pos) const;
    void CheckActive() const;
    void CheckWritable() const;
    void CheckBrowseMode();
    bool ReadRecord(int32_t pos, char *buffer) const;
    void WriteRecord(int32_t pos, const char *buffer);
    void AppendBlock(const char *data, int32_t count);
    void WriteHeader();
    bool IsLive(const char *buffer) const;
    bool MoveTo(int32_t start, int step);
    void Resync(int32_t from);
    const char *ActiveBuffer() const;
    char *EditBuffer();
    void ReadDescriptors(int64_t fileLength);

    std::string FTableName;
    bool FReadOnly = false;
    bool FTemporary = false;
    std::vector<TFieldDef> FFieldDefs;
    std::vector<std::unique_ptr<TBinaryField>> FFields;
    bool FPersistentFields = false;

    int FFd = -1;
    TBinaryHeader FHeader;
    int32_t FRecordSize = 0;
    int32_t FRecordCount = 0;
    int32_t FPos = -1;
    bool FEof = true;
    bool FBof = true;
    bool FHasRecord = false;
    TDataSetState FState = TDataSetState::dsInactive;
    std::vector<char> FBuffer;     // the current record
    std::vector<char> FEditBuffer; // the record being edited or appended
    std::vector<char> FScratch;    // read target while skipping deleted records
};
