// The SPC data records of the control chart: one subgroup of samples with its statistics, lines
// and rule codes (TDataRec), their ordered list (TDataManager) and the rule styles. Shared by the
// statistics, the run rules, the painting and the control surface.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Color.h"
#include "spc/controlchart/calc/SubgroupSlots.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A sample value of this size or more is missing; the loaders fill empty slots with KMissingFill.
// A value that is no number ("nan", "-inf" in a file or a column) is missing as well: it would
// turn every mean and line it enters into no number.
constexpr double KMissingValue = 1e100;
constexpr double KMissingFill = 1e300;
inline bool IsValidSample(double v) {
    return std::isfinite(v) && v < KMissingValue;
}

constexpr int KMaxSamples = 100;  // value slots of a subgroup
constexpr int KFreeLineCount = 7; // free lines per chart
constexpr int KAccCount = 10;     // extra text columns
constexpr int KRuleCount = 100;   // rule styles of a list

// FVisibleGrap: the second chart, or the histogram page.
constexpr int KGrapS = 1;
constexpr int KGrapR = 2;
constexpr int KGrapHisto = 3;

// FButtonNo: the toolbar page of the control chart.
constexpr int KButtonXbarS = 1;
constexpr int KButtonXbarR = 2;
constexpr int KButtonHistogram = 3;
constexpr int KButtonXbar = 4;
constexpr int KButtonR = 5;
constexpr int KButtonS = 6;

// Chart and line codes of the control surface.
constexpr int KChartX = 1;
constexpr int KChartR = 2;
constexpr int KChartS = 3;
constexpr int KLineCL = 1;
constexpr int KLineUCL = 2;
constexpr int KLineLCL = 3;

// Arrays indexed from 1 as the records are: slot 0 is unused.
template <typename T, int N> using TOneBased = std::array<T, N + 1>;

// The centre line and the two control limits of one chart.
struct TControlValue {
    double cl = 0;
    double ucl = 0;
    double lcl = 0;
};

// Free lines of one chart and subgroup.
using TFreeLines = TLazyOneBased<double, KFreeLineCount>;

// One subgroup. Field order as the record is declared. The value slots past the first eight,
// the accessory texts and the free lines take memory only once written.
struct TDataRec {
    bool Visible = false;
    TDateTime pTime = 0;
    std::string mLot; // lot name, at most 256 characters
    TColor MarkColor = -1;
    int32_t nCount = 0;
    TSampleSlots<KMaxSamples, 8> rDat;
    TLazyOneBased<std::string, KAccCount> accDat;
    double xave = 0, xucl = 0, xlcl = 0, xcl = 0;
    TFreeLines xkikaku;
    double rave = 0, rucl = 0, rlcl = 0, rcl = 0;
    TFreeLines rkikaku;
    double save = 0, slcl = 0, sucl = 0, scl = 0;
    TFreeLines skikaku;
    double xmax = 0, xmin = 0;
    int32_t Xrule = 0, Rrule = 0, Srule = 0;
    TControlValue XC0, RC;
    int32_t xx = 0, xy = 0, ry = 0;
    double xid = 0, srid = 0;
};

// The ordered subgroups, oldest first, stored in blocks of 1000 so that records never move.
class TDataManager {
public:
    static constexpr int BlockSize = 1000;

    // Appends a record and answers it. A reused slot keeps the fields of its last use.
    TDataRec &AddRec();
    // Count 0; the blocks are kept.
    void Clear() { FCount = 0; }
    int Count() const { return FCount; }
    int VisibleCount() const;
    // 0-based; callers keep to 0 .. Count() - 1.
    TDataRec &Items(int i) { return (*FBlocks[i / BlockSize])[i % BlockSize]; }
    const TDataRec &Items(int i) const { return (*FBlocks[i / BlockSize])[i % BlockSize]; }

private:
    using TBlock = std::array<TDataRec, BlockSize>;
    // A block's memory belongs to its region.
    struct TBlockDelete {
        void operator()(TBlock *block) const { block->~TBlock(); }
    };
    struct TRegionFree {
        void operator()(void *memory) const;
    };
    TBlock *NewBlock();
    // Blocks are carved one after the other out of regions of 2 MB pages; the blocks are
    // declared after their regions, so that they go first.
    std::vector<std::unique_ptr<void, TRegionFree>> FRegions;
    int FRegionRoom = 0, FRegionUsed = 0; // blocks the last region holds and has given out
    std::vector<std::unique_ptr<TBlock, TBlockDelete>> FBlocks;
    int FCount = 0;
};

// One rule style: rule number, enable text ("0" disables), colour as hexadecimal text, comment
// and sub-comment.
struct TRuleStyle {
    int32_t No = 0;
    std::string Ena;
    std::string cl;
    std::string Cm;
    std::string SubCm;
};

// The 100 rule styles; entry n (1..100) stands for rule n.
using TRuleStyleList = TOneBased<TRuleStyle, KRuleCount>;

// 1-based position of the first entry whose No is r, -1 when none.
int FindRule(const TRuleStyleList &list, int r);
std::string GetRuleSubCmt(const TRuleStyleList &list, int r);
std::string GetRuleCmt(const TRuleStyleList &list, int r);
// The entry's cl read as "$" + hexadecimal; red (255) without an entry or a number.
TColor GetRuleColor(const TRuleStyleList &list, int r);
