// The report: registered tables, variables, functions, formats and relationships, and the run
// that turns a template workbook into the report workbook sheet by sheet (configuration sheet,
// sheets made from records, band trees, filling, deferred work). One report runs on one thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/report/engine/Band.h"
#include "sheet/report/engine/DataSourceRegistry.h"
#include "sheet/report/engine/WaitingRanges.h"

namespace sheet {

class TWaitingRangeList;
class TFormatRangeList;
struct TObjectHolder;

// A function of the application that a tag calls by name.
class TZoduVerUserFunction {
public:
    virtual ~TZoduVerUserFunction() = default;
    virtual TReportValue Evaluate(const std::vector<TFormulaValue> &arguments) = 0;
};

using TValueList = std::map<std::u16string, TReportValue, TCaseInsensitiveLess>;
using TUserFunctionList = std::map<std::u16string, std::shared_ptr<TZoduVerUserFunction>, TCaseInsensitiveLess>;

// What the band filler keeps per sheet.
struct TSheetState {
    TAutofitInfo Autofit;
    int AutoPageBreakMinPercent = -1;
    int AutoPageBreakRealSizePercent = -1;
};

class TZoduVerReport : public IDataTableFinder {
public:
    TZoduVerReport();
    ~TZoduVerReport() override;
    TZoduVerReport(const TZoduVerReport &) = delete;
    TZoduVerReport &operator=(const TZoduVerReport &) = delete;

    int ConfigFirstRow = 10;
    int ConfigTableNameColumn = 1;
    int ConfigTableSourceColumn = 2;
    int ConfigTableFilterColumn = 3;
    int ConfigTableSortColumn = 4;
    int ConfigFormatNameColumn = 8;
    int ConfigFormatCellColumn = 9;
    int ConfigExpressionNameColumn = 13;
    int ConfigExpressionValueColumn = 14;
    int MaxIncludeDepth = 16;
    bool Canceled = false;
    TZoduVerReportProgress Progress;
    bool UseWorkbookTables = true;
    bool RenameWorkbookTables = true;
    bool ResetSelection = false;
    int RecalcMode = 0;
    TExcelFile *Workbook = nullptr;
    TDataSourceInfoList DataSources;
    std::unique_ptr<TDataSourceInfoList> ConfigDataSources;
    TDataAdapterList Adapters;
    TSqlParameterList SqlParameters;
    std::u16string SqlParameterFormat;
    bool DisableSQLValidation = false;
    int MaxNestedExpressions = 50;
    int IncludeDepth = 0;
    int EmptyBandMode = 0;         // 0 an empty band's range is deleted, 1 its values cleared, 2 values and formats
    bool HtmlText = false;         // texts are written as HTML unless a cell says otherwise
    bool FormulaEntry = false;     // a text beginning with "=" is entered as a formula
    bool StringConversion = false; // texts go through the workbook's text entry (numbers, dates)
    std::unique_ptr<TFormatList> ConfigFormats;
    std::unique_ptr<TExpressionList> Expressions;
    TExpressionList UserExpressions;
    TValueList Values;
    TUserFunctionList UserFunctions;
    TUserFormatList UserFormats;
    TDataRelationshipList ConfigRelationships;
    TDataRelationshipList Relationships;
    bool ErrorsInResultFileDefault = false, DebugDefault = false, DebugPageBreaksDefault = false;
    bool ErrorsInResultFile = false, Debug = false, DebugPageBreaks = false;
    std::unique_ptr<TBandManager> BandManager;

    std::function<void(TZoduVerReport &, TGenerateEventArgs &)> OnTemplateOpening, OnGenerationStarting,
        OnGenerationFinished, OnSheetStarting, OnSheetFinished;
    std::function<void(TZoduVerReport &, TGetImageDataEventArgs &)> OnGetImageData;
    std::function<void(TZoduVerReport &, TGetIncludeEventArgs &)> OnGetInclude;
    std::function<void(TZoduVerReport &, TUserTableEventArgs &)> OnUserTable;
    std::function<void(TZoduVerReport &, TLoadTableEventArgs &)> OnLoadTable;

