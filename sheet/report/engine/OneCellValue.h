// A parsed template cell (its sections in text order), the base of every section, the evaluation
// context that carries a section's result and side requests to the band filler, a parsed template
// row, and the image and autofit parameter objects that image and size tags hand on.
#pragma once

#include <memory>
#include <vector>

#include "sheet/model/values/ZvFont.h"
#include "sheet/report/engine/ConfigFormat.h"
#include "sheet/report/engine/ReportValue.h"

namespace sheet {

class TBand;
class TDebugStack;
class TExcelFile;
class TOneCellValue;
class TWaitingRangeList;
class TFormatRangeList;

class TImageSizeParams {
public:
    TImageSizeParams(double zoom, double aspectMode, bool noArguments)
        : Zoom(zoom < 0 ? 0 : zoom), AspectMode(aspectMode), NoArguments(noArguments) {}
    double Zoom;
    double AspectMode;
    bool NoArguments;
};

class TImagePosParams {
public:
    int RowAlign = 0; // 0 not set, 1 TOP, 2 CENTER, 3 BOTTOM
    int ColAlign = 0; // 0 not set, 1 LEFT, 2 CENTER, 3 RIGHT
    std::unique_ptr<TOneCellValue> RowOffset, ColOffset;
    static double EvaluateNumber(TExcelFile *workbook, TOneCellValue *value);
};

class TImageFitParams {
public:
    int RowFit = 3, ColFit = 3; // 0 INROW/INCOLUMN, 1 DONT SHRINK, 2 DONT GROW, 3 not set
    std::unique_ptr<TOneCellValue> HeightMargin, WidthMargin;
    static double EvaluateNumber(TExcelFile *workbook, TOneCellValue *value) {
        return TImagePosParams::EvaluateNumber(workbook, value);
    }
};

struct TAutofitInfo {
    int AutofitType = 0; // 0 none, 1 every row, 2 the marked rows and columns
    double Adjustment = 1.0;
    int AdjustmentFixed = 0;
    bool KeepAutofit = true;
    int MergedCellsMode = 1;
};

class TValueAndXF {
public:
    TValueAndXF() { Reset(); }
    explicit TValueAndXF(TDebugStack *trace) : TValueAndXF() { Trace = trace; }
    ~TValueAndXF() { FreeTemporaryFormats(); }
    TValueAndXF(const TValueAndXF &) = delete;
    TValueAndXF &operator=(const TValueAndXF &) = delete;

    int XF = -1;
    TConfigFormat *RowFormat = nullptr;
    TConfigFormat *ColumnFormat = nullptr;
    TReportValue Value;
    int ValueType = 21;
    int ExpansionColumn = 0;
    int ExpansionCount = 0;
    TImageSizeParams *ImageSize = nullptr;
    TImagePosParams *ImagePos = nullptr;
    TImageFitParams *ImageFit = nullptr;
    bool DeleteImage = false;
    bool IsFormula = false;
    int HtmlMode = 0;
    TAutofitInfo *Autofit = nullptr;
    TDebugStack *Trace = nullptr;
    int AutoPageBreakMinPercent = -1;
    int AutoPageBreakRealSizePercent = -1;
    TExcelFile *Workbook = nullptr;
    TWaitingRangeList *WaitingRanges = nullptr;
    TFormatRangeList *RangeFormats = nullptr;
    TFormatRangeList *CellFormats = nullptr;

    // Per cell; the image position, fit and delete requests are cleared too, so one cell's image
    // tags do not reach the next cells of a reused context.
    void Reset();
    void SetRowFormat(TConfigFormat *format);
    void SetColumnFormat(TConfigFormat *format);

private:
    void FreeTemporaryFormats();
};

class TOneSectionValue {
public:
    TOneSectionValue(std::u16string name, int valueType, TZvFont font)
        : ValueType(valueType), Font(std::move(font)), Name(std::move(name)) {}
    virtual ~TOneSectionValue() = default;

    int ValueType;
    TZvFont Font; // an empty name: the default font (the tag had no run of its own)
    std::u16string Name;

    // The output cell is (Row + RowOffset + 1, Col + ColOffset + 1).
    virtual void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context);
    virtual TOneCellValue *ChooseValue(int, int, int, int, TDebugStack *, int) { return nullptr; }
    TOneCellValue *NestedValue() { return ChooseValue(0, 0, 0, 0, nullptr, 0); }
    virtual TBand *DataBand() { return nullptr; }
};

class TOneCellValue {
public:
    explicit TOneCellValue(TExcelFile *workbook) : Workbook(workbook) { Sections.reserve(4); }
    TOneCellValue(const TOneCellValue &) = delete;
    TOneCellValue &operator=(const TOneCellValue &) = delete;

    std::vector<std::unique_ptr<TOneSectionValue>> Sections;
    int CellXF = -1;
    int CellTag = 0;
    TAllFormatList RowFormatLists, ColumnFormatLists;
    std::unique_ptr<TOneCellValue> RowFormatName, ColumnFormatName;
    std::vector<std::unique_ptr<TOneCellValue>> RowFormatArguments, ColumnFormatArguments;
    int TemplateColumn = 0;
    TExcelFile *Workbook;
    bool IsPreprocess = false;

    void AddSection(std::unique_ptr<TOneSectionValue> section) { Sections.push_back(std::move(section)); }
    int SectionCount() const { return static_cast<int>(Sections.size()); }
    TOneSectionValue *Section(int index) const; // ERangeError outside the list

    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context, bool keepSingleValue = true);
    // Evaluated at (0, 0) and freed.
    static void EvaluateAndFree(std::unique_ptr<TOneCellValue> value, TValueAndXF &context);

private:
    TConfigFormat *ResolveFormat(TOneCellValue *name, const std::vector<std::unique_ptr<TOneCellValue>> &arguments,
                                 const TAllFormatList &lists, const TXlsCellRange &range, int row, int col,
                                 int rowOffset, int colOffset);
};

class TOneRowValue {
public:
    std::vector<std::unique_ptr<TOneCellValue>> Cells; // column order
    std::vector<std::unique_ptr<TOneCellValue>> Comments;
    int CellCount() const { return static_cast<int>(Cells.size()); }
};

} // namespace sheet
