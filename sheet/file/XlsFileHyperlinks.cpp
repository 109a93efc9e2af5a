// Hyperlinks of the active sheet: 1-based indexes in the order the links were added or loaded,
// 1-based cell ranges here and 0-based in the sheet's link list. A link over part of a merged area
// covers the whole area.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The range (1-based, corners in any order, checked) as a 0-based range holding the merged areas
// of both corners.
TXlsCellRange WidenedToMergedCells(const TSheet &sheet, const TXlsCellRange &range) {
    const TXlsCellRange first = sheet.GetMergedBounds(range.Top - 1, range.Left - 1);
    if (range.Bottom == range.Top && range.Right == range.Left)
        return first;
    const TXlsCellRange last = sheet.GetMergedBounds(range.Bottom - 1, range.Right - 1);
    return TXlsCellRange::Create(std::min({first.Top, first.Bottom, last.Top, last.Bottom}),
                                 std::min({first.Left, first.Right, last.Left, last.Right}),
                                 std::max({first.Top, first.Bottom, last.Top, last.Bottom}),
                                 std::max({first.Left, first.Right, last.Left, last.Right}));
}

// A kind the file cannot hold fails here rather than when the file is saved.
void CheckLinkKind(const THyperLink &link) {
    if (link.LinkType < hlURL || link.LinkType > hlCurrentWorkbook)
        RaiseXlsAdapterError(80, {link.LinkType});
}

} // namespace

int TXlsFile::HyperlinkCount() {
    RequireActiveSheet();
    return ActiveModel().Hyperlinks.Count();
}

THyperLink TXlsFile::HyperlinkAt(int index) {
    RequireActiveSheet();
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    return ActiveModel().Hyperlinks.LinkAt(index - 1).GetProperties();
}

void TXlsFile::SetHyperlinkAt(int index, const THyperLink &link) {
    RequireActiveSheet();
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    CheckLinkKind(link);
    ActiveModel().Hyperlinks.LinkAt(index - 1).SetProperties(link);
}

TXlsCellRange TXlsFile::HyperlinkRangeAt(int index) {
    RequireActiveSheet();
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    return ActiveModel().Hyperlinks.LinkAt(index - 1).GetCellRange().ToOneBased();
}

void TXlsFile::SetHyperlinkRangeAt(int index, const TXlsCellRange &range) {
    RequireActiveSheet();
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    CheckRowCol(range.Top, range.Left);
    CheckRowCol(range.Bottom, range.Right);
    TSheet &sheet = ActiveModel();
    sheet.Hyperlinks.SetLinkRange(index - 1, WidenedToMergedCells(sheet, range));
}

void TXlsFile::AddHyperlink(const TXlsCellRange &range, const THyperLink &link) {
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Left);
    CheckRowCol(range.Bottom, range.Right);
    CheckLinkKind(link);
    TSheet &sheet = ActiveModel();
    sheet.Hyperlinks.AppendLink(THLinkRecord::FromRange(WidenedToMergedCells(sheet, range), link));
}

void TXlsFile::DeleteHyperlink(int index) {
    RequireActiveSheet();
    EnsureInRange(index, 1, HyperlinkCount(), zpHyperLinkIndex);
    ActiveModel().Hyperlinks.DeleteLink(index - 1);
}

void TXlsFile::LoopHyperLinks(const TXlsCellRange &range, bool whollyInside,
                              const std::function<void(const THyperLink &, const TXlsCellRange &)> &callback) {
    RequireActiveSheet();
    const TXlsCellRange area =
        TXlsCellRange::Create(std::min(range.Top, range.Bottom), std::min(range.Left, range.Right),
                              std::max(range.Top, range.Bottom), std::max(range.Left, range.Right))
            .ToZeroBased();
    const THLinkList &links = ActiveModel().Hyperlinks;
    // Gathered first: the callback may change the links.
    std::vector<std::pair<THyperLink, TXlsCellRange>> found;
    for (int i = 0; i < links.Count(); ++i) {
        const THLinkRecord &link = links.LinkAt(i);
        const bool taken = whollyInside ? link.InsideArea(area.Top, area.Left, area.Bottom, area.Right)
                                        : link.IntersectsArea(area.Top, area.Left, area.Bottom, area.Right);
        if (taken)
            found.emplace_back(link.GetProperties(), link.GetCellRange().ToOneBased());
    }
    for (const auto &[link, cells] : found)
        callback(link, cells);
}

} // namespace sheet
