/*
 * Builds, copies and maintains the chart record tree: it adds definitions, axes and series, clones
 * a chart space, and carries workbook edits into the chart's formulas. The chart space hands a
 * callback to the chart's reference walk, which goes through the title, the series and the axes,
 * so an edit is written once and applied wherever a formula can sit. The token manipulator
 * rewrites the tokens in place. The bounds stored beside a formula link one edit to the next:
 * inserts, moves and range copies record them, and a later insert reads them to skip formulas it
 * cannot touch.
 */
#include "sheet/xlsx/writer/ChartRecords.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

std::unique_ptr<TParsedTokenList> CopyTokens(const std::unique_ptr<TParsedTokenList> &tokens) {
    return tokens ? std::unique_ptr<TParsedTokenList>(tokens->CopyList(false, nullptr)) : nullptr;
}

// A text with only rich content is passed over. A reference is handed on even when its token list
// is null or empty, so a callback must test IsEmpty before it uses Tokens.
void EachOfText(TOwned<TXlsxChartTx> &tx, const std::function<void(TXlsxChartFormulaRecord &)> &each) {
    if (tx && tx->Ref)
        each(*tx->Ref);
}

void EachOfTitle(TOwned<TXlsxChartTitle> &title, const std::function<void(TXlsxChartFormulaRecord &)> &each) {
    if (title)
        EachOfText(title->Tx, each);
}

// An empty reference means the source is a number literal, which no cell edit affects.
void EachOfNumSource(TXlsxChartNumDataSource &source, const std::function<void(TXlsxChartFormulaRecord &)> &each) {
    if (source.IsReference())
        each(source.Ref);
}

// A token error while a reference follows a sheet copy or is checked is the chart's own error.
template <class F> void AsChartFormulaError(TParsedTokenList &tokens, F &&f) {
    try {
        f();
    } catch (const ERangeError &) {
        // The token at the list's current position gives the id reported in the error, or 0 when
        // there is none. Only range errors are translated; other exceptions pass through
        // unchanged.
        const TBaseParsedToken *token = tokens.GetItem(tokens.GetPosition());
        RaiseXlsAdapterError(28, {token ? token->GetId() : 0});
    }
}

} // namespace

TXlsxChartFormulaRecord::TXlsxChartFormulaRecord(const TXlsxChartFormulaRecord &o)
    : Tokens(CopyTokens(o.Tokens)), Kept(o.Kept) {}

TXlsxChartFormulaRecord &TXlsxChartFormulaRecord::operator=(const TXlsxChartFormulaRecord &o) {
    if (this != &o) {
        Tokens = CopyTokens(o.Tokens);
        Kept = o.Kept;
        // The old bounds describe the tokens just replaced. Keeping them could make a later insert
        // skip a formula that it has to change.
        Bounds.reset();
    }
    return *this;
}

void TXlsxChartSer::ForEachReference(const std::function<void(TXlsxChartFormulaRecord &)> &each) {
    EachOfText(Tx, each);
    // Kinds 0 to 2 are references. For the literal kinds 3 and 4 the Ref field is ignored,
    // whatever it holds.
    if (HasCategories && Categories.Kind <= cskStrRef && !Categories.Ref.IsEmpty())
        each(Categories.Ref);
    if (HasValues)
        EachOfNumSource(Values, each);
    if (BubbleSize)
        EachOfNumSource(*BubbleSize, each);
    if (Labels)
        for (TXlsxChartDLbl &label : Labels->Labels)
            EachOfText(label.Tx, each);
    for (TXlsxChartErrBars &bars : ErrorBars) {
        if (bars.Plus)
            EachOfNumSource(*bars.Plus, each);
        if (bars.Minus)
            EachOfNumSource(*bars.Minus, each);
    }
    if (Trendline && Trendline->Label)
        EachOfText(Trendline->Label->Tx, each);
}