    // Template stream in, report stream out; nothing is written to the output when the run fails
    // or is canceled.
    void Run(TStream &templateStream, TStream &outputStream, int fileFormat = ffAutomatic);
    void RunOnWorkbook(TExcelFile &workbook);

    // disposal 1: the report frees the table.
    void AddTable(const std::u16string &name, TVirtualDataTable *table, int disposalMode = 0);
    TVirtualDataTable *GetTable(const std::u16string &name); // core error 8
    void SetValue(const std::u16string &name, const TCellValue &value);
    void SetUserFunction(const std::u16string &name, std::shared_ptr<TZoduVerUserFunction> function);
    void AddRelationship(const std::u16string &parent, const std::u16string &child,
                         std::vector<std::u16string> parentColumns, std::vector<std::u16string> childColumns);

    TDataSourceInfo *FindDataSource(const std::u16string &tableName) override;
    TDataSourceInfo *GetDataSource(const std::u16string &tableName, const std::u16string &referenceText);
    TDataSourceInfo *FindConfigDataSource(const std::u16string &tableName, bool fromConfigSheet,
                                          const std::u16string &referenceText);

    std::unique_ptr<TOneCellValue> ParseCell(const TCellValue &value, int cellTag, int row, int col,
                                             bool mayCreateBands, TBand *band);
    // The template cell being parsed (0 outside a cell), which the tables note for their columns.
    int ParsedRow = 0, ParsedCol = 0;
    // A band of kind 1001 over A1 with the table's data source, under the parent when given
    // (core error 58 when the table is unknown).
    TBand *CreateTableBand(TBand *parent, const std::u16string &tableName, const std::u16string &expressionText);
    TBand *NewDataBand(TBand *parent, TDataSourceInfo &info, const std::u16string &tableName);
    TBandManager &Bands();

    // Raises message 139 naming the cell, or writes the error into the cell in the error format.
    void ReportCellError(int row, int col, const std::exception &error);
    // The USER TABLE event; core error 125 when none is assigned.
    void UserTable(TUserTableEventArgs &args);

    // A hyperlink's *.tag.* and <.tag> spellings as ordinary tags.
    static std::u16string UnescapeLinkTags(std::u16string_view text);
    // No location and no address, or an address with nothing but slashes after "://".
    static bool IsEmptyLink(const THyperLink &link);
    // The link's type from its address: web (http, https, ftp), local file (file://) or network
    // path (unc:// or two backslashes).
    static void SetLinkType(THyperLink &link);

private:
    std::vector<std::unique_ptr<TBand>> FSheetBands; // per-table whole-sheet bands
    TBand *FLastSheetBand = nullptr;
    int FConfigSheet = -1;
    struct TSheetRecord {
        TBand *Band = nullptr;
        bool ContinuesGroup = false;
        int Record = 0; // the record of Band the sheet was made from
    };
    std::vector<TSheetRecord> FSheetRecords;            // per sheet, 1-based index - 1
    std::vector<TKeepTogether> FKeepRows, FKeepColumns; // of the sheet being read

    void MakeSheetBands();
    void FreeSheetBands();
    void PrepareSheets();
    void ProcessSheet(int sheet);
    void ApplyKeepTogether();
    void ApplyPageBreaks(const TSheetState &state);
    // False when the sheet was the workbook's last one and was only cleared.
    bool DeleteSheet(int sheet);
    bool DropPreparedSheet(int sheet);
    // Main band and band tree of the active sheet, every cell parsed.
    TBand *ReadSheetBands(TBand *recordBand);
    void BuildBandTree(TBand *mainBand);
    void BindBandDataSources(TBand *band);
    void AddWorkbookTableBands(TBand *mainBand);
    // With preprocessed given (the first pass), a PREPROCESS cell is evaluated into the template
    // and sets it; without it such a cell is an error (message 134).
    void ParseBandCells(TBand *band, bool *preprocessed = nullptr);
    // Writes the cell's value into the template; its deferred operations join the lists.
    void PreprocessCell(TOneCellValue &cell, int row, int col, int format, TWaitingRangeList &waiting,
                        TFormatRangeList &rangeFormats);
    // The deferred operations of a band's preprocess cells, bottom-right first, on the template.
    void ApplyPreprocessRanges(TBand *band, TWaitingRangeList &waiting, TFormatRangeList &rangeFormats);
    void ParseRowComments(TBand *band, int row, TOneRowValue &rowValue);
    void ParseBandHyperlinks(TBand *band);
    void PlaceHyperlinks(TBand *band, int rowOffset, int colOffset);

