// Host configuration, keyboard, digital value, disconnect and print commands of the trend
// chart, and the hooks that reach its logger, video and picture-button companions.
#include "trend/control/commands/KvTrendCommands.h"

#include "platform/system/DebugLog.h"
#include "platform/system/MessageBox.h"
#include "platform/system/Process.h"
#include "platform/ui/Align.h"
#include "platform/ui/Timer.h"
#include "shared/services/imaging/KvHCopy.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/commands/KvBitmapButtons.h"
#include "trend/control/commands/KvChartPicture.h"
#include "trend/control/commands/KvHistoryEditor.h"
#include "trend/control/commands/KvLoggerLink.h"
#include "trend/control/commands/KvVideoClip.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvFileCommands.h"
#include "trend/control/document/KvTrendDef.h"
#include "trend/control/document/KvWebSave.h"

#include <algorithm>
#include <cmath>

namespace {

// Connects one chart to the commands its host, menus and keys can issue. The constructor plugs
// handlers into the chart's hooks, the file commands and the process-wide in-place hook, and the
// destructor takes them out again, so the chart, and the data object when given, must outlive this
// object. InternalDisconnect is the shared teardown that the logger link and the file commands
// also call back into. Commands work directly on the chart's fields, and printing alone is
// deferred, through a timer.
constexpr int KeyEnd = 35, KeyHome = 36, KeyLeft = 37, KeyRight = 39;

// Tells whose handler the in-place hook holds. Two std::function values cannot be compared, so the
// destructor decides by this pointer, which is compared but not dereferenced.
const TKvTrendCommands *gInplaceOwner = nullptr;

} // namespace

std::function<void(QObject *sender)> &KvInplaceHook() {
    static std::function<void(QObject *)> hook;
    return hook;
}

// The companions are built from the parameters because FChart and FData are declared after them
// and are not yet initialised here. The logger link only stores its callback during construction,
// so InternalDisconnect does not run on a half-built object.
TKvTrendCommands::TKvTrendCommands(TKvChart &chart, TKvChartData *data)
    : Logger(std::make_unique<TKvLoggerLink>(chart, [this] { InternalDisconnect(); })),
      Video(std::make_unique<TKvVideoClip>(chart, data)), Buttons(std::make_unique<TKvBitmapButtons>(chart)),
      FChart(chart), FData(data) {
    FChart.FHooks.VideoCommand = [this](TKvChart &) { Video->ShowVideoClip(); };
    FChart.FHooks.PrintChart = [this](TKvChart &) { Print(); };
    FChart.FHooks.SaveDefinition = [this](TKvChart &) { SaveCurrentDefinition(); };
    KvInplaceHook() = [this](QObject *sender) { OnInplace(sender); };
    gInplaceOwner = this;
    // The file commands' copy button and FTP import reach the picture and the disconnect here.
    if (FData && FData->FFiles) {
        FData->FFiles->CopyBMP = [this] { CopyBMP(FChart); };
        FData->FFiles->InternalDisconnect = [this] { InternalDisconnect(); };
    }
    FChart.FHooks.KeyDown = [this](TKvChart &, int &key, TShiftState) { OnKey(key); };
    FChart.FHooks.CanEdit = CanEditDefinition;
    FChart.FHooks.EditDefinition = [](TKvChart &c) {
        // The chart does not wait for the program; a running child is reaped in the background.
        TProcess process;
        std::string error;
        if (!StartHistoryEditor(c, process, error))
            DebugTrace("KvHistView: " + error);
    };
}

TKvTrendCommands::~TKvTrendCommands() {
    // Another chart may have taken the hook since; it keeps it.
    if (gInplaceOwner == this) {
        KvInplaceHook() = nullptr;
        gInplaceOwner = nullptr;
    }
    if (FData && FData->FFiles) {
        FData->FFiles->CopyBMP = nullptr;
        FData->FFiles->InternalDisconnect = nullptr;
    }
    FChart.FHooks.VideoCommand = nullptr;
    FChart.FHooks.PrintChart = nullptr;
    FChart.FHooks.SaveDefinition = nullptr;
    FChart.FHooks.KeyDown = nullptr;
    FChart.FHooks.CanEdit = nullptr;
    FChart.FHooks.EditDefinition = nullptr;
}

