// The band tree of a sheet: a main band over the used range, one band per band-named range nested
// by containment (and a column band crossing a row band), each bound to its data table, and every
// template cell inside the bands parsed once.
#include <algorithm>

#include "sheet/report/engine/BandName.h"
#include "sheet/report/engine/ReportTag.h"
#include "sheet/report/engine/Sections.h"
#include "sheet/report/engine/WaitingRanges.h"
#include "sheet/report/engine/ZoduVerReport.h"

#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/tables/XlsxTable.h"

namespace sheet {

namespace {

// The edges are inclusive, so two equal ranges each lie inside the other; BuildBandTree therefore
// handles equality before it asks for containment.
bool Inside(const TXlsCellRange &p, const TXlsCellRange &r) {
    return p.Top >= r.Top && p.Bottom <= r.Bottom && p.Left >= r.Left && p.Right <= r.Right;
}

// Ranges that share a single edge row or column still overlap: rows 2 to 4 and rows 4 to 6 do in
// the same columns, while rows 2 to 3 and 4 to 6 are disjoint because 3 < 4.
bool Disjoint(const TXlsCellRange &a, const TXlsCellRange &b) {
    return a.Bottom < b.Top || b.Bottom < a.Top || a.Right < b.Left || b.Right < a.Left;
}

std::u16string RangeText(const TXlsCellRange &r) {
    return TCellAddress(u"", r.Top, r.Left, true, true).ToString() + u":" +
           TCellAddress(u"", r.Bottom, r.Right, true, true).ToString();
}

// The definition that would make the band the master of an equal one: one row (column) wider.
std::u16string WidenedDefinition(const TBand &band) {
    // Works on a copy of the declared range, so the band itself stays as it is. A row band
    // declared over rows 2 to 4 gives a text for rows 2 to 5; a column band grows to the right
    // instead.
    TXlsCellRange r = band.DeclaredRange;
    if (IsColumnBandType(band.BandType))
        ++r.Right;
    else
        ++r.Bottom;
    return band.RangeName + u" = " + RangeText(r);
}

// Moves the band from the main band's list under its new master at once, so that every band is
// in one list only, also when the tree building fails half-way.
void MakeChild(TBand *mainBand, TBand *parent, TBand *child) {
    for (int i = 0; i < mainBand->Children.Count(); ++i)
        if (mainBand->Children.Items(i) == child) {
            // This only unlinks the entry: the child is used again right below. The loop must stop
            // here because the indexes behind i have shifted.
            mainBand->Children.Delete(i);
            break;
        }
    // Both links pointed at the main band since the band was created, so they have to move
    // together with the list entry.
    child->MasterBand = parent;
    child->SearchParent = parent;
    parent->Children.Add(child);
}

// A column band across a row band reaches past the rows of the band it belongs to.
bool CoveredByChild(const TBand &band, int row, int col) {
    // The recursion descends even when the child itself does not contain the cell. With a row band
    // over rows 3 to 4 and a crossing column band over rows 1 to 10 in column 3, the cell at row
    // 8, column 3 is found only through the grandchild.
    for (TBand *child : band.Children)
        if ((child->Range.HasValue && child->Range.Contains(row, col)) || CoveredByChild(*child, row, col))
            return true;
    return false;
}

} // namespace

// Returns a complete tree that the caller takes over. The loop runs at most twice, because the
// second pass hands ParseBandCells a null pointer and so cannot set preprocessed again.
TBand *TZoduVerReport::ReadSheetBands(TBand *recordBand) {
    Progress.SetPhase(1);
    // PREPROCESS cells write into the template; it is then read again from the start.
    for (bool firstPass = true;; firstPass = false) {
        // The size is read anew in each pass, as preprocessing may have changed it. An empty sheet
        // still gets a main band of one cell, since a range ending at row 0 would count as
        // inverted.
        const int rows = std::max(1, Workbook->RowCount());
        const int cols = std::max(1, Workbook->ColCount());
        auto *mainBand = new TBand(&Bands(), nullptr, recordBand, recordBand, TXlsCellRange::Create(1, 1, rows, cols),
                                   u"MAIN", btEngine, false, u"", false, Workbook);
        bool preprocessed = false;
        try {
            BuildBandTree(mainBand);
            ParseBandCells(mainBand, firstPass ? &preprocessed : nullptr);
        } catch (...) {
            // Releasing the main band has to reach the bands built so far, which works half-way
            // through the nesting because each one already hangs in a list below it.
            TBand::Release(mainBand, BandManager.get());
            throw;
        }
        if (!preprocessed)
            return mainBand;
        // The parsed cells of this tree describe the template before the changes, so the whole
        // tree is dropped, not just the preprocessed cells.
        TBand::Release(mainBand, BandManager.get());
    }
}

void TZoduVerReport::PreprocessCell(TOneCellValue &cell, int row, int col, int format, TWaitingRangeList &waiting,
                                    TFormatRangeList &rangeFormats) {
    TValueAndXF context;
    TFormatRangeList cellFormats;
    context.Workbook = Workbook;
    context.XF = format;
    // Range work goes to the band-wide lists and waits for ApplyPreprocessRanges, whereas the cell
    // formats go to a local list that is applied at the end of this method.
    context.WaitingRanges = &waiting;
    context.RangeFormats = &rangeFormats;
    context.CellFormats = &cellFormats;
    // Evaluate takes zero-based coordinates and the write below one-based ones, so row 5 is passed
    // here as 4.
    cell.Evaluate(row - 1, col - 1, 0, 0, context);
    // A negative format index means that the evaluation left no format, and the cell then keeps
    // the one it had in the template.
    if (context.XF < 0)
        context.XF = format;
    WriteCellValue(row, col, context);
    ApplyCellFormats(cellFormats, row, col, 0, 0);
}

void TZoduVerReport::ApplyPreprocessRanges(TBand *band, TWaitingRangeList &waiting, TFormatRangeList &rangeFormats) {
    // Both lists are merged as plain pointers to be ordered by position; the lists keep ownership
    // and must outlive this call.
    std::vector<ITopLeft *> items;
    for (int i = 0; i < waiting.Count(); ++i)
        items.push_back(waiting.Items(i));
    for (int i = 0; i < rangeFormats.Count(); ++i)
        items.push_back(rangeFormats.Items(i));
    std::stable_sort(items.begin(), items.end(),
                     [](ITopLeft *a, ITopLeft *b) { return TRowColComparer::Compare(*a, *b) < 0; });
    TWaitingCoords coords;
    coords.LastRow = band->Bottom();
    coords.LastCol = band->Right();
    coords.RowsInserted = band->AddedRows;
    coords.ColsInserted = band->AddedColumns;
    // Runs from the last position to the first, so that work on a lower range does not shift the
    // ones still to come. At equal positions the stable sort put waiting ranges first, so in
    // reverse the format ranges are applied before them.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // Whatever is not a TWaitingRange came from rangeFormats, which is what makes the
        // static_cast below valid.
        if (auto *range = dynamic_cast<TWaitingRange *>(*it))
            range->Execute(*Workbook, coords, band);
        else
            ApplyFormatRange(*static_cast<TFormatRange *>(*it), *Workbook, 0, 0);
    }
}