TXlsxChartSer &TXlsxChartDefinition::AddSeries() {
    TXlsxChartSer &series = Series.emplace_back();
    // The new series is already in the vector, so the third one gets 2. The returned reference is
    // valid only until the vector grows or an erase shifts it.
    series.Index = series.Order = static_cast<std::int64_t>(Series.size()) - 1;
    series.HasCategories = series.HasValues = true;
    return series;
}

void TXlsxChartDefinition::DeleteSeries(int index) {
    if (index < 0)
        RaiseIndexOutOfBounds();
    if (index < SeriesCount())
        Series.erase(Series.begin() + index);
}

TXlsxChartPlotArea::TXlsxChartPlotArea(TRandomSource random) : FRandom(std::move(random)) {}

// Returns a pointer into Axes, or null for an unknown id. Adding an axis can reallocate the
// vector, so do not keep the pointer across that.
TXlsxChartAxis *TXlsxChartPlotArea::AxisById(std::int64_t id) const {
    for (const TXlsxChartAxis &axis : Axes)
        if (axis.Id == id)
            return const_cast<TXlsxChartAxis *>(&axis);
    return nullptr;
}

std::int64_t TXlsxChartPlotArea::NewAxisId() {
    std::int64_t id = FRandom() % 2147483647u;
    if (id == 0)
        id = 41;
    // The test comes after 0 has become 41, so that substitute is checked too. With 41 and 900 in
    // use, a draw of 41 gives 901. The id is not reserved until its axis is in Axes.
    if (AxisById(id)) {
        std::int64_t largest = 0;
        for (const TXlsxChartAxis &axis : Axes)
            largest = std::max(largest, axis.Id);
        if (largest >= INT32_MAX)
            throw std::overflow_error("Arithmetic overflow");
        id = largest + 1;
    }
    return id;
}

TXlsxChartDefinition &TXlsxChartPlotArea::AddChartDefinition(int chartType, int axisGroup) {
    bool categoryFirst = false;
    // The type is checked before anything is added, so a rejected type leaves the plot area
    // unchanged.
    switch (chartType) {
    case cfArea:
    case cfBar:
    case cfLine:
        categoryFirst = true;
        break;
    case cfPie:
    case cfRadar:
    case cfScatter:
    case cfStock:
    case cfBubble:
        break;
    case cfSurface:
        throw std::runtime_error("Surface charts are not currently supported.");
    default:
        RaiseXlsAdapterError(68);
    }
    TXlsxChartDefinition definition;
    definition.Type = chartType;
    definition.Grouping = chartType == cfBar ? cgClustered : cgStandard;
    if (chartType != cfPie) {
        // The axis groups are the distinct first axes of the definitions, in axis order.
        std::set<std::int64_t> firstAxes;
        for (const TXlsxChartDefinition &d : Definitions)
            if (!d.AxisIds.empty())
                firstAxes.insert(d.AxisIds.front());
        // A negative group, or one at or past the number of existing groups, falls to the branch
        // that creates a pair.
        if (axisGroup >= 0 && axisGroup < static_cast<int>(firstAxes.size())) {
            int seen = 0;
            const TXlsxChartAxis *first = nullptr;
            // The counter advances only on axes that start a group, because the id test comes
            // first. With axes 10, 11, 20, 21 and definitions on {10, 11} and {20, 21}, group 1
            // passes 10, ignores 11 and stops at 20; its cross axis 21 completes the pair.
            for (const TXlsxChartAxis &axis : Axes)
                if (firstAxes.count(axis.Id) && seen++ == axisGroup) {
                    first = &axis;
                    break;
                }
            const TXlsxChartAxis *second = first ? AxisById(first->CrossAxisId) : nullptr;
            if (!first || !second)
                RaiseCoreError(0);
            definition.AxisIds = {first->Id, second->Id};
        } else {
            TXlsxChartAxis a, b;
            a.Kind = categoryFirst ? cakCategory : cakValue;
            a.Position = 3;
            a.Id = NewAxisId();
            // The first axis must be stored before the second id is drawn, or NewAxisId could not
            // see its id and might return it again.
            Axes.push_back(a);
            b.Kind = cakValue;
            b.Position = 0;
            b.Id = NewAxisId();
            // Axes.back() is still the first axis here. The two must name each other, since a
            // later definition on this group finds the second axis through CrossAxisId.
            Axes.back().CrossAxisId = b.Id;
            b.CrossAxisId = Axes.back().Id;
            Axes.push_back(b);
            definition.AxisIds = {Axes[Axes.size() - 2].Id, Axes.back().Id};
        }
    }
    Definitions.push_back(std::move(definition));
    // The reference is valid until another definition is added and the vector reallocates.
    return Definitions.back();
}

