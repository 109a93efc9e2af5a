// Grid printing: font fitting, columns that fit, pages of rows with a title row, the rule
// lines, cell texts and colours, in list mode (drawn grid plus flat text list) or database
// mode (grid over a data set).
#include "shared/remote/print/plDBGridPrev.h"

#include <cmath>

TplDBGridPrev::TplDBGridPrev(QWidget *owner) : TCustomplPrev(owner) {
    Name = "plDBGridPrev1";
    FCellHorzLine = {clBlack, 2, psSolid};
    FCellVertLine = {clBlack, 2, psSolid};
    FFrameHorzLine = {clBlack, 4, psSolid};
    FFrameVertLine = {clBlack, 4, psSolid};
    FPrintHeight = FPaperHeight - FTopMargin - FBottomMargin;
}

void TplDBGridPrev::SetDBGrid(TplDBGrid *grid) {
    if (!FIsPrinting)
        FDBGrid = grid;
}

void TplDBGridPrev::SetCellHeight(int value) {
    if (value >= 0)
        FCellHeight = value;
}

void TplDBGridPrev::SetRowCount(int value) {
    if (value >= 0)
        FRowCount = value;
}

void TplDBGridPrev::SetLine(int index, const TPen *pen) {
    if (!pen)
        return;
    TPen *lines[] = {nullptr, &FFrameHorzLine, &FFrameVertLine, &FCellHorzLine, &FCellVertLine};
    if (index >= 1 && index <= 4)
        *lines[index] = *pen;
}

int TplDBGridPrev::RowHeightNeed(const TFont &font, int pixelsPerInch) const {
    return std::abs(int(font.Height * 254.0 / pixelsPerInch * 1.5));
}

void TplDBGridPrev::SetCellHeight2() {
    if (FIsPrinting)
        return;
    const TFont *font = fFont.get();
    TFont gridFont;
    int ppi = 96;
    if (ListMode()) {
        gridFont = FGrid->Font, ppi = FGrid->PixelsPerInchY;
    } else if (FDBGrid) {
        gridFont = FDBGrid->Font(), ppi = FDBGrid->PixelsPerInchY();
    } else if (!font) {
        return;
    }
    if (!font)
        font = &gridFont;
    int need = RowHeightNeed(*font, ppi);
    if (need > FCellHeight)
        FCellHeight = need;
    FPrintHeight = FPaperHeight - FTopMargin - FBottomMargin;
    if (FCellHeight > 0)
        FRowCount = FPrintHeight / FCellHeight;
}

int TplDBGridPrev::Columns() const {
    if (ListMode())
        return std::max(0, FGrid->ColCount - 1);
    return int(FColumns.size());
}

int TplDBGridPrev::ColumnWidth(int i) const {
    if (ListMode()) {
        int px = i + 1 < int(FGrid->ColWidths.size()) ? FGrid->ColWidths[size_t(i + 1)] : 0;
        double factor = 1;
        if (fFont) {
            TFont gridFont = FGrid->Font;
            gridFont.PixelsPerInch = FGrid->PixelsPerInchY;
            if (gridFont.Size() != 0)
                factor = double(fFont->Size()) / gridFont.Size();
        }
        return int(px * 254.0 / FGrid->PixelsPerInchX * factor);
    }
    const TplDBGrid::TColumn &c = FColumns[size_t(i)];
    return c.Visible ? int(c.Width * 254.0 / FDBGrid->PixelsPerInchX()) : 0;
}

void TplDBGridPrev::CalcColumnsThatFit() {
    const int limit = FPaperWidth - FLeftMargin - FRightMargin;
    FPrintWidth = 0;
    FPrintColCount = 0;
    for (int i = 0; i < Columns(); ++i) {
        if (!ListMode() && !FColumns[size_t(i)].Visible)
            break;
        int w = ColumnWidth(i);
        if (FPrintWidth + w > limit)
            break;
        FPrintWidth += w;
        ++FPrintColCount;
    }
}

void TplDBGridPrev::ApplyPageFont(const TFont &screenFont, int pixelsPerInch) {
    if (!FCanvas)
        return;
    TFont f = screenFont;
    f.Height = int(screenFont.Height * 254.0 / pixelsPerInch);
    f.PixelsPerInch = 254;
    FCanvas->Font = f;
}

