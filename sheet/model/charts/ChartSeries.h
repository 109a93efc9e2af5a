// A chart series: its title, values and categories with the formulas they came from, the group
// that draws it, per-point and legend-entry formatting, and its X and Y error bars.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/charts/ChartSeriesOptions.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

// Point formatting by point index (-1: the whole series). Adding under a taken key replaces.
class TSeriesOptionsList : public TZoduVerObject {
public:
    using Map = std::map<int, std::unique_ptr<TChartSeriesOptions>>;
    std::u16string ClassName() const override { return u"TSeriesOptionsList"; }

    void Add(std::unique_ptr<TChartSeriesOptions> options); // null is ignored; the key is its point index
    void SetAt(int pointIndex, std::unique_ptr<TChartSeriesOptions> options);
    TChartSeriesOptions *Find(int pointIndex) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    Map::const_iterator begin() const { return FItems.begin(); }
    Map::const_iterator end() const { return FItems.end(); }

private:
    Map FItems;
};

class TLegendEntryOptions : public TZoduVerObject {
public:
    TLegendEntryOptions(int deleted, IChartTextOptions textOptions)
        : Deleted(deleted), TextOptions(std::move(textOptions)) {}
    std::u16string ClassName() const override { return u"TLegendEntryOptions"; }
    // Shares the text options.
    virtual std::unique_ptr<TLegendEntryOptions> Copy() const {
        return std::make_unique<TLegendEntryOptions>(*this);
    }

    int Deleted;                   // non-zero: the entry is hidden
    IChartTextOptions TextOptions; // null: the legend's text options
};

// Legend-entry formatting by the signed entry index of the XLS legend-exception record.
class TLegendOptionsList : public TZoduVerObject {
public:
    using Map = std::map<int, std::unique_ptr<TLegendEntryOptions>>;
    std::u16string ClassName() const override { return u"TLegendOptionsList"; }

    void Add(int index, std::unique_ptr<TLegendEntryOptions> options); // null is ignored
    TLegendEntryOptions *Find(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    Map::const_iterator begin() const { return FItems.begin(); }
    Map::const_iterator end() const { return FItems.end(); }

private:
    Map FItems;
};

enum TChartErrorBarDirection : int { ebdY = 0, ebdX = 1 };
enum TChartErrorBarBarType : int { ebbNone = 0, ebbBoth = 1, ebbPlus = 2, ebbMinus = 3 };
// The XLS error-source codes.
enum TChartErrorBarErrorType : int {
    ebeNone = 0,
    ebePercentage = 1,
    ebeFixedValue = 2,
    ebeStandardDeviation = 3,
    ebeCustom = 4,
    ebeStandardError = 5,
};

// The XLS format keeps plus and minus bars in two records: the second half of a pair makes Both.
int MergeErrorBarType(int storedType, int newType);

// Whether point `point` of series `series` holds a number, and which.
using TErrorBarValueSource = std::function<bool(int series, int point, double &value)>;

class TChartErrorBars : public TZoduVerObject {
public:
    TChartErrorBars(int direction, int barType, int errorType, int endCaps, double errorValue, IChartLineOptions line,
                    std::u16string plusFormula, std::u16string minusFormula, std::vector<TCellValue> plusValues,
                    std::vector<TCellValue> minusValues)
        : Direction(direction), BarType(barType), ErrorType(errorType), EndCaps(endCaps), ErrorValue(errorValue),
          Line(std::move(line)), PlusFormula(std::move(plusFormula)), MinusFormula(std::move(minusFormula)),
          PlusValues(std::move(plusValues)), MinusValues(std::move(minusValues)) {}
    std::u16string ClassName() const override { return u"TChartErrorBars"; }
    // Copies every field and shares the line.
    virtual std::unique_ptr<TChartErrorBars> Copy() const { return std::make_unique<TChartErrorBars>(*this); }

    // Fills PlusAmounts and MinusAmounts for the pointCount points of series `series`.
    void ComputeAmounts(int pointCount, int series, const TErrorBarValueSource &source);
    // The ends of the bar at point i (below the number of computed amounts) for the data value y.
    double PlusEnd(int point, double y) const;
    double MinusEnd(int point, double y) const;
    // Hands the line over and leaves none here.
    IChartLineOptions TakeLine() { return std::move(Line); }

