// Runs of plain cells ("c" elements with only "r", "s" and "t" attributes and at most one "v"
// child of plain text) read straight from the decoded text of the part into the cell list, as the
// cell element reader would read them, without building its tags. Anything else stops the run at
// its start tag for that reader.
#pragma once

namespace sheet {

class TOpenXmlReader;
class TSheet;
struct TSheetDataState;

// On the start tag of an unprefixed row of the 0-based row: reads the plain cells that follow it,
// the reader then still on that tag; currentColumn is the column of the cell read last. False when
// the virtual reader asked to stop.
bool ReadPlainCells(TSheetDataState &state, TSheet &sheet, TOpenXmlReader &reader, int row, int &currentColumn);

} // namespace sheet
