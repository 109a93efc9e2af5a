// Values that formula evaluation passes between tokens, caches and the workbook API: a scalar
// (TSingleFormulaValue) and a scalar-or-array value (TFormulaValue), with the cell references they
// carry (TAddress) and the running sum-and-count of the aggregate functions (TAverageValue).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "sheet/model/values/CellAddress.h"

namespace sheet {

// These types carry the results of formula evaluation as tagged values: a kind says which of the
// other fields mean something, so it must be tested before they are read. TSingleFormulaValue
// holds one scalar of one of these kinds. TFormulaValue wraps a scalar or an array: kinds that fit
// in one double stay inline, while texts, addresses and averages are first built as a
// TSingleFormulaValue and then boxed in the shared rows. Its factories choose between these
// storage forms, and its kind tests go through a separate helper for each.
enum TFormulaValueKind : int {
    fvEmpty = 0,
    fvNumber = 1,
    fvDateTime = 2,
    fvStringValue = 3,
    fvBoolean = 4,
    fvError = 5,
    fvMissingArg = 6,
    fvCellAddress = 7,
    fvCellRange = 8,
    fvRange3D = 9,
    fvAverage = 10
};

// The names that kind-mismatch messages print ("Empty", "Number", ...).
std::u16string FormulaValueKindName(int kind);

// A cell as the formula engine refers to it; the workbook is not owned.
struct TAddress {
    TCoreExcelFile *Workbook = nullptr;
    std::u16string SheetName;
    // -1 means not set; 0 is already a real index, which is why IsNull tests for negative values.
    int Sheet = -1, Row = -1, Col = -1;

    // Leaves SheetName empty, so this address is not equal to one for the same cell made by the
    // overload that takes a name.
    static TAddress Create(TCoreExcelFile *workbook, int sheet, int row, int col) {
        return {workbook, u"", sheet, row, col};
    }
    static TAddress Create(TCoreExcelFile *workbook, std::u16string sheetName, int sheet, int row, int col) {
        return {workbook, std::move(sheetName), sheet, row, col};
    }
    // Returns a null address and changes no existing one.
    static TAddress Clear() { return {}; }
    // All five fields must be unset: an address that has just a row, or just a sheet name, is not
    // null.
    bool IsNull() const { return !Workbook && SheetName.empty() && Sheet < 0 && Row < 0 && Col < 0; }
    // Compares the workbook by pointer and the sheet name exactly, case included.
    bool operator==(const TAddress &) const = default;
};

// Sum and count stay apart so that partial results can be merged without losing their weights:
// {10, 2} and {2, 1} add up to {12, 3}, a mean of 4, whereas averaging the means 5 and 2 would
// give 3.5.
struct TAverageValue {
    double Sum = 0;
    std::int64_t Count = 0;

    static TAverageValue Create(double sum, std::int64_t count) { return {sum, count}; }
    static TAverageValue Add(const TAverageValue &a, const TAverageValue &b) {
        return {a.Sum + b.Sum, a.Count + b.Count};
    }
    static TAverageValue CombineProduct(const TAverageValue &a, const TAverageValue &b);
    // Equal means are not enough: {2, 1} and {4, 2} differ.
    bool operator==(const TAverageValue &) const = default;
    std::u16string ToString() const;
    std::u16string ToInvariantString() const;
};

// What automation clients receive: nothing, a double, a date, a text or a Boolean.
struct TVariantDate {
    // A type of its own, so that the variant can tell a date from a plain double of the same
    // value.
    double Value;
    bool operator==(const TVariantDate &) const = default;
};
using TZvVariant = std::variant<std::monostate, double, TVariantDate, std::u16string, bool>;

// The fields lie side by side instead of sharing storage, and Clear resets only Kind. Text or
// addresses left from an earlier kind can therefore still be present and mean nothing.
struct TSingleFormulaValue {
    int Kind = fvEmpty;
    double Number = 0;
    std::u16string Text;
    std::vector<TAddress> Addresses;
    std::int64_t Count = 0;

