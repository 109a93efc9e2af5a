// Event arguments of virtual-mode reading and the range-check parameter names.
#include "sheet/model/formats/records/VirtualCells.h"

#include "sheet/model/formats/FormatsWorkbook.h"

namespace sheet {

TVirtualCellStartReadingEventArgs::TVirtualCellStartReadingEventArgs(const IFormatsWorkbook &workbook) {
    for (int i = 1; i <= workbook.SheetCount(); ++i)
        SheetNames.push_back(workbook.SheetName(i));
    if (!SheetNames.empty())
        NextSheet = SheetNames.front();
}

void TVirtualCellReadEventArgs::SetCell(int sheet, int row, int sheetIndex, int formatIndex, TCellValue value,
                                        int column) {
    bool sheetChanged = sheetIndex + 1 != Cell.Sheet;
    Cell.Sheet = sheet;
    Cell.Row = row;
    Cell.Column = column;
    Cell.Value = std::move(value);
    Cell.FormatIndex = formatIndex;
    LeaveSheet = false;
    if (sheetChanged)
        SelectSheetName(sheetIndex);
}

void TVirtualCellReadEventArgs::SelectSheetName(int index) {
    // A negative index names no sheet, like one beyond the list.
    NextSheet = index >= 0 && index < static_cast<int>(SheetNames.size()) ? SheetNames[index] : std::u16string();
}

std::u16string ZvParamName(int value) {
    static const char16_t *const Names[] = {u"ActiveSheet",
                                            u"SheetFrom",
                                            u"SheetDest",
                                            u"SheetCount",
                                            u"CellMergedIndex",
                                            u"NamedRangeIndex",
                                            u"ImageIndex",
                                            u"ObjectIndex",
                                            u"CommentIndex",
                                            u"SourceSheet",
                                            u"HyperLinkIndex",
                                            u"OutlineLevel",
                                            u"IgnoreCase",
                                            u"AutoShapeIndex",
                                            u"ChartIndex",
                                            u"SeriesIndex",
                                            u"ConditionalFormatIndex",
                                            u"PercentOfUsedSheet",
                                            u"Level",
                                            u"PageScale",
                                            u"DataValidationIndex",
                                            u"FormatIndex",
                                            u"NumberOfThreads",
                                            u"Index",
                                            u"FirstSheetVisible",
                                            u"ScreenScaling",
                                            u"Position",
                                            u"SubchartPos",
                                            u"AxisIndex"};
    return value >= 0 && value <= zpAxisIndex ? Names[value] : u"";
}

} // namespace sheet
