// A record source: a navigable set of records with typed fields, a record number and bookmarks,
// what the direct SQL of a configuration sheet yields and what TVozoFeederVirtualTable offers to
// the bands. TBufferedVozoFeeder keeps its records in memory; TSqlVozoFeeder fills one from a
// query over ODBC, with its parameters bound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/remote/sql/AbstractSQL.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

enum TVozoFieldKind {
    vfkText,
    vfkInteger,  // up to 32 bits
    vfkLargeInt, // 64 bits
    vfkBoolean,
    vfkFloat,
    vfkDateTime,
    vfkBytes,
    vfkOther,
};

using TVozoBookmark = std::int64_t;

class TVozoFeeder {
public:
    virtual ~TVozoFeeder() = default;

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool Active() const = 0;

    virtual int FieldCount() = 0;
    virtual int FindField(const std::u16string &name) = 0; // -1 when missing
    virtual std::u16string FieldName(int field) = 0;
    virtual std::u16string FieldDisplayLabel(int field) = 0; // empty when it has none
    virtual TVozoFieldKind FieldKind(int field) = 0;
    virtual bool FieldIsNull(int field) = 0;
    virtual std::u16string FieldText(int field) = 0;
    virtual std::int64_t FieldInteger(int field) = 0;
    virtual double FieldFloat(int field) = 0;
    virtual bool FieldBoolean(int field) = 0;
    virtual double FieldDateTime(int field) = 0;
    virtual TBytes FieldBytes(int field) = 0;
    virtual TCellValue FieldVariant(int field) = 0;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() = 0;
    virtual int RecNo() = 0; // 1-based
    virtual void SetRecNo(int recNo) = 0;
    virtual int RecordCount() = 0; // -1 when the source cannot tell
    virtual TVozoBookmark GetBookmark() = 0;
    virtual void GotoBookmark(TVozoBookmark bookmark) = 0;
    virtual bool BookmarkValid(TVozoBookmark bookmark) = 0;
    virtual void DisableControls() = 0;
    virtual void EnableControls() = 0;
};

struct TVozoFieldDef {
    std::u16string Name;
    TVozoFieldKind Kind = vfkOther;
    std::u16string DisplayLabel;
};

// Records in memory; a bookmark is the record's index.
class TBufferedVozoFeeder : public TVozoFeeder {
public:
    TBufferedVozoFeeder() = default;
    explicit TBufferedVozoFeeder(std::vector<TVozoFieldDef> fields) : FFields(std::move(fields)) {}

    void AddRecord(std::vector<TCellValue> values); // missing trailing values are null
    // How often the records were walked from the first (tests watch the cost of counting).
    int FirstCalls() const { return FFirstCalls; }

    void Open() override;
    void Close() override { FActive = false; }
    bool Active() const override { return FActive; }
    int FieldCount() override { return static_cast<int>(FFields.size()); }
    int FindField(const std::u16string &name) override;
    std::u16string FieldName(int field) override { return Def(field).Name; }
    std::u16string FieldDisplayLabel(int field) override { return Def(field).DisplayLabel; }
    TVozoFieldKind FieldKind(int field) override { return Def(field).Kind; }
    bool FieldIsNull(int field) override { return Current(field).IsEmpty(); }
    std::u16string FieldText(int field) override { return Current(field).ToString(); }
    std::int64_t FieldInteger(int field) override { return static_cast<std::int64_t>(Current(field).ToNumber()); }
    double FieldFloat(int field) override { return Current(field).ToNumber(); }
    bool FieldBoolean(int field) override { return Current(field).ToNumber() != 0; }
    double FieldDateTime(int field) override { return Current(field).Number; }
    TBytes FieldBytes(int field) override;
    TCellValue FieldVariant(int field) override { return Current(field); }
    void First() override;
    void Next() override;
    bool Eof() override { return FIndex >= static_cast<int>(FRecords.size()); }
    int RecNo() override { return FIndex + 1; }
    void SetRecNo(int recNo) override;
    int RecordCount() override { return static_cast<int>(FRecords.size()); }
    TVozoBookmark GetBookmark() override { return FIndex; }
    void GotoBookmark(TVozoBookmark bookmark) override;
    bool BookmarkValid(TVozoBookmark bookmark) override {
        return bookmark >= 0 && bookmark < static_cast<TVozoBookmark>(FRecords.size());
    }
    void DisableControls() override {}
    void EnableControls() override {}

protected:
    // Called by Open before the records are first read.
    virtual void Load() {}
    void SetFields(std::vector<TVozoFieldDef> fields) { FFields = std::move(fields); }

private:
    std::vector<TVozoFieldDef> FFields;
    std::vector<std::vector<TCellValue>> FRecords;
    int FIndex = 0;
    bool FActive = false;
    bool FLoaded = false;
    int FFirstCalls = 0;
    const TVozoFieldDef &Def(int field);
    const TCellValue &Current(int field);
};

// The records of one query over an ODBC connection, read when the source is first opened.
class TSqlVozoFeeder : public TBufferedVozoFeeder {
public:
    TSqlVozoFeeder(std::u16string name, std::string connectionText, std::string sql)
        : FName(std::move(name)), FConnectionText(std::move(connectionText)), FSql(std::move(sql)) {}
    // A value for the ":NAME" marker of the query; core error 99 for an empty value.
    void BindParameter(const std::u16string &name, const TCellValue &value);

protected:
    void Load() override;

private:
    std::u16string FName;
    std::string FConnectionText;
    std::string FSql;
    TSqlArgs FParameters;
};

} // namespace sheet
