/*
 * Builds, fills and streams the report table. Init lays out one placeholder row per time bucket
 * and fixed value in a set order, and Insert computes a record's place from that order instead of
 * searching, so the two must change together. NewRec sizes its rows by the column count that Init
 * stores, which is why Init has to run first. SaveToStream and LoadFromStream mirror each other
 * field by field. GetKeyValue stands apart and serves the control lines of templates.
 */
#include "sheet/report/core/DataManager.h"

#include <cmath>
#include <cstring>

#include "platform/system/CodePage.h"
#include "platform/system/CsvText.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

constexpr int kIgnoreCase = 5;

// Gives the first of several equal names. The -1 for no match is stored as an index by Init and
// tested later, so it has to stay outside the valid range.
int IndexOf(const std::vector<std::u16string> &list, std::u16string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (StrEqualsByMode(list[i], name, kIgnoreCase))
            return static_cast<int>(i);
    return -1;
}

// Items separated by commas only; an item may stand between double quotes.
std::vector<std::u16string> SplitStrict(const std::u16string &line) {
    // The CSV splitter works on UTF-8, so the line is converted there and each item back.
    std::vector<std::u16string> items;
    for (const std::string &item : SplitCsvLine(Utf16ToUtf8(line)))
        items.push_back(Utf8ToUtf16(item));
    return items;
}

// Month 13 stands for January of the next year, so that December's bucket gets its end from the
// same call as the other months.
TDateTime FirstOfMonth(int year, int month) {
    return month > 12 ? EncodeDate(year + 1, 1, 1) : EncodeDate(year, month, 1);
}

// Writes the value's bytes as they lie in memory, without padding between fields or a fixed byte
// order. TFieldReader::Take copies them back the same way, so a value must have the same width on
// both sides.
template <class T> void Put(TMemoryStream &sw, T value) {
    WriteFully(sw, &value, sizeof value);
}

// Reads over the stream's bytes, refusing any field that would run past the end.
class TFieldReader {
public:
    // Only a reference is kept: the bytes must outlive the reader.
    explicit TFieldReader(const TBytes &bytes) : FBytes(bytes) {}
    template <class T> T Take(const char *what) {
        T value;
        Need(sizeof value, what);
        // Fields follow one another unaligned, so the value is copied out rather than read through
        // a cast pointer.
        std::memcpy(&value, FBytes.data() + FAt, sizeof value);
        FAt += sizeof value;
        return value;
    }
    std::string TakeBytes(std::int32_t length, const char *what) {
        // The sign is checked before the cast to std::size_t, which would turn -1 into a huge
        // count and give a misleading message.
        if (length < 0)
            Fail(std::string(what) + " has the negative length " + std::to_string(length));
        Need(static_cast<std::size_t>(length), what);
        std::string bytes(reinterpret_cast<const char *>(FBytes.data()) + FAt, static_cast<std::size_t>(length));
        FAt += static_cast<std::size_t>(length);
        return bytes;
    }
    // FAt moves only after Need has agreed, so it never passes the size and this subtraction
    // cannot wrap.
    std::size_t Left() const { return FBytes.size() - FAt; }
    [[noreturn]] void Fail(const std::string &cause) const {
        throw EDataTableStreamError(u"The report data stream is damaged: " + Utf8ToUtf16(cause) + u" (at byte " +
                                    IntToString(static_cast<std::int64_t>(FAt)) + u" of " +
                                    IntToString(static_cast<std::int64_t>(FBytes.size())) + u").");
    }

private:
    // Compares with what is left instead of adding to FAt, so a very large count cannot overflow
    // the test.
    void Need(std::size_t count, const char *what) const {
        if (Left() < count)
            Fail(std::string(what) + " runs past the end of the stream");
    }
    const TBytes &FBytes;
    std::size_t FAt = 0;
};

} // namespace

void TValueItem::SetDouble(double value) {
    fType = tyDouble;
    fDouble = value;
}

// There is no integer type in the table or its stream; numbers are all held as doubles.
void TValueItem::SetInteger(int value) {
    SetDouble(static_cast<double>(value));
}

void TValueItem::SetString(std::u16string value) {
    fType = tyString;
    fString = std::move(value);
}