void TKvTrendCommands::Config(int mode, int param) {
    TKvChart &c = FChart;
    switch (mode) {
    case 0: {
        // The choice is kept even when there is no legend panel to move yet.
        c.FbDegiBottom = param != 0;
        if (!c.FRight)
            return;
        QWidget *parent = c.FRight->parentWidget();
        int pw = parent ? parent->width() : c.width(), ph = parent ? parent->height() : c.height();
        if (c.FbDegiBottom) {
            SetAlign(c.FRight, alBottom);
            // The legend gets at most half of the parent: with a parent 600 high and FLegendWidth
            // 400, the bottom legend is 300 high.
            c.FRight->resize(pw, std::min(ph / 2, c.FLegendWidth));
        } else {
            SetAlign(c.FRight, alRight);
            c.FRight->resize(std::min(pw / 2, c.FLegendWidth), ph);
        }
        if (parent)
            ArrangeAligned(parent);
        return;
    }
    case 1:
        c.FDynamicCaption = param != 0;
        c.RefreshControl();
        return;
    case 2:
        c.FiRefresh = param;
        c.UpdateTimeButtons();
        return;
    case 3: {
        // s is 1 for a database alone, 2 for FbConnectKv alone and 3 for both. With 3 the button
        // follows param whatever the refresh period; otherwise the period must be at least 1, and
        // either s is 1 or FPanelB is visible.
        int s = (c.IsDbConnected() ? 1 : 0) + (c.FbConnectKv ? 2 : 0);
        bool shown = c.FPanelB && c.FPanelB->isVisible();
        if (!(s == 3 || (c.FiRefresh >= 1 && (s == 1 || shown))))
            return;
        if (c.fXNowBtn)
            c.fXNowBtn->SetDown(param != 0);
        // Only a database on its own is refreshed by the timer; in the other states just the
        // button changes.
        if (s != 1)
            return;
        if (param != 0) {
            if (!c.fRefreshTimer) {
                c.fRefreshTimer = std::make_unique<TTimer>(&c);
                c.fRefreshTimer->OnTimer = [&c] { c.RefreshTick(); };
            }
            // FiRefresh is in seconds, so 5 gives 5000 ms. It is at least 1 here, since the test
            // above demands that when s is 1.
            c.fRefreshTimer->SetInterval(c.FiRefresh * 1000);
            c.fRefreshTimer->SetEnabled(true);
        } else {
            c.StopRefresh();
        }
        return;
    }
    default:
        return;
    }
}

void TKvTrendCommands::OnKey(int &key) {
    TKvChart &c = FChart;
    if (c.fbLineCurFix)
        return;
    if (key != KeyEnd && key != KeyHome && key != KeyLeft && key != KeyRight)
        return;
    // The position before the key. SetLC64 may move the cursor itself, and the comparison further
    // down then sees the difference.
    double p = c.FLineCursorPos;
    if (key == KeyEnd || key == KeyHome)
        c.FLineCursorI64 = -1;
    else
        c.SetLC64(key == KeyLeft ? -1 : 1);
    // The fractional position is used for Home and End, and for Left and Right when SetLC64 leaves
    // FLineCursorI64 negative. It counts from the right edge: End is 0, Home is 1, and Left adds
    // to it.
    if (c.FLineCursorI64 < 0) {
        switch (key) {
        case KeyEnd:
            p = 0;
            break;
        case KeyHome:
            p = 1;
            break;
        case KeyLeft:
            p += 0.002;
            break;
        default:
            p -= 0.002;
            break;
        }
        // Left at 0.999 gives 1.001, which is cut to 1. The negated comparison also turns a NaN
        // into 1.
        if (p < 0)
            p = 0;
        else if (!(p <= 1))
            p = 1;
    }
    if (p == c.FLineCursorPos)
        return;
    // The host hears of the move once, whether or not the chart's setter told it already.
    TLineCursorPosChangeEvent handler = c.FOnLineCursorChange;
    bool heard = false;
    // The wrapper lets only the first call through. It refers to locals of this method, so the
    // host's handler must be put back before returning.
    if (handler)
        c.FOnLineCursorChange = [&](TKvChart *sender, double pos, TDateTime from, TDateTime to) {
            if (!heard)
                handler(sender, pos, from, to);
            heard = true;
        };
    c.SetLineCursorPos(c.FLineCursorI64 > 0 ? c.FLineCursorPos : p);
    c.FOnLineCursorChange = handler;
    if (handler && !heard) {
        std::int64_t E = c.FXValueMAX64D;
        handler(&c, c.FLineCursorPos, MsToDt(E - c.FXValueRange64), MsToDt(E));
    }
}

