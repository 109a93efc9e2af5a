/*
 * Turns the references of a chart series (name, values, categories) between formula text, parsed
 * tokens and BIFF8 record bytes, and keeps them current while the workbook changes. A
 * TChartAIRecord holds one reference twice, as tokens and as the bytes in Data, so an edit changes
 * the tokens and then encodes them again. TChartSeriesRecord builds or rewrites its child block
 * from a TChartSeries, getting its references from TChartAIRecord::NewReference. TChartCache keeps
 * plain pointers to the registered references and series, and passes inserts, moves and sheet
 * changes on to the references. ChartPoints flattens an evaluated area into one entry per point.
 */
#include "sheet/workbook/charts/ChartReferences.h"

#include <algorithm>

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/biff8/FormulaConvertBiff8ToInternal.h"
#include "sheet/formula/biff8/FormulaConvertInternalToBiff8.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/charts/ChartSeries.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The area without its hidden rows and columns.
TChartRangeValues ShownCells(const TChartRangeValues &area, std::size_t rows, std::size_t columns) {
    TChartRangeValues shown;
    // A flag list may be shorter than the area; rows and columns past its end count as shown.
    auto hidden = [](const std::vector<bool> &flags, std::size_t i) { return i < flags.size() && flags[i]; };
    // Columns is counted afresh because the caller divides the remaining values by it to find the
    // rows.
    shown.Columns = 0;
    for (std::size_t c = 0; c < columns; ++c)
        shown.Columns += hidden(area.HiddenColumns, c) ? 0 : 1;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            if (hidden(area.HiddenRows, r) || hidden(area.HiddenColumns, c))
                continue;
            shown.Values.push_back(area.Values[r * columns + c]);
            // Texts may be shorter than Values. The cells are visited in ascending order, so the
            // texts that are kept still line up with the first kept values.
            if (r * columns + c < area.Texts.size())
                shown.Texts.push_back(area.Texts[r * columns + c]);
        }
    return shown;
}

// The tokens of a reference text: one that begins with "=", or, as a series gives its references
// back without it, text that is one reference through its sheet; none for a literal text.
std::shared_ptr<TParsedTokenList> ReferenceTokens(const std::u16string &text, const TChartFormulaContext &context) {
    // Text marked with "=" must parse, and its errors reach the caller. Unmarked text is merely
    // tried as a reference and falls back to a literal, so a title that happens to contain "!" is
    // accepted.
    const bool marked = !text.empty() && text[0] == u'=';
    if (!marked && (text.find(u'!') == std::u16string::npos || !context.Workbook))
        return nullptr;
    if (!context.Workbook)
        RaiseXlsAdapterError(0);
    if (marked) {
        TFormulaConvertTextToInternal parser(context.Workbook, context.Workbook->ActiveSheet(), text);
        parser.Parse();
        return parser.DetachResult();
    }
    try {
        TFormulaConvertTextToInternal parser(context.Workbook, context.Workbook->ActiveSheet(), u"=" + text);
        parser.Parse();
        std::shared_ptr<TParsedTokenList> tokens = parser.DetachResult();
        // Just a single sheet reference counts: "Sheet1!A1:A5" is one area token, while
        // "Sheet1!A1+1" gives more than one token and stays literal text.
        if (tokens->Count() == 1) {
            const int base = tokens->GetItem(0)->GetBaseId();
            if (base == tkRef3d || base == tkArea3d)
                return tokens;
        }
    } catch (const EZoduVerException &) {
    }
    return nullptr;
}

} // namespace

