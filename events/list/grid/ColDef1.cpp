// Copying column definitions for the settings editor: the filter state stays with the grid,
// which owns it while it runs; the value table is copied only when asked for.
#include "events/list/grid/ColDef1.h"

void TColDef1::Assign(const TColDef1 &source, bool withValueTable) {
    fCaption = source.fCaption;
    fDBPos = source.fDBPos;
    fDBCaption = source.fDBCaption;
    fVisible = source.fVisible;
    fWidth = source.fWidth;
    fbCheckBox = source.fbCheckBox;
    fFloatFmt = source.fFloatFmt;
    fDateTimeFmt = source.fDateTimeFmt;
    fStrFmt = source.fStrFmt;
    fStrOption = source.fStrOption;
    fDataType = source.fDataType;
    fbColor = source.fbColor;
    fbJump = source.fbJump;
    fstrCustom = source.fstrCustom;
    fbVideo = source.fbVideo;
    fbVideoDt = source.fbVideoDt;
    if (withValueTable && source.fStrHash00)
        fStrHash00 = std::make_unique<TStrHash>(*source.fStrHash00);
    else
        fStrHash00.reset();
}
