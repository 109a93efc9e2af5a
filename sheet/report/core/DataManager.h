// The report data table: the rows of one template table, prepared with one placeholder row per
// time bucket and fixed-row value for hourly, daily and monthly reports (so every bucket has its
// row even without data), or appended record by record for raw reports. Its stream is the wire
// form between the store driver and the report window in web mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/DateTime.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/data/ReportKind.h"

namespace sheet {

enum TRepMode : std::uint8_t { rmHour = 0, rmDay = 1, rmMonth = 2, rmRaw = 3 };
enum TValueType : std::uint8_t { tyNull = 0, tyDouble = 1, tyString = 2, tyBlob = 3, tyRecTime = 4 };

// One value of one column; only the field named by the type counts (setting a type keeps the
// others as they were).
struct TValueItem {
    TValueType fType = tyNull;
    double fDouble = 0;
    std::u16string fString;
    TBytes fBlob;

    void SetNull() { fType = tyNull; }
    void SetDouble(double value);
    void SetInteger(int value);
    void SetString(std::u16string value);
    void SetBlob(TStream &stream); // rewound and read whole
    void SetRecTime() { fType = tyRecTime; }
};

class TRecord {
public:
    TDateTime fDt0 = 0; // the source time stamp; neither read nor streamed
    TDateTime fDt1 = 0; // display time: the bucket start, or the record's own time when raw
    TDateTime fDt2 = 0; // the bucket end for a placeholder, the record's time stamp otherwise
    std::u16string fFixData;
    std::vector<TValueItem> fItem;
};

// A stream that is not a data table, named by what broke.
class EDataTableStreamError : public Exception {
public:
    using Exception::Exception;
};

class TDataManager {
public:
    TDataManager() = default;
    TDataManager(const TDataManager &) = delete;
    TDataManager &operator=(const TDataManager &) = delete;

    TDateTime fdt1 = 0, fdt2 = 0; // the report span [fdt1, fdt2)
    TDateTime fdt0 = 0;           // the bucket origin and the lower bound of records
    std::unique_ptr<std::vector<std::unique_ptr<TRecord>>> fList;
    std::u16string fFixCol;
    int fFixIdx = 0;
    std::unique_ptr<std::vector<std::u16string>> fColList;
    std::unique_ptr<std::vector<std::u16string>> fFixList;
    int fRTimeIndex = 0;
    int fTimeIndex = 0;
    int fnc = 0;
    TRepMode fRepMode = rmHour;
    // Columns of fColList that the source did not have, with the source's words for it.
    std::vector<std::pair<int, std::u16string>> fMissingColumns;
    // Columns the source gave as texts though every value was a number, with its words for it.
    std::vector<std::pair<int, std::u16string>> fNumberTexts;
    // Not empty when the source had no rows for the period: its words for it.
    std::u16string fNoRows;

    // sRepMode "REPORT_HOUR", "REPORT_DAY" or "REPORT_MONTH" prepares the placeholders; any other
    // text makes an empty raw table. aFilList may hold the line FIXROW,<column>,<value>,...
    void Init(const std::u16string &sRepMode, const std::vector<std::u16string> &sl, TDateTime dt1, TDateTime dt2,
              const std::u16string &KeyCol, const std::vector<std::u16string> &aColList,
              const std::vector<std::u16string> *aFilList);
    // A new row, not in the table: fnc empty items, the ROW_DATETIME item marked as the row's time.
    std::unique_ptr<TRecord> NewRec() const;
    // True: the table took the row. False: the row stays with the caller.
    bool Insert(std::unique_ptr<TRecord> &pLine);
    int GetCount() const { return fList ? static_cast<int>(fList->size()) : 0; }
    int Count() const { return GetCount(); }
    TRecord &Row(int index) { return *(*fList)[static_cast<std::size_t>(index)]; }

    void SaveToStream(TMemoryStream &sw) const;
    // Expects a fresh table. A stream whose counts or lengths run past its end is refused with
    // EDataTableStreamError and the table keeps no row of it.
    void LoadFromStream(TMemoryStream &sw);
};

// A control line "Key value": true when the line starts with the key (exact); Value gets the
// rest without the characters up to the blank at either end. Value stays as it was otherwise.
bool GetKeyValue(const std::u16string &Line, const std::u16string &Key, std::u16string &Value);

} // namespace sheet
