// Settings records that only the drawing of the control chart reads: pens with markers, fixed
// decimals, the drawing half of the scale style (axis formats, lot labels, automatic scale
// inputs), and rule label placement.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Color.h"
#include "platform/ui/Graphics.h"
#include "spc/controlchart/calc/KSPCEventData.h"

#include <string>
#include <vector>

// A line's pen and its marker: colour, style, width, marker colour and half size.
struct TGrapLineStyles {
    TColor cl = clBlack;
    TPenStyle st = psSolid;
    int wi = 1;
    TColor mcl = clBlack;
    int ms = 3;
};

// Fixed decimals: cp for line and axis values, sp for the deviation header.
struct TSPCPoint {
    bool bcp = false;
    int cpcnt = 2;
    bool bsp = false;
    int spcnt = 3;
};

// The scale style fields the drawing reads, in declaration order (the fixed-scale switch and
// bounds live with the statistics).
struct TScaleDrawStyle {
    int PT = 2;       // time span entry 1..10
    int HrOffSet = 0; // hour of the day lines
    double XS = 1.0, RS = 1.0, SS = 1.0;
    bool bDS = false; // store the displayed heights as defaults
    bool bDataList = false, bCopy = false, bParamBtn = false;
    std::string Titol;
    std::string Uni;
    int LotFontSize = 0; // below 1: 13
    int Interval = 0;
    bool bLotFontReverse = false;
    int LotItemHeight = 60;
    bool bLotThin = false;
    int LotThinCnt = 0;
    double XYScaleMaxValue = 0, XYScaleMinValue = 0;
    bool bAtScaleOutData = true, bAtScaleUCLLCL = true, bAtScaleStVal = false;
    bool bGraphFrameSize = true;
    int GraphFrameTop = 0, GraphFrameBottom = 0, GraphFrameLeft = 0, GraphFrameRight = 0;
    int XLineFontSize = 9;
    int XLineCount = 0; // fixed time divisions; 0 automatic
    std::string DateFormat = "yy/mm/dd";
    std::string TimeFormat = "h:nn:ss";
    bool bLineDeficit = false;
    bool bXValueVisible = false; // the subgroup mean under the lot label
    int XValueHeight = 0;
    int XValueAlign = 0;
};

