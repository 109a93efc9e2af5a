// The chart of an XLSX drawing as a tree of records that mirrors the DrawingML chart schema, kept
// as read and changed by the workbook API: the chart space at the root, the chart with its title,
// walls, plot area and legend, the chart definitions with their series, and the axes. Optional
// sub-records are null when absent, "not set" values are std::optional, percentages are fractions
// (1.5 for 150 %), and every record keeps the children it does not model, written back at its end.
// Records deep-copy, and the cell references of titles, series and error bars follow the
// workbook's row, column, range, sheet and table changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/drawingml/Effects.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/model/shapes/ObjectValues.h"
#include "sheet/workbook/drawing/DrawingObject.h"
#include "sheet/storage/package/FutureStorage.h"
#include "sheet/xlsx/writer/WriterSources.h"

namespace sheet {

class TChartUserShapeDrawing;
class TExcelFile;
class TPageSetup;

// An owned sub-record that copies with its owner (deep copy); null when absent.
template <class T> class TOwned {
public:
    TOwned() = default;
    TOwned(std::unique_ptr<T> p) : FPtr(std::move(p)) {}
    TOwned(const TOwned &o) : FPtr(o.FPtr ? std::make_unique<T>(*o.FPtr) : nullptr) {}
    TOwned(TOwned &&) noexcept = default;
    TOwned &operator=(const TOwned &o) {
        if (this != &o)
            FPtr = o.FPtr ? std::make_unique<T>(*o.FPtr) : nullptr;
        return *this;
    }
    TOwned &operator=(TOwned &&) noexcept = default;
    T *get() const { return FPtr.get(); }
    T *operator->() const { return FPtr.get(); }
    T &operator*() const { return *FPtr; }
    explicit operator bool() const { return static_cast<bool>(FPtr); }
    // A new default record, which replaces the old one.
    T &Make() {
        FPtr = std::make_unique<T>();
        return *FPtr;
    }
    void reset() { FPtr.reset(); }

private:
    std::unique_ptr<T> FPtr;
};

// Kept children of a record: copied with it.
struct TKeptXml {
    std::unique_ptr<TFutureStorage> Storage;
    TKeptXml() = default;
    TKeptXml(const TKeptXml &o) : Storage(TFutureStorage::CopyOrNil(o.Storage.get())) {}
    TKeptXml(TKeptXml &&) noexcept = default;
    TKeptXml &operator=(const TKeptXml &o) {
        if (this != &o)
            Storage = TFutureStorage::CopyOrNil(o.Storage.get());
        return *this;
    }
    TKeptXml &operator=(TKeptXml &&) noexcept = default;
    const TFutureStorage *get() const { return Storage.get(); }
};

// Shape properties ("spPr") of a chart element.
struct TXlsxChartShapeProps {
    TFillStylePtr Fill;
    bool FillVisible = true;
    TLineStylePtr Line;
    bool LineVisible = true;
    std::shared_ptr<TEffectStyle> Effects;
};
using TXlsxChartShapePropsPtr = TOwned<TXlsxChartShapeProps>;

// A reference to cells: the formula parsed relative to the chart's sheet; empty for none.
struct TXlsxChartFormulaRecord {
    std::unique_ptr<TParsedTokenList> Tokens;
    TKeptXml Kept; // kept children of the reference element (strRef, numRef, multiLvlStrRef)
    // The sheets and cells the formula reads, recorded by the last insert, move or copy so that
    // edits that cannot touch them are skipped; none until then, and copies start without.
    std::shared_ptr<TFormulaBounds> Bounds;
    TXlsxChartFormulaRecord() = default;
    TXlsxChartFormulaRecord(const TXlsxChartFormulaRecord &o);
    TXlsxChartFormulaRecord(TXlsxChartFormulaRecord &&) noexcept = default;
    TXlsxChartFormulaRecord &operator=(const TXlsxChartFormulaRecord &o);
    TXlsxChartFormulaRecord &operator=(TXlsxChartFormulaRecord &&) noexcept = default;
    bool IsEmpty() const { return !Tokens || Tokens->IsEmpty(); }
};

struct TXlsxChartStrVal {
    std::int64_t Index = 0;
    std::u16string Value;
};
struct TXlsxChartNumVal {
    std::int64_t Index = 0;
    std::u16string FormatCode;
    std::u16string Value; // a number in invariant text, or an error text
};
struct TXlsxChartStrData {
    std::int64_t PointCount = 0;
    std::vector<TXlsxChartStrVal> Points;
    TKeptXml Kept;
};
struct TXlsxChartNumData {
    std::u16string FormatCode;
    std::int64_t PointCount = 0;
    std::vector<TXlsxChartNumVal> Points;
    TKeptXml Kept;
};
// One level of a multi-level category cache, and the cache: its levels in file order, the
// innermost first.
struct TXlsxChartLvl {
    std::vector<TXlsxChartStrVal> Points;
};
struct TXlsxChartMultiLvlStrData {
    std::vector<TXlsxChartLvl> Levels;
    TKeptXml Kept;
};

// Source kinds of category data: 0-2 a reference (multi-level, number, string as read), 3 a
// string literal, 4 a number literal.
enum TXlsxChartSourceKind : int { cskMultiLevelRef = 0, cskNumRef = 1, cskStrRef = 2, cskStrLit = 3, cskNumLit = 4 };

struct TXlsxChartAxDataSource {
    int Kind = cskNumRef;
    TXlsxChartFormulaRecord Ref;
    TXlsxChartStrData StrLit; // a literal, or the cache of a reference (a multi-level one's first level)
    TXlsxChartNumData NumLit;
    std::optional<TXlsxChartMultiLvlStrData> MultiLevel; // the cache of a multi-level reference
};
// Values: a reference, or a number literal when it holds none.
struct TXlsxChartNumDataSource {
    TXlsxChartFormulaRecord Ref;
    TXlsxChartNumData NumLit;
    bool IsReference() const { return !Ref.IsEmpty(); }
};

// A text: a reference (strRef) and/or rich text.
struct TXlsxChartTx {
    std::optional<TXlsxChartFormulaRecord> Ref;
    std::optional<TTxPr> Rich;
};

struct TXlsxChartManualLayout {
    std::optional<bool> InnerTarget; // layoutTarget: true "inner", false "outer"
    std::optional<bool> XEdge, YEdge, WEdge, HEdge; // true "edge", false "factor"
    std::optional<double> X, Y, W, H;
    TKeptXml Kept;
};
struct TXlsxChartLayout {
    TOwned<TXlsxChartManualLayout> Manual;
    TKeptXml Kept;
};

struct TXlsxChartNumFmt {
    std::u16string FormatCode;
    bool SourceLinked = false;
};

struct TXlsxChartTitle {
    TOwned<TXlsxChartTx> Tx;
    TOwned<TXlsxChartLayout> Layout;
    std::optional<bool> Overlay;
    TXlsxChartShapePropsPtr ShapeProps;
    std::optional<TTxPr> TextProps;
    TKeptXml Kept;
};

// Label settings shared by a series' or chart's labels and an individual label.
struct TXlsxChartLabelSettings {
    std::optional<TXlsxChartNumFmt> NumFmt;
    TXlsxChartShapePropsPtr ShapeProps;
    std::optional<TTxPr> TextProps;
    // 0 not set, 1 "b", 2 "bestFit", 3 "ctr", 4 "inBase", 5 "inEnd", 6 "l", 7 "outEnd", 8 "r", 9 "t", other "bestFit"
    int Position = 0;
    std::optional<bool> ShowLegendKey, ShowVal, ShowCatName, ShowSerName, ShowPercent, ShowBubbleSize;
    std::u16string Separator;
};
struct TXlsxChartDLbl {
    std::int64_t Index = 0;
    bool Deleted = false;
    TOwned<TXlsxChartLayout> Layout;
    TOwned<TXlsxChartTx> Tx;
    TXlsxChartLabelSettings Settings;
    TKeptXml Kept;
};
struct TXlsxChartDLbls {
    std::vector<TXlsxChartDLbl> Labels;
    bool Deleted = false;
    TXlsxChartLabelSettings Settings;
    std::optional<bool> ShowLeaderLines;
    TXlsxChartShapePropsPtr LeaderLines;
    TKeptXml KeptExtensions; // kept children of the labels' extLst
    TKeptXml Kept;
};

enum TXlsxChartMarkerSymbol : int {
    cmsNone = 0, cmsSquare = 1, cmsDiamond, cmsTriangle, cmsX, cmsStar, cmsDot, cmsDash, cmsCircle, cmsPlus, cmsPicture
};
struct TXlsxChartMarker {
    bool Automatic = false;
    int Symbol = cmsNone;
    int Size = 5;
    TXlsxChartShapePropsPtr ShapeProps;
    TKeptXml Kept;
};

struct TXlsxChartPictureOptions {
    bool ApplyToFront = false, ApplyToSides = false, ApplyToEnd = false;
    int Format = 0; // 1 "stack", 2 "stackScale", else "stretch"
    double StackUnit = 1;
};

struct TXlsxChartDPt {
    std::int64_t Index = 0;
    std::optional<bool> InvertIfNegative;
    TOwned<TXlsxChartMarker> Marker;
    bool Bubble3D = false;
    std::optional<std::int64_t> Explosion;
    TXlsxChartShapePropsPtr ShapeProps;
    TOwned<TXlsxChartPictureOptions> PictureOptions;
    TKeptXml Kept;
};

struct TXlsxChartTrendlineLabel {
    TOwned<TXlsxChartLayout> Layout;
    TOwned<TXlsxChartTx> Tx;
    std::optional<TXlsxChartNumFmt> NumFmt;
    TXlsxChartShapePropsPtr ShapeProps;
    std::optional<TTxPr> TextProps;
    TKeptXml Kept;
};
struct TXlsxChartTrendline {
    std::u16string Name;
    TXlsxChartShapePropsPtr ShapeProps;
    int Type = 1; // 0 "exp", 2 "log", 3 "movingAvg", 4 "poly", 5 "power", else "linear"
    int Order = 2;
    int Period = 2;
    double Forward = 0, Backward = 0;
    std::optional<double> Intercept;
    bool DisplayRSquared = false, DisplayEquation = false;
    TOwned<TXlsxChartTrendlineLabel> Label;
    TKeptXml Kept;
};

struct TXlsxChartErrBars {
    int Direction = 1; // 1 "y", else "x"
    int BarType = 0;   // 1 "minus", 2 "plus", else "both"
    int ValueType = 1; // 0 "cust", 2 "percentage", 3 "stdDev", 4 "stdErr", else "fixedVal"
    bool NoEndCap = false;
    TOwned<TXlsxChartNumDataSource> Plus, Minus;
    double Value = 0;
    TXlsxChartShapePropsPtr ShapeProps;
    TKeptXml Kept;
};

// The chart families a series belongs to; they choose the series' children.
enum TXlsxChartFamily : int {
    cfArea = 1, cfBar = 2, cfLine = 3, cfPie = 4, cfRadar = 5, cfScatter = 6, cfSurface = 7, cfStock = 8, cfBubble = 9
};

// One series of any family: the fields a family does not write stay unused.
struct TXlsxChartSer {
    std::int64_t Index = 0, Order = 0;
    TOwned<TXlsxChartTx> Tx; // its reference, or its rich text's plain text as "v"
    std::u16string TxValue;           // the literal text ("v") when Tx holds no reference
    TXlsxChartShapePropsPtr ShapeProps;
    // With axes.
    TXlsxChartAxDataSource Categories; // cat or xVal
    bool HasCategories = false;
    TXlsxChartNumDataSource Values; // val or yVal
    bool HasValues = false;
    TOwned<TXlsxChartDLbls> Labels;
    std::vector<TXlsxChartDPt> Points;
    // With error bars.
    std::vector<TXlsxChartErrBars> ErrorBars;
    TOwned<TXlsxChartTrendline> Trendline;
    // Family-specific.
    TOwned<TXlsxChartPictureOptions> PictureOptions; // area, bar
    bool InvertIfNegative = false;                            // bar, bubble
    int Shape = 0;                                            // bar: 0 not set
    TOwned<TXlsxChartMarker> Marker;                 // line, radar, scatter
    bool Smooth = false;                                      // line, scatter
    std::int64_t Explosion = 0;                               // pie
    TOwned<TXlsxChartNumDataSource> BubbleSize;      // bubble
    bool Bubble3D = false;
    TXlsxChartShapePropsPtr InvertedSolidFill; // the c14 inverted fill of negative bars
    TKeptXml KeptExtensions;                   // kept children of the series' extLst
    TKeptXml Kept;

