#include "sheet/model/charts/ChartSeries.h"

#include <cmath>

namespace sheet {

void TSeriesOptionsList::Add(std::unique_ptr<TChartSeriesOptions> options) {
    if (options) {
        int key = options->PointIndex();
        SetAt(key, std::move(options));
    }
}

void TSeriesOptionsList::SetAt(int pointIndex, std::unique_ptr<TChartSeriesOptions> options) {
    FItems[pointIndex] = std::move(options);
}

TChartSeriesOptions *TSeriesOptionsList::Find(int pointIndex) const {
    auto it = FItems.find(pointIndex);
    return it == FItems.end() ? nullptr : it->second.get();
}

void TLegendOptionsList::Add(int index, std::unique_ptr<TLegendEntryOptions> options) {
    if (options)
        FItems[index] = std::move(options);
}

TLegendEntryOptions *TLegendOptionsList::Find(int index) const {
    auto it = FItems.find(index);
    return it == FItems.end() ? nullptr : it->second.get();
}

int MergeErrorBarType(int storedType, int newType) {
    if ((storedType == ebbPlus && newType == ebbMinus) || (storedType == ebbMinus && newType == ebbPlus))
        return ebbBoth;
    return storedType;
}

namespace {

std::vector<double> CustomAmounts(const std::vector<TCellValue> &values, int n) {
    std::vector<double> amounts(n, 0.0);
    for (int i = 0; i < n && !values.empty(); ++i) {
        const TCellValue &v = values.size() == 1 ? values[0] : (i < static_cast<int>(values.size()) ? values[i]
                                                                                                    : TCellValue());
        if (v.IsNumber())
            amounts[i] = v.Number;
    }
    return amounts;
}

} // namespace

void TChartErrorBars::ComputeAmounts(int n, int series, const TErrorBarValueSource &source) {
    n = std::max(n, 0);
    auto valueAt = [&](int i, double &value) {
        value = 0;
        return source(series, i, value);
    };
    switch (ErrorType) {
    case ebeNone:
        PlusAmounts.clear();
        MinusAmounts.clear();
        return;
    case ebePercentage:
        PlusAmounts.assign(n, 0.0);
        for (int i = 0; i < n; ++i) {
            double v;
            valueAt(i, v);
            PlusAmounts[i] = v * ErrorValue / 100;
        }
        break;
    case ebeFixedValue:
        PlusAmounts.assign(n, ErrorValue);
        break;
    case ebeCustom:
        PlusAmounts = CustomAmounts(PlusValues, n);
        MinusAmounts = CustomAmounts(MinusValues, n);
        return;
    case ebeStandardDeviation:
    case ebeStandardError: {
        double sum = 0;
        int count = 0;
        for (int i = 0; i < n; ++i) {
            double v;
            if (valueAt(i, v))
                ++count;
            sum += v;
        }
        Mean = count >= 1 ? sum / count : 0;
        double q = 0;
        for (int i = 0; i < n; ++i) {
            double v;
            if (valueAt(i, v))
                q += (v - Mean) * (v - Mean);
        }
        double variance = count > 1 ? q / (count - 1) : 0;
        if (ErrorType == ebeStandardError && count > 0)
            variance /= count;
        double d = variance < 0 ? 0 : std::sqrt(variance);
        if (ErrorType == ebeStandardDeviation)
            d *= ErrorValue;
        PlusAmounts.assign(n, d);
        break;
    }
    default:
        PlusAmounts.clear();
        break;
    }
    MinusAmounts = PlusAmounts;
}

double TChartErrorBars::PlusEnd(int point, double y) const {
    return !PlusAmounts.empty() && (BarType == ebbBoth || BarType == ebbPlus) ? y + PlusAmounts[point] : y;
}

double TChartErrorBars::MinusEnd(int point, double y) const {
    return !MinusAmounts.empty() && (BarType == ebbBoth || BarType == ebbMinus) ? y - MinusAmounts[point] : y;
}

TChartSeries::TChartSeries()
    : FPointOptions(std::make_unique<TSeriesOptionsList>()), FLegendEntries(std::make_unique<TLegendOptionsList>()) {}

void TChartSeries::SetLegendEntries(std::unique_ptr<TLegendOptionsList> l) {
    FLegendEntries = l ? std::move(l) : std::make_unique<TLegendOptionsList>();
}

IChartSeries NewChartSeries() {
    return std::make_shared<TChartSeries>();
}

IChartSeries NewChartSeries(std::u16string titleFormula, std::u16string valuesFormula,
                            std::u16string categoriesFormula, TCellValue titleValue, std::vector<TCellValue> values,
                            bool valuesOrientation, std::vector<TCellValue> categoryValues,
                            std::vector<std::u16string> valueFormats, std::vector<std::u16string> categoryFormats,
                            int chartOptionsIndex, int plotOrder, int seriesIndex) {
    auto s = NewChartSeries();
    s->SetTitleFormula(std::move(titleFormula));
    s->SetValuesFormula(std::move(valuesFormula));
    s->SetCategoriesFormula(std::move(categoriesFormula));
    s->SetTitleValue(std::move(titleValue));
    s->SetValues(std::move(values));
    s->SetValuesOrientation(valuesOrientation);
    s->SetCategoryValues(std::move(categoryValues));
    s->SetValueFormats(std::move(valueFormats));
    s->SetCategoryFormats(std::move(categoryFormats));
    s->SetChartOptionsIndex(chartOptionsIndex);
    s->SetPlotOrder(plotOrder);
    s->SetSeriesIndex(seriesIndex);
    return s;
}

} // namespace sheet
