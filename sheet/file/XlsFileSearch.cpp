// Finding and replacing cell values in a range of the active sheet. Flags: 1 scans by rows (a
// replace always does), 2 matches whole cells only, 4 ignores case, 8 searches formula texts.
#include "sheet/file/XlsFile.h"

#include "sheet/file/SearchAndReplace.h"

namespace sheet {

namespace {

enum TSearchFlag : int { sfByRows = 1, sfWholeCell = 2, sfIgnoreCase = 4, sfInFormulas = 8 };

} // namespace

bool TXlsFile::Find(const TCellValue &value, const TXlsCellRange &range, TCellAddress &cell, int flags) {
    RequireActiveSheet();
    TSearch search(*this, value, (flags & sfIgnoreCase) != 0, (flags & sfInFormulas) != 0, (flags & sfWholeCell) != 0);
    ScanSearchRange(*this, range, cell, search, (flags & sfByRows) == 0);
    cell = search.FoundAddress;
    return cell.HasValue();
}

int TXlsFile::ReplaceMatches(const TCellValue &value, const TCellValue &newValue, const TXlsCellRange &range, int flags,
                             const std::function<void(TReplaceAction &)> &onReplace) {
    RequireActiveSheet();
    TReplace replace(*this, value, newValue, (flags & sfIgnoreCase) != 0, (flags & sfInFormulas) != 0,
                     (flags & sfWholeCell) != 0, onReplace);
    ScanSearchRange(*this, range, TCellAddress(), replace, false);
    return replace.ReplaceCount;
}

} // namespace sheet
