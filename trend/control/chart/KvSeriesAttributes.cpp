// Pen defaults: the colour table and the cycling markers.
#include "trend/control/chart/KvSeriesAttributes.h"

#include <cstdio>

namespace {

const TColor PenColors[KvPenCount] = {
    RGB(0, 255, 255), RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 128, 0),   RGB(0, 255, 0),   RGB(128, 0, 0),
    RGB(0, 0, 128),   RGB(128, 128, 0), RGB(128, 0, 128), RGB(255, 0, 0),   RGB(0, 128, 128), RGB(255, 255, 0),
    RGB(0, 0, 0),     RGB(128, 0, 128), RGB(255, 255, 0), RGB(255, 255, 0),
};

} // namespace

TColor KvPenDefaultColor(int pen) {
    // Pen 17 would wrap to the first colour. The pen must be at least 1, as a negative remainder
    // would index before the table.
    return PenColors[(pen - 1) % KvPenCount];
}

void TKvSeriresAttibutes::Reset(int n) {
    fbVisible = true;
    Visible = true;
    char caption[32];
    std::snprintf(caption, sizeof caption, "系列%02d", n);
    Caption = caption;
    szUnit.clear();
    LineColor = KvPenDefaultColor(n);
    LineStyle = 0;
    LineWidth = 1;
    // Must follow the LineColor assignment, whose value it takes.
    SpColor = LineColor;
    HiValue = 1e45;
    LoValue = -1e45;
    Zerop = 0;
    MinValueC = 0;
    MaxValueC = 100;
    maxValue0 = 100;
    minValue0 = 0;
    // Cycles through mkRect to mkPlus: pen 6 gets mkPlus and pen 7 mkRect again. mkBar is never a
    // default.
    MarkerStyle = static_cast<TKvMarkerStyle>((n - 1) % 6 + 1);
    MarkerSize = 3;
    // A new store, not a cleared one: copies of this record share the old store and keep their
    // points.
    Data = std::make_shared<TKvDataSeries>();
    FGrapMode = 0;
    // Spreads the bands by pen, from 5 for pen 1 to 80 for pen 16.
    FBitGrapPos = 5 * n;
    FBitGrapHeight = 3;
    FbControlLine = {};
    FControlLine = {};
    FstrControlLine = {};
    FbStacked = false;
    FbPowerFactor = 0;
    groupName.clear();
    tabName.clear();
    colName.clear();
    XCol.clear();
    KvTagName.clear();
    KvExp.clear();
    fBGWidth = 10;
    fBGOffset = 0;
    fDataType = dtBool;
    fbUpTime = false;
    fbSame = false;
    fbLeftY = false;
    fSameIndex = -1;
}

TSerAttrs::TSerAttrs() {
    for (int pen = 1; pen <= KvPenCount; ++pen)
        FPens[pen].Reset(pen);
}