// Returns one value per point of a row-major area. On input byRows says whether rows are the
// points when the area has several rows and several columns; on output, unless categories is set,
// it holds the direction really used. A caller can thus pass the direction found for the values on
// to the categories. The early returns for a ragged area and for all columns hidden leave byRows
// untouched.
std::vector<TCellValue> ChartPoints(const TChartRangeValues &area, bool &byRows, bool categories, bool showHidden) {
    // A column count below 1 is taken as 1, which also keeps the division below from dividing by
    // zero.
    std::size_t columns = static_cast<std::size_t>(std::max(area.Columns, 1));
    std::size_t rows = area.Values.size() / columns;
    if (rows * columns != area.Values.size())
        return area.Values; // not one area: the values as they came
    if (!showHidden && (!area.HiddenRows.empty() || !area.HiddenColumns.empty())) {
        const TChartRangeValues shown = ShownCells(area, rows, columns);
        // This has to be caught here, as the next call would read zero columns as one. The
        // recursion goes one level deep, because the reduced area carries no hidden flags.
        if (shown.Columns == 0)
            return {};
        return ChartPoints(shown, byRows, categories);
    }
    // A single column always runs down and a single row always across; byRows decides the rest. An
    // area of 3 rows by 2 columns gives 3 points with 2 levels when byRows is true, and 2 points
    // with 3 levels when it is false.
    const bool down = rows > 1 && !(columns >= 2 && !byRows);
    if (!categories)
        byRows = down;
    const std::size_t points = down ? rows : columns, levels = down ? columns : rows;
    if (levels <= 1)
        return area.Values;
    auto text = [&](std::size_t point, std::size_t level) {
        // Example for 2 columns running down: point 1, level 1 is cell 1 * 2 + 1 = 3. For 4
        // columns running across, the same pair is cell 1 * 4 + 1 = 5.
        const std::size_t at = down ? point * columns + level : level * columns + point;
        return at < area.Texts.size() ? area.Texts[at] : CellValueToText(area.Values[at]);
    };
    std::vector<TCellValue> labels;
    for (std::size_t point = 0; point < points; ++point) {
        // Later levels go in front, so with two columns "A" and "B" the label reads "B", a blank
        // line, "A". Labels of several levels are text even where the cells hold numbers.
        std::u16string label = text(point, 0);
        for (std::size_t level = 1; level < levels; ++level)
            label = text(point, level) + u"\n\n" + label;
        labels.push_back(TCellValue::FromText(label));
    }
    return labels;
}

const IFormatsWorkbook *TChartFormulaContext::FormatsWorkbook() const {
    return Workbook;
}

// Falls back to "General" both when no NumberFormat callback is set and when it gives an empty
// string.
std::u16string TChartFormulaContext::FormatString(int index) const {
    std::u16string text = NumberFormat ? NumberFormat(index) : std::u16string();
    return text.empty() ? u"General" : text;
}

// The first 8 bytes are the fixed header, with the length of the formula tokens at offset 6. Both
// size checks come before the bytes they cover are used, so a truncated body is reported rather
// than read past. Without context.Names the formula is not decoded: the token list stays empty and
// the bytes stay in Data.
TChartAIRecord::TChartAIRecord(TBytes data, const TChartFormulaContext &context)
    : TChartBaseRecord(ChartAIId, std::move(data)), FTokens(std::make_shared<TParsedTokenList>()) {
    CheckBodyHolds(Data, 0, 8, u"AI");
    const int length = UInt16At(6);
    CheckBodyHolds(Data, 8, static_cast<std::size_t>(length), u"AI");
    if (length > 0 && context.Names) {
        TFormulaConvertBiff8ToInternal decoder;
        decoder.SetLocalReferences(context.ExternalRefs);
        try {
            FTokens = decoder.ConvertPlain(context.Names, -1, -1, Data, 8, length, false, context.FunctionCache);
        } catch (const EZoduVerXlsAdapterException &e) {
            // Rethrown with the same error code, adding to the message where the formula came
            // from.
            throw EZoduVerXlsAdapterException(e.Message() + u" (the series formula of an AI record)", e.ErrorCode());
        }
    }
}

// The copy shares the token list and the bounds with its source. Update separates the tokens
// before changing them, and the bounds are replaced or dropped, not edited in place.
TChartAIRecord::TChartAIRecord(const TChartAIRecord &other)
    : TChartBaseRecord(other), FTokens(other.FTokens), FBounds(other.FBounds) {}

// Builds a reference from text in one of three forms: a formula, a literal text, or, for empty
// text, neither, with type byte 0. A literal is stored as a child text record, a formula in the
// record's own body.
std::unique_ptr<TChartAIRecord> TChartAIRecord::NewReference(int kind, const std::u16string &text,
                                                             const TChartFormulaContext &context,
                                                             TChartCache *cache) {
    TBytes data(8, 0);
    data[0] = static_cast<std::uint8_t>(kind);
    std::shared_ptr<TParsedTokenList> tokens = ReferenceTokens(text, context);
    const bool formula = tokens != nullptr;
    if (formula)
        data[1] = crtFormula;
    else if (!text.empty())
        data[1] = crtText;
    if (!tokens)
        tokens = std::make_shared<TParsedTokenList>();
    // The empty context keeps the constructor from decoding; the header still has length 0 here,
    // and the tokens are put in afterwards.
    auto record = std::make_unique<TChartAIRecord>(std::move(data), TChartFormulaContext());
    record->FTokens = std::move(tokens);
    // The text goes along for the error message of a formula that is too long, always with its
    // "=".
    if (formula)
        record->Encode(context.Names, text[0] == u'=' ? text : u"=" + text);
    if (!formula && !text.empty()) {
        TExcelString literal;
        literal.Init(text, 1, false);
        // Two bytes stand before the string, matching the offset 2 at which
        // TChartSeriesTextRecord::Text reads it.
        TBytes body(2, 0);
        const TBytes bytes = literal.ToBytes();
        body.insert(body.end(), bytes.begin(), bytes.end());
        auto block = std::make_unique<TChartRecordList>(cache);
        block->AddRecord(std::make_unique<TChartSeriesTextRecord>(ChartSeriesTextId, std::move(body)));
        record->SetChildren(std::move(block));
    }
    return record;
}

