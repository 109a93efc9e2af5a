// The screen jump of the event grid: a click in the row-header column looks the row's jump
// columns up in the jump table and hands the first matching screen to the host.
#include "events/list/view/EvGrid.h"

#include "events/list/grid/GridSource.h"
#include "events/list/grid/GridText.h"
#include "events/list/grid/WildcardMatch.h"

#include <stdexcept>

bool TEvGrid::ScreenJump(int row) {
    if (!fDB || !fData.fbJumpTable || fData.fJumpTable.empty() || !fMapList)
        return false;
    constexpr int MaxJumps = 100;
    RunGridQuery(*fDB, "select C_CODE, C_FILEpath,c_windowno from " + fData.fJumpTable + " order by c_key", MaxJumps);
    // The statement is finalised however the search ends.
    struct TFinal {
        TAbstractSQL &db;
        ~TFinal() { db.Final(); }
    } final{*fDB};
    // FetchNext answers 0 or 1 for a row; not every source honours the statement's row limit.
    for (int fetched = fDB->FetchNext(), read = 1; (fetched == 0 || fetched == 1) && read <= MaxJumps;
         fetched = fDB->FetchNext(), ++read) {
        if (fDB->FieldCount() < 3)
            continue;
        const std::string code = TrimRight(fDB->FieldString(0));
        const std::string path = TrimRight(fDB->FieldString(1));
        const std::string windowText = fDB->FieldString(2);
        int window = 0;
        if (!TryTextToInt(windowText, window))
            throw std::runtime_error("'" + windowText + "' is not a valid integer value");
        for (size_t c = 1; c <= fMapList->size(); ++c) {
            if (!(*fMapList)[c - 1]->fbJump)
                continue;
            std::string text;
            int al = 0;
            GetCellData(static_cast<int>(c), row, text, al, false);
            if (!WildcardMatch(code, text))
                continue;
            if (window < 0)
                return false;
            if (fDoEvent) {
                fDoEvent(this, "ShowFile" + std::to_string(window) + " \"\",,,,,\"\"", path);
                return true;
            }
        }
    }
    return false;
}
