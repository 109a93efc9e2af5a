// Time navigation of the chart: the range button strings and buttons, window properties,
// move, now and date-jump buttons, automatic refresh, zoom by dragging, comparison windows,
// CSV limits, the button visibility rule and the settings command.
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/chart/KvTime.h"

#include "platform/ui/Align.h"

#include <QElapsedTimer>
#include <charconv>
#include <cmath>

namespace {

// Items of a ";"-list: a missing final ";" is added; at most 12.
std::vector<std::string> SplitItems(std::string text) {
    std::vector<std::string> items;
    // No items means the callers' loops do nothing and their arrays keep the former entries.
    if (text.size() <= 1)
        return items;
    // The loop relies on the final separator: without it find gives npos, p + 1 wraps to 0 and
    // erase removes nothing, so the last item would repeat up to the limit.
    if (text.back() != ';')
        text += ';';
    // The cap also protects the callers, which use the item index directly on their per-button
    // arrays.
    while (!text.empty() && static_cast<int>(items.size()) < KvRangeButtons) {
        size_t p = text.find(';');
        items.push_back(text.substr(0, p));
        text.erase(0, p + 1);
    }
    return items;
}

// Blanks may lead but not trail, and the number must fill the rest of the text: " 60" is read,
// while "60s" and an empty item are refused.
bool ReadInt(const std::string &text, int &value) {
    const char *b = text.data(), *e = text.data() + text.size();
    while (b < e && *b == ' ')
        ++b;
    auto [p, ec] = std::from_chars(b, e, value);
    return ec == std::errc() && p == e && b != e;
}

// Milliseconds since the first call. The cast wraps after 2^32 ms, about 49.7 days, so only
// differences between two counts are meaningful.
std::uint32_t TickCount() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<std::uint32_t>(timer.elapsed());
}

} // namespace

void TKvChart::ParseTBCaption() {
    auto items = SplitItems(FTBCaption);
    for (size_t i = 0; i < items.size(); ++i)
        m_BTcaption[i] = items[i];
}

void TKvChart::ParseTBRange() {
    auto items = SplitItems(FTBRange);
    for (size_t i = 0; i < items.size(); ++i) {
        int v;
        // An item that cannot be read becomes ten minutes; a readable one is taken as it stands,
        // in seconds.
        m_BtRange[i] = ReadInt(items[i], v) ? v : 600;
    }
}

void TKvChart::ParseTBVisible() {
    auto items = SplitItems(FTBVisible);
    for (size_t i = 0; i < items.size(); ++i) {
        int v;
        // v has no value until ReadInt succeeds, so the order of the two tests matters.
        m_BtVisible[i] = ReadInt(items[i], v) && v > 0;
    }
}

// Before the buttons exist the captions just wait in m_BTcaption, from where ApplyTimeButtons puts
// them on the buttons.
void TKvChart::SetTBCaption(const std::string &value) {
    FTBCaption = value;
    ParseTBCaption();
    for (int i = 0; i < KvRangeButtons; ++i)
        if (m_XRanges[i].button)
            m_XRanges[i].button->SetCaption(m_BTcaption[i]);
}

// The new widths take effect when a range button is next chosen; the window shown now keeps its
// width.
void TKvChart::SetTBRange(const std::string &value) {
    FTBRange = value;
    ParseTBRange();
    for (int i = 0; i < KvRangeButtons; ++i)
        m_XRanges[i].seconds = m_BtRange[i];
}

void TKvChart::SetTBVisible(const std::string &value) {
    FTBVisible = value;
    ParseTBVisible();
    for (int i = 0; i < KvRangeButtons; ++i)
        if (m_XRanges[i].button)
            m_XRanges[i].button->setVisible(m_BtVisible[i]);
}

// An index outside the buttons is ignored. The width changes around the present end and the plot
// is repainted, but no history is loaded here.
void TKvChart::SetTBDefault(int value) {
    if (value < 0 || value >= KvRangeButtons)
        return;
    FTBDefault = value;
    FXValueRange64 = static_cast<std::int64_t>(m_XRanges[value].seconds) * 1000;
    for (int i = 0; i < KvRangeButtons; ++i)
        if (m_XRanges[i].button)
            m_XRanges[i].button->SetDown(i == value);
    RefreshPlot();
}