    // The references of the series (text, categories, values, labels, error bars, trendline label).
    void ForEachReference(const std::function<void(TXlsxChartFormulaRecord &)> &each);
};

struct TXlsxChartBandFmt {
    std::int64_t Index = 0;
    TXlsxChartShapePropsPtr ShapeProps;
};

enum TXlsxChartGrouping : int { cgStandard = 0, cgClustered = 1, cgStacked = 2, cgPercentStacked = 3 };

// One chart definition of the plot area ("areaChart", "barChart", ...). Type is the family;
// Class3D selects the 3-D element; for pies PieClass 0 pie, 1 3-D pie, 2 doughnut, 3 of-pie.
struct TXlsxChartDefinition {
    int Type = cfArea;
    bool Class3D = false;
    int PieClass = 0;
    std::vector<std::int64_t> AxisIds;
    std::vector<TXlsxChartSer> Series;
    TOwned<TXlsxChartDLbls> Labels;
    int Grouping = cgStandard;
    bool VaryColors = false;
    TXlsxChartShapePropsPtr DropLines, HiLowLines;
    std::vector<TXlsxChartShapePropsPtr> SeriesLines;
    // Bar.
    bool ColumnDirection = true;
    double GapWidth = 1.5, Overlap = 0, GapDepth = 1.5;
    int BarShape = 0; // 1 "cone", 2 "coneToMax", 3 "cylinder", 4 "pyramid", 5 "pyramidToMax", else "box"
    // Line and stock.
    struct TUpDownBars {
        double GapWidth = 1.5;
        TXlsxChartShapePropsPtr UpBars, DownBars;
        TKeptXml Kept;
    };
    TOwned<TUpDownBars> UpDownBars;
    bool Marker = false;
    bool Smooth = false;
    // Pie family.
    int FirstSliceAngle = 0;
    double HoleSize = 0.1;
    bool OfPieBar = false;
    int SplitType = 0;
    std::vector<std::int64_t> SecondPiePoints;
    double SplitPos = 0;
    double SecondPieSize = 0.75;
    // Radar, scatter, surface, bubble.
    std::u16string RadarStyle = u"standard";
    std::u16string ScatterStyle = u"marker";
    bool Wireframe = false;
    std::vector<TXlsxChartBandFmt> BandFormats;
    std::optional<bool> Bubble3D; // the group's own, unset when the file had none
    double BubbleScale = 1;
    bool ShowNegativeBubbles = false;
    int SizeRepresents = 0; // 1 "w", else "area"
    TKeptXml Kept;