// Works in stages: collects the bands as direct children of the main band, sorts them, nests each
// under the nearest fitting one before it, marks the crossings and finally binds the data, which
// needs the finished nesting.
void TZoduVerReport::BuildBandTree(TBand *mainBand) {
    const int sheet = Workbook->ActiveSheet();
    std::vector<TBand *> bands;
    // These lists are members and this method runs again after preprocessing, so without clearing
    // them each entry would appear twice.
    FKeepRows.clear();
    FKeepColumns.clear();
    for (int i = 1; i <= Workbook->NamedRangeCount(); ++i) {
        const TXlsNamedRange name = Workbook->NamedRangeAt(i);
        if (name.IsBuiltIn())
            continue;
        TBandName parsed;
        TKeepTogetherName keep;
        const bool isBand = ParseBandName(name.Name, parsed);
        if (!isBand && !ParseKeepTogetherName(name.Name, keep))
            continue;
        TXlsCellRange range = name.CellRange();
        int rangeSheet = name.RangeSheet;
        // A name defined by a formula has no usable fixed range, so the workbook resolves it. If
        // that gives no range, the name is skipped without an error, and the sheet is taken from
        // the resolved range as well.
        if (!name.RangeFormula.empty()) {
            TXls3DRange r3;
            if (!Workbook->GetNamedRange(name.Name, name.NameSheetIndex, r3) || !r3.HasValue)
                continue;
            range = TXlsCellRange::Create(r3.Top, r3.Left, r3.Bottom, r3.Right);
            rangeSheet = r3.Sheet1;
        }
        if (rangeSheet != sheet)
            continue;
        if (!isBand) {
            // Each entry holds the first row, the level and the last row; the column list is laid
            // out the same way.
            if (keep.Rows)
                FKeepRows.push_back({range.Top, keep.Level, range.Bottom});
            else
                FKeepColumns.push_back({range.Left, keep.Level, range.Right});
            continue;
        }
        if (range.Bottom < range.Top || range.Right < range.Left)
            RaiseCoreError(29, {name.Name});
        auto *band = new TBand(&Bands(), nullptr, mainBand, mainBand, range, name.Name, parsed.Kind, parsed.XOption,
                               parsed.TableName, parsed.WholeRowsOrColumns, Workbook);
        band->FixedCount = parsed.FixedCount;
        mainBand->Children.Add(band);
    }
    if (UseWorkbookTables)
        AddWorkbookTableBands(mainBand);
    mainBand->Children.Sort();
    // MakeChild removes entries from the main band's list while the loops run, so they walk over a
    // copy whose indexes stay fixed.
    const std::vector<TBand *> order(mainBand->Children.begin(), mainBand->Children.end());
    std::vector<TBand *> crossed;
    // Going backwards gives each band the closest container before it. With sorted rows 2 to 10, 3
    // to 8 and 4 to 5, the third goes under the second, then the second under the first. The band
    // at index 0 has no candidate and stays under the main band.
    for (int k = static_cast<int>(order.size()) - 1; k >= 1; --k) {
        TBand *p = order[k];
        for (int j = k - 1; j >= 0; --j) {
            TBand *r = order[j];
            if (p->Range == r->Range) {
                // Equal effective ranges are told apart by what was declared: the strictly smaller
                // declaration becomes the detail. If the declarations are equal too, or the
                // earlier one is not the wider, the nesting is undecided and an error is raised.
                if (Inside(p->DeclaredRange, r->DeclaredRange) && !(p->DeclaredRange == r->DeclaredRange)) {
                    MakeChild(mainBand, r, p);
                    break;
                }
                // Only for two bands of the same type can widening one of them settle the order,
                // so this message offers both widened definitions.
                if (p->BandType == r->BandType)
                    RaiseCoreError(37, {r->RangeName, p->RangeName, WidenedDefinition(*r), WidenedDefinition(*p)});
                RaiseCoreError(36, {r->RangeName, p->RangeName});
            }
            if (Inside(p->Range, r->Range)) {
                MakeChild(mainBand, r, p);
                break;
            }
            if (Disjoint(p->Range, r->Range))
                continue;
            // A crossing needs the column band to span all rows of the row band while staying
            // within its columns: rows 1 to 10 in column 3 cross rows 3 to 4 in columns 1 to 8.
            // Any other partial overlap ends in the error below.
            if (IsRowBandType(r->BandType) && IsColumnBandType(p->BandType) && p->Top() <= r->Top() &&
                p->Bottom() >= r->Bottom() && p->Left() >= r->Left() && p->Right() <= r->Right()) {
                MakeChild(mainBand, r, p);
                p->IsCrossed = true;
                crossed.push_back(r);
                break;
            }
            RaiseCoreError(36, {r->RangeName, p->RangeName});
        }
    }
    // Every master of a crossed band, also one that took it in after the crossing was found.
    for (TBand *r : crossed)
        for (TBand *b = r; b; b = b->MasterBand)
            b->CrossBand = r;
    for (TBand *child : mainBand->Children)
        BindBandDataSources(child);
}