// Replaces the reference in place, so pointers to this record, such as those in TChartCache, stay
// valid. Old literal texts are removed first; otherwise ReferenceText could still find one.
void TChartAIRecord::SetReference(const std::u16string &text, const TChartFormulaContext &context,
                                  TChartCache *cache) {
    if (TChartRecordList *own = Children())
        for (int i = own->Count() - 1; i >= 0; --i)
            if (dynamic_cast<TChartSeriesTextRecord *>(own->ItemAt(i)))
                own->DeleteRecord(i);
    auto fresh = NewReference(Kind(), text, context, cache);
    Data = fresh->Data;
    FTokens = fresh->FTokens;
    if (TChartRecordList *literal = fresh->Children()) {
        if (!Children())
            SetChildren(std::make_unique<TChartRecordList>(cache));
        // The text record is detached from the temporary one, which would otherwise destroy it on
        // return.
        Children()->AddRecord(literal->DetachRecord(0));
    }
}

// Rewrites the formula part of Data from FTokens and keeps the other header fields. The size is
// checked before Data is touched, so a formula over the limit raises an error and leaves the old
// bytes. An empty text means that the message text is made from the tokens.
void TChartAIRecord::Encode(const IFormulaNameList *names, std::u16string text) {
    constexpr std::size_t MaxFormulaBytes = 1024;
    TBytes formula;
    int tokenPart = 0;
    TFormulaConvertInternalToBiff8::Convert(names, *FTokens, TFormulaType::Chart, formula, tokenPart);
    if (formula.size() > MaxFormulaBytes) {
        if (text.empty()) {
            TFormulaTextOptions options;
            options.NoEqualsPrefix = true;
            text = FormulaToText(*FTokens, options);
        }
        RaiseCoreError(10, {text});
    }
    Data.resize(8);
    // The length field takes tokenPart, which Convert reports separately, and not the size of all
    // the bytes appended below.
    SetUInt16At(6, static_cast<std::uint16_t>(tokenPart));
    Data.insert(Data.end(), formula.begin(), formula.end());
}

// The common path for edits: change the tokens, then bring the bytes into line. Records without
// tokens, such as literal texts, are left as they are.
template <class F> void TChartAIRecord::Update(const IFormulaNameList *names, F &&change) {
    if (FTokens->Count() == 0)
        return;
    if (FTokens.use_count() > 1) // a shallow copy keeps its own formula
        FTokens.reset(FTokens->CopyList(false, nullptr));
    try {
        change(*FTokens);
    } catch (const ERangeError &) {
        // The position of the list tells which token was being handled when the range error arose;
        // its id goes into the message, or 0 if there is none.
        const TBaseParsedToken *token = FTokens->GetItem(FTokens->GetPosition());
        RaiseXlsAdapterError(28, {token ? token->GetId() : 0});
    }
    Encode(names);
}

void TChartAIRecord::InsertRowsOrColumns(const TXlsCellRange &block, int rowCount, int colCount,
                                         const TTokenSheetInfo &info, const IFormulaNameList *names) {
    const TXlsCellRange zeroBased = block.ToZeroBased();
    // The bounds recorded by the previous insert allow a cheap exit when the new one cannot touch
    // the formula. They are compared with zero-based coordinates, while the token update below
    // gets the block as it came.
    if (FBounds && FBounds->OutBounds(zeroBased.Top, zeroBased.Left, zeroBased.Bottom, zeroBased.Right, info.InsSheet,
                                      info.SourceFormulaSheet, colCount, rowCount))
        return;
    // A new object is made instead of clearing the old one, because a copied record may share it.
    FBounds = std::make_shared<TFormulaBounds>();
    Update(names, [&](TParsedTokenList &tokens) {
        TTokenManipulator::UpdateTokensForInsert(tokens, block, -1, -1, rowCount, colCount, 0, 0, info, false,
                                                 FBounds.get());
    });
}