TDateTime TKvChart::XValueMax() const {
    return MsToDt(FXValueMAX64D);
}
TDateTime TKvChart::XValueMaxUp() const {
    return MsToDt(FXValueMAX64U);
}
double TKvChart::XValueRange() const {
    return MsToDt(FXValueRange64);
}

void TKvChart::SetXValueMax(TDateTime value) {
    FXValueMAX64D = DtToMs(value);
    m_DataDirty = true;
    // Mode 0 loads the single window; in comparison mode 1 stands for the window ending at
    // FXValueMAX64D and 2 for the one ending at FXValueMAX64U.
    LoadHistory(FbDiffTime ? 1 : 0);
}

void TKvChart::SetXValueMaxUp(TDateTime value) {
    FXValueMAX64U = DtToMs(value);
    m_DataDirty = true;
    if (FbDiffTime)
        LoadHistory(2);
}

void TKvChart::SetXValueRange(double days) {
    // No width at all, or one longer than the calendar (inf, NaN), is refused.
    constexpr double CalendarDays = 3652059;
    // The test is written as a negation because NaN fails both comparisons and is refused that
    // way.
    if (!(days > 0 && days <= CalendarDays))
        return;
    // The width is rounded to whole seconds: 0.0416667 days are 3600.003 s, stored as 3600000 ms.
    FXValueRange64 = static_cast<std::int64_t>(std::trunc(days * 86400 + 0.5)) * 1000;
    m_DataDirty = true;
    ReloadWindow();
}

void TKvChart::SetXValueType(TKvXValueType value) {
    FXValueType = value;
    m_DataDirty = true;
    RefreshPlot();
}

bool TKvChart::IsDbConnected() const {
    return FHooks.DbConnected && FHooks.DbConnected(*this);
}

// -1 stands for no logger. UpdateTimeButtons tests for >= 0, so 0 is a logger without columns and
// hides all pens.
int TKvChart::LoggerColumns() const {
    return FHooks.LoggerColumns ? FHooks.LoggerColumns(*this) : -1;
}

// An installed hook takes over completely, including the repaint. Otherwise FOnSetData gets the
// start and end of the window that mode selects, and the plot is repainted here.
void TKvChart::LoadHistory(int mode) {
    if (FHooks.LoadHistory) {
        FHooks.LoadHistory(*this, mode);
        return;
    }
    if (FOnSetData) {
        std::int64_t E = mode == 2 ? FXValueMAX64U : FXValueMAX64D;
        FOnSetData(this, MsToDt(E - FXValueRange64), MsToDt(E));
    }
    RefreshPlot();
}

void TKvChart::ReloadWindow() {
    if (FbDiffTime) {
        LoadHistory(1);
        LoadHistory(2);
    } else {
        LoadHistory(0);
    }
}

void TKvChart::StopRefresh() {
    // The timer is destroyed, not just disabled, so code that calls something able to stop the
    // refresh must test fRefreshTimer again, as RefreshTick does.
    fRefreshTimer.reset();
}

// Carries the parsed lists over to the buttons, so the ParseTB methods must run first. The first
// button stands for the whole row: when it exists, the others are used without a test.
void TKvChart::ApplyTimeButtons() {
    if (!m_XRanges[0].button)
        return;
    for (int i = 0; i < KvRangeButtons; ++i) {
        TSpeedButton *b = m_XRanges[i].button;
        m_XRanges[i].seconds = m_BtRange[i];
        b->SetCaption(m_BTcaption[i]);
        b->setVisible(m_BtVisible[i]);
        b->SetDown(false);
    }
    FXValueRange64 = static_cast<std::int64_t>(m_BtRange[FTBDefault]) * 1000;
    m_XRanges[FTBDefault].button->SetDown(true);
}

void TKvChart::RangeButtonClick(TSpeedButton *) {
    FLineCursorI64 = -1;
    StopRefresh();
    if (fXNowBtn)
        fXNowBtn->SetDown(false);
    // The time under the line cursor is taken with the old width, before that is replaced, so that
    // it stays in place. With the end at 1000 s, a width of 600 s and the cursor at 0.5 it is 700
    // s; a new width of 200 s then puts the end at 800 s.
    const std::int64_t t = static_cast<std::int64_t>(std::llround(FXValueMAX64D - FXValueRange64 * FLineCursorPos));
    int pressed = -1;
    for (int i = 0; i < KvRangeButtons; ++i)
        if (m_XRanges[i].button && m_XRanges[i].button->Down()) {
            pressed = i;
            break;
        }
    // With no button down the window stays as it is and is just repainted.
    if (pressed >= 0) {
        FTBDefault = pressed;
        FXValueRange64 = static_cast<std::int64_t>(m_XRanges[pressed].seconds) * 1000;
        FXValueMAX64D = t + static_cast<std::int64_t>(FXValueRange64 * FLineCursorPos);
        ReloadWindow();
    }
    RefreshPlot();
}