// A workbook table whose name is a band name is a band over its data rows: without the header, the
// totals row and the last row, which the template keeps empty.
void TZoduVerReport::AddWorkbookTableBands(TBand *mainBand) {
    TXlsFile *book = Workbook->AsXlsFile();
    if (!book)
        return;
    // The active sheet is counted from 1 and the sheet list from 0.
    const TXlsxTableList &tables = book->Workbook().Sheets().Item(Workbook->ActiveSheet() - 1).Xlsx.Tables;
    for (int i = 0; i < tables.Count(); ++i) {
        const TXlsxTable &table = tables.Items(i);
        TBandName parsed;
        if (!ParseBandName(table.DisplayName, parsed))
            continue;
        const TXlsCellRange whole = table.GetRange().ToOneBased();
        // A table over rows 1 to 6 with one header row and no totals gives data rows 2 to 5; with
        // a totals row it gives 2 to 4.
        const TXlsCellRange data = TXlsCellRange::Create(whole.Top + table.HeaderRowCount, whole.Left,
                                                         whole.Bottom - table.ShownTotalsRowCount() - 1, whole.Right);
        // A table of one header row and one further row, rows 1 to 2, gives 2 to 1 and is refused
        // here.
        if (data.Bottom < data.Top)
            RaiseCoreError(205, {table.DisplayName});
        auto *band = new TBand(&Bands(), nullptr, mainBand, mainBand, data, table.DisplayName, parsed.Kind,
                               parsed.XOption, parsed.TableName, parsed.WholeRowsOrColumns, Workbook);
        band->FixedCount = parsed.FixedCount;
        mainBand->Children.Add(band);
    }
}

