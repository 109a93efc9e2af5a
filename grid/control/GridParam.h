// The plain data of the grid control: the value source of a cell or row property (TDynaDat),
// column, row and colour-rule definitions and the cached value of one tag.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvgrid {

enum TDynaType { tyDynaCell, tyDynaEnable, tyDynaLineColor, tyDynaLineEvent, tyDynaCellColor, tyDynaCellEvent };
enum TFilterType { tyFilterNon, tyFilter, tySearch };
enum TOpeType {
    tyOpeNon,
    tyEqual,
    tyNotEqual,
    tyLarger,
    tyMore,
    tySmaller,
    tyFollowing,
    tyStart,
    tyNotStart,
    tyLast,
    tyNotLast,
    tyContain,
    tyNotContain
};
enum TNullType { tyNullNon, tyNullCheck, tyNullUnCheck };

enum TDynaSource { ty0NULL, ty0Num, ty0Str, ty0Tag, ty0Exp };
enum TDynaValue { tyNULL, tyError, tyNum, tyStr };

// Numbers above this (and NaN) mark a missing value.
constexpr double NoValueLimit = 1e200;
// A tag's number before its first value.
constexpr double NoTagValue = 1e201;
// No valid value: above the limit, NaN, or an infinity (no reading is one).
inline bool NoValidValue(double v) {
    return !(v <= NoValueLimit) || std::isinf(v);
}

// Tag reference text (brackets included) to its index in the grid's tag list.
using TTagDictionary = std::map<std::string, int>;

struct TDynaDat {
    TDynaSource fType0 = ty0NULL;
    TDynaValue fType = tyNULL;
    double fDbl = 0;
    std::string fStr;
    std::int32_t fID = 0;
    // The expression text; its instruction string once compiled.
    std::u16string fExp;
    TDynaType fDType = tyDynaCell;
    std::int32_t fY = 0, fX = 0;

    void DoSet(const std::string &source, TTagDictionary &tags);
    bool HasNumber() const { return fType == tyNum; }
    bool HasText() const { return fType == tyStr; }
};

enum TGridAlign { gaLeft, gaRight, gaCenter };

struct TColumnDef1 {
    std::int32_t fIndex = -1;
    TGridAlign ftypAlign = gaLeft;
    std::string fNumFormat = "%.0f";
    bool fbButton = false;
    std::map<std::string, std::string> fLookup;
    bool fbCSV = true;
    TFilterType ftypFilter = tyFilterNon;
    // Sorted without case.
    std::vector<std::string> fslFilterList;
    TNullType ftypNull = tyNullNon;
    std::string fsPattern1;
    TOpeType ftypOpe1 = tyEqual;
    std::string fsPattern2;
    TOpeType ftypOpe2 = tyOpeNon;
    bool fbAnd = true;

    void FilterClear();
    bool FilterSet() const { return ftypFilter != tyFilterNon; }
};

struct TLineDef1 {
    std::int32_t fIndex = 0;
    TDynaDat *fEnable = nullptr, *fLineColor = nullptr, *fLineEvent = nullptr;
    std::string fGroup;
    std::vector<TDynaDat *> fCellData, fCellColor, fCellEvent;
};

struct TColorDef1 {
    std::int32_t fFGColor = 0, fBKColor = 0, fFGColor2 = 0, fBKColor2 = 0;
    bool fbFlash = false;
    bool fbColor = false;
};

struct TTagCache {
    std::int32_t fId = -1;
    std::uint8_t fType = 0;
    double fDbl = NoTagValue;
    std::string fStr;
    bool IsText() const { return fType == 5 || fType == 8; }
};

// "_" and the upper-case hex digits of the text's UTF-16 little-endian bytes.
std::string HexAttributeName(const std::string &text);

} // namespace kvgrid
