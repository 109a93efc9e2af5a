// Entry counts of the condition lists of screen documents.
#include "web/viewer/model/ListCount.h"

#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenError.h"

size_t ReadListCount(CScreenArchive &ar) {
    if (ar.VersionBelow(102))
        return 16;
    const int32_t count = ar.ReadInt32();
    if (count < 0)
        throw EScreenFormat("bad list entry count " + std::to_string(count) + " in the screen document");
    return static_cast<size_t>(count);
}