void TValueItem::SetBlob(TStream &stream) {
    fType = tyBlob;
    fBlob.assign(static_cast<std::size_t>(stream.Size()), 0);
    stream.Seek(0, 0);
    ReadFully(stream, fBlob.data(), static_cast<std::int64_t>(fBlob.size()));
}

void TDataManager::Init(const std::u16string &sRepMode, const std::vector<std::u16string> &sl, TDateTime dt1,
                        TDateTime dt2, const std::u16string &KeyCol, const std::vector<std::u16string> &aColList,
                        const std::vector<std::u16string> *aFilList) {
    // Takes the first line that reads FIXROW, a column and at least one value.
    // FIXROW,Area,North,South leaves Area, North, South here; further down Area becomes the column
    // and North and South the row values. Lines that do not qualify are cleared again, so nothing
    // of them stays.
    fFixList = std::make_unique<std::vector<std::u16string>>();
    if (aFilList)
        for (const std::u16string &line : *aFilList) {
            *fFixList = SplitStrict(line);
            if (fFixList->size() >= 3 && (*fFixList)[0] == u"FIXROW") {
                fFixList->erase(fFixList->begin());
                break;
            }
            fFixList->clear();
        }
    // Two entries are needed: the first is used up as the column name below, the second remains as
    // the single fixed value, which gives each bucket exactly one row.
    if (fFixList->empty())
        *fFixList = {u"", u""};
    fColList = std::make_unique<std::vector<std::u16string>>(aColList);
    // The index comes from aColList but is used on rows sized by sl, so both lists must agree on
    // the position of the fixed column.
    fFixIdx = IndexOf(*fColList, fFixList->front());
    fFixCol = fFixList->front();
    fFixList->erase(fFixList->begin());

    fRepMode = rmRaw;
    // The column count and the time indexes must be set before the first addBucket, because NewRec
    // reads them.
    fnc = static_cast<int>(sl.size());
    fList = std::make_unique<std::vector<std::unique_ptr<TRecord>>>();
    fdt1 = dt1;
    fdt2 = dt2;
    fRTimeIndex = IndexOf(sl, u"ROW_DATETIME");
    fTimeIndex = IndexOf(sl, KeyCol);

    // Appends one row per fixed value, in list order. Insert counts on this layout: bucket times
    // number of values, plus the value's position.
    auto addBucket = [this](TDateTime start, TDateTime end) {
        for (const std::u16string &fixed : *fFixList) {
            std::unique_ptr<TRecord> row = NewRec();
            row->fDt1 = start;
            row->fDt2 = end;
            row->fFixData = fixed;
            if (fFixIdx != -1)
                row->fItem[static_cast<std::size_t>(fFixIdx)].SetString(fixed);
            fList->push_back(std::move(row));
        }
    };
    if (sRepMode == u"REPORT_HOUR") {
        fRepMode = rmHour;
        fdt0 = dt1;
        // A part of an hour at the end gets no bucket: a span of 2.5 hours makes 2. Insert refuses
        // records from that rest because their index lies past the list.
        const auto buckets = static_cast<std::int64_t>(std::trunc((dt2 - dt1) * 24));
        for (std::int64_t q = 0; q < buckets; ++q) {
            // Each start is computed from dt1 rather than from the previous bucket, so rounding
            // errors do not add up over a long report.
            const TDateTime start = dt1 + static_cast<double>(q) / 24;
            addBucket(start, start + 1.0 / 24);
        }
    } else if (sRepMode == u"REPORT_DAY") {
        fRepMode = rmDay;
        // Whole days count: the origin goes back to midnight, so a record from the first day is
        // accepted even if it is earlier than dt1's time of day.
        fdt0 = std::trunc(dt1);
        const auto buckets = static_cast<std::int64_t>(std::trunc(dt2) - std::trunc(dt1));
        for (std::int64_t q = 0; q < buckets; ++q) {
            const TDateTime start = std::trunc(dt1) + static_cast<double>(q);
            addBucket(start, start + 1);
        }
    } else if (sRepMode == u"REPORT_MONTH") {
        fRepMode = rmMonth;
        const int year = DecodeDateTime(dt1).Year;
        // The span is widened to the whole year of dt1, whatever dt2 says; Insert then checks
        // records against these bounds.
        fdt1 = EncodeDate(year, 1, 1);
        fdt2 = EncodeDate(year + 1, 1, 1);
        for (int m = 1; m <= 12; ++m)
            addBucket(FirstOfMonth(year, m), FirstOfMonth(year, m + 1));
    }
}

