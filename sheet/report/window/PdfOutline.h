// An outline (the bookmarks a PDF reader lists beside the pages) added to a finished PDF file as an
// incremental update: one entry with child entries, each opening a page. The PDF painter writes
// pages only, so the outline is appended after it has closed the file.
#pragma once

#include <string>
#include <vector>

namespace sheet {

struct TPdfOutlineEntry {
    std::u16string Title;
    int Page = 0; // 0-based, in document order
};

// The entry `title` opens the first child's page; its children follow in order. std::runtime_error
// naming the file when it cannot be read or written, or is not a PDF of one page tree.
void AppendPdfOutline(const std::string &path, const std::u16string &title,
                      const std::vector<TPdfOutlineEntry> &children);
// The same on a PDF held in memory; `path` names it in the errors.
void AppendPdfOutline(std::string &pdf, const std::string &path, const std::u16string &title,
                      const std::vector<TPdfOutlineEntry> &children);

} // namespace sheet
