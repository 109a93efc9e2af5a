// One column definition of the event grid: where its value sits in the query result, how it is
// shown, filtered and coloured, and the value table built for it at each full load. The settings
// document stores the definitions; the filter state lives only while the grid does.
#pragma once

#include "events/list/grid/StrHash.h"
#include "platform/system/DateTime.h"

#include <memory>
#include <string>
#include <vector>

enum TDataType { dtString = 0, dtFloat = 1, dtBool = 2, dtDate = 3 };

// A lower or upper date limit of the query's time condition.
struct TDtFilter {
    bool bEnable = false;
    TDateTime dtStart = 0;
};

class TColDef1 {
public:
    static constexpr const char *DefaultDateTimeFmt = "MM/DD HH:NN:SS";

    std::string fCaption; // "\n" (backslash, n) marks a line break
    int fDBPos = 0;       // result column, from 0
    std::string fDBCaption;
    bool fVisible = true;
    int fWidth = 30;
    bool fbCheckBox = false;
    std::string fFloatFmt = "R%.1f";
    std::string fDateTimeFmt = DefaultDateTimeFmt;
    int fStrFmt = 0; // alignment * 5 + value-table kind
    std::string fStrOption;
    TDataType fDataType = dtString;
    bool fbColor = false;
    bool fbJump = false;
    std::unique_ptr<TStrHash> fStrHash00;
    std::string fstrFilter;
    bool fbStrFilter = false;
    TDtFilter fDtFilter0, fDtFilter1;
    std::string fstrCustom;
    std::string fstrCustomWhere;
    bool fbVideo = false;
    bool fbVideoDt = false;

    TColDef1() = default;
    TColDef1(const TColDef1 &) = delete;
    TColDef1 &operator=(const TColDef1 &) = delete;

    // Every field but the filter state; the value table is copied or dropped.
    void Assign(const TColDef1 &source, bool withValueTable);

    // Kinds 1 to 4: 1 and 2 from a query, 3 and 4 inline; 1 and 3 also filter rows.
    int ValueTableKind() const { return fStrFmt % 5; }
    bool FiltersRows() const { return ValueTableKind() == 1 || ValueTableKind() == 3; }
};

// The definitions of a grid in document order; the list owns them.
using TColDefList = std::vector<std::unique_ptr<TColDef1>>;