// A limit of 0 means none, and both must be set. Each one acts only on a move towards it, so a
// window already outside can still be moved back. The lower limit holds for the window's start:
// with a minimum of 1000 and a width of 600, an end moved from 1700 to 1500 becomes 1600.
void TKvChart::ApplyLimits(std::int64_t oldEnd, std::int64_t &end) {
    if (fXLimMax64 == 0 || fXLimMin64 == 0)
        return;
    if (end > oldEnd && end > fXLimMax64)
        end = fXLimMax64;
    else if (end < oldEnd && end < fXLimMin64 + FXValueRange64)
        end = fXLimMin64 + FXValueRange64;
}

void TKvChart::FixLeftAlign() {
    if (!fbFixLeft || !fXNowBtn || !fXNowBtn->Down())
        return;
    if (FbConnectKv || FXValueRange64 > 86400000 || FXValueRange64 <= 0)
        return;
    TDateTime now = CurrentTime();
    std::int64_t t = DtToMs(now);
    // The end goes up to the next multiple of the width, so the plot fills from the left: at 10:20
    // a one-hour window shows 10:00 to 11:00. Exactly on a multiple, the following window is
    // taken.
    FXValueMAX64D = FXValueMAX64U = t - (t % FXValueRange64) + FXValueRange64;
    m_DateJump = now;
}

void TKvChart::MoveButtonClick(int tag) {
    // Dropping the fixed time lets the line cursor keep its place in the plot while the window
    // moves beneath it.
    FLineCursorI64 = -1;
    // The old ends are kept because ApplyLimits tells the direction of the move from them.
    const std::int64_t oldD = FXValueMAX64D, oldU = FXValueMAX64U;
    const std::int64_t width = FXValueRange64;
    // With a refresh interval set, tag 5 works as a switch: a press while the timer runs stops it
    // and leaves the window alone, another press starts a new timer and goes on to jump to now.
    if (tag == 5 && FiRefresh >= 1) {
        if (RefreshRunning()) {
            StopRefresh();
            return;
        }
        fRefreshTimer = std::make_unique<TTimer>(this);
        fRefreshTimer->SetInterval(FiRefresh * 1000);
        fRefreshTimer->OnTimer = [this] { RefreshTick(); };
    }
    if (tag != 5 && fXNowBtn)
        fXNowBtn->SetDown(false);
    bool newEnd = false;
    std::int64_t target = 0, movement = 0;
    switch (tag) {
    case 0: {
        TDateTime picked = m_DateJump;
        int answer = FHooks.PickDateTime ? FHooks.PickDateTime(*this, picked) : 0;
        // Any other answer leaves the window and m_DateJump unchanged. Answer 1 makes the picked
        // time the window's end, 2 its start, hence the added width.
        if (answer != 1 && answer != 2)
            return;
        m_DateJump = picked;
        target = DtToMs(picked) + (answer == 2 ? width : 0);
        newEnd = true;
        break;
    }
    case 1:
        movement = -(width / 2);
        break;
    case 2:
        movement = -(width / 4);
        break;
    case 3:
        movement = width / 4;
        break;
    case 4:
        movement = width / 2;
        break;
    case 5:
        target = DtToMs(CurrentTime());
        newEnd = true;
        break;
    default:
        return;
    }
    // After a move or a date jump the Now button is up, so the refresh ends here and cannot pull
    // the window back to the present.
    if (!fXNowBtn || !fXNowBtn->Down())
        StopRefresh();
    if (!FbDiffTime) {
        FXValueMAX64D = newEnd ? target : FXValueMAX64D + movement;
        // The alignment may push the end beyond the present, so the limits have to come after it.
        FixLeftAlign();
        ApplyLimits(oldD, FXValueMAX64D);
        LoadHistory(0);
    } else {
        // The comparison buttons choose what moves: 1 the upper window, 2 both, 3 the lower one.
        // With none down nothing moves.
        int which = 0;
        for (int k = 1; k <= 3; ++k)
            if (fXDiffBtn[k] && fXDiffBtn[k]->Down())
                which = k;
        if (which == 1) {
            FXValueMAX64U = newEnd ? target : FXValueMAX64U + movement;
            ApplyLimits(oldU, FXValueMAX64U);
            LoadHistory(2);
        } else if (which == 2) {
            if (newEnd) {
                FXValueMAX64D = FXValueMAX64U = target;
            } else {
                FXValueMAX64D += movement;
                FXValueMAX64U += movement;
            }
            // Each end is limited on its own, so the distance between the windows can change when
            // just one of them meets a limit.
            ApplyLimits(oldD, FXValueMAX64D);
            ApplyLimits(oldU, FXValueMAX64U);
            LoadHistory(1);
            LoadHistory(2);
        } else if (which == 3) {
            FXValueMAX64D = newEnd ? target : FXValueMAX64D + movement;
            ApplyLimits(oldD, FXValueMAX64D);
            LoadHistory(1);
        }
    }
    RefreshPlot();
}

