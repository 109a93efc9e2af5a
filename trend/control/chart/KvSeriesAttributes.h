// The attribute record of one trend pen (TKvSeriresAttibutes) and the 16 pens of a chart
// (TSerAttrs, numbered 1 to 16), with the defaults a new chart and a reset pen get.
#pragma once

#include "platform/ui/Color.h"
#include "trend/control/chart/KvDataSeries.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

constexpr int KvPenCount = 16;

enum TKvMarkerStyle : std::uint8_t { mkNone, mkRect, mkRect2, mkTri, mkTri2, mkCross, mkPlus, mkBar };

enum TKvDataType : std::uint8_t { dtBool, dtFloat, dtString };

struct TKvSeriresAttibutes {
    bool fbVisible = true;
    bool Visible = true;
    std::string Caption;
    std::string szUnit;
    TColor LineColor = 0;
    std::uint8_t LineStyle = 0;
    int LineWidth = 1;
    TColor SpColor = 0;
    double HiValue = 1e45;
    double LoValue = -1e45;
    int Zerop = 0;
    double MinValueC = 0;
    double MaxValueC = 100;
    double maxValue0 = 100;
    double minValue0 = 0;
    TKvMarkerStyle MarkerStyle = mkRect;
    int MarkerSize = 3;
    // Copies of the record share the store, as the chart's dialogs expect.
    std::shared_ptr<TKvDataSeries> Data = std::make_shared<TKvDataSeries>();
    int FGrapMode = 0;
    int FBitGrapPos = 5;
    int FBitGrapHeight = 3;
    std::array<bool, 4> FbControlLine{};
    std::array<double, 4> FControlLine{};
    std::array<std::string, 4> FstrControlLine;
    std::array<int, 4> FControlLineTagPos{};
    bool FbStacked = false;
    int FbPowerFactor = 0;
    std::string groupName;
    std::string tabName;
    std::string colName;
    std::string XCol;
    std::string KvTagName;
    std::string KvExp;
    std::string KvExp2;
    int KvTagID00 = 0;
    int KvExpID = 0;
    int KvTagPos = 0;
    int fBGWidth = 10;
    int fBGOffset = 0;
    TKvDataType fDataType = dtBool;
    bool fbUpTime = false;
    bool fbSame = false;
    bool fbLeftY = false;
    int fSameIndex = -1;

    // Defaults of pen n (1..16); the live-binding fields and KvExp2 are left as they are.
    void Reset(int n);
    bool IsTextPen() const { return MinValueC == MaxValueC; }
};

// Pens 1..16; index 0 is unused so that pen numbers index directly.
class TSerAttrs {
public:
    TSerAttrs();
    TKvSeriresAttibutes &operator[](int pen) { return FPens[pen]; }
    const TKvSeriresAttibutes &operator[](int pen) const { return FPens[pen]; }

private:
    std::array<TKvSeriresAttibutes, KvPenCount + 1> FPens;
};

TColor KvPenDefaultColor(int pen);