void TChartAIRecord::MoveCells(const TXlsCellRange &block, int newRow, int newCol, const TTokenSheetInfo &info,
                               const IFormulaNameList *names) {
    // A move can put the references elsewhere, so the recorded bounds no longer hold. The next
    // insert then does a full update and records new ones.
    FBounds.reset();
    Update(names, [&](TParsedTokenList &tokens) {
        TTokenManipulator::UpdateTokensForMove(tokens, block, -1, -1, newRow, newCol, info, nullptr);
    });
}

void TChartAIRecord::AdjustSheetIndexes(const TTokenSheetInfo &info, const IFormulaNameList *names) {
    // The bounds depend on the sheet as well, so they are dropped here too.
    FBounds.reset();
    Update(names, [&](TParsedTokenList &tokens) { TTokenManipulator::UpdateTokensForSheetChange(tokens, info); });
}

void TChartAIRecord::MarkDeletedRanges(IDeletedRanges &ranges, const IFormulaNameList *names) {
    // While the ranges are not in their updating state, the tokens are handed over directly: no
    // separate copy is made and the bytes are not encoded again.
    if (!ranges.Updating()) {
        if (FTokens->Count() > 0)
            TTokenManipulator::UpdateTokensForDeletedRanges(*FTokens, ranges);
        return;
    }
    Update(names, [&](TParsedTokenList &tokens) { TTokenManipulator::UpdateTokensForDeletedRanges(tokens, ranges); });
}

bool TChartAIRecord::RefersToOtherSheets() const {
    return FTokens->Count() > 0 && TTokenManipulator::HasSheetReferences(*FTokens, false);
}

std::unique_ptr<TxBaseRecord> TChartAIRecord::NewOfSameClass() const {
    return std::make_unique<TChartAIRecord>(*this);
}

// A view into Data, not a copy; it must not be kept across SetReference or an edit that encodes
// again. The 8 byte header is there in any record, as the constructor checks it and Encode keeps
// it.
std::span<const std::uint8_t> TChartAIRecord::FormulaBytes() const {
    return std::span<const std::uint8_t>(Data).subspan(8);
}

