// Point input of a trend chart from outside: the history roads, the live tick and hosts add
// points to pens 1..16 through these, which keep the chart's text list for text-valued pens.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <string>

class TKvChart;

// Index of the text in the chart's text list (trailing blanks removed); a new text is appended;
// an empty text answers -1.
int StringIndex(TKvChart &chart, const std::string &text);

// Adds a point (or a load code of TKvDataSeries) to pen se; other pen numbers are ignored.
// With pStr the value is the text's index in the text list.
void AddXY(TKvChart &chart, int se, std::int64_t x, double y, int idx, const char *pStr = nullptr);
void AddXYDate(TKvChart &chart, int se, TDateTime x, double y, int idx, const char *pStr = nullptr);

// Discards the points of pen se, or of all pens when se is outside 1..16.
void ClearSeries(TKvChart &chart, int se);
