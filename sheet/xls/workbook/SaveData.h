// What every BIFF8 writer of a workbook save is handed: the file's options, the sheet being written,
// the workbook's lists and where the XF table put each cell format.
#pragma once

#include <cstdint>

#include "sheet/xls/formats/XFRecordList.h"

namespace sheet {

class TSheet;
class TWorkbookGlobals;
class TZoduVerObject;

class TSaveData {
public:
    static constexpr std::uint8_t LeaveOutBofFlag = 0x08;

    void Init(TZoduVerObject *file, TBorderList *borders, TWorkbookGlobals *globals, std::uint8_t options,
              int formatOption);
    void InitWithFlags(TZoduVerObject *file, TBorderList *borders, TWorkbookGlobals *globals, std::uint8_t options,
                       int formatOption, bool repeatable, std::uint8_t flags);
    bool ErrorOnTooManyPageBreaks() const { return (Options & 1) != 0; }
    bool LeaveOutBof() const { return (Flags & LeaveOutBofFlag) != 0; }
    // The XF index a cell record is written with for a cell format of the model.
    int FileCellXF(int index) const;

    std::uint8_t Options = 0;
    TZoduVerObject *File = nullptr;
    TSheet *CurrentSheet = nullptr;
    TBorderList *Borders = nullptr;
    TWorkbookGlobals *Globals = nullptr;
    bool Repeatable = false;
    std::uint8_t Flags = 0;
    int FormatOption = 0;
    int XFOffset = 0;
    // Filled by the XF table writer of the globals, read by the cell writers of the sheets.
    TXFSaveState XFState;
};

} // namespace sheet
