// Runs of plain rows and cells read straight from the decoded text of the part into the cell list,
// as the element readers would read them, without building their tags: a plain cell is a "c"
// element with no attribute but "r", "s" and "t" and at most one "v" child of text without
// references, a plain row a "row" element with no attribute but "r" and "spans" and only plain
// cells. Anything else stops the run at its start tag for those readers.
#pragma once

namespace sheet {

class TOpenXmlReader;
class TSheet;
struct TSheetDataState;

// On the start tag of an unprefixed row of the 0-based row: reads the plain cells that follow it,
// the reader then still on that tag; currentColumn is the column of the cell read last. False when
// the virtual reader asked to stop.
bool ReadPlainCells(TSheetDataState &state, TSheet &sheet, TOpenXmlReader &reader, int row, int &currentColumn);
// Between two children of an unprefixed sheetData element (after its start tag or a row's end
// tag): reads the plain rows that follow, the reader then still on that tag. False when the virtual
// reader asked to stop.
bool ReadPlainRows(TSheetDataState &state, TSheet &sheet, TOpenXmlReader &reader);

} // namespace sheet