void TKvChart::RefreshTick() {
    if (!fXNowBtn || !fXNowBtn->Down())
        return;
    // The timer rests while the history loads, so a slow load is not overtaken by the next tick.
    // Loading may also end the refresh, which is why the timer is tested again before it is
    // switched back on.
    fRefreshTimer->SetEnabled(false);
    FXValueMAX64D = FXValueMAX64U = DtToMs(CurrentTime());
    FixLeftAlign();
    ReloadWindow();
    if (fRefreshTimer && fXNowBtn->Down())
        fRefreshTimer->SetEnabled(true);
}

void TKvChart::UpdateTimeButtons() {
    const bool db = IsDbConnected();
    if (db && FbSourceFailed) {
        FbSourceFailed = false;
        FErrMsg.clear();
    }
    const int loggerColumns = LoggerColumns();
    for (int n = 1; n <= KvPenCount; ++n) {
        TKvSeriresAttibutes &sa = SeriesAttribute[n];
        // Equal limits leave no scale to draw on, and such a pen is typed as text. This is set
        // even when the buttons have not been built.
        sa.fDataType = sa.MinValueC != sa.MaxValueC ? dtFloat : dtString;
        if (!fXNowBtn)
            continue;
        bool live = !sa.KvTagName.empty() || !sa.KvExp.empty();
        // The first matching case decides: logger columns, then a failed source, then no source at
        // all, where all pens show, and last the pens whose own source is available. The CSV
        // column count afterwards can only hide more.
        if (loggerColumns >= 0)
            sa.Visible = n <= loggerColumns;
        else if (!db && FbSourceFailed)
            sa.Visible = !sa.tabName.empty() || live;
        else if (!db && !FbConnectKv && !FbInWeb)
            sa.Visible = true;
        else
            sa.Visible = ((db || FbInWeb) && !sa.tabName.empty()) || ((FbConnectKv || FbInWeb) && live);
        if (FbConnectCSV && n > FCSVColCount)
            sa.Visible = false;
    }
    if (!fXNowBtn)
        return;
    for (int k = 1; k <= 3; ++k)
        fXDiffBtn[k]->setVisible(FbDiffTime);
    // Bit 1 stands for database pens and bit 2 for live ones; on the web they come from the pens'
    // definitions instead of the connections. A logger sets 9, which matches none of the
    // navigation cases, and neither does 2, live data alone.
    int s = 0;
    if (FbInWeb) {
        for (int n = 1; n <= KvPenCount; ++n) {
            const TKvSeriresAttibutes &sa = SeriesAttribute[n];
            if (!sa.tabName.empty() && !sa.colName.empty())
                s |= 1;
            if (!sa.KvTagName.empty() || !sa.KvExp.empty())
                s |= 2;
        }
    } else {
        s = (db ? 1 : 0) | (FbConnectKv ? 2 : 0);
    }
    if (loggerColumns >= 0)
        s = 9;
    const bool navigation = s == 0 || s == 1 || s == 3;
    fXNowBtn->setVisible(navigation);
    fXSetBtn->setVisible(navigation);
    for (int k = 1; k <= 4; ++k)
        m_XMoveBtn[k]->setVisible(navigation && !FbIconic);
    for (auto *b : fVBtns)
        b->setVisible(true);
    if (s == 3 || (FiRefresh > 0 && (s == 1 || FbController))) {
        // The group with AllowAllUp lets this single button stay down and be raised again, which
        // MoveButtonClick and RefreshTick read as the state of the refresh.
        fXNowBtn->SetGroupIndex(99);
        fXNowBtn->AllowAllUp = true;
        fXNowBtn->SetDown(true);
        fXNowBtn->setStyleSheet("QToolButton:checked { color: #006400; font-weight: bold; }");
        if (FiRefresh > 0) {
            if (!fRefreshTimer) {
                fRefreshTimer = std::make_unique<TTimer>(this);
                fRefreshTimer->OnTimer = [this] { RefreshTick(); };
            }
            fRefreshTimer->SetInterval(FiRefresh * 1000);
        }
    } else {
        fXNowBtn->SetDown(false);
        fXNowBtn->SetGroupIndex(0);
        fXNowBtn->setStyleSheet({});
    }
    UpdateDigitalGrid();
    // The FbButs switches come after the rules above have shown the buttons, so they can only take
    // some away.
    if (!FbButs[0] || fPanelMode == 1)
        for (int i = 0; i < 6; ++i)
            fVBtns[i]->hide();
    if (!FbButs[1])
        for (int i = 6; i < 12; ++i)
            fVBtns[i]->hide();
    if (!FbButs[2])
        fXSetBtn->hide();
    if (!FbButs[3])
        fXNowBtn->hide();
    if (!FbButs[4])
        for (int k = 1; k <= 4; ++k)
            m_XMoveBtn[k]->hide();
    // Without the date, now and move buttons nothing is left that the comparison buttons could
    // steer.
    if (!FbButs[2] && !FbButs[3] && !FbButs[4])
        for (int k = 1; k <= 3; ++k)
            fXDiffBtn[k]->hide();
}

