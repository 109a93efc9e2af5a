// Defaults of the display texts; the status texts are resource texts.
#include "events/manager/settings/ColsFormat.h"

#include "events/manager/settings/ResText.h"

void TColsFormat::Clear() {
    fmtSDate = "YYYY/MM/DD HH:NN:SS";
    fmtRDate = "YYYY/MM/DD HH:NN:SS";
    EString = ResText("発生中");
    RString = ResText("復旧済");
    CString = ResText("情報");
    PString = ResText("無効");
}
