// The trend definition document (".kdt", root KorvaneTrendDef): the reader of both document
// generations, the writer, and the chart operations that load and save it.
#pragma once

#include <functional>
#include <string>

class TKvChart;
class TKvChartData;

// The chart's companions the loader reconnects after reading.
struct TKvDefLinks {
    TKvChartData *Data = nullptr;                  // database, CSV folder, history reload
    std::function<void(bool connect)> ConnectLive; // the live binding (runtime or web)
};

// How a load went: false with the reason for a file or text that could not be read or has
// another root; settings that were not in the document keep their defaults.
struct TKvDefLoadResult {
    bool Ok = false;
    bool OwnRoad = false; // read as an older Shift_JIS document
    std::string Error;
};

TKvDefLoadResult LoadDefinition(TKvChart &chart, const TKvDefLinks &links, bool fromText, const std::string &source);
// The document text (UTF-8, first line "<?xml1 ...?>").
std::string SaveDefinitionText(TKvChart &chart, const TKvDefLinks &links);

TKvDefLoadResult LoadFromFile(TKvChart &chart, const TKvDefLinks &links, const std::string &filename);
// Resets the time-range buttons first; an empty text only resets the chart.
TKvDefLoadResult LoadFromText(TKvChart &chart, const TKvDefLinks &links, const std::string &text);
// Writes the document as UTF-8 without a byte-order mark; false when it cannot be written.
// A failure answers false and leaves the file as it was; `error`, when given, then says which file
// and why.
bool SaveToFile(TKvChart &chart, const TKvDefLinks &links, const std::string &filename, std::string *error = nullptr);
// Clears the chart's file name.
std::string SaveToText(TKvChart &chart, const TKvDefLinks &links);