void TZoduVerReport::BindBandDataSources(TBand *band) {
    if (!band->TableName.empty()) {
        // The detail lookup is tried only for a name that is neither prefixed with the field
        // separator nor already known. A table found this way is registered, so the lookup below
        // can find it by name.
        if (!StrStartsWith(band->TableName, ReportTag::StrFieldSep()) && !FindDataSource(band->TableName)) {
            // A table that a master band's table supplies for a detail of that name.
            if (TVirtualDataTable *detail = ResolveDetailTable(band->MasterBand, band->TableName, nullptr))
                ConfigDataSources->AddTable(band->TableName, detail, true, false);
        }
        TDataSourceInfo *info = FindConfigDataSource(band->TableName, false, band->RangeName);
        // Without a data source the band turns static: ParseBandCells stores no cells for it but
        // still visits its children.
        if (!info)
            band->BandType = btStatic;
        else
            band->DataSource = info->CreateDataSource(band->MasterBand, &ConfigRelationships, &Relationships);
    }
    // Children come after their master, whose data source they are created from, and before the
    // split check, which needs the detail's source to exist.
    for (TBand *child : band->Children)
        BindBandDataSources(child);
    // A split master counts its chunks over the one direct detail band of its detail table.
    if (TMasterSplitDataTable *split = band->DataSource ? band->DataSource->AsSplitTable() : nullptr) {
        TBand *detail = nullptr;
        int found = 0;
        for (TBand *child : band->Children)
            if (StrEqualsByMode(child->TableName, split->DetailTableName, 1)) {
                detail = child;
                ++found;
            }
        // No matching child, two of them, or one that turned static all fail, since the chunks
        // need exactly one source to count.
        if (found != 1 || !detail->DataSource)
            RaiseCoreError(123, {band->TableName, split->DetailTableName});
        // Just a pointer is stored; the detail band goes on holding the source.
        split->DetailSource = detail->DataSource.get();
    }
}

void TZoduVerReport::ParseBandCells(TBand *band, bool *preprocessed) {
    for (TBand *child : band->Children)
        ParseBandCells(child, preprocessed);
    if (band->BandType == btStatic)
        return;
    if (band->Range.Bottom < band->Range.Top || band->Range.Right < band->Range.Left)
        RaiseCoreError(29, {band->RangeName});
    // A band may reach below the last used row; those rows get no entry in RowValues.
    const int lastRow = std::min(band->Range.Bottom, Workbook->RowCount());
    TWaitingRangeList waiting;
    TFormatRangeList rangeFormats;
    for (int row = band->Range.Top; row <= lastRow; ++row) {
        // Every row up to lastRow gets an entry, even without cells, so the row at index i of
        // RowValues is Range.Top + i.
        auto rowValue = std::make_unique<TOneRowValue>();
        const int count = Workbook->CellCountInRow(row);
        for (int position = 1; position <= count; ++position) {
            // Positions count the cells present in the row, not columns, so the real column has to
            // be looked up before the range test.
            const int col = Workbook->ColFromPositionInRow(row, position);
            if (col < band->Range.Left || col > band->Range.Right || CoveredByChild(*band, row, col))
                continue;
            int format = -1;
            const TCellValue value = Workbook->ReadCell(row, col, format);
            try {
                std::unique_ptr<TOneCellValue> cell = ParseCell(value, 0, row, col, false, band);
                if (cell->SectionCount() == 1) {
                    auto *constant = dynamic_cast<TSectionConst *>(cell->Section(0));
                    if (constant && constant->Value().IsFormula())
                        continue; // the template formula stays as the copied template has it
                }
                if (cell->IsPreprocess) {
                    // A null pointer marks the second pass, in which a PREPROCESS cell is an error
                    // and is reported with its position like other cell errors.
                    if (!preprocessed)
                        RaiseCoreError(134);
                    PreprocessCell(*cell, row, col, format, waiting, rangeFormats);
                    *preprocessed = true;
                    continue;
                }
                cell->CellXF = format;
                cell->TemplateColumn = col;
                rowValue->Cells.push_back(std::move(cell));
            } catch (const Exception &e) {
                ReportCellError(row, col, e);
            }
        }
        // Comments are parsed into the same row value, so this has to happen before it is moved
        // into the band.
        ParseRowComments(band, row, *rowValue);
        band->RowValues.push_back(std::move(rowValue));
    }
    // Waits until all rows are read, because these ranges can change the template that the loops
    // above walk over.
    ApplyPreprocessRanges(band, waiting, rangeFormats);
    ParseBandHyperlinks(band);
    ParseBandObjects(band);
}