    int SeriesCount() const { return static_cast<int>(Series.size()); }
    // A new empty series at the end, of this definition's family.
    TXlsxChartSer &AddSeries();
    // Nothing for an index at or past the end; a negative one raises the index error.
    void DeleteSeries(int index);
};

enum TXlsxChartAxisKind : int { cakValue = 0, cakCategory = 1, cakDate = 2, cakSeries = 3 };

struct TXlsxChartAxis {
    int Kind = cakValue;
    std::int64_t Id = 0;
    std::optional<double> LogBase;
    bool MaxMin = false;
    std::optional<double> Max, Min;
    TKeptXml ScalingKept;
    bool Deleted = false;
    int Position = 0; // 1 "t", 2 "r", 3 "b", else "l"
    TXlsxChartShapePropsPtr MajorGridlines, MinorGridlines;
    TOwned<TXlsxChartTitle> Title;
    std::optional<TXlsxChartNumFmt> NumFmt;
    int MajorTickMark = 2, MinorTickMark = 0; // 0 "none", 1 "in", 2 "out", else "cross"
    int TickLabelPosition = 3;                // 0 "none", 1 "low", 2 "high", else "nextTo"
    TXlsxChartShapePropsPtr ShapeProps;
    std::optional<TTxPr> TextProps;
    std::int64_t CrossAxisId = 0;
    int CrossesKind = 2; // 0 none, 1 crossesAt, 2 "autoZero", 3 "max", 4 "min"; above 4 is an internal error
    double CrossesAt = 0;
    // Value axis.
    bool CrossBetweenMidCat = false;
    std::optional<double> MajorUnit, MinorUnit;
    struct TDisplayUnits {
        int BuiltIn = 0; // 1..9 "hundreds".."trillions"; 0 custom; above 9 is an internal error
        double Custom = 0;
        TOwned<TXlsxChartTitle> Label; // layout, tx, spPr, txPr
        TKeptXml Kept;
    };
    TOwned<TDisplayUnits> DisplayUnits;
    // Category and date axes.
    bool Auto = true;
    int LabelAlign = 0; // 1 "l", 2 "r", else "ctr"
    double LabelOffset = 1;
    std::int64_t TickLabelSkip = 0, TickMarkSkip = 0;
    bool NoMultiLevelLabels = false;
    std::optional<int> BaseTimeUnit, MajorTimeUnit, MinorTimeUnit; // 1 "months", 2 "years", else "days"
    TKeptXml Kept;

};

struct TXlsxChartDTable {
    bool ShowHorzBorder = false, ShowVertBorder = false, ShowOutline = false, ShowKeys = false;
    TXlsxChartShapePropsPtr ShapeProps;
    std::optional<TTxPr> TextProps;
    TKeptXml Kept;
};

class TXlsxChartPlotArea {
public:
    // random gives the new axis ids.
    explicit TXlsxChartPlotArea(TRandomSource random = SystemRandomSource());

