// The chart settings command of the trend chart: the chart's own fields into the settings
// dialog and, when it is confirmed, back into the chart (the chart then applies them).
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/dialogs/KvBtSet.h"
#include "trend/control/dialogs/KvTrendDialogs.h"

namespace {

// Copies the font by value, so the dialog works on its own copy and the chart's object stays
// untouched until StoreFont. A null pointer becomes an empty optional, which keeps "no font
// object" distinct from a default font.
std::optional<TFont> FontOf(const std::unique_ptr<TFont> &font) {
    return font ? std::optional<TFont>(*font) : std::nullopt;
}

// A chart without the font object gets one.
void StoreFont(std::unique_ptr<TFont> &target, const std::optional<TFont> &font) {
    // An empty optional leaves the target as it is; storing never removes a font the chart already
    // has.
    if (!font)
        return;
    // An existing object is assigned into rather than replaced, so pointers to it held elsewhere
    // stay valid.
    if (!target)
        target = std::make_unique<TFont>();
    *target = *font;
}

// Takes a snapshot of the chart by value. It has to stay the mirror image of StoreSettings: a
// field copied only here would lose the user's edit, and one copied only there would overwrite the
// chart with the default of TKvBtSetValues.
TKvBtSetValues ChartSettings(const TKvChart &c) {
    TKvBtSetValues v;
    v.Tbd = c.FTBDefault;
    v.Tbv = c.FTBVisible;
    v.Tbc = c.FTBCaption;
    v.Tbr = c.FTBRange;
    v.IbRange = c.FInvalidInterval;
    v.bSepGrap = c.FSepDraw;
    v.bLeftAxis = c.FbLeftAxis;
    v.spColors = c.FSpColors;
    v.BkColors = c.FBkColors;
    v.Ti = c.FstrCaption;
    v.bDegitalLower = c.FbDegiBottom;
    v.iRefreshHist = c.FiRefresh;
    v.bDynamicCaption = c.FDynamicCaption;
    v.FontDynamicCaption = FontOf(c.fFontDynamicCaption);
    v.bDiffTime = c.FbDiffTime;
    v.b500msec = c.fb500msec;
    v.controlmode = c.fPanelMode;
    v.bZoom = c.fbZoom;
    v.bEdit = c.fbEdit;
    v.bTitleFont = c.fbTitleFont;
    v.FontTitle = FontOf(c.fFontTitle);
    v.iRefreshReal = c.FDInterval;
    v.bDblY = c.FbDblY;
    v.wi = c.FGridWidth1;
    v.bSelLine = c.FbSelLine;
    v.bSave = c.FbSave;
    v.bViewDT = c.FbViewDT;
    v.b3DBar = c.Fb3DBar;
    v.iHist1 = c.fiHist1;
    v.iHist2 = c.fiHist2;
    v.iHist3 = c.fiHist3;
    v.iHist4 = c.fiHist4;
    v.bFTP = c.FbFTP;
    v.FTPHost = c.FFTPHost;
    v.FTPUser = c.FFTPUser;
    v.FTPPWD = c.FFTPPwd;
    v.bCSVLoad = c.fbCSVLoad;
    v.bCSVSave = c.fbCSVSave;
    v.bBitmap = c.fBBitmap;
    v.bLine = c.fbLineAttr;
    v.bDegiLeft = c.fbDegiLeft;
    v.bLineCurFix = c.fbLineCurFix;
    v.bMultiY = c.fbMVA;
    v.bMultiYColor = c.fbMVAColor;
    v.bMultiYSumm = c.fbMVASumm;
    v.bPrint = c.fbPrint;
    v.bSeriesSwitch = c.FbSeriesSwitch;
    // The flags are numbered from 1 in the dialog values and from 0 in the chart, so bBut3 is
    // FbButs[2].
    v.bBut1 = c.FbButs[0];
    v.bBut2 = c.FbButs[1];
    v.bBut3 = c.FbButs[2];
    v.bBut4 = c.FbButs[3];
    v.bBut5 = c.FbButs[4];
    v.bSimpleCull = c.fbSimpleCull;
    v.bInvItv = c.fbInvIntv;
    v.bFitLC = c.fbFitLC;
    v.FontSize1 = c.fFontSize1;
    v.FontSize2 = c.fFontSize2;
    v.bFixLeft = c.fbFixLeft;
    v.VideoTitle = c.fVideoTitle;
    v.CameraName = c.fCameraName;
    v.PrevSec = c.fiPrevSec;
    v.AfterSec = c.fiAfterSec;
    return v;
}

// Writes the fields and nothing more: no button, panel or window is updated here, so the caller
// must apply the values afterwards.
void StoreSettings(TKvChart &c, const TKvBtSetValues &v) {
    c.FTBDefault = v.Tbd;
    c.FTBVisible = v.Tbv;
    c.FTBCaption = v.Tbc;
    c.FTBRange = v.Tbr;
    c.FInvalidInterval = v.IbRange;
    c.FSepDraw = v.bSepGrap;
    c.FbLeftAxis = v.bLeftAxis;
    c.FSpColors = v.spColors;
    c.FBkColors = v.BkColors;
    c.FstrCaption = v.Ti;
    c.FbDegiBottom = v.bDegitalLower;
    c.FiRefresh = v.iRefreshHist;
    c.FDynamicCaption = v.bDynamicCaption;
    StoreFont(c.fFontDynamicCaption, v.FontDynamicCaption);
    c.FbDiffTime = v.bDiffTime;
    c.fb500msec = v.b500msec;
    c.fPanelMode = v.controlmode;
    c.fbZoom = v.bZoom;
    c.fbEdit = v.bEdit;
    c.fbTitleFont = v.bTitleFont;
    StoreFont(c.fFontTitle, v.FontTitle);
    c.FDInterval = v.iRefreshReal;
    c.FbDblY = v.bDblY;
    c.FGridWidth1 = v.wi;
    c.FbSelLine = v.bSelLine;
    c.FbSave = v.bSave;
    c.FbViewDT = v.bViewDT;
    c.Fb3DBar = v.b3DBar;
    c.fiHist1 = v.iHist1;
    c.fiHist2 = v.iHist2;
    c.fiHist3 = v.iHist3;
    c.fiHist4 = v.iHist4;
    c.FbFTP = v.bFTP;
    c.FFTPHost = v.FTPHost;
    c.FFTPUser = v.FTPUser;
    c.FFTPPwd = v.FTPPWD;
    c.fbCSVLoad = v.bCSVLoad;
    c.fbCSVSave = v.bCSVSave;
    c.fBBitmap = v.bBitmap;
    c.fbLineAttr = v.bLine;
    c.fbDegiLeft = v.bDegiLeft;
    c.fbLineCurFix = v.bLineCurFix;
    c.fbMVA = v.bMultiY;
    c.fbMVAColor = v.bMultiYColor;
    c.fbMVASumm = v.bMultiYSumm;
    c.fbPrint = v.bPrint;
    c.FbSeriesSwitch = v.bSeriesSwitch;
    // Replaces all five flags at once, so the order in the braces must follow the index order that
    // ChartSettings reads.
    c.FbButs = {v.bBut1, v.bBut2, v.bBut3, v.bBut4, v.bBut5};
    c.fbSimpleCull = v.bSimpleCull;
    c.fbInvIntv = v.bInvItv;
    c.fbFitLC = v.bFitLC;
    c.fFontSize1 = v.FontSize1;
    c.fFontSize2 = v.FontSize2;
    c.fbFixLeft = v.bFixLeft;
    c.fVideoTitle = v.VideoTitle;
    c.fCameraName = v.CameraName;
    c.fiPrevSec = v.PrevSec;
    c.fiAfterSec = v.AfterSec;
}

} // namespace

// The order matters: the grid's current width goes into the chart first, then the snapshot is
// taken, so the dialog shows the column as the user sees it now.
bool TrendEditSettings(TKvChart &chart) {
    // The name column may have been dragged wider or narrower since the settings were read.
    if (chart.FGrid)
        chart.FGridWidth1 = chart.FGrid->ColWidths(2);
    TKvBtSetValues values = ChartSettings(chart);
    TKvBtSet dialog(&chart);
    // On a cancel the edited values are dropped with the local copy. Only FGridWidth1, refreshed
    // from the grid above, may differ from before the call.
    if (!dialog.DoEdit(values))
        return false;
    StoreSettings(chart, values);
    return true;
}