int TKvTrendCommands::GetDegitalTrendValue(int x, int y, double &dblVal) const {
    const TKvChart &c = FChart;
    dblVal = 0;
    // Column 0 holds no value, and the position must fit both the grid and the chart's value
    // arrays, whose sizes are separate limits.
    if (!c.FGrid || x <= 0 || x >= c.FGrid->ColCount() || x > KvDegitalCols || y < 0 || y >= c.FGrid->RowCount() ||
        y > KvPenCount + 1)
        return 0;
    double v = 0;
    if (y == 0) {
        if (c.FDegitalTrendT[x] <= 0)
            return 0;
        v = MsToDt(c.FDegitalTrendT[x]);
    } else {
        v = c.FDegitalTrend0[x][y - 1];
    }
    // Anything above 1e199 counts as no value, and the negated form refuses NaN too.
    if (!(v <= 1e199))
        return 0;
    dblVal = v;
    return 1;
}

void TKvTrendCommands::SetSelectRow(int row) {
    // Row 0 cannot be selected; with 5 rows, 1 to 4 are accepted and other numbers leave the
    // selection alone.
    if (FChart.FGrid && row > 0 && row < FChart.FGrid->RowCount())
        FChart.FGrid->SetRow(row);
}

int TKvTrendCommands::GetSelectRow() const {
    return FChart.FGrid ? FChart.FGrid->Row() : -1;
}

void TKvTrendCommands::InternalDisconnect() {
    TKvChart &c = FChart;
    if (FData && FData->FmDB)
        FData->DisconnectDB();
    // With the link gone DoMelNotify returns at once, so a late packet cannot refill the pens
    // cleared below.
    Logger->Release();
    if (FData)
        FData->DropCsvTable();
    for (int n = 1; n <= KvPenCount; ++n)
        ClearSeries(c, n);
    if (c.FTimer)
        c.FTimer->SetEnabled(false);
    // The member takes precedence and the chart's hook is the fallback; one call never runs both.
    if (DisconnectLive)
        DisconnectLive();
    else if (c.FHooks.DisconnectLive)
        c.FHooks.DisconnectLive(c);
    // The flags are cleared last. DoConnectMelDL calls this method before starting its link and
    // therefore sets fbMelDL again only afterwards.
    c.fbMelDL = false;
    c.FbConnectCSV = c.FbConnectCSV2 = false;
    c.FbConnectKv = false;
}

bool TKvTrendCommands::SaveCurrentDefinition() {
    TKvDefLinks links;
    links.Data = FData;
    // The web server keeps a posted definition without answering, so the web road cannot tell a
    // failure and says nothing.
    if (FChart.FbInWeb)
        return !FChart.fWebFilePath.empty() &&
               SaveToWeb(FChart, links, FData ? FData->FSite : TSiteLocation(), FChart.fWebFilePath);
    // A missing file name gives false without a message; only a failed write is shown to the user.
    if (FChart.fFilename.empty())
        return false;
    // The button's user would otherwise take a file that was not written for saved.
    std::string error;
    if (SaveToFile(FChart, links, FChart.fFilename, &error))
        return true;
    KvMessageBox(error, "ERROR", MB_OK | MB_ICONERROR);
    return false;
}

void TKvTrendCommands::Print() {
    if (!fPrintTimer) {
        fPrintTimer = std::make_unique<TTimer>(&FChart);
        fPrintTimer->OnTimer = [this] { PrintTimerTick(); };
    }
    // One timer serves all requests, so a second one within the 500 ms shares a single hard copy
    // with the first.
    fPrintTimer->SetEnabled(false);
    fPrintTimer->SetInterval(500);
    fPrintTimer->SetEnabled(true);
}

void TKvTrendCommands::PrintTimerTick() {
    // Stopped before printing, so the timer cannot fire again while the copy or the error box is
    // still open.
    if (fPrintTimer)
        fPrintTimer->SetEnabled(false);
    TKvHCopy copy(&FChart);
    copy.hide();
    // Nothing above the timer takes a printer's refusal (no printer, an output it cannot write).
    try {
        copy.PrintActiveWindow();
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "ERROR", MB_OK | MB_ICONERROR);
    }
}

void TKvTrendCommands::OnInplace(QObject *sender) {
    Buttons->OnInplace(sender);
}