bool TplDBGridPrev::MakePages() {
    TCustomplPrev::MakePages();
    if (!ListMode() && !FDBGrid)
        return true;
    const int ppi = ListMode() ? FGrid->PixelsPerInchY : FDBGrid->PixelsPerInchY();
    if (!fFont) {
        fFont = std::make_unique<TFont>(ListMode() ? FGrid->Font : FDBGrid->Font());
        fFont->PixelsPerInch = ppi;
    }
    struct TFinish {
        TplDBGridPrev *Self;
        ~TFinish() {
            Self->FIsPrinting = false;
            Self->fFont.reset();
        }
    } freeFont{this};
    if (!ListMode())
        FColumns = FDBGrid->Columns();
    CalcPaperGeometry();
    // Visible columns of a database grid come first; the rest of the list is not printed.
    int wanted = 0;
    for (int i = 0; i < Columns() && (ListMode() || FColumns[size_t(i)].Visible); ++i)
        ++wanted;
    int size = fFont->Size();
    if (size > 1) {
        for (int s = size; s >= 2; --s) {
            fFont->SetSize(s);
            CalcColumnsThatFit();
            if (FPrintColCount >= wanted)
                break;
        }
    }
    FPrintFontSize = fFont->Size();
    SetCellHeight2();
    if (ListMode() ? FDataList.empty() : !FDBGrid->HasDataSet())
        return true;
    CalcPaperGeometry();
    FIsPrinting = true;
    CalcColumnsThatFit();
    if (FPrintColCount < wanted) {
        // Leaving columns out silently would print a table that looks complete.
        throw EGridPrintError("columns " + std::to_string(FPrintColCount + 1) + " to " + std::to_string(wanted) +
                              " of " + std::to_string(wanted) + " do not fit between the margins (" +
                              std::to_string(FPaperWidth - FLeftMargin - FRightMargin) + " x 0.1 mm) even at " +
                              std::to_string(fFont->Size()) + " points");
    }
    if (!ListMode()) {
        CurrentBookMark = FDBGrid->Bookmark();
        FDBGrid->DisableControls();
    }
    try {
        BeginDraw();
        int record = 1;
        IsEof = false;
        for (int page = 1; PrintPage(page, record); ++page)
            NextPage();
        IsEof = true;
        EndDraw();
    } catch (...) {
        if (!ListMode()) {
            FDBGrid->GotoBookmark(CurrentBookMark);
            FDBGrid->EnableControls();
        }
        throw;
    }
    if (!ListMode()) {
        FDBGrid->GotoBookmark(CurrentBookMark);
        CurrentBookMark.clear();
        FDBGrid->EnableControls();
    }
    return true;
}

void TplDBGridPrev::Print() {
    TCustomplPrev::Print();
}