// Gives the text without "=", the form that ReferenceTokens recognises again when it is a single
// sheet reference. A literal is looked for among the record's own children first, where
// NewReference puts it, and then in textBlock, which may be null.
std::u16string TChartAIRecord::ReferenceText(const TChartBaseRecord *textBlock,
                                             const TChartFormulaContext &context) const {
    switch (ReferenceType()) {
    case crtText:
        if (Last<TChartSeriesTextRecord>())
            return LastSeriesText(*this);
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

// The record counts series from 1 and the result from 0, so a stored 3 gives 2. Both a missing
// record and a stored 0 give -1, meaning no parent.
int TChartSeriesRecord::ParentSeries() const {
    const auto *parent = Last<TChartSerParentRecord>();
    return parent ? parent->ParentSeries() - 1 : -1;
}

// Returns the first reference of that kind, or null. The series block keeps ownership.
TChartAIRecord *TChartSeriesRecord::Reference(int kind) const {
    for (auto *ai : All<TChartAIRecord>())
        if (ai->Kind() == kind)
            return ai;
    return nullptr;
}

std::unique_ptr<TChartBaseRecord> TChartSeriesRecord::CopyToList(TChartCache *cache,
                                                                 const TSheetInfo *sheetInfo) const {
    auto copy = TChartBaseRecord::CopyToList(cache, sheetInfo);
    // The linked pointers lead to series of the source chart, so the copy must not keep them.
    static_cast<TChartSeriesRecord &>(*copy).LinkedSeries.clear();
    return copy;
}

// Builds the whole block between its begin and end records: three references, the data format and,
// if needed, the chart group. The point counts are filled in last, as they come from evaluating
// the references.
std::unique_ptr<TChartSeriesRecord> TChartSeriesRecord::CreateFromDefinition(const TChartSeries &definition,
                                                                          const TChartFormulaContext &context,
                                                                          TChartCache *cache) {
    auto series = std::make_unique<TChartSeriesRecord>(ChartSeriesId, TBytes(12, 0));
    auto block = std::make_unique<TChartRecordList>(cache);
    block->AddRecord(std::make_unique<TBeginRecord>(ChartBeginId, TBytes()));
    // Indexed by reference kind, so the order here must be name, values, categories.
    const std::u16string *texts[] = {&definition.TitleFormula(), &definition.ValuesFormula(),
                                     &definition.CategoriesFormula()};
    std::vector<TCellValue> values, categories;
    for (int kind = crkName; kind <= crkCategories; ++kind) {
        auto ai = TChartAIRecord::NewReference(kind, *texts[kind], context, cache);
        // Set anew for each kind, because ChartPoints writes the direction it used back into it.
        // Literal texts, and formulas without an Evaluate callback, leave their list empty and
        // count as 0 points.
        bool byRows = true;
        if (kind != crkName && ai->ReferenceType() == crtFormula && context.Evaluate)
            (kind == crkValues ? values : categories) = ChartPoints(context.Evaluate(ai->Tokens()), byRows, false);
        block->AddRecord(std::move(ai));
    }
    TBytes format(8, 0);
    format[0] = format[1] = 0xFF;
    // Low byte first: a series index of 300 is 0x012C and is stored as 2C 01.
    format[2] = static_cast<std::uint8_t>(definition.SeriesIndex());
    format[3] = static_cast<std::uint8_t>(definition.SeriesIndex() >> 8);
    format[4] = static_cast<std::uint8_t>(definition.PlotOrder());
    format[5] = static_cast<std::uint8_t>(definition.PlotOrder() >> 8);
    auto dataFormat = std::make_unique<TChartDataFormatRecord>(ChartDataFormatId, std::move(format));
    auto formatBlock = std::make_unique<TChartRecordList>(cache);
    formatBlock->AddRecord(std::make_unique<TBeginRecord>(ChartBeginId, TBytes()));
    formatBlock->AddRecord(std::make_unique<TEndRecord>(ChartEndId, TBytes()));
    dataFormat->SetChildren(std::move(formatBlock));
    block->AddRecord(std::move(dataFormat));
    const int group = definition.ChartOptionsIndex();
    // Group 0 gets no record of its own, and neither does an index that would not fit below
    // 0xFFFF.
    if (group > 0 && group < 0xFFFF)
        block->AddRecord(std::make_unique<TxChartBaseRecord>(
            ChartSerToCrtId, TBytes{static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(group >> 8)}));
    block->AddRecord(std::make_unique<TEndRecord>(ChartEndId, TBytes()));
    series->SetChildren(std::move(block));

    // Categories count as numbers only if there are some and all are numeric. Categories with
    // several levels arrive from ChartPoints as text labels, so they do not.
    const bool numbers = !categories.empty() && std::all_of(categories.begin(), categories.end(),
                                                             [](const TCellValue &v) { return v.IsNumber(); });
    // Clamps rather than wraps: 70000 points are stored as 65535, where a plain cast would give
    // 4464.
    auto count = [](std::size_t n) { return static_cast<std::uint16_t>(std::min<std::size_t>(n, 0xFFFF)); };
    series->SetUInt16At(0, numbers ? 1 : 3);
    series->SetUInt16At(2, 1);
    series->SetUInt16At(4, count(categories.size()));
    series->SetUInt16At(6, count(values.size()));
    series->SetUInt16At(8, 1);
    return series;
}

// Changes an existing series in place, leaving records it does not deal with, such as formatting,
// where they are. References the block lacks are added at the end.
void TChartSeriesRecord::SetDefinition(const TChartSeries &definition, const TChartFormulaContext &context,
                                       TChartCache *cache) {
    if (!Children()) {
        auto block = std::make_unique<TChartRecordList>(cache);
        block->AddRecord(std::make_unique<TBeginRecord>(ChartBeginId, TBytes()));
        block->AddRecord(std::make_unique<TEndRecord>(ChartEndId, TBytes()));
        SetChildren(std::move(block));
    }
    TChartRecordList &block = *Children();
    const std::u16string *texts[] = {&definition.TitleFormula(), &definition.ValuesFormula(),
                                     &definition.CategoriesFormula()};
    bool seen[3] = {false, false, false};
    // Going backwards means that deleting record i + 1 shifts just the records already handled.
    for (int i = block.Count() - 1; i >= 0; --i) {
        TBaseRecord *r = block.ItemAt(i);
        // The length test makes sure the two bytes written below exist.
        if (auto *raw = dynamic_cast<TxChartBaseRecord *>(r); raw && raw->Id == ChartSerToCrtId && raw->DataLength() >= 2) {
            raw->SetUInt16At(0, static_cast<std::uint16_t>(definition.ChartOptionsIndex()));
        } else if (auto *ai = dynamic_cast<TChartAIRecord *>(r); ai && ai->Kind() <= crkCategories) {
            // A literal text of the file stands right after its reference; it goes with the old one.
            if (dynamic_cast<TChartSeriesTextRecord *>(block.At(i + 1)))
                block.DeleteRecord(i + 1);
            ai->SetReference(*texts[ai->Kind()], context, cache);
            seen[ai->Kind()] = true;
        }
    }
    for (int kind = crkName; kind <= crkCategories; ++kind)
        if (!seen[kind]) {
            // New records must come before the end record that closes the block; a block without
            // one simply gets them appended.
            const bool closed = block.Count() > 0 && block.ItemAt(block.Count() - 1)->RecordId() == ChartEndId;
            block.InsertRecord(closed ? block.Count() - 1 : block.Count(),
                               TChartAIRecord::NewReference(kind, *texts[kind], context, cache));
        }
}

// Stores the pointer without taking ownership. The order of the calls sets the series indexes that
// SeriesAt and ParentSeries work with.
void TChartCache::Add(TBaseRecord *record) {
    if (auto *ai = dynamic_cast<TChartAIRecord *>(record))
        FReferences.push_back(ai);
    else if (auto *series = dynamic_cast<TChartSeriesRecord *>(record))
        FSeries.push_back(series);
}

// Must run while the record is still a complete object, since dynamic_cast no longer finds the
// derived class once its destructor has finished.
void TChartCache::Remove(TBaseRecord *record) {
    if (auto *ai = dynamic_cast<TChartAIRecord *>(record)) {
        std::erase(FReferences, ai);
    } else if (auto *series = dynamic_cast<TChartSeriesRecord *>(record)) {
        std::erase(FSeries, series);
        // A linked series is no longer in FSeries but in the list of its parent, which would be
        // left with a dangling pointer.
        for (auto *s : FSeries)
            std::erase(s->LinkedSeries, series);
    }
}

TChartSeriesRecord *TChartCache::SeriesAt(int index) const {
    if (index < 0 || index >= SeriesCount())
        throw ERangeError();
    return FSeries[static_cast<std::size_t>(index)];
}

// Gives -1 for a series that RegroupLinkedSeries has moved under a parent, as it no longer has an
// index.
int TChartCache::IndexOfSeries(const TChartSeriesRecord *series) const {
    auto it = std::find(FSeries.begin(), FSeries.end(), series);
    return it == FSeries.end() ? -1 : static_cast<int>(it - FSeries.begin());
}

void TChartCache::InsertRowsOrColumns(const TXlsCellRange &block, int rowCount, int colCount,
                                      const TTokenSheetInfo &info, const IFormulaNameList *names) {
    // FReferences also holds the references of linked series, because regrouping takes series out
    // of FSeries alone.
    for (auto *ai : FReferences)
        ai->InsertRowsOrColumns(block, rowCount, colCount, info, names);
}

void TChartCache::MoveCells(const TXlsCellRange &block, int newRow, int newCol, const TTokenSheetInfo &info,
                            const IFormulaNameList *names) {
    for (auto *ai : FReferences)
        ai->MoveCells(block, newRow, newCol, info, names);
}

void TChartCache::AdjustSheetIndexes(const TTokenSheetInfo &info, const IFormulaNameList *names) {
    for (auto *ai : FReferences)
        ai->AdjustSheetIndexes(info, names);
}

void TChartCache::MarkDeletedRanges(IDeletedRanges &ranges, const IFormulaNameList *names) {
    for (auto *ai : FReferences)
        ai->MarkDeletedRanges(ranges, names);
}

bool TChartCache::RefersToOtherSheets() const {
    return std::any_of(FReferences.begin(), FReferences.end(), [](auto *ai) { return ai->RefersToOtherSheets(); });
}

// Moves each series with a valid parent out of the main list and into the parent's LinkedSeries.
// With series 0, 1, 2 where 2 names 0 as parent, 0 and 1 remain and 0 links to 2. A series whose
// parent number is out of range or its own stays in the main list.
void TChartCache::RegroupLinkedSeries() {
    // From the last to the first, an erase leaves the positions below i unchanged, so parent
    // numbers pointing there still fit. Several children of one parent end up linked in reverse
    // order.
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