std::unique_ptr<TRecord> TDataManager::NewRec() const {
    auto row = std::make_unique<TRecord>();
    row->fItem.resize(static_cast<std::size_t>(std::max(fnc, 0)));
    if (fRTimeIndex >= 0 && fRTimeIndex < fnc)
        row->fItem[static_cast<std::size_t>(fRTimeIndex)].SetRecTime();
    return row;
}

// Raw tables append. Otherwise the record replaces the row at its computed place, provided it is
// earlier than what stands there. The caller's pointer is emptied only on success.
bool TDataManager::Insert(std::unique_ptr<TRecord> &pLine) {
    if (!fList || !pLine)
        return false;
    const TDateTime t = pLine->fDt2;
    if (fRepMode == rmRaw) {
        pLine->fDt1 = t;
        fList->push_back(std::move(pLine));
        return true;
    }
    // Month mode leaves the origin unset: its lower bound is the first day of its year.
    const TDateTime lowest = fRepMode == rmMonth ? fdt1 : fdt0;
    // The upper bound is exclusive: a record stamped exactly fdt2 belongs to the next period.
    if (t == 0 || t < lowest || t >= fdt2)
        return false;
    std::int64_t bucket = 0;
    if (fRepMode == rmHour)
        bucket = static_cast<std::int64_t>(std::trunc((t - fdt0) * 24 + 0.000001));
    else if (fRepMode == rmDay)
        bucket = static_cast<std::int64_t>(std::trunc(t - fdt0));
    else
        bucket = DecodeDateTime(t).Month - 1;
    // With two fixed values, bucket 3 starts at index 6, and the second value's row is 7.
    std::int64_t index = bucket * static_cast<std::int64_t>(fFixList ? fFixList->size() : 1);
    if (fFixIdx != -1 && fFixList) {
        // A fixed column that holds no string is looked up as an empty text, and a value not in
        // the list makes the record refused.
        std::u16string fixed;
        if (fFixIdx < static_cast<int>(pLine->fItem.size())) {
            const TValueItem &item = pLine->fItem[static_cast<std::size_t>(fFixIdx)];
            if (item.fType == tyString)
                fixed = item.fString;
        }
        const int position = IndexOf(*fFixList, fixed);
        if (position < 0)
            return false;
        index += position;
    }
    if (index >= GetCount())
        return false;
    std::unique_ptr<TRecord> &slot = (*fList)[static_cast<std::size_t>(index)];
    // A placeholder carries the bucket's end here, so the first record fits. A placed record
    // carries its own stamp, so afterwards only an earlier one replaces it: after 10:20, a record
    // of 10:05 is taken and one of 10:40 is not. With equal stamps the first stays.
    if (!(slot->fDt2 > t))
        return false;
    // The bucket's start must be copied before the move destroys the row in the slot.
    pLine->fDt1 = slot->fDt1;
    slot = std::move(pLine);
    return true;
}

// The table goes in at the current position. Column names, fixed values and the source's notices
// are not written.
void TDataManager::SaveToStream(TMemoryStream &sw) const {
    const std::int64_t start = sw.Position();
    // A placeholder for the total length, which is known only at the end and then written over it.
    // The length includes this word itself.
    Put(sw, std::int32_t(0));
    Put(sw, std::int32_t(0));
    Put(sw, fdt1);
    Put(sw, fdt2);
    Put(sw, fdt0);
    Put(sw, std::int32_t(fRTimeIndex));
    Put(sw, std::int32_t(fTimeIndex));
    Put(sw, std::int32_t(fnc));
    Put(sw, std::uint8_t(fRepMode));
    Put(sw, std::int32_t(GetCount()));
    if (fList)
        for (const auto &row : *fList) {
            Put(sw, row->fDt1);
            Put(sw, row->fDt2);
            Put(sw, std::int32_t(row->fItem.size()));
            for (const TValueItem &item : row->fItem) {
                // Null and row-time items consist of this type byte alone.
                Put(sw, std::uint8_t(item.fType));
                if (item.fType == tyDouble) {
                    Put(sw, item.fDouble);
                } else if (item.fType == tyString) {
                    const std::string text = Utf16ToUtf8(item.fString);
                    Put(sw, std::int32_t(text.size()));
                    WriteFully(sw, text.data(), static_cast<std::int64_t>(text.size()));
                } else if (item.fType == tyBlob) {
                    Put(sw, std::int32_t(item.fBlob.size()));
                    WriteFully(sw, item.fBlob.data(), static_cast<std::int64_t>(item.fBlob.size()));
                }
            }
        }
    const std::int64_t end = sw.Position();
    const auto total = static_cast<std::int32_t>(end - start);
    sw.Seek(start, 0);
    Put(sw, total);
    // Back to the end, so that a further write does not overwrite the table.
    sw.Seek(end, 0);
}