std::string TplDBGridPrev::CellText(int col, int row) {
    if (ListMode()) {
        const int c = Columns();
        size_t index = size_t(col + c * row);
        if (index >= FDataList.size())
            return "";
        const std::string &text = FDataList[index];
        std::vector<std::string> parts;
        size_t start = 0;
        while (true) {
            size_t end = text.find('\n', start);
            parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        for (std::string &p : parts)
            if (!p.empty() && p.back() == '\r')
                p.pop_back();
        if (parts.size() == 2)
            return parts[0];
        if (parts.size() == 3)
            return parts[1] + " " + parts[2];
        return text;
    }
    if (row == 0)
        return FColumns[size_t(col)].Title;
    try {
        return FDBGrid->DisplayText(col);
    } catch (const std::exception &) {
        return "";
    }
}

bool TplDBGridPrev::PrintPage(int page, int &record) {
    if (!ListMode() && !FDBGrid->Active())
        return false;
    const int ppi = ListMode() ? FGrid->PixelsPerInchY : FDBGrid->PixelsPerInchY();
    ApplyPageFont(*fFont, ppi);
    int y = FTopMargin;
    if (OnHeader)
        OnHeader(this, page, FHeaderMargin);
    if (page == 1 && OnReportStart)
        OnReportStart(this, y);
    const int top = y;
    const bool title = ListMode() || FDBGrid->ShowTitles();
    if (title) {
        IsTitlePrint = true;
        PrintRow(0, 0, y);
        IsTitlePrint = false;
        y += FCellHeight;
    }
    const int rows = ListMode() ? int(FDataList.size()) / std::max(1, Columns()) : 0;
    for (int pageRow = 1;; ++pageRow) {
        if (!ListMode())
            record == 1 ? FDBGrid->First() : FDBGrid->Next();
        bool end = ListMode() ? record >= rows : FDBGrid->Eof();
        if (end) {
            TableLines(top, y);
            ApplyPageFont(*fFont, ppi);
            if (OnFooter)
                OnFooter(this, page, FPaperHeight - FFooterMargin);
            if (OnReportEnd)
                OnReportEnd(this, page, y);
            return false;
        }
        // A page always takes one row, so that a row taller than the page cannot loop.
        if (y + FCellHeight >= FPaperHeight - FBottomMargin && pageRow > 1) {
            TableLines(top, y);
            ApplyPageFont(*fFont, ppi);
            if (OnFooter)
                OnFooter(this, page, FPaperHeight - FFooterMargin);
            if (!ListMode())
                FDBGrid->Prior();
            return true;
        }
        PrintRow(record, pageRow, y);
        y += FCellHeight;
        FYPosition = y;
        ++record;
    }
}

void TplDBGridPrev::PrintRow(int record, int pageRow, int y) {
    const bool title = record == 0;
    const bool hasTitle = ListMode() || FDBGrid->ShowTitles();
    const int hw = (title || (pageRow == 1 && hasTitle)) ? FFrameHorzLine.Width : FCellHorzLine.Width;
    const int ppi = ListMode() ? FGrid->PixelsPerInchY : FDBGrid->PixelsPerInchY();
    int x = FLeftMargin;
    for (int i = 0; i < FPrintColCount; ++i) {
        const int vw = i == 0 ? FFrameVertLine.Width : FCellVertLine.Width;
        const int w = ColumnWidth(i);
        std::string text = CellText(i, record);
        TRect rect{x, y, x + w, y + FCellHeight};
        FCanvas->Brush.Style = bsClear;
        if (OnBeforePrintCell)
            OnBeforePrintCell(this, rect, i, record, pageRow, text);
        if (OnPrintCell) {
            OnPrintCell(this, rect, i, record, pageRow, text);
        } else {
            TAlignment alignment = taLeftJustify;
            if (ListMode() || fFont) {
                ApplyPageFont(*fFont, ppi);
            } else {
                const TplDBGrid::TColumn &c = FColumns[size_t(i)];
                ApplyPageFont(title ? c.TitleFont : c.Font, ppi);
            }
            if (!ListMode()) {
                const TplDBGrid::TColumn &c = FColumns[size_t(i)];
                alignment = title ? c.TitleAlignment : c.Alignment;
            }
            TColor fontColor = FCanvas->Font.Color, brushColor = FCanvas->Brush.Color;
            if (fGridColor) {
                TColor clf = fontColor, clb = clWhite;
                fGridColor(this, i + 1, record, clf, clb);
                FCanvas->Font.Color = clf;
                if (clb != clWhite) {
                    FCanvas->Brush = {clb, bsSolid};
                    FCanvas->FillRect(rect);
                    FCanvas->Brush.Style = bsClear;
                }
            }
            DrawCellText(rect, text, alignment, hw, vw);
            FCanvas->Font.Color = fontColor;
            FCanvas->Brush.Color = brushColor;
        }
        x += w;
    }
}

void TplDBGridPrev::DrawCellText(const TRect &rect, const std::string &text, TAlignment alignment, int hw, int vw) {
    const int ppi = ListMode() ? FGrid->PixelsPerInchY : FDBGrid->PixelsPerInchY();
    const int f = 508 / ppi;
    FCanvas->Brush.Style = bsClear;
    switch (alignment) {
    case taLeftJustify:
        TextRectLC(rect.Left + f + 2 * vw, rect.Right, rect.Top + hw, rect.Bottom, text);
        break;
    case taRightJustify:
        TextRectRC(rect.Left + vw, int(rect.Right - 1.5 * f), rect.Top + hw, rect.Bottom, text);
        break;
    case taCenter:
        TextRectCC(rect.Left + vw, rect.Right, rect.Top + hw, rect.Bottom, text);
        break;
    }
}

void TplDBGridPrev::TableLines(int top, int bottom) {
    TCanvas &c = *FCanvas;
    TPen keep = c.Pen;
    const int left = FLeftMargin, right = FLeftMargin + FPrintWidth;
    const bool title = ListMode() || FDBGrid->ShowTitles();
    c.Pen = FFrameHorzLine;
    Line(left, right, top, top);
    int row = 0;
    for (int y = top + FCellHeight; y < bottom; y += FCellHeight, ++row) {
        c.Pen = (row == 0 && title) ? FFrameHorzLine : FCellHorzLine;
        Line(left, right, y, y);
    }
    c.Pen = FFrameHorzLine;
    Line(left, right, bottom, bottom);
    c.Pen = FFrameVertLine;
    Line(left, left, top, bottom);
    Line(right, right, top, bottom);
    c.Pen = FCellVertLine;
    int x = left;
    for (int i = 0; i + 1 < FPrintColCount; ++i) {
        x += ColumnWidth(i);
        Line(x, x, top, bottom);
    }
    c.Pen = keep;
}

TStreamedComponent TplDBGridPrev::WriteState() {
    TStreamedComponent c = TCustomplPrev::WriteState();
    c.ClassName = "TplDBGridPrev";
    c.Properties.insert(c.Properties.begin(), {"CellHeight", TStreamValue::Integer(FCellHeight)});
    c.Properties.insert(c.Properties.begin() + 1, {"RowCount", TStreamValue::Integer(FRowCount)});
    return c;
}

void TplDBGridPrev::ReadState(const TStreamedComponent &component) {
    TCustomplPrev::ReadState(component);
    if (const TStreamValue *v = component.Find("CellHeight"); v && v->Kind == TStreamValue::vaInt32)
        SetCellHeight(v->Int);
    if (const TStreamValue *v = component.Find("RowCount"); v && v->Kind == TStreamValue::vaInt32)
        SetRowCount(v->Int);
}

void TplDBGridPrev::Loaded() {
    TCustomplPrev::Loaded();
    FPrintHeight = FPaperHeight - FTopMargin - FBottomMargin;
}