    // The band filler.
    void RunBand(TBand *band, int rowOffset, int colOffset, TSheetState &state);
    void FillBand(TBand *band, int rowOffset, int colOffset, bool clear, TSheetState &state);
    void WriteCellValue(int row, int col, const TValueAndXF &context);
    void WidenAutoFilter(int templateRow, int templateCol, int spread);
    // The format of a cell written empty: the template's with the empty-band setting 1, else the
    // row's, the column's or the default format.
    int EmptyValueFormat(int cellFormat, int row, int col);
    // The format with a date (14), date-time (22) or time (20) number format for the value.
    int SetDateTimeFormat(int formatIndex, double value);
    // Whether the run may take the band out of the sheet: when it has no record, or its spare row
    // after the run (finishing).
    bool MayRemoveBand(TBand *band, bool finishing);
    int MergedFormat(int currentIndex, TConfigFormat &request);
    int AlignAddedRows(TBand *band, const std::vector<TBand *> &children, int copyRow, int colOffset);
    // The fixed column bands inside or across a row band, with the copies the rows of each hold
    // in a copy of the band when its copies are inserted: those a crossing band had made, one
    // for a band inside.
    std::vector<std::pair<TBand *, int>> FixedColumnBands(TBand *band);
    void CatchUpFixedColumns(TBand *band, const std::vector<std::pair<TBand *, int>> &fixedBands, bool crossing,
                             int copyRow, int colOffset, TBand *only = nullptr);

    // Waiting ranges and range formats that the cells of the band copy being filled record.
    TWaitingRangeList *FWaitingRanges = nullptr;
    TFormatRangeList *FRangeFormats = nullptr;
    // The nested bands and the waiting ranges of one copy, bottom-right first; a fixed column band
    // of `catchUp` inside the band first gets the columns an earlier copy gave it.
    void RunCopyDetails(TBand *band, const std::vector<TBand *> &nested, TWaitingRangeList &waiting,
                        TFormatRangeList &rangeFormats, int copyRow, int copyCol, int copy, int copies,
                        TSheetState &state, const std::vector<std::pair<TBand *, int>> *catchUp);
    // The FORMAT CELL requests of the cell just written.
    void ApplyCellFormats(TFormatRangeList &cellFormats, int templateRow, int templateCol, int rowOffset,
                          int colOffset);
    void SetLinkTarget(THyperLink &link, TOneCellValue &value, const TReportParsedHyperlink &parsed, int rowOffset,
                       int colOffset);

    // Drawing objects of bands and the page texts.
    void ParseBandObjects(TBand *band);
    void FillBandObjects(TBand *band, int rowOffset, int colOffset, bool clear);
    bool EvaluateObjectText(TBand *band, const std::u16string &text, int row, int col, int rowOffset, int colOffset,
                            bool clear, TValueAndXF &context);
    // chartHeight and chartWidth: the pixel size of the chart the picture lies in, whose anchor is
    // in the chart's units; 0 for a picture of the sheet.
    void ReplaceImage(TObjectHolder &container, int objectIndex, const std::u16string &path, const std::u16string &name,
                      TValueAndXF &context, const TClientAnchor &anchor, double chartHeight, double chartWidth);
    // IMGFIT and IMGPOS of a picture inside a chart, whose box is already boxHeight x boxWidth pixels.
    void ReplaceImageInChart(TObjectHolder &container, int objectIndex, const std::u16string &path,
                             TValueAndXF &context, const TClientAnchor &anchor, double chartHeight, double chartWidth,
                             double boxHeight, double boxWidth, bool resized);
    void FillObjectLink(TBand *band, TObjectHolder &container, const THyperLink &templateLink, int index,
                        const std::u16string &path, int row, int col, int rowOffset, int colOffset, bool clear);
    void FillPageTexts(TBand *band);
};

} // namespace sheet
