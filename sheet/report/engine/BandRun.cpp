// The band filler: each band of the tree makes room for one copy per record (or goes when it has
// none), fills every copy cell by cell, runs its nested bands bottom-right first inside each copy,
// and removes its spare row or column when the X option asks for it.
#include <algorithm>
#include <climits>
#include <cmath>

#include "sheet/file/XlsFile.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/report/engine/DataSource.h"
#include "sheet/report/engine/ReportTag.h"
#include "sheet/report/engine/Sections.h"
#include "sheet/report/engine/TagSections.h"
#include "sheet/report/engine/WaitingRanges.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/workbook/sheetdata/RowColList.h"

namespace sheet {

namespace {

enum TShiftMode : int { smRowsDown = 2, smColumnsRight = 3, smCellsDown = 4, smCellsRight = 5 };

bool IsFixedBand(const TBand &band) {
    return band.BandType == btFixedRows || band.BandType == btFixedColumns;
}
// Whether every master with records still to come holds all of the band's rows.
bool MastersHoldRows(const TBand &band) {
    for (const TBand *m = band.MasterBand; m; m = m->MasterBand)
        if (m->DataSource && m->DataSource->Position() < m->DataSource->RecordCount() - 1 &&
            (band.Top() < m->Top() || band.Bottom() > m->Bottom()))
            return false;
    return true;
}
int RowShiftMode(const TBand &band) {
    return band.BandType == btFullRows ? smRowsDown : smCellsDown;
}
int ColumnShiftMode(const TBand &band) {
    return band.BandType == btFullColumns ? smColumnsRight : smCellsRight;
}

// The rows that the copies of a row band after its current record take.
int RowsOfLaterCopies(const TBand &band) {
    if (!band.DataSource || !IsRowBandType(band.BandType))
        return 0;
    return band.Range.RowCount() * std::max(0, band.CopyCount() - 1 - band.DataSource->Position());
}

// After `gone` went for want of records: the fixed column bands in it (through its nested row
// bands) that made no copy go too, as far as they lay outside `goneRange`, shifting cells left.
// Answers the columns removed.
int RemoveUnfilledFixedColumnBands(TExcelFile &book, const TBand &gone, const TBand &parent,
                                   const TXlsCellRange &goneRange, int rowOffset, int colOffset) {
    std::vector<TBand *> children(parent.Children.begin(), parent.Children.end());
    // Right to left, so that a band that goes does not move those still to go.
    std::stable_sort(children.begin(), children.end(), [](TBand *a, TBand *b) { return a->Left() > b->Left(); });
    const bool rowsWent = IsRowBandType(gone.BandType);
    int removed = 0;
    for (TBand *child : children) {
        if (child->BandType == btFullRows || child->BandType == btRows) {
            removed += RemoveUnfilledFixedColumnBands(book, gone, *child, goneRange, rowOffset, colOffset);
            continue;
        }
        if (child->BandType != btFixedColumns || child->CopiesMade > 0 || !MastersHoldRows(*child))
            continue;
        // A band inside the one that went went with it; one across it keeps its rows (columns)
        // outside it, which have closed up.
        TXlsCellRange range = child->Range.OffsetTo(child->Top() + rowOffset, child->Left() + colOffset);
        if (rowsWent)
            range.Bottom -=
                std::max(0, std::min(range.Bottom, goneRange.Bottom) - std::max(range.Top, goneRange.Top) + 1);
        else
            range.Right -=
                std::max(0, std::min(range.Right, goneRange.Right) - std::max(range.Left, goneRange.Left) + 1);
        if (range.Bottom < range.Top || range.Right < range.Left)
            continue;
        book.RemoveRangeShifting(book.ActiveSheet(), ColumnShiftMode(*child), range);
        removed += range.Right - range.Left + 1;
    }
    return removed;
}

} // namespace

// After the nested bands of one copy of a row band ran: columns where they added fewer rows than
// elsewhere in the band get empty cells at their bottom, so that the copy ends on one row and the
// next copy stays whole. Answers the rows the copy grew by.
int TZoduVerReport::AlignAddedRows(TBand *band, const std::vector<TBand *> &children, int copyRow, int colOffset) {
    std::vector<int> cuts = {band->Left(), band->Right() + 1};
    for (TBand *child : children) {
        cuts.push_back(std::clamp(child->Left(), band->Left(), band->Right() + 1));
        cuts.push_back(std::clamp(child->Right() + 1, band->Left(), band->Right() + 1));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    struct TSegment {
        int First, Last, Growth;
    };
    std::vector<TSegment> segments;
    int most = INT_MIN;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        int growth = 0;
        for (TBand *child : children)
            if (child->Left() <= cuts[i] && child->Right() >= cuts[i])
                growth += child->AddedRows;
        segments.push_back({cuts[i], cuts[i + 1] - 1, growth});
        most = std::max(most, growth);
    }
    if (segments.empty())
        return 0;
    TXlsFile *book = Workbook->AsXlsFile();
    const int copyBottom = band->Bottom() + copyRow;
    for (const auto &segment : segments) {
        const int missing = most - segment.Growth;
        if (missing <= 0 || !book)
            continue;
        const int row = copyBottom + segment.Growth + 1;
        book->InsertRangeCopies(
            TXlsCellRange::Create(row, segment.First + colOffset, row + missing - 1, segment.Last + colOffset), row,
            segment.First + colOffset, 1, smCellsDown, rcmNone, nullptr, 0);
    }
    return most;
}

std::vector<std::pair<TBand *, int>> TZoduVerReport::FixedColumnBands(TBand *band) {
    std::vector<std::pair<TBand *, int>> fixed;
    auto add = [&fixed](TBand *child) {
        // A band inside the row band finds its rows in every copy as the template has them.
        if (child->BandType == btFixedColumns)
            fixed.emplace_back(child, child->IsCrossed ? std::max(child->CopiesMade, 1) : 1);
    };
    for (TBand *child : band->Children)
        add(child);
    if (band->CrossBand && band->CrossBand != band)
        for (TBand *child : band->CrossBand->Children)
            if (child->IsCrossed)
                add(child);
    return fixed;
}

// The copies of a row band are inserted before its first copy is filled, so those after the
// first, and every copy in a later run of the band, lack the columns that its fixed column bands
// inserted while an earlier copy ran: this copy's rows of those bands get the same columns, from
// the rightmost band leftwards. A band crossing the row band gets them before the copy is filled
// (the fill places the cells right of it past its columns); one inside it (`only`) just before it
// runs, as the first copy had them when the bands right of it filled.
void TZoduVerReport::CatchUpFixedColumns(TBand *band, const std::vector<std::pair<TBand *, int>> &fixedBands,
                                         bool crossing, int copyRow, int colOffset, TBand *only) {
    std::vector<std::pair<TBand *, int>> order;
    for (const auto &entry : fixedBands)
        if (entry.first->IsCrossed == crossing)
            order.push_back(entry);
    std::sort(order.begin(), order.end(),
              [](const auto &a, const auto &b) { return a.first->Left() > b.first->Left(); });
    for (const auto &[fixed, madeBefore] : order) {
        if (only && fixed != only)
            continue;
        const int extra = std::max(fixed->CopiesMade, 1) - madeBefore;
        const int top = std::max(fixed->Top(), band->Top()), bottom = std::min(fixed->Bottom(), band->Bottom());
        // Rows that the band's own insertion reached already have the columns.
        if (extra <= 0 || top > bottom ||
            (fixed->InsertedTop <= top + copyRow && bottom + copyRow <= fixed->InsertedBottom))
            continue;
        // The copies this copy's rows hold so far: those of the bands to the left that are still
        // to come have their earlier count; crossing ones were brought up before the fill.
        int left =
            fixed->Left() + colOffset + (crossing ? 0 : band->OwnCrossColumnsBefore(fixed->Left(), fixed->Top()));
        for (const auto &[other, otherBefore] : order)
            if (other->Left() < fixed->Left())
                left += (otherBefore - 1) * other->Range.ColCount();
        const int cols = fixed->Range.ColCount();
        const TXlsCellRange first = TXlsCellRange::Create(top + copyRow, left, bottom + copyRow, left + cols - 1);
        Workbook->InsertCopiesOfRange(first, first.Top, first.Right + 1 + (madeBefore - 1) * cols, extra,
                                      ColumnShiftMode(*fixed));
    }
}

// The parts of the requested format that it names, merged into the format the row or column has.
int TZoduVerReport::MergedFormat(int currentIndex, TConfigFormat &request) {
    TZvFormat merged = Workbook->FormatAt(std::max(0, currentIndex));
    TZvFormat requested;
    request.GetFormat(*Workbook, requested);
    TZvApplyFormat::Apply(request.ApplyFormat, merged, requested);
    return Workbook->AddFormat(merged);
}

bool TZoduVerReport::MayRemoveBand(TBand *band, bool finishing) {
    if (!IsFixedBand(*band))
        return true;
    // A fixed band is made once for all the records of its masters: it goes only while every
    // master with records still to come holds all of its rows, and, before it is filled, only
    // while no copy of it stands.
    if (!finishing && band->CopiesMade > 0)
        return false;
    return MastersHoldRows(*band);
}

void TZoduVerReport::WriteCellValue(int row, int col, const TValueAndXF &context) {
    if (Debug && context.Trace) {
        TRichString trace;
        context.Trace->RenderTrace(Workbook->FormatAt(std::max(0, context.XF)).Font, trace);
        Workbook->WriteCellValue(row, col, context.XF, TCellValue::FromRichString(trace));
        return;
    }
    const TCellValue &value = context.Value.Value;
    const std::u16string text = value.IsEmpty() ? std::u16string() : value.ToString();
    // A formula from data is checked like one from a FORMULA tag: no links to other files.
    if ((context.IsFormula && !value.IsEmpty()) || (FormulaEntry && StrStartsWith(text, u"="))) {
        WriteTagFormula(*Workbook, row, col, context.XF,
                        context.IsFormula && value.IsString() ? value.RichText.Text : text);
        return;
    }
    // A text longer than a cell holds would stop the save with no cell named: it is this cell's
    // error, quoted by its start.
    if (value.IsString() && value.RichText.Text.size() > static_cast<std::size_t>(MaxSSTText))
        RaiseXlsAdapterError(62, {value.RichText.Text.substr(0, 40) + u"...", MaxSSTText});
    if ((context.HtmlMode == 1 || (context.HtmlMode == 0 && HtmlText)) && value.IsString()) {
        Workbook->WriteCellFromHtml(row, col, context.XF, value.RichText.Text);
        return;
    }
    if (StringConversion && !value.IsEmpty()) {
        Workbook->WriteCellText(row, col, context.XF, text);
        return;
    }
    Workbook->WriteCellValue(row, col, context.XF, value);
}

int TZoduVerReport::EmptyValueFormat(int cellFormat, int row, int col) {
    if (EmptyBandMode == 1)
        return cellFormat;
    const int rowFormat = row > 0 ? Workbook->RowFormat(row) : -1;
    if (rowFormat >= 0)
        return rowFormat;
    const int colFormat = Workbook->ColFormat(col);
    return colFormat >= 0 ? colFormat : TExcelFile::DefaultFormatIndex();
}

int TZoduVerReport::SetDateTimeFormat(int formatIndex, double value) {
    TZvFormat format = Workbook->FormatAt(std::max(0, formatIndex));
    const int builtIn = value == std::trunc(value) ? 14 : std::trunc(value) != 0 ? 22 : 20;
    format.Format = BuiltinFormatString(builtIn);
    return Workbook->AddFormat(format);
}

// A template row that lands on the row its master removed as spare is left out; rows after it
// moved up by one. Answers 0 for a row left out.
namespace {
int FixedTargetRow(const TBand &band, int templateRow, int rowOffset) {
    const int row = templateRow + rowOffset;
    const bool fixed = band.BandType == btFixedRows || band.BandType == btFixedColumns;
    const int spare = fixed && band.MasterBand ? band.MasterBand->XDeletedAt : 0;
    if (spare <= 0 || row < spare)
        return row;
    return row == spare ? 0 : row - 1;
}
} // namespace

// An automatic filter on the row of a spreading cell widens to the columns the cell filled.
void TZoduVerReport::WidenAutoFilter(int templateRow, int templateCol, int spread) {
    if (spread <= 1 || !Workbook->HasAutoFilter())
        return;
    const TXlsCellRange filter = Workbook->AutoFilterRange();
    if (!filter.HasValue || filter.Top != templateRow || templateCol < filter.Left || templateCol > filter.Right)
        return;
    Workbook->SetAutoFilter(filter.Top, std::min(filter.Left, templateCol),
                            std::max(filter.Right, templateCol + spread - 1));
}

void TZoduVerReport::FillBand(TBand *band, int rowOffset, int colOffset, bool clear, TSheetState &state) {
    FillBandObjects(band, rowOffset, colOffset, clear);
    TValueAndXF context;
    context.Workbook = Workbook;
    context.Autofit = &state.Autofit;
    TFormatRangeList cellFormats;
    context.WaitingRanges = clear ? nullptr : FWaitingRanges;
    context.RangeFormats = clear ? nullptr : FRangeFormats;
    context.CellFormats = clear ? nullptr : &cellFormats;
    int firstRow = 0, endRow = 0;
    band->FixedRowWindow(firstRow, endRow);
    for (int q = firstRow; q < endRow; ++q) {
        const int templateRow = band->Range.Top + q;
        const int colBase = colOffset + band->CrossColumnsBefore(band->Left(), templateRow);
        const int targetRow = FixedTargetRow(*band, templateRow, rowOffset);
        if (targetRow == 0)
            continue;
        const int rowShift = targetRow - templateRow;
        std::unique_ptr<TConfigFormat> ownedRowFormat;
        TConfigFormat *rowFormat = nullptr;
        for (const auto &cell : band->RowValues[static_cast<std::size_t>(q)]->Cells) {
            context.Reset();
            std::unique_ptr<TDebugStack> trace;
            if (Debug) {
                trace = std::make_unique<TDebugStack>();
                context.Trace = trace.get();
            }
            const int colShift = colBase + band->OwnCrossColumnsBefore(cell->TemplateColumn, templateRow);
            const int targetCol = cell->TemplateColumn + colShift;
            try {
                if (clear) {
                    context.Value.Clear();
                    context.XF = EmptyValueFormat(cell->CellXF, targetRow, targetCol);
                } else {
                    cell->Evaluate(templateRow - 1, cell->TemplateColumn - 1, rowShift, colShift, context);
                }
                if (context.AutoPageBreakMinPercent >= 0)
                    state.AutoPageBreakMinPercent = context.AutoPageBreakMinPercent;
                if (context.AutoPageBreakRealSizePercent >= 0)
                    state.AutoPageBreakRealSizePercent = context.AutoPageBreakRealSizePercent;
                WriteCellValue(targetRow, targetCol, context);
                ApplyCellFormats(cellFormats, templateRow, cell->TemplateColumn, rowShift, colShift);
            } catch (const Exception &e) {
                ReportCellError(targetRow, targetCol, e);
            }
            if (context.RowFormat) {
                // A later request replaces an earlier one; a temporary format is kept until applied.
                rowFormat = context.RowFormat;
                if (rowFormat->Temporary) {
                    ownedRowFormat.reset(rowFormat);
                    context.RowFormat = nullptr;
                }
            }
            if (context.ColumnFormat)
                Workbook->ApplyColFormat(targetCol, MergedFormat(Workbook->ColFormat(targetCol), *context.ColumnFormat),
                                         false);
            const int spread = context.ExpansionCount;
            if (spread > 0 && !clear) {
                TValueAndXF second;
                second.Workbook = Workbook;
                second.Autofit = &state.Autofit;
                for (int k = 0; k < spread; ++k) {
                    second.Reset();
                    second.ExpansionColumn = k;
                    // Only cell formats follow each spread column; ranges were queued by the cell.
                    second.CellFormats = &cellFormats;
                    try {
                        cell->Evaluate(templateRow - 1, cell->TemplateColumn - 1, rowShift, colShift, second);
                        if (second.Value.Value.IsDateTime())
                            second.XF = SetDateTimeFormat(second.XF, second.Value.Value.AsDateTime());
                        WriteCellValue(targetRow, targetCol + k, second);
                        ApplyCellFormats(cellFormats, templateRow, cell->TemplateColumn + k, rowShift, colShift);
                    } catch (const Exception &e) {
                        ReportCellError(targetRow, targetCol + k, e);
                    }
                }
                WidenAutoFilter(templateRow, cell->TemplateColumn, spread);
                break; // a spreading cell takes the rest of its template row
            }
        }
        if (rowFormat)
            Workbook->ApplyRowFormat(targetRow, MergedFormat(Workbook->RowFormat(targetRow), *rowFormat), false);
        for (const auto &comment : band->RowValues[static_cast<std::size_t>(q)]->Comments) {
            const int colShift = colBase + band->OwnCrossColumnsBefore(comment->TemplateColumn, templateRow);
            const int targetCol = comment->TemplateColumn + colShift;
            context.Reset();
            try {
                if (!clear)
                    comment->Evaluate(templateRow - 1, comment->TemplateColumn - 1, rowShift, colShift, context);
                Workbook->WriteCommentAtCell(targetRow, targetCol, false, nullptr, u"",
                                             context.Value.Value.ToRichString());
            } catch (const Exception &e) {
                ReportCellError(targetRow, targetCol, e);
            }
        }
    }
}

std::u16string TZoduVerReport::UnescapeLinkTags(std::u16string_view text) {
    auto pass = [](std::u16string_view in, std::u16string_view opener, std::u16string_view closer) {
        std::u16string out;
        bool inside = false;
        for (std::size_t i = 0; i < in.size();) {
            if (!inside && in.substr(i, opener.size()) == opener) {
                out += ReportTag::StrOpen();
                i += opener.size();
                inside = true;
            } else if (inside && in.substr(i, closer.size()) == closer) {
                out += u">";
                i += closer.size();
                inside = false;
            } else {
                out += in[i++];
            }
        }
        return out;
    };
    if (text.empty())
        return {};
    return pass(pass(text, u"*.", u".*"), u"<.", u">");
}

bool TZoduVerReport::IsEmptyLink(const THyperLink &link) {
    if (!link.TextMark.empty())
        return false;
    const std::size_t scheme = link.Text.find(u"://");
    if (scheme == std::u16string::npos)
        return link.Text.empty();
    return link.Text.find_first_not_of(u'/', scheme + 3) == std::u16string::npos;
}

namespace {

// A single plain text stays as the template link has it.
bool IsPlainText(const TOneCellValue &value) {
    return value.SectionCount() == 0 ||
           (value.SectionCount() == 1 && dynamic_cast<const TSectionConst *>(value.Section(0)) != nullptr);
}

// The evaluated text of a link's part; a single plain text stays as it is.
void EvaluateLinkText(TExcelFile *workbook, TOneCellValue &value, const TReportParsedHyperlink &parsed, int rowOffset,
                      int colOffset, std::u16string &into) {
    if (IsPlainText(value))
        return;
    TValueAndXF context;
    context.Workbook = workbook;
    value.Evaluate(parsed.CellRange.Top - 1, parsed.CellRange.Left - 1, rowOffset, colOffset, context, false);
    into = context.Value.Value.IsEmpty() ? std::u16string() : context.Value.Value.ToString();
}

} // namespace

void TZoduVerReport::SetLinkTarget(THyperLink &link, TOneCellValue &value, const TReportParsedHyperlink &parsed,
                                   int rowOffset, int colOffset) {
    if (IsPlainText(value))
        return;
    EvaluateLinkText(Workbook, value, parsed, rowOffset, colOffset, link.Text);
    SetLinkType(link);
}

void TZoduVerReport::SetLinkType(THyperLink &link) {
    const std::u16string upper = StrToUpperInvariant(link.Text);
    if (link.LinkType == hlLocalFile &&
        (StrStartsWith(upper, u"HTTP:") || StrStartsWith(upper, u"HTTPS:") || StrStartsWith(upper, u"FTP:")))
        link.LinkType = hlURL;
    if (StrStartsWith(upper, u"FILE://"))
        link.LinkType = hlLocalFile;
    if (StrStartsWith(upper, u"UNC://") || StrStartsWith(upper, u"\\\\"))
        link.LinkType = hlUNC;
}

void TZoduVerReport::PlaceHyperlinks(TBand *band, int rowOffset, int colOffset) {
    if (!band->Hyperlinks)
        return;
    for (int i = 0; i < band->Hyperlinks->Count(); ++i) {
        TReportParsedHyperlink &parsed = *band->Hyperlinks->Items(i);
        TXlsCellRange range;
        parsed.OffsetRange(rowOffset, colOffset, range);
        try {
            THyperLink link = parsed.Hyperlink;
            SetLinkTarget(link, *parsed.TextValue, parsed, rowOffset, colOffset);
            EvaluateLinkText(Workbook, *parsed.TextMarkValue, parsed, rowOffset, colOffset, link.TextMark);
            EvaluateLinkText(Workbook, *parsed.HintValue, parsed, rowOffset, colOffset, link.Hint);
            if (!IsEmptyLink(link))
                Workbook->AddHyperlink(range, link);
        } catch (const Exception &e) {
            ReportCellError(range.Top, range.Left, e);
        }
    }
}

void TZoduVerReport::RunBand(TBand *band, int rowOffset, int colOffset, TSheetState &state) {
    // Prepare: make room for the copies, or remove the band when it has no record.
    band->AddedRows = band->AddedColumns = band->DetailRowsAdded = band->DetailColumnsAdded = 0;
    band->XDeletedAt = 0;
    band->AddedRowsByColumn = std::make_unique<TAddedRowColList>(band->Left() + colOffset);
    band->AddedColumnsByRow = std::make_unique<TAddedRowColList>(band->Top() + rowOffset);
    const bool rowBand = IsRowBandType(band->BandType);
    const bool columnBand = IsColumnBandType(band->BandType);
    const int records = band->RecordCount();
    const TXlsCellRange target = band->Range.OffsetTo(band->Top() + rowOffset, band->Left() + colOffset);
    const int rows = band->Range.RowCount(), cols = band->Range.ColCount();
    bool removed = false;
    if (records == 0 && (rowBand || columnBand)) {
        if (EmptyBandMode != 0) {
            // Cleared in place (the non-shifting mode): nothing moves; setting 1 keeps the formats.
            TXlsFile *book = Workbook->AsXlsFile();
            if (EmptyBandMode == 1 && book)
                book->RemoveRangeOnSheets(book->ActiveSheet(), book->ActiveSheet(), target, 0, false);
            else
                Workbook->RemoveRangeShifting(Workbook->ActiveSheet(), 0, target);
        } else if (rowBand ? !IsFixedBand(*band) : MayRemoveBand(band, false)) {
            if (rowBand) {
                Workbook->RemoveRangeShifting(Workbook->ActiveSheet(), RowShiftMode(*band), target);
                band->AddRowsAt(-rows, target.Left, target.Right, colOffset);
            } else {
                Workbook->RemoveRangeShifting(Workbook->ActiveSheet(), ColumnShiftMode(*band), target);
                band->AddColumnsAt(-cols, target.Top, target.Bottom, rowOffset);
            }
            removed = true;
        }
    }
    const int copies = std::max(band->CopyCount(), 1);
    // A fixed band keeps the copies of its earlier runs and adds only those a larger record
    // count needs.
    const bool fixed = IsFixedBand(*band);
    const int made = fixed ? std::max(band->CopiesMade, 1) : 1;
    const int missing = copies - made;
    if (missing > 0 && rowBand) {
        // In a later copy of an outer band the columns of the fixed bands crossing this one are
        // already there: the copies take them along.
        TXlsCellRange copied = target;
        copied.Right += band->OwnCrossColumnsBefore(band->Right() + 1, band->Top());
        const int first = copied.Bottom + 1 + (made - 1) * rows;
        Workbook->InsertCopiesOfRange(copied, first, copied.Left, missing, RowShiftMode(*band));
        // Whole rows bring their keep levels along; the copies of a band of part of the rows take
        // them from its rows, so that automatic page breaks leave each record whole just the same.
        if (RowShiftMode(*band) != smRowsDown)
            for (int k = 0; k < missing * rows; ++k)
                Workbook->KeepRowsTogether(first + k, first + k + 1, true,
                                           Workbook->RowKeepTogetherLevel(target.Top + k % rows));
        if (band->BandType != btFixedRows)
            band->AddRowsAt(rows * missing, target.Left, target.Right, colOffset);
    } else if (missing > 0 && columnBand) {
        // A band crossing a row band reaches over the copies of that band still to come down to
        // its own rows below them: all of those get the columns now.
        TXlsCellRange inserted = target;
        if (band->IsCrossed)
            inserted.Bottom += RowsOfLaterCopies(*band->MasterBand);
        const int first = inserted.Right + 1 + (made - 1) * cols;
        Workbook->InsertCopiesOfRange(inserted, inserted.Top, first, missing, ColumnShiftMode(*band));
        if (ColumnShiftMode(*band) != smColumnsRight)
            for (int k = 0; k < missing * cols; ++k)
                Workbook->KeepColsTogether(first + k, first + k, true,
                                           Workbook->ColKeepTogetherLevel(target.Left + k % cols));
        band->InsertedTop = inserted.Top;
        band->InsertedBottom = inserted.Bottom;
        if (band->BandType != btFixedColumns)
            band->AddColumnsAt(cols * missing, target.Top, target.Bottom, rowOffset);
    }
    // A fixed band that went has no copy: the next run of its masters takes it out again.
    if (fixed && !removed)
        band->CopiesMade = std::max(made, copies);

    // The records: one filled copy each, with the nested bands run inside it.
    band->MoveFirstRecursive(1);
    const int passes = records == 0 ? (removed ? 0 : 1) : records;
    const std::vector<std::pair<TBand *, int>> fixedBands =
        rowBand && records > 0 ? FixedColumnBands(band) : std::vector<std::pair<TBand *, int>>();
    for (int i = 0; i < passes; ++i) {
        const int copyRow = rowOffset + (rowBand ? i * rows + band->DetailRowsAdded : 0);
        const int copyCol = colOffset + (columnBand ? i * cols + band->DetailColumnsAdded : 0);
        if (i > 0 && !fixedBands.empty())
            CatchUpFixedColumns(band, fixedBands, true, copyRow, copyCol);
        TWaitingRangeList waiting;
        TFormatRangeList rangeFormats;
        FWaitingRanges = &waiting;
        FRangeFormats = &rangeFormats;
        FillBand(band, copyRow, copyCol, records == 0, state);
        FWaitingRanges = nullptr;
        FRangeFormats = nullptr;
        if (records != 0)
            PlaceHyperlinks(band, copyRow, copyCol);
        std::vector<TBand *> nested(band->Children.begin(), band->Children.end());
        std::stable_sort(nested.begin(), nested.end(),
                         [](TBand *a, TBand *b) { return TRowColComparer::Compare(*a, *b) < 0; });
        RunCopyDetails(band, nested, waiting, rangeFormats, copyRow, copyCol, i, copies, state,
                       fixedBands.empty() ? nullptr : &fixedBands);
        const bool partialChildren = std::any_of(nested.begin(), nested.end(), [band](TBand *child) {
            return child->AddedRows != 0 && (child->Left() > band->Left() || child->Right() < band->Right());
        });
        if (rowBand && partialChildren) {
            band->DetailRowsAdded += AlignAddedRows(band, nested, copyRow, copyCol);
            for (TBand *child : nested)
                band->DetailColumnsAdded += child->AddedColumns;
        } else {
            for (TBand *child : nested) {
                band->DetailRowsAdded += child->AddedRows;
                band->DetailColumnsAdded += child->AddedColumns;
            }
        }
        if (i + 1 < passes)
            band->MoveNextRecursive(1);
    }
    // A band without records that went takes along the fixed column bands inside it that made no
    // copy: the part of one across it that lies outside its rows would keep its template cells.
    if (passes == 0 && MastersHoldRows(*band))
        band->DetailColumnsAdded -=
            RemoveUnfilledFixedColumnBands(*Workbook, *band, *band, target, rowOffset, colOffset);
    band->AddedRows += band->DetailRowsAdded;
    band->AddedColumns += band->DetailColumnsAdded;

    // Finish: the spare row (column) after the band goes, also after a band with no records
    // that went: it stands where the band stood.
    if (band->XOption && MayRemoveBand(band, true)) {
        if (rowBand) {
            const int row = target.Bottom + band->AddedRows + 1;
            Workbook->RemoveRangeShifting(Workbook->ActiveSheet(), RowShiftMode(*band),
                                          TXlsCellRange::Create(row, target.Left, row, target.Right));
            band->AddedRows -= 1;
            band->XDeletedAt = row;
        } else if (columnBand) {
            const int col = target.Right + band->AddedColumns + 1;
            Workbook->RemoveRangeShifting(Workbook->ActiveSheet(), ColumnShiftMode(*band),
                                          TXlsCellRange::Create(target.Top, col, target.Bottom, col));
            band->AddedColumns -= 1;
            band->XDeletedAt = col;
        }
    }
}

} // namespace sheet