bool TKvChart::SetTimeButton() {
    // The hook edits this chart directly, so the old mode must be read before the call.
    const int oldPanelMode = fPanelMode;
    if (!FHooks.EditSettings || !FHooks.EditSettings(*this))
        return false;
    SetGridFontSize();
    // A new panel layout is shown, even when the panel was hidden before.
    if (fPanelMode != oldPanelMode) {
        FbController = true;
        if (FPanelB && fPanelMode != 2)
            FPanelB->show();
    }
    if (FGrid)
        FGrid->SetCaptionWidth(FGridWidth1);
    ParseTBCaption();
    ParseTBRange();
    ParseTBVisible();
    ApplyTimeButtons();
    if (FRight) {
        // The legend's size runs along the height when it sits at the bottom, otherwise along the
        // width. It is cut to leave 4 pixels of the plot area, and not below 0.
        if (FbDegiBottom)
            FLegendWidth = std::min(FLegendWidth, std::max(0, FGrap->height() - 4));
        else
            FLegendWidth = std::min(FLegendWidth, std::max(0, FGrap->width() - 4));
        SetDegiPanel();
        SetFRight2();
        FRight3->setVisible(FbFTP);
    }
    LoadHistory(FbDiffTime ? 1 : 0);
    UpdateTimeButtons();
    SetPanel1();
    RefreshControl();
    return true;
}

void TKvChart::PlotMouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button == mbRight) {
        ShowPlotMenu(x, y);
        return;
    }
    if (button != mbLeft || !fbZoom)
        return;
    // fiDown is 0 when idle, 1 after a press and 2 once the mouse has moved. While it is 2,
    // PaintGraph keeps the finished picture and draws just the band over it.
    fiDown = 1;
    fdwDown = TickCount();
    fptDown = {std::clamp(x, FDrawRect.Left, FDrawRect.Right), y};
    fptDown2 = fptDown;
}

void TKvChart::PlotMouseMove(TShiftState, int x, int y) {
    if (fiDown == 0)
        return;
    if (fiDown == 1) {
        fiDown = 2;
        fptDown2 = fptDown;
    }
    int X = std::clamp(x, FDrawRect.Left, FDrawRect.Right);
    if (X != fptDown.X) {
        fptDown2 = {X, y};
        if (FGrap)
            FGrap->update();
    }
}