// Subtracts the series count of each definition passed. With definitions of 2 and 3 series, index
// 3 becomes 1 in definition 1. A negative index skips the loop and raises the same error as one
// past the end, leaving definitionIndex untouched.
TXlsxChartSer &TXlsxChartPlotArea::SeriesByIndex(int globalIndex, int &definitionIndex) {
    int n = globalIndex;
    for (std::size_t i = 0; i < Definitions.size() && n >= 0; ++i) {
        if (n < Definitions[i].SeriesCount()) {
            definitionIndex = static_cast<int>(i);
            return Definitions[i].Series[n];
        }
        n -= Definitions[i].SeriesCount();
    }
    RaiseCoreError(189);
}

// Without a plot area only the title is visited.
void TXlsxChartChartRecord::ForEachReference(const std::function<void(TXlsxChartFormulaRecord &)> &each) {
    EachOfTitle(Title, each);
    if (!PlotArea)
        return;
    for (TXlsxChartDefinition &definition : PlotArea->Definitions)
        for (TXlsxChartSer &series : definition.Series)
            series.ForEachReference(each);
    for (TXlsxChartAxis &axis : PlotArea->Axes) {
        EachOfTitle(axis.Title, each);
        if (axis.DisplayUnits)
            EachOfTitle(axis.DisplayUnits->Label, each);
    }
}

TOwned<TXlsxChartSpaceRecord> TXlsxChartSpaceRecord::Clone() const {
    auto copy = std::make_unique<TXlsxChartSpaceRecord>(*this);
    // The record's copy constructor only shares this pointer, so the clone needs a page setup of
    // its own; otherwise changing one chart's setup would change the other's.
    if (PageSetup)
        copy->PageSetup = std::shared_ptr<TPageSetup>(PageSetup->Copy(nullptr));
    return TOwned<TXlsxChartSpaceRecord>(std::move(copy));
}

std::shared_ptr<TXlsxChartSpace> TXlsxChartSpaceRecord::CloneSpace() const {
    TOwned<TXlsxChartSpaceRecord> copy = Clone();
    return std::make_shared<TXlsxChartSpaceRecord>(std::move(*copy));
}

void TXlsxChartSpaceRecord::ArrangeInsertRange(const TXlsCellRange &block, int rowCount, int colCount,
                                               const TTokenSheetInfo &info) {
    // The bounds test takes the zero-based block, while the token update below takes the block as
    // given. The two calls also order the counts differently: columns first in the test, rows
    // first in the update.
    const TXlsCellRange zeroBased = block.ToZeroBased();
    if (Chart)
        Chart->ForEachReference([&](TXlsxChartFormulaRecord &ref) {
            if (ref.IsEmpty() ||
                (ref.Bounds && ref.Bounds->OutBounds(zeroBased.Top, zeroBased.Left, zeroBased.Bottom, zeroBased.Right,
                                                     info.InsSheet, info.SourceFormulaSheet, colCount, rowCount)))
                return;
            // A fresh object is filled by the update, so the bounds match the formula after the
            // edit. A reference without bounds is always processed, which is how it first gets
            // them.
            ref.Bounds = std::make_shared<TFormulaBounds>();
            AsChartFormulaError(*ref.Tokens, [&] {
                TTokenManipulator::UpdateTokensForInsert(*ref.Tokens, block, -1, -1, rowCount, colCount, 0, 0, info,
                                                         false, ref.Bounds.get());
            });
        });
}