void TZoduVerReport::ParseBandHyperlinks(TBand *band) {
    const std::u16string &open = ReportTag::StrOpen();
    for (int index = 1; index <= Workbook->HyperlinkCount(); ++index) {
        const TXlsCellRange range = Workbook->HyperlinkRangeAt(index);
        // The link must lie wholly inside the band, but only its top left cell decides whether a
        // child band takes it instead.
        if (!Inside(range, band->Range) || CoveredByChild(*band, range.Top, range.Left))
            continue;
        THyperLink link = Workbook->HyperlinkAt(index);
        // The tags are unescaped on a copy before the search below, which would otherwise miss an
        // escaped opening tag.
        link.Text = UnescapeLinkTags(link.Text);
        link.Hint = UnescapeLinkTags(link.Hint);
        if (link.Text.find(open) == std::u16string::npos && link.TextMark.find(open) == std::u16string::npos &&
            link.Hint.find(open) == std::u16string::npos)
            continue;
        try {
            auto parsed = std::make_unique<TReportParsedHyperlink>();
            parsed->Hyperlink = link;
            parsed->CellRange = range;
            parsed->TextValue = ParseCell(TCellValue::FromText(link.Text), 0, range.Top, range.Left, false, band);
            parsed->TextMarkValue =
                ParseCell(TCellValue::FromText(link.TextMark), 0, range.Top, range.Left, false, band);
            parsed->HintValue = ParseCell(TCellValue::FromText(link.Hint), 0, range.Top, range.Left, false, band);
            // The one-based index ties the parsed link to its entry in the workbook's hyperlink
            // list.
            parsed->SheetIndex = index;
            // Created with the first tagged link, so the pointer stays null in a band without one
            // and users of it have to check.
            if (!band->Hyperlinks)
                band->Hyperlinks = std::make_unique<TBandHyperlinks>();
            band->Hyperlinks->Add(std::move(parsed));
        } catch (const Exception &e) {
            ReportCellError(range.Top, range.Left, e);
        }
    }
}

void TZoduVerReport::ParseRowComments(TBand *band, int row, TOneRowValue &rowValue) {
    const int count = Workbook->CommentCountInRow(row);
    for (int position = 1; position <= count; ++position) {
        const int col = Workbook->CommentColInRow(row, position);
        // Same ownership test as for cells: a comment in a column that a child band covers is left
        // to that child.
        if (col < band->Range.Left || col > band->Range.Right || CoveredByChild(*band, row, col))
            continue;
        const TRichString text = Workbook->CommentInRow(row, position);
        if (text.Text.find(ReportTag::StrOpen()) == std::u16string::npos)
            continue; // a plain comment stays as the copied template has it
        try {
            // The rich string is passed on whole, not just its text, although the tag search above
            // needs only the text.
            std::unique_ptr<TOneCellValue> comment =
                ParseCell(TCellValue::FromRichString(text), 0, row, col, false, band);
            comment->TemplateColumn = col;
            rowValue.Comments.push_back(std::move(comment));
        } catch (const Exception &e) {
            ReportCellError(row, col, e);
        }
    }
}

} // namespace sheet
