/*
 * Reads the references of chart series and keeps track of the series themselves. An AI record
 * decodes its formula into tokens once, when it is built, and ReferenceText later turns these into
 * text or takes the series text from the surrounding block. TChartCache holds plain pointers to
 * records owned elsewhere, so Add and Remove must follow the records as they come and go.
 * RegroupLinkedSeries then moves dependent series out of the main list and under their parents.
 */
#include "sheet/xls/charts/ChartReferences.h"

#include <algorithm>

#include "sheet/formula/biff8/FormulaConvertBiff8ToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/xls/records/ExcelString.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

std::u16string TChartFormulaContext::FormatString(int index) const {
    std::u16string text = NumberFormat ? NumberFormat(index) : std::u16string();
    return text.empty() ? u"General" : text;
}

TChartAIRecord::TChartAIRecord(TBytes data, const TChartFormulaContext &context)
    : TChartBaseRecord(ChartAIId, std::move(data)), FTokens(std::make_shared<TParsedTokenList>()) {
    // The fixed part is eight bytes, with the formula length in bytes 6 and 7, so it is checked
    // before the length is read. A length of 11 then needs a body of 19 bytes.
    CheckBodyHolds(Data, 0, 8, u"AI");
    const int length = UInt16At(6);
    CheckBodyHolds(Data, 8, static_cast<std::size_t>(length), u"AI");
    // Without a name table or a formula the token list stays empty but never null, and
    // ReferenceText gives an empty text.
    if (length > 0 && context.Names) {
        TFormulaConvertBiff8ToInternal decoder;
        decoder.SetLocalReferences(context.ExternalRefs);
        FTokens = decoder.ConvertPlain(context.Names, -1, -1, Data, 8, length, false, context.FunctionCache);
    }
}

// The copy shares the decoded tokens instead of decoding again.
TChartAIRecord::TChartAIRecord(const TChartAIRecord &other) : TChartBaseRecord(other), FTokens(other.FTokens) {}

std::unique_ptr<TxBaseRecord> TChartAIRecord::NewOfSameClass() const {
    return std::make_unique<TChartAIRecord>(*this);
}

std::span<const std::uint8_t> TChartAIRecord::FormulaBytes() const {
    return std::span<const std::uint8_t>(Data).subspan(8);
}

std::u16string TChartAIRecord::ReferenceText(const TChartBaseRecord *textBlock,
                                             const TChartFormulaContext &context) const {
    switch (ReferenceType()) {
    case crtText:
        return textBlock ? LastSeriesText(*textBlock) : std::u16string();
    case crtFormula: {
        if (FTokens->Count() == 0)
            return {};
        TFormulaTextOptions options;
        options.NoEqualsPrefix = true;
        options.Workbook = context.Workbook;
        return FormulaToText(*FTokens, options);
    }
    default:
        return {};
    }
}

std::u16string TChartSeriesTextRecord::Text() const {
    std::u16string text;
    TExcelString::ReadFrom(Data, 2, 1, u"SERIESTEXT", text);
    return text;
}

std::u16string LastSeriesText(const TChartBaseRecord &block) {
    const auto *text = block.Last<TChartSeriesTextRecord>();
    return text ? text->Text() : std::u16string();
}

int TChartSeriesRecord::ParentSeries() const {
    const auto *parent = Last<TChartSerParentRecord>();
    // The record counts series from 1, so a stored 1 gives 0; -1 means no parent.
    return parent ? parent->ParentSeries() - 1 : -1;
}

TChartAIRecord *TChartSeriesRecord::Reference(int kind) const {
    for (auto *ai : All<TChartAIRecord>())
        if (ai->Kind() == kind)
            return ai;
    return nullptr;
}

std::unique_ptr<TChartBaseRecord> TChartSeriesRecord::CopyToList(TChartCache *cache,
                                                                 const TSheetInfo *sheetInfo) const {
    auto copy = TChartBaseRecord::CopyToList(cache, sheetInfo);
    // The links point to series of the source chart and must not carry over to the copy.
    static_cast<TChartSeriesRecord &>(*copy).LinkedSeries.clear();
    return copy;
}

void TChartCache::Add(TBaseRecord *record) {
    if (auto *ai = dynamic_cast<TChartAIRecord *>(record))
        FReferences.push_back(ai);
    else if (auto *series = dynamic_cast<TChartSeriesRecord *>(record))
        FSeries.push_back(series);
}

void TChartCache::Remove(TBaseRecord *record) {
    if (auto *ai = dynamic_cast<TChartAIRecord *>(record)) {
        std::erase(FReferences, ai);
    } else if (auto *series = dynamic_cast<TChartSeriesRecord *>(record)) {
        std::erase(FSeries, series);
        // Other series may still link to the removed one and would keep a dangling pointer.
        for (auto *s : FSeries)
            std::erase(s->LinkedSeries, series);
    }
}

TChartSeriesRecord *TChartCache::SeriesAt(int index) const {
    if (index < 0 || index >= SeriesCount())
        throw ERangeError();
    return FSeries[static_cast<std::size_t>(index)];
}

int TChartCache::IndexOfSeries(const TChartSeriesRecord *series) const {
    auto it = std::find(FSeries.begin(), FSeries.end(), series);
    return it == FSeries.end() ? -1 : static_cast<int>(it - FSeries.begin());
}

void TChartCache::RegroupLinkedSeries() {
    // Runs backwards so that erasing entry i leaves the positions below it valid as parent
    // numbers. If series 1 and 2 both name parent 0, series 0 ends with the links 2, 1.
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        TChartSeriesRecord *series = FSeries[static_cast<std::size_t>(i)];
        const int parent = series->ParentSeries();
        if (parent >= 0 && parent < SeriesCount() && parent != i) {
            FSeries[static_cast<std::size_t>(parent)]->LinkedSeries.push_back(series);
            FSeries.erase(FSeries.begin() + i);
        }
    }
}

} // namespace sheet