    static TSingleFormulaValue FromNumber(double x);
    static TSingleFormulaValue FromInteger(std::int64_t x);
    static TSingleFormulaValue FromDateTime(double x);
    static TSingleFormulaValue FromString(std::u16string s);
    static TSingleFormulaValue FromBoolean(bool b);
    static TSingleFormulaValue FromError(int code);
    static TSingleFormulaValue MissingArg();
    static TSingleFormulaValue FromAddress(const TAddress &a);
    static TSingleFormulaValue FromRange(const TAddress &first, const TAddress &second, bool isRange);
    static TSingleFormulaValue FromAddresses(std::vector<TAddress> addresses, bool isRange);
    static TSingleFormulaValue FromRange3D(const TXls3DRange &range);
    static TSingleFormulaValue FromAverage(const TAverageValue &average);

    void Clear() { Kind = fvEmpty; } // the other fields keep their contents

    // Each raises the kind-mismatch core exception on another kind.
    double AsNumber() const;
    double AsDateTime() const;
    // Returned by reference, where TFormulaValue::AsString returns a copy; do not keep it longer
    // than this value, least of all when the value is a temporary such as the result of
    // ToSingle().
    const std::u16string &AsString() const;
    bool AsBoolean() const;
    int AsErrorCode() const;
    const std::vector<TAddress> &AsAddresses() const;
    const std::vector<TAddress> &AsRangeAddresses() const;
    TXls3DRange AsRange3D() const;
    TAverageValue AsAverage() const;
    int AsInteger() const; // ERangeError outside 32 bits

    bool IsEmpty() const { return Kind == fvEmpty; }
    // A missing argument is a kind of its own and counts as not empty here.
    bool IsNotEmpty() const { return Kind != fvEmpty; }
    bool IsNumber() const { return Kind == fvNumber; }
    bool IsDateTime() const { return Kind == fvDateTime; }
    bool IsString() const { return Kind == fvStringValue; }
    bool IsBoolean() const { return Kind == fvBoolean; }
    bool IsError() const { return Kind == fvError; }
    bool IsMissingArg() const { return Kind == fvMissingArg; }
    bool IsCellAddress() const { return Kind == fvCellAddress; }
    bool IsCellRange() const { return Kind == fvCellRange; }
    bool IsRange3D() const { return Kind == fvRange3D; }
    bool IsAverage() const { return Kind == fvAverage; }

    bool Equals(const TSingleFormulaValue &o) const;
    bool NotEquals(const TSingleFormulaValue &o) const { return !Equals(o); }
    std::u16string ToString() const;          // current format settings
    std::u16string ToInvariantString() const; // invariant format settings
    TZvVariant ToVariant() const;

private:
    void Expect(int kind) const;
};

using TSingleFormulaValueArray = std::vector<TSingleFormulaValue>;
// Rows of values, shared by reference like the arrays of the original records; null is the empty array.
using TFormulaValueArray2 = std::shared_ptr<std::vector<TSingleFormulaValueArray>>;

TFormulaValueArray2 NewValueArray(int rows, int cols);
TFormulaValueArray2 CopyValueArray(const TFormulaValueArray2 &array);
int ArrayDimLength(const TFormulaValueArray2 &array, int dim);

class TFormulaValue {
public:
    // Storage tags beyond the inline kinds.
    static constexpr int BoxedTag = 7;
    // The two storage tags have the same numbers as fvCellAddress and fvCellRange, so a tag above
    // fvMissingArg must never be read as a TFormulaValueKind.
    static constexpr int ArrayTag = 8;

    // The storage tag, not always the kind of the value: a text has BoxedTag here, and comparing
    // this field with fvCellAddress would match it. Use ValueKind or the Is tests instead.
    int Kind = fvEmpty;
    // Used by the inline kinds; a Boolean is 1 or 0 and an error is its code.
    double Number = 0;
    // Copying a TFormulaValue copies just this pointer, so a change made to the rows through one
    // copy shows in the other. CopyValueArray is there for when separate rows are needed.
    TFormulaValueArray2 Values;