void TXlsxChartSpaceRecord::ArrangeMoveRange(const TXlsCellRange &block, int newRow, int newCol,
                                             const TTokenSheetInfo &info) {
    if (Chart)
        Chart->ForEachReference([&](TXlsxChartFormulaRecord &ref) {
            if (ref.IsEmpty())
                return;
            // Moves do not consult the old bounds; they rewrite each non-empty reference and
            // record its bounds anew.
            ref.Bounds = std::make_shared<TFormulaBounds>();
            AsChartFormulaError(*ref.Tokens, [&] {
                TTokenManipulator::UpdateTokensForMove(*ref.Tokens, block, -1, -1, newRow, newCol, info,
                                                       ref.Bounds.get());
            });
        });
}

void TXlsxChartSpaceRecord::ArrangeCopySheet(const TTokenSheetInfo &info) {
    if (Chart)
        Chart->ForEachReference([&](TXlsxChartFormulaRecord &ref) {
            if (ref.IsEmpty())
                return;
            // The references now read other sheets than those recorded.
            ref.Bounds.reset();
            AsChartFormulaError(*ref.Tokens, [&] { TTokenManipulator::UpdateTokensForSheetChange(*ref.Tokens, info); });
        });
    // DestFormulaSheet is zero-based and SheetIndex one-based, so destination 2 is stored as 3. A
    // negative destination keeps the current sheet.
    if (info.DestFormulaSheet >= 0)
        SheetIndex = info.DestFormulaSheet + 1;
}

void TXlsxChartSpaceRecord::ArrangeCopyRange(int rowOffset, int colOffset, const TTokenSheetInfo &info) {
    const TXlsCellRange none;
    if (Chart)
        Chart->ForEachReference([&](TXlsxChartFormulaRecord &ref) {
            // Bounds can rule a reference out only when both offsets are 0. With a nonzero offset
            // the formula itself may shift, so it is processed wherever its cells lie.
            if (ref.IsEmpty() || (rowOffset == 0 && colOffset == 0 && ref.Bounds &&
                                  ref.Bounds->OutBounds(none.Top, none.Left, none.Bottom, none.Right, info.InsSheet,
                                                        info.SourceFormulaSheet, 0, 0)))
                return;
            ref.Bounds = std::make_shared<TFormulaBounds>();
            AsChartFormulaError(*ref.Tokens, [&] {
                // Both counts are 0, so nothing is inserted; the offsets carry the change.
                TTokenManipulator::UpdateTokensForInsert(*ref.Tokens, none, -1, -1, 0, 0, rowOffset, colOffset, info,
                                                         false, ref.Bounds.get());
            });
        });
}

void TXlsxChartSpaceRecord::ClearBoundsToExternalSheets() {
    if (Chart)
        Chart->ForEachReference([](TXlsxChartFormulaRecord &ref) {
            // Without bounds, the next insert processes the reference again instead of skipping
            // it. Bounds with both sheet fields at -1 are kept.
            if (ref.Bounds && (ref.Bounds->FirstSheet != -1 || ref.Bounds->LastSheet != -1))
                ref.Bounds.reset();
        });
}

void TXlsxChartSpaceRecord::ArrangeRenameTable(const std::u16string &oldName, const std::u16string &newName) {
    if (Chart)
        Chart->ForEachReference([&](TXlsxChartFormulaRecord &ref) {
            if (!ref.IsEmpty())
                for (int i = 0; i < ref.Tokens->Count(); ++i)
                    ref.Tokens->GetItem(i)->ReplaceTableName(oldName, newName);
        });
}

bool TXlsxChartSpaceRecord::HasExternRefs(IExternSheetReferences *references) {
    bool any = false;
    if (Chart)
        Chart->ForEachReference([&](TXlsxChartFormulaRecord &ref) {
            if (!ref.IsEmpty())
                AsChartFormulaError(*ref.Tokens, [&] {
                    // The call stands left of the "or", so it runs for later references even after
                    // one has matched, and a token error in any of them is still raised.
                    any = TTokenManipulator::HasExternalBookReferences(*ref.Tokens, references) || any;
                });
        });
    return any;
}

} // namespace sheet
