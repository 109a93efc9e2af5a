// What a save carries to every record it writes: the file's options, the sheet being written, the
// workbook's lists, where the XF table put each cell format, the palette index of a colour, and the
// option bits that leave records out.
#pragma once

#include <cstdint>
#include <functional>

#include "sheet/model/values/ZvFont.h"

namespace sheet {

class TBorderList;
class TSheet;
class TWorkbookGlobals;
class TZoduVerObject;

class TSaveData {
public:
    static constexpr std::uint8_t LeaveOutBofFlag = 0x08;
    // Members of OmitRecords.
    static constexpr int OmitWriteAccess = 0x01;
    static constexpr int OmitSelection = 0x02;
    static constexpr int OmitWindow1 = 0x04;

    void Init(TZoduVerObject *file, TBorderList *borders, TWorkbookGlobals *globals, std::uint8_t options,
              int formatOption);
    void InitWithFlags(TZoduVerObject *file, TBorderList *borders, TWorkbookGlobals *globals, std::uint8_t options,
                       int formatOption, bool repeatable, std::uint8_t flags);
    bool ErrorOnTooManyPageBreaks() const { return (Options & 1) != 0; }
    bool LeaveOutBof() const { return (Flags & LeaveOutBofFlag) != 0; }
    bool Omits(int record) const { return (OmitRecords & record) != 0; }
    // The XF index a cell record is written with for a cell format of the model: 0 for a negative
    // index, 15 for the default format, else behind the style XFs the globals wrote.
    int FileCellXF(int index) const;

    std::uint8_t Options = 0;
    int OmitRecords = 0;
    TZoduVerObject *File = nullptr;
    TSheet *CurrentSheet = nullptr;
    TBorderList *Borders = nullptr;
    TWorkbookGlobals *Globals = nullptr;
    bool Repeatable = false;
    std::uint8_t Flags = 0;
    int FormatOption = 0;
    int XFOffset = 0;
    // Style XFs and fillers ahead of the cell XFs in the table; set by the globals' XF table writer.
    int StyleXFCount = 0;
    // The file's colour index (8..63, 64 automatic) of a colour, from the workbook's palette; without
    // one, indexed and automatic colours keep their own and others are written as automatic.
    std::function<int(const TExcelColor &)> PaletteIndex;
};

} // namespace sheet