    // A new definition of the type (1 area, 2 bar, 3 line, 4 pie, 5 radar, 6 scatter, 8 stock,
    // 9 bubble) on the axes of axisGroup: an existing pair when that group exists, else a new
    // pair. Type 7 raises "Surface charts are not currently supported.", other types adapter error
    // 68; core error 0 when a definition names an axis that is missing.
    TXlsxChartDefinition &AddChartDefinition(int chartType, int axisGroup);
    // The series at the 0-based index over all definitions; core error 189 past the last.
    TXlsxChartSer &SeriesByIndex(int globalIndex, int &definitionIndex);
    TXlsxChartAxis *AxisById(std::int64_t id) const;
    // A random id in 0..2147483646 (0 becomes 41); the largest id + 1 when it is taken.
    std::int64_t NewAxisId();

    TOwned<TXlsxChartLayout> Layout;
    std::vector<TXlsxChartDefinition> Definitions;
    std::vector<TXlsxChartAxis> Axes;
    TOwned<TXlsxChartDTable> DataTable;
    TXlsxChartShapePropsPtr ShapeProps;
    TKeptXml Kept;

private:
    TRandomSource FRandom;
};

struct TXlsxChartSurface {
    std::optional<double> Thickness;
    TXlsxChartShapePropsPtr ShapeProps;
    TOwned<TXlsxChartPictureOptions> PictureOptions;
    TKeptXml Kept;
};

struct TXlsxChartView3D {
    std::optional<int> RotX, RotY, Perspective;
    double HeightPercent = 0, DepthPercent = 0; // fractions; 0 not set
    std::optional<bool> RightAngleAxes;
    TKeptXml Kept;
};

struct TXlsxChartLegendEntry {
    std::int64_t Index = 0;
    bool Deleted = false;
    std::optional<TTxPr> TextProps;
    TKeptXml Kept;
};
struct TXlsxChartLegend {
    int Position = 3; // 0 "b", 1 "tr", 2 "t", 4 "l", else "r"
    std::vector<TXlsxChartLegendEntry> Entries;
    TOwned<TXlsxChartLayout> Layout;
    std::optional<bool> Overlay;
    TXlsxChartShapePropsPtr ShapeProps;
    std::optional<TTxPr> TextProps;
    TKeptXml Kept;
};

struct TXlsxChartPivotFmt {
    std::int64_t Index = 0;
    TXlsxChartShapePropsPtr ShapeProps;
    std::optional<TTxPr> TextProps;
    TOwned<TXlsxChartMarker> Marker;
    TOwned<TXlsxChartDLbl> Label;
    TKeptXml Kept;
};

class TXlsxChartChartRecord {
public:
    // Every reference of the chart: the title's, those of every series of every definition, then
    // per axis its title's and its display-units label's.
    void ForEachReference(const std::function<void(TXlsxChartFormulaRecord &)> &each);

