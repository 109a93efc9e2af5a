/*
 * Keeps records in memory behind a single index and serves typed field reads from the record at
 * that index. Open loads the records once, through the virtual Load, and activates the source;
 * reading a field before that, or past the last record, raises core error 34. The SQL variant
 * collects its parameters first and runs its query inside Load, so parameters bound after the
 * first Open have no effect on the records.
 */
#include "sheet/report/engine/RecordSource.h"

#include <cmath>

#include "platform/system/CodePage.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/OdbcDataTable.h"

namespace sheet {

// The record is cut or padded to the field count, so the fields must be set first: with 3 fields,
// 2 values gain a null and 4 lose the last.
void TBufferedVozoFeeder::AddRecord(std::vector<TCellValue> values) {
    values.resize(FFields.size());
    FRecords.push_back(std::move(values));
}

// Closing and reopening returns to the first record without loading again; Open on an active
// source keeps its place. FLoaded is set after Load, so a failed load is tried again.
void TBufferedVozoFeeder::Open() {
    if (!FLoaded) {
        Load();
        FLoaded = true;
    }
    if (!FActive)
        FIndex = 0;
    FActive = true;
}

int TBufferedVozoFeeder::FindField(const std::u16string &name) {
    for (int i = 0; i < static_cast<int>(FFields.size()); ++i)
        if (StrEqualsByMode(FFields[i].Name, name, 1))
            return i;
    return -1;
}

const TVozoFieldDef &TBufferedVozoFeeder::Def(int field) {
    if (field < 0 || field >= static_cast<int>(FFields.size()))
        RaiseCoreError(4, {field});
    return FFields[field];
}

const TCellValue &TBufferedVozoFeeder::Current(int field) {
    Def(field);
    if (!FActive || Eof())
        RaiseCoreError(34);
    return FRecords[FIndex][field];
}

TBytes TBufferedVozoFeeder::FieldBytes(int field) {
    const std::string bytes = Utf16ToUtf8(Current(field).ToString());
    return TBytes(bytes.begin(), bytes.end());
}

void TBufferedVozoFeeder::First() {
    ++FFirstCalls;
    FIndex = 0;
}

void TBufferedVozoFeeder::Next() {
    if (!Eof())
        ++FIndex;
}

// Clamped to the records and the end: with 3 records, 9 gives index 3, which is Eof, and 0 gives
// the first record.
void TBufferedVozoFeeder::SetRecNo(int recNo) {
    FIndex = std::max(0, std::min(recNo - 1, static_cast<int>(FRecords.size())));
}

void TBufferedVozoFeeder::GotoBookmark(TVozoBookmark bookmark) {
    if (!BookmarkValid(bookmark))
        RaiseCoreError(34);
    FIndex = static_cast<int>(bookmark);
}

void TSqlVozoFeeder::BindParameter(const std::u16string &name, const TCellValue &cell) {
    const TCellValue value = cell.Resolved();
    FParameters.emplace_back(Utf16ToUtf8(name));
    if (value.IsDateTime())
        FParameters.emplace_back(value.Number);
    else if (value.IsBoolean())
        FParameters.emplace_back(static_cast<long long>(value.AsBoolean() ? 1 : 0));
    else if (value.IsNumber() && std::trunc(value.Number) == value.Number && std::fabs(value.Number) < 9.0e18)
        FParameters.emplace_back(static_cast<long long>(value.Number));
    else if (value.IsNumber())
        FParameters.emplace_back(Utf16ToUtf8(FloatToTextInvariant(value.Number)));
    else if (value.IsEmpty())
        RaiseCoreError(99);
    else
        FParameters.emplace_back(Utf16ToUtf8(value.ToString()));
}

void TSqlVozoFeeder::Load() {
    TOdbcQueryResult result = RunOdbcQuery(FName, FConnectionText, FSql, FParameters);
    std::vector<TVozoFieldDef> fields;
    for (std::size_t c = 0; c < result.Names.size(); ++c) {
        // ODBC answers a kind per value; the first non-null value of a column gives the field's.
        TVozoFieldKind kind = vfkText;
        for (const auto &row : result.Rows)
            if (!row[c].IsEmpty()) {
                kind = row[c].IsDateTime()  ? vfkDateTime
                       : row[c].IsBoolean() ? vfkBoolean
                       : row[c].IsNumber()  ? vfkFloat
                                            : vfkText;
                break;
            }
        fields.push_back({result.Names[c], kind, u""});
    }
    // The fields go first, because AddRecord sizes each record by them.
    SetFields(std::move(fields));
    for (auto &row : result.Rows)
        AddRecord(std::move(row));
}

} // namespace sheet