void TKvChart::PlotMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button != mbLeft)
        return;
    if (FEdit)
        FEdit->setFocus();
    if (fiDown == 1) {
        fiDown = 0;
    } else if (fiDown == 2) {
        // Even a short drag ends the refresh, since the next tick would move the window away from
        // the selection.
        StopRefresh();
        fiDown = 0;
        int l = std::min(fptDown.X, fptDown2.X), r = std::max(fptDown.X, fptDown2.X);
        // A drag of 10 pixels or less counts as a shaky click and does not zoom.
        if (r - l > 10) {
            if (fXNowBtn)
                fXNowBtn->SetDown(false);
            const double span = FDrawRect.Right - FDrawRect.Left;
            // Both edges are fractions measured back from the window's end. On a plot from 100 to
            // 500, a drag from 200 to 300 gives 0.75 and 0.5: an hour's window shrinks to the 900
            // s that start 2700 s before its end.
            double fl = std::clamp((FDrawRect.Right - l) / span, 0.0, 1.0);
            double fr = std::clamp((FDrawRect.Right - r) / span, 0.0, 1.0);
            std::int64_t w = FXValueRange64;
            std::int64_t startD = FXValueMAX64D - static_cast<std::int64_t>(fl * w);
            std::int64_t endD = FXValueMAX64D - static_cast<std::int64_t>(fr * w);
            std::int64_t endU = FXValueMAX64U - static_cast<std::int64_t>(fr * w);
            if (endD - startD > 100) {
                FXValueMAX64D = endD;
                FXValueMAX64U = endU;
                FXValueRange64 = endD - startD;
                // The cursor code below then places the line at the end of the new window instead
                // of where the mouse was released.
                x = FDrawRect.Right;
            }
            for (auto &range : m_XRanges)
                if (range.button) {
                    // All range buttons go up because the dragged width belongs to none of them,
                    // and the group must allow that before the last one is raised.
                    range.button->AllowAllUp = true;
                    range.button->SetDown(false);
                }
            if (fbZoom)
                ReloadWindow();
        }
        if (FGrap)
            FGrap->update();
    }
    (void)shift;
    // Placing the line cursor.
    if (!FLineCursorVisible || y < FDrawRect.Top - 20 || y > FDrawRect.Bottom + 20)
        return;
    x = std::max(x, FDrawRect.Left);
    if (fbLineCurFix) {
        FLineCursorPos = 0;
        FLineCursorI64 = -1;
    } else {
        // The position counts from the right edge, 0 at the window's end and 1 at its start; x is
        // held inside the plot on both sides, so it stays in that range.
        FLineCursorPos =
            static_cast<double>(FDrawRect.Right - std::min(x, FDrawRect.Right)) / (FDrawRect.Right - FDrawRect.Left);
        SetLC64(0);
    }
    UpdateDigitalGrid();
    RefreshPlot();
}

void TKvChart::ShowPlotMenu(int x, int y) {
    if (!fPopup)
        fPopup = std::make_unique<TPopupMenu>();
    // The items depend on the present settings and hooks, so the menu is filled anew at each
    // opening.
    fPopup->Clear();
    if (fbEdit && FHooks.CanEdit && FHooks.EditDefinition && FHooks.CanEdit(*this))
        fPopup->Add("&Edit", [this] { FHooks.EditDefinition(*this); });
    if (fBBitmap)
        fPopup->Add("&Bitmap to Clipbord", [this] {
            if (FHooks.FileCommand)
                FHooks.FileCommand(*this, 2);
        });
    if (fbCSVSave)
        fPopup->Add("Save to &Csv ...", [this] {
            if (FHooks.FileCommand)
                FHooks.FileCommand(*this, 1);
        });
    if (fbPrint)
        fPopup->Add("Print", [this] {
            if (FHooks.PrintChart)
                FHooks.PrintChart(*this);
        });
    if (!fCameraName.empty()) {
        // A plot without width would otherwise divide by 0.
        const double plotWidth = std::max(1, FDrawRect.Right - FDrawRect.Left);
        std::int64_t t =
            static_cast<std::int64_t>(std::llround(FXValueMAX64D - FXValueRange64 * (FDrawRect.Right - x) / plotWidth));
        // The time under the mouse is stored when the menu opens, since the item's action runs
        // later and takes no position.
        fdtOccur = MsToDt(t);
        TMenuItem &item = fPopup->Add("Video", [this] {
            if (FHooks.VideoCommand)
                FHooks.VideoCommand(*this);
        });
        item.Enabled = !fVideoBusy;
    }
    if (!fPopup->Items.empty() && FGrap)
        fPopup->Popup(FGrap, x, y);
}
