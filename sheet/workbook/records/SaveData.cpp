/*
 * Resets what a save carries before filling it in, and maps the model's cell format indexes to
 * file XF indexes.
 */
#include "sheet/workbook/records/SaveData.h"

namespace sheet {

// Assigning a fresh object also clears CurrentSheet, OmitRecords, StyleXFCount and PaletteIndex,
// so set those after this call.
void TSaveData::Init(TZoduVerObject *file, TBorderList *borders, TWorkbookGlobals *globals, std::uint8_t options,
                     int formatOption) {
    *this = TSaveData();
    File = file;
    Borders = borders;
    Globals = globals;
    Options = options;
    FormatOption = formatOption;
}

void TSaveData::InitWithFlags(TZoduVerObject *file, TBorderList *borders, TWorkbookGlobals *globals,
                              std::uint8_t options, int formatOption, bool repeatable, std::uint8_t flags) {
    Init(file, borders, globals, options, formatOption);
    Repeatable = repeatable;
    Flags = flags;
}

int TSaveData::FileCellXF(int index) const {
    if (index <= 0)
        return index < 0 ? 0 : 15;
    return index + StyleXFCount + XFOffset;
}

} // namespace sheet
