// The row limit of the grid stays within what the cell block holds: at least 100 rows, at most
// 10,000, after every reading and writing of the settings document.
#include "events/list/grid/EvGridParam.h"

void TEvGridParam::ClampMaxRec() {
    if (fMaxRec <= MinRecord)
        fMaxRec = MinRecord;
    else if (fMaxRec >= MaxRecord)
        fMaxRec = MaxRecord;
}