// Reads from the first byte of the stream's data, regardless of its position. Everything goes into
// locals first and the members are assigned at the end, so an exception leaves the table as it
// was.
void TDataManager::LoadFromStream(TMemoryStream &sw) {
    TFieldReader in(sw.Data());
    in.Take<std::int32_t>("the length word");
    in.Take<std::int32_t>("the second word");
    const auto dt1 = in.Take<double>("the report start");
    const auto dt2 = in.Take<double>("the report end");
    const auto dt0 = in.Take<double>("the bucket origin");
    const auto rtime = in.Take<std::int32_t>("the row time index");
    const auto time = in.Take<std::int32_t>("the time index");
    const auto columns = in.Take<std::int32_t>("the column count");
    const auto mode = in.Take<std::uint8_t>("the report mode");
    const auto rows = in.Take<std::int32_t>("the row count");
    auto list = std::make_unique<std::vector<std::unique_ptr<TRecord>>>();
    // Two times and an item count are the least a row can take. With 100 bytes left, more than 5
    // rows are refused before any is read.
    constexpr std::size_t kLeastRowBytes = 8 + 8 + 4;
    if (rows > 0 && static_cast<std::size_t>(rows) > in.Left() / kLeastRowBytes)
        in.Fail("the row count " + std::to_string(rows) + " is more than the stream holds");
    for (std::int32_t r = 0; r < rows; ++r) {
        auto row = std::make_unique<TRecord>();
        row->fDt1 = in.Take<double>("a row's time");
        row->fDt2 = in.Take<double>("a row's time stamp");
        const auto items = in.Take<std::int32_t>("a row's item count");
        // An item takes at least its type byte, so a count above the bytes left cannot be true;
        // checking first avoids a huge allocation.
        if (items < 0 || static_cast<std::size_t>(items) > in.Left())
            in.Fail("row " + std::to_string(r + 1) + " has the item count " + std::to_string(items));
        row->fItem.resize(static_cast<std::size_t>(items));
        for (TValueItem &item : row->fItem) {
            item.fType = static_cast<TValueType>(in.Take<std::uint8_t>("an item's type"));
            if (item.fType == tyDouble) {
                item.fDouble = in.Take<double>("a number");
            } else if (item.fType == tyString) {
                item.fString = Utf8ToUtf16(in.TakeBytes(in.Take<std::int32_t>("a text's length"), "a text"));
            } else if (item.fType == tyBlob) {
                const std::string bytes = in.TakeBytes(in.Take<std::int32_t>("a blob's length"), "a blob");
                item.fBlob.assign(bytes.begin(), bytes.end());
            }
        }
        list->push_back(std::move(row));
    }
    fdt1 = dt1;
    fdt2 = dt2;
    fdt0 = dt0;
    fRTimeIndex = rtime;
    fTimeIndex = time;
    fnc = columns;
    fRepMode = static_cast<TRepMode>(mode);
    fList = std::move(list);
}

// A line consisting of the key alone succeeds with an empty Value. "TABLE:  T1 " with the key
// "TABLE:" gives "T1".
bool GetKeyValue(const std::u16string &Line, const std::u16string &Key, std::u16string &Value) {
    if (Line.compare(0, Key.size(), Key) != 0 || Line.size() < Key.size())
        return false;
    std::size_t first = Key.size(), last = Line.size();
    while (first < last && Line[first] <= u' ')
        ++first;
    while (last > first && Line[last - 1] <= u' ')
        --last;
    Value = Line.substr(first, last - first);
    return true;
}

} // namespace sheet
