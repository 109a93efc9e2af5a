// The chart's programmable surface beyond its fields: the properties whose writers repaint,
// the properties of the pen selected by SeriesIndex, and the control-line accessors. The
// ActiveX wrapper and the trend monitor program drive the chart through these.
#pragma once

#include "platform/ui/Color.h"

#include <string>

class TKvChart;

// --- chart-wide properties (writers repaint as the chart's users expect)
void SetBackColor(TKvChart &chart, TColor color); // chart, button panel and client panel
void SetGrapColor(TKvChart &chart, TColor color); // plot background
void SetForeColor(TKvChart &chart, TColor color);
void SetLineColor(TKvChart &chart, TColor color);
void SetGrapTypeMulti(TKvChart &chart, bool multi);
void SetIconic(TKvChart &chart, bool iconic);
// side: 0 top, 1 bottom, 2 left, 3 right.
void SetMargin(TKvChart &chart, int side, int value);
void SetXNumFormat(TKvChart &chart, const std::string &format);
void SetXTimeFormat(TKvChart &chart, int line, const std::string &format); // line 1 date, 2 time
void SetXDivNum(TKvChart &chart, int value);
void SetVAxisVisible(TKvChart &chart, bool value);
void SetVAxisMax(TKvChart &chart, double value);
void SetVAxisRange(TKvChart &chart, double value); // kept only when above 0
void SetVAxisDivNum(TKvChart &chart, int value);
// The database holder exists and is connected.
bool GetConnected(const TKvChart &chart);

// --- the pen SeriesIndex selects; outside 1..16 writers do nothing and readers answer the
// defaults below.
std::string GetSeriesCaption(const TKvChart &chart);
void SetSeriesCaption(TKvChart &chart, const std::string &value);
bool GetSeriesVisible(const TKvChart &chart);
void SetSeriesVisible(TKvChart &chart, bool value);
TColor GetSeriesColor(const TKvChart &chart); // 16777215 outside
void SetSeriesColor(TKvChart &chart, TColor value);
TColor GetSeriesSpColor(const TKvChart &chart);
void SetSeriesSpColor(TKvChart &chart, TColor value);
double GetSeriesHiValue(const TKvChart &chart); // 16777215.0 outside
void SetSeriesHiValue(TKvChart &chart, double value);
double GetSeriesLoValue(const TKvChart &chart);
void SetSeriesLoValue(TKvChart &chart, double value);
double GetSeriesVMax(const TKvChart &chart);       // maxValue0; 100 outside
void SetSeriesVMax(TKvChart &chart, double value); // MaxValueC and maxValue0
double GetSeriesVMin(const TKvChart &chart);       // minValue0; 0 outside
void SetSeriesVMin(TKvChart &chart, double value);
std::string GetSeriesUnit(const TKvChart &chart);
void SetSeriesUnit(TKvChart &chart, const std::string &value);
int GetSeriesLineStyle(const TKvChart &chart); // 0 outside
void SetSeriesLineStyle(TKvChart &chart, int value);
int GetSeriesLineWidth(const TKvChart &chart);       // 1 outside
void SetSeriesLineWidth(TKvChart &chart, int value); // 0..5 only
int GetSeriesMarkType(const TKvChart &chart);        // mkNone outside
void SetSeriesMarkType(TKvChart &chart, int value);
int GetSeriesMarkSize(const TKvChart &chart); // 3 outside
void SetSeriesMarkSize(TKvChart &chart, int value);
// Decimals of the pen; negative values are ignored.
void SetSeriesZeroP(TKvChart &chart, int value);

// --- control lines of the selected pen, index 0 HiHi, 1 Hi, 2 Lo, 3 LoLo; other indices and
// pens outside 1..16 are ignored (readers answer 0, "" and false).
void SetSeriesControlLineValue(TKvChart &chart, int index, double value);
// A number, or a bracketed tag name whose number is 0.
void SetSeriesControlLineValueStr(TKvChart &chart, int index, const std::string &text);
void SetSeriesControlLineEnabled(TKvChart &chart, int index, bool enabled);
double GetSeriesControlLineValue(const TKvChart &chart, int index);
std::string GetSeriesControlLineValueStr(const TKvChart &chart, int index);
bool GetSeriesControlLineEnabled(const TKvChart &chart, int index);

// The number a control-line text stands for: 0 when it is not a number.
double ControlLineNumber(const std::string &text);