    TOwned<TXlsxChartTitle> Title;
    std::optional<bool> AutoTitleDeleted;
    std::vector<TXlsxChartPivotFmt> PivotFormats;
    TOwned<TXlsxChartView3D> View3D;
    TOwned<TXlsxChartSurface> Floor, SideWall, BackWall;
    TOwned<TXlsxChartPlotArea> PlotArea;
    TOwned<TXlsxChartLegend> Legend;
    bool PlotVisibleOnly = true;
    int DisplayBlanksAs = 0; // 0 "gap", 2 "span", other "zero"
    std::optional<bool> ShowLabelsOverMax;
    TKeptXml Kept;
};

// The chart space of a chart part, the root of the tree. SheetIndex (1-based) is the sheet the
// chart's formulas are relative to.
class TXlsxChartSpaceRecord : public TXlsxChartSpace {
public:
    // Deep copy, for a copied chart or sheet; the user shapes are shared by the copy.
    TOwned<TXlsxChartSpaceRecord> Clone() const;
    std::shared_ptr<TXlsxChartSpace> CloneSpace() const override;

    // Reference upkeep, forwarded to every reference of the chart. Rows and columns inserted
    // (negative counts: deleted) at the 1-based block, or moved from it to the 1-based corner. A
    // reference whose cells are all deleted becomes #REF!.
    void ArrangeInsertRange(const TXlsCellRange &block, int rowCount, int colCount,
                            const TTokenSheetInfo &info) override;
    void ArrangeMoveRange(const TXlsCellRange &block, int newRow, int newCol, const TTokenSheetInfo &info) override;
    // References to the copied sheet go to the copy, which the chart's formulas are now relative to.
    void ArrangeCopySheet(const TTokenSheetInfo &info) override;
    void ArrangeCopyRange(int rowOffset, int colOffset, const TTokenSheetInfo &info) override;
    void MoveToSheet(int sheetIndex) override { SheetIndex = sheetIndex; }
    void ArrangeRenameTable(const std::u16string &oldName, const std::u16string &newName) override;
    void ClearBoundsToExternalSheets() override;
    bool HasExternRefs(IExternSheetReferences *references) override;

    int SheetIndex = 1;
    bool Date1904 = false;
    std::u16string Language;
    bool RoundedCorners = false;
    int Style = 2;
    int Option = 0; // as the chart was added with; no element of the part holds it
    // Colour-map override: the slot names of bg1, tx1, bg2, tx2, accent1..6, hlink, folHlink.
    std::optional<std::vector<std::u16string>> ColorMapOverride;
    TKeptXml ColorMapKept;
    struct TPivotSource {
        std::u16string Name;
        std::uint32_t FormatId = 0;
        TKeptXml Kept;
    };
    TOwned<TPivotSource> PivotSource;
    struct TProtection {
        bool ChartObject = false, Data = false, Formatting = false, Selection = false, UserInterface = false;
    };
    std::optional<TProtection> Protection;
    TOwned<TXlsxChartChartRecord> Chart;
    TXlsxChartShapePropsPtr ShapeProps;
    std::optional<TTxPr> TextProps;
    std::shared_ptr<TPageSetup> PageSetup; // written by the chart page-settings writer
    // The objects of the user shapes, one per entry of UserShapes; shared by copies.
    std::shared_ptr<TChartUserShapeDrawing> UserShapeDrawing;
    TKeptXml Kept;
};

} // namespace sheet