    // Static, unlike TSingleFormulaValue::Clear: calling it on an object leaves that object as it
    // was, and the empty value is the result to assign.
    static TFormulaValue Clear() { return TFormulaValue(); }
    static TFormulaValue FromNumber(double x) { return Inline(fvNumber, x); }
    // A double holds integers exactly up to 2^53; beyond that, neighbours merge, so
    // 9007199254740993 is stored as 9007199254740992.
    static TFormulaValue FromInteger(std::int64_t x) { return Inline(fvNumber, static_cast<double>(x)); }
    static TFormulaValue FromDateTime(double x) { return Inline(fvDateTime, x); }
    static TFormulaValue FromBoolean(bool b) { return Inline(fvBoolean, b ? 1.0 : 0.0); }
    static TFormulaValue FromError(int code) { return Inline(fvError, code); }
    // The tag alone tells this from a number or Boolean of 0.
    static TFormulaValue MissingArg() { return Inline(fvMissingArg, 0); }
    static TFormulaValue FromString(std::u16string s) { return Boxed(TSingleFormulaValue::FromString(std::move(s))); }
    static TFormulaValue FromAddress(const TAddress &a) { return Boxed(TSingleFormulaValue::FromAddress(a)); }
    static TFormulaValue FromRange(const TAddress &first, const TAddress &second, bool isRange) {
        return Boxed(TSingleFormulaValue::FromRange(first, second, isRange));
    }
    static TFormulaValue FromAddresses(std::vector<TAddress> addresses, bool isRange) {
        return Boxed(TSingleFormulaValue::FromAddresses(std::move(addresses), isRange));
    }
    static TFormulaValue FromAverage(const TAverageValue &a) { return Boxed(TSingleFormulaValue::FromAverage(a)); }
    static TFormulaValue FromSingle(const TSingleFormulaValue &v);
    static TFormulaValue FromArray(TFormulaValueArray2 array);
    static TFormulaValue NewArray(int rows, int cols) { return FromArray(NewValueArray(rows, cols)); }

    TSingleFormulaValue ToSingle() const;
    TFormulaValueArray2 AsArray() const;
    // Null means a scalar here, but it also stands for the empty array; ask IsArray where the two
    // must be told apart.
    TFormulaValueArray2 AsArrayIfArray() const { return IsArray() ? AsArray() : nullptr; }
    TSingleFormulaValue GetElement(int row, int col) const;
    void SetElement(int row, int col, const TSingleFormulaValue &v);
    int DimLength(int dim) const;
    int ValueKind() const;
    bool IsNotEmpty() const { return !IsEmpty(); }

    // The five numeric readers are not const, so they cannot be called on a const TFormulaValue;
    // ToSingle and the readers of the scalar can.
    double AsNumber();
    double AsDateTime();
    bool AsBoolean();
    int AsErrorCode();
    int AsInteger();
    std::u16string AsString() const;
    std::vector<TAddress> AsAddresses() const;
    std::vector<TAddress> AsRangeAddresses() const;
    TXls3DRange AsRange3D() const;
    TAverageValue AsAverage() const;

    bool IsArray() const;
    bool IsEmpty() const;
    bool IsNumber() const { return InlineKindTest(fvNumber); }
    bool IsDateTime() const { return InlineKindTest(fvDateTime); }
    bool IsBoolean() const { return InlineKindTest(fvBoolean); }
    bool IsError() const { return InlineKindTest(fvError); }
    bool IsMissingArg() const { return InlineKindTest(fvMissingArg); }
    bool IsString() const { return BoxedKindTest(fvStringValue); }
    bool IsCellAddress() const { return BoxedKindTest(fvCellAddress); }
    bool IsCellRange() const { return BoxedKindTest(fvCellRange); }
    bool IsRange3D() const { return BoxedKindTest(fvRange3D); }
    bool IsAverage() const { return BoxedKindTest(fvAverage); }

    bool Equals(const TFormulaValue &o) const;
    bool NotEquals(const TFormulaValue &o) const { return !Equals(o); }
    std::u16string ToString() const;
    // Empty, numbers, Booleans and number texts (current settings) give a number.
    bool TryGetNumber(double &n, bool acceptArray) const;

private:
    static TFormulaValue Inline(int kind, double x);
    static TFormulaValue Boxed(const TSingleFormulaValue &v);
    // True for the tags 0, 1, 2, 4, 5 and 6. Strings (3) lie within that range but need a box,
    // hence the extra test.
    static bool IsInlineTag(int tag) { return tag <= fvMissingArg && tag != fvStringValue; }
    // One row is enough, even a row without columns, so this does not promise that there is an
    // element to read.
    bool HasValues() const { return Values && !Values->empty(); }
    bool IsOneByOne() const;
    const TSingleFormulaValue &OnlyElement() const; // raises the array error unless 1 x 1
    double CheckedNumber(int kind);
    bool InlineKindTest(int kind) const;
    bool BoxedKindTest(int kind) const;
};

} // namespace sheet