    int Direction;
    int BarType;
    int ErrorType;
    int EndCaps;
    double ErrorValue; // percentage, fixed amount or number of standard deviations
    IChartLineOptions Line;
    std::vector<double> PlusAmounts;
    std::vector<double> MinusAmounts;
    double Mean = 0;
    std::u16string PlusFormula;
    std::u16string MinusFormula;
    std::vector<TCellValue> PlusValues;
    std::vector<TCellValue> MinusValues;
};

class TChartSeries;
using IChartSeries = std::shared_ptr<TChartSeries>;

class TChartSeries : public TRefCountObject {
public:
    TChartSeries();
    std::u16string ClassName() const override { return u"TChartSeries"; }

    const std::u16string &TitleFormula() const { return FTitleFormula; }
    void SetTitleFormula(std::u16string v) { FTitleFormula = std::move(v); }
    const std::u16string &ValuesFormula() const { return FValuesFormula; }
    void SetValuesFormula(std::u16string v) { FValuesFormula = std::move(v); }
    const std::u16string &CategoriesFormula() const { return FCategoriesFormula; }
    void SetCategoriesFormula(std::u16string v) { FCategoriesFormula = std::move(v); }
    const TCellValue &TitleValue() const { return FTitleValue; }
    void SetTitleValue(TCellValue v) { FTitleValue = std::move(v); }
    const std::vector<TCellValue> &Values() const { return FValues; }
    void SetValues(std::vector<TCellValue> v) { FValues = std::move(v); }
    bool ValuesOrientation() const { return FValuesOrientation; }
    void SetValuesOrientation(bool v) { FValuesOrientation = v; }
    const std::vector<TCellValue> &CategoryValues() const { return FCategoryValues; }
    void SetCategoryValues(std::vector<TCellValue> v) { FCategoryValues = std::move(v); }
    const std::vector<std::u16string> &ValueFormats() const { return FValueFormats; }
    void SetValueFormats(std::vector<std::u16string> v) { FValueFormats = std::move(v); }
    const std::vector<std::u16string> &CategoryFormats() const { return FCategoryFormats; }
    void SetCategoryFormats(std::vector<std::u16string> v) { FCategoryFormats = std::move(v); }
    int ChartOptionsIndex() const { return FChartOptionsIndex; }
    void SetChartOptionsIndex(int v) { FChartOptionsIndex = v; }
    int PlotOrder() const { return FPlotOrder; }
    void SetPlotOrder(int v) { FPlotOrder = v; }
    int SeriesIndex() const { return FSeriesIndex; }
    void SetSeriesIndex(int v) { FSeriesIndex = v; }
    TSeriesOptionsList &PointOptions() const { return *FPointOptions; }
    TLegendOptionsList &LegendEntries() const { return *FLegendEntries; }
    void SetLegendEntries(std::unique_ptr<TLegendOptionsList> l);
    TChartErrorBars *XErrorBars() const { return FXErrorBars.get(); }
    void SetXErrorBars(std::unique_ptr<TChartErrorBars> b) { FXErrorBars = std::move(b); }
    TChartErrorBars *YErrorBars() const { return FYErrorBars.get(); }
    void SetYErrorBars(std::unique_ptr<TChartErrorBars> b) { FYErrorBars = std::move(b); }

private:
    std::u16string FTitleFormula;
    std::u16string FValuesFormula;
    std::u16string FCategoriesFormula;
    TCellValue FTitleValue;
    std::vector<TCellValue> FValues;
    bool FValuesOrientation = false;
    std::vector<TCellValue> FCategoryValues;
    std::vector<std::u16string> FValueFormats;
    std::vector<std::u16string> FCategoryFormats;
    int FChartOptionsIndex = 0;
    int FPlotOrder = 0;
    int FSeriesIndex = 0;
    std::unique_ptr<TSeriesOptionsList> FPointOptions;
    std::unique_ptr<TLegendOptionsList> FLegendEntries;
    std::unique_ptr<TChartErrorBars> FXErrorBars;
    std::unique_ptr<TChartErrorBars> FYErrorBars;
};

IChartSeries NewChartSeries();
IChartSeries NewChartSeries(std::u16string titleFormula, std::u16string valuesFormula,
                            std::u16string categoriesFormula, TCellValue titleValue, std::vector<TCellValue> values,
                            bool valuesOrientation, std::vector<TCellValue> categoryValues,
                            std::vector<std::u16string> valueFormats, std::vector<std::u16string> categoryFormats,
                            int chartOptionsIndex, int plotOrder, int seriesIndex);

} // namespace sheet
