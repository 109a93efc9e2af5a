// The alarm panel of the event grid: the silence button and the summary grid above the list,
// the sound table read at each full load, and the choice after each load of the level to sound,
// the most urgent one among new unacknowledged alarms, with its auto-stop and the sound tag.
#include "events/list/view/EvGrid.h"

#include "events/list/grid/GridSource.h"
#include "events/list/grid/GridText.h"
#include "platform/ui/Align.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/xml/Encoding.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

constexpr int PanelHeight = 64;
constexpr int ButtonWidth = 100;
// This is how often DoAsTimer looks at the clock, not the sounding time, so an automatic stop may
// come about half a second late.
constexpr int AutoStopMs = 500;
constexpr TColor ButtonDownColor = 15780518; // sky blue
constexpr TColor ButtonSounding = clRed;
constexpr TColor ButtonSilent = clAqua;

// A backslash and an n as two characters, the way captions carry a break; it is not a line feed.
const std::string LineBreakMark = "\\n";

std::string WithoutBreaks(std::string text) {
    for (size_t at = text.find(LineBreakMark); at != std::string::npos; at = text.find(LineBreakMark, at))
        text.erase(at, LineBreakMark.size());
    return text;
}

// Two results of FetchNext count as a fetched row; any other value ends the reading loop.
bool IsRow(int fetched) {
    return fetched == 0 || fetched == 1;
}

} // namespace

// Can be called again after the settings change: the panel is built once and then reused, while
// row counts and layout are set each time. Without a sound table the panel is hidden and the list
// takes its place.
void TEvGrid::InitHeader() {
    fFontColor = fFont.Color;
    QWidget *host = parentWidget();
    if (!fData.fbASTable) {
        if (fPanelAlarm)
            fPanelAlarm->hide();
        show();
        if (host)
            ArrangeAligned(host);
        return;
    }
    if (!fPanelAlarm) {
        fPanelAlarm = new TPanel(host, "PanelAlarm");
        fPanelAlarm->SetBevelOuter(bvNone);
        fPanelAlarm->setContentsMargins(2, 2, 2, 2);
        fPanelAlarm->resize(fPanelAlarm->width(), PanelHeight);
        flbButton = new TSpeedButton(fPanelAlarm, "lbButton", "");
        flbButton->resize(ButtonWidth, PanelHeight);
        flbButton->SetGroupIndex(1);
        flbButton->AllowAllUp = true;
        flbButton->OnClick = [this] { DoLBCLick(); };
        SetAlign(flbButton, alLeft);
        fSumGrid = new TStringGrid(fPanelAlarm, "SumGrid");
        fSumGrid->SetFixedCols(1);
        fSumGrid->SetFixedRows(1);
        fSumGrid->SetScrollBars(ssVertical);
        SetAlign(fSumGrid, alClient);
        ShowButton(false, true, ButtonDownColor);
    }
    // Row 0 holds the captions, so 2 rows show one alarm and 10 rows show nine.
    fSumGrid->SetRowCount(fData.fb1LineH ? 2 : 10);
    fSumGrid->SetRowHeights(0, QFontMetrics(ToQFont(fSumGrid->Font())).height() + 4);
    fSumGrid->SetColWidths(0, 8);
    LayoutPanel();
}

// Mode 0 shows the list alone, mode 1 the panel above the list, mode 2 the panel alone over the
// whole host, and any other value hides both.
void TEvGrid::LayoutPanel() {
    QWidget *host = parentWidget();
    switch (fData.fiHeaderMode) {
    case 0:
        fPanelAlarm->hide();
        show();
        break;
    case 1:
        SetAlign(fPanelAlarm, alTop);
        // Mode 2 may have stretched the panel over the host, so its height is set back before it
        // is docked at the top.
        fPanelAlarm->resize(fPanelAlarm->width(), PanelHeight);
        fPanelAlarm->show();
        show();
        break;
    case 2:
        SetAlign(fPanelAlarm, alClient);
        fPanelAlarm->show();
        hide();
        break;
    default:
        fPanelAlarm->hide();
        hide();
        break;
    }
    if (host)
        ArrangeAligned(host);
    // The panel's own children are placed last, because arranging the host may have changed the
    // panel's size.
    ArrangeAligned(fPanelAlarm);
}

void TEvGrid::ShowButton(bool enabled, bool down, TColor color) {
    // The colour is kept even when there is no button yet to show it.
    fButtonColor = color;
    if (!flbButton)
        return;
    flbButton->setEnabled(enabled);
    flbButton->SetDown(down);
    const QColor c = ToQColor(color);
    flbButton->setStyleSheet(QString("QToolButton { background: %1; border: 1px solid #808080; }").arg(c.name()));
}

// Silences whatever sounds and starts over with an empty table, since a level index from the old
// table would mean nothing in the new one. An early return leaves the lists empty, so DoLevel
// finds no level and nothing sounds.
void TEvGrid::ReadSoundTable() {
    fiAsLev = -1;
    DoStopPlay();
    fAsStream.clear();
    fslAsLev.clear();
    fslAsWav.clear();
    fslAsWebWav.clear();
    if (!fData.fbASTable || !fMapList || fMapList->empty() || !fDB)
        return;
    try {
        // The order by c_key is the urgency order: the position of a row in these lists is its
        // level index, and SyncAs1 prefers the smallest.
        RunGridQuery(*fDB, "select C_CODE,C_FILEPATH, C_URL from " + fData.fASTable + " order by c_key", 0);
        while (IsRow(fDB->FetchNext())) {
            std::string code = TrimRight(fDB->FieldString(0));
            // A row without a code is skipped for all three lists together, which keeps code, file
            // path and address at the same index.
            if (code.empty())
                continue;
            fslAsLev.push_back(std::move(code));
            fslAsWav.push_back(TrimRight(fDB->FieldString(1)));
            fslAsWebWav.push_back(TrimRight(fDB->FieldString(2)));
        }
        fDB->Final();
    } catch (const std::exception &) {
        // Without a sound table no level sounds; the list itself still loads.
    }
    if (!fSumGrid)
        return;
    fSumCols.clear();
    for (int c = 1; c <= static_cast<int>(fMapList->size()); ++c) {
        const TColDef1 *d = MapAt(c);
        // The summary leaves out check boxes and columns of width 1 or less. fSumCols holds map
        // column numbers counted from 1, as MapAt and GetCellData take them.
        if (!d->fbCheckBox && d->fWidth > 1)
            fSumCols.push_back(c);
    }
    fSumGrid->SetColCount(static_cast<int>(fSumCols.size()) + 1);
    for (size_t i = 0; i < fSumCols.size(); ++i) {
        fSumGrid->SetColWidths(static_cast<int>(i) + 1, MapAt(fSumCols[i])->fWidth);
        // Summary column 0 is the narrow fixed one, so entry i of fSumCols goes to column i + 1.
        fSumGrid->SetCells(static_cast<int>(i) + 1, 0, WithoutBreaks(MapAt(fSumCols[i])->fCaption));
    }
    for (int r = 1; r < fSumGrid->RowCount(); ++r)
        for (int c = 0; c < fSumGrid->ColCount(); ++c)
            fSumGrid->SetCells(c, r, "");
    ShowButton(false, true, ButtonDownColor);
}

// Returns the index of the first entry that matches the level, or -1. The level's own spelling
// decides how entries are compared.
int TEvGrid::DoLevel(const std::string &Lev, const std::vector<std::string> &list) {
    double number = 0;
    // Only a plainly written integer is compared by value: level "3" also matches an entry "03",
    // while level "03" does not turn back into itself and is compared as text. The size limit
    // comes before the cast, so the conversion cannot overflow.
    const bool canonical = TryTextToFloat(Lev, number) && std::trunc(number) == number && std::fabs(number) < 2e9 &&
                           std::to_string(static_cast<long long>(number)) == Lev;
    for (size_t i = 0; i < list.size(); ++i) {
        if (canonical) {
            double entry = 0;
            if (TryTextToFloat(list[i], entry) && entry == number)
                return static_cast<int>(i);
        } else if (SameTextAscii(list[i], Lev)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TEvGrid::SyncAs1() {
    if (!fData.fbASTable)
        return;
    // Every loaded record is listed in stored order, so the list position equals the record
    // number.
    fFilteredList.clear();
    for (int r = 0; r < fRecordCount; ++r)
        fFilteredList.push_back(r);

    const int defs = static_cast<int>(fDefList.size());
    const auto cellOf = [this](int r, const TColDef1 *d) -> const TData1 * {
        // A missing definition or a position outside the row gives null, and the callers below
        // treat that as no value rather than reading past the cells.
        if (!d || d->fDBPos < 0 || static_cast<size_t>(d->fDBPos) + 1 >= CellsPerRow())
            return nullptr;
        return &Row(r)[d->fDBPos + 1];
    };
    // A key cell as text: numbers cut to an integer, texts as stored.
    const auto keyText = [&](int r, int column) {
        const TColDef1 *d = DefinitionAt(column - 1);
        const TData1 *cell = cellOf(r, d);
        if (!cell)
            return std::string();
        if (d->fDataType == dtString)
            return StringAt(cell->strIndex);
        // The bound keeps the cast within long long: 7.9 becomes "7", and a value too large gives
        // an empty key.
        return std::fabs(cell->dbl) < 9.2e18 ? std::to_string(static_cast<long long>(cell->dbl)) : std::string();
    };

    int best = -1;
    bool anyTabled = false;
    if (fData.fiASLev > 0 && fData.fiASPID <= defs) {
        const TColDef1 *ackDef = nullptr;
        for (const auto &d : fDefList)
            if (d->fbCheckBox) {
                ackDef = d.get();
                break;
            }
        const TColDef1 *levelDef = DefinitionAt(fData.fiASLev - 1);
        for (int r = 0; r < fRecordCount; ++r) {
            bool seen = false;
            if (fData.fiASPID > 0) {
                std::string key = keyText(r, fData.fiASPID);
                // With a second key column both parts form the key, so 3 and 17 become "3,17". The
                // comma keeps 1 and 23 apart from 12 and 3.
                if (fData.fiAsSID > 0)
                    key = keyText(r, fData.fiAsSID) + "," + key;
                // The key is remembered before the acknowledge test, so an alarm first met as
                // acknowledged does not sound later as new. Without a key column nothing counts as
                // seen, and each unacknowledged alarm can sound at every load.
                auto [it, added] = fLastKeys.insert_or_assign(key, true);
                seen = !added;
            }
            if (const TData1 *ack = cellOf(r, ackDef)) {
                const bool acknowledged =
                    ackDef->fDataType == dtString ? StringAt(ack->strIndex) == "1" : ack->dbl == 1;
                if (acknowledged)
                    continue;
            }
            const TData1 *level = cellOf(r, levelDef);
            const int index = level ? DoLevel(FormatCellText(*level, *levelDef, true), fslAsLev) : -1;
            if (index < 0)
                continue;
            // Alarms already seen count here too: they start no sound, but they keep the current
            // one from being switched off while they wait for acknowledgement.
            anyTabled = true;
            if (!seen && (best < 0 || index < best))
                best = index;
        }
    }

    // A smaller index is more urgent. While level 2 sounds, a new alarm of level 0 takes over, one
    // of level 2 restarts the auto-stop time, and one of level 3 changes nothing. The sound ends
    // here once no unacknowledged alarm has a level in the table.
    if (best >= 0 && (fiAsLev == -1 || best < fiAsLev))
        SoundLevel(best);
    else if (best >= 0 && best == fiAsLev && fdwAsTick != 0)
        fdwAsTick = std::max<long long>(1, TickCount());
    else if (fiAsLev != -1 && !anyTabled)
        SoundOff();
    FillSummary();
}

void TEvGrid::SoundLevel(int index) {
    DoStopPlay();
    fAsStream.clear();
    fiAsLev = index;
    const size_t i = static_cast<size_t>(index);
    try {
        if (fbInWeb) {
            bool inBrowser = false;
            // The index comes from DoLevel over fslAsLev, and the sound lists have the same
            // length, so it is in range here.
            fAsStream = LoadUrlToStream(inBrowser, fClientSite, fslAsWebWav[i]);
        } else {
            fAsStream = ReadFileBytes(fslAsWav[i]);
        }
    } catch (const std::exception &) {
        fAsStream.clear(); // a level whose sound cannot be had stays silent
    }
    if (!fAsStream.empty())
        DoPlayStream(fAsStream);
    // Zero means no auto-stop, so a real start time is raised to at least 1. The clock is read
    // after the sound has been fetched, so a slow download does not shorten the sounding time.
    fdwAsTick = fData.fiAsSec != 0 ? std::max<long long>(1, TickCount()) : 0;
    ShowButton(true, false, ButtonSounding);
    WriteSoundTag(1);
    // The timer is made at the first sound and keeps running; DoAsTimer does nothing while no
    // level is active.
    if (!fTimerAS) {
        fTimerAS = std::make_unique<TTimer>();
        fTimerAS->SetInterval(AutoStopMs);
        fTimerAS->OnTimer = [this] { DoAsTimer(); };
    }
}

// Used when no unacknowledged alarm with a known level is left. It resets the same state as
// DoLBCLick but shows the silent colour instead of the pressed one.
void TEvGrid::SoundOff() {
    fiAsLev = -1;
    DoStopPlay();
    fAsStream.clear();
    ShowButton(false, true, ButtonSilent);
    WriteSoundTag(0);
}

void TEvGrid::FillSummary() {
    if (!fSumGrid)
        return;
    for (int r = 1; r < fSumGrid->RowCount(); ++r)
        for (int c = 0; c < fSumGrid->ColCount(); ++c)
            fSumGrid->SetCells(c, r, "");
    // The summary shows the first rows of the list; lines beyond its end stay blank from the
    // clearing above.
    for (int r = 1; r < fSumGrid->RowCount() && r <= static_cast<int>(fFilteredList.size()); ++r)
        for (size_t i = 0; i < fSumCols.size(); ++i) {
            std::string text;
            int al = 0;
            GetCellData(fSumCols[i], r, text, al, false);
            fSumGrid->SetCells(static_cast<int>(i) + 1, r, text);
        }
}

void TEvGrid::DoAsTimer() {
    // With fiAsSec at 5 the sound stops at the first tick 5000 ms or more after fdwAsTick, by the
    // same path as a click on the button.
    if (fiAsLev != -1 && fData.fiAsSec >= 1 && fdwAsTick != 0 && TickCount() - fdwAsTick >= fData.fiAsSec * 1000LL)
        DoLBCLick();
}

// Serves the button, the auto-stop and a sound tag that falls from 1 to 0. Remembered alarm keys
// stay, so alarms already seen by key do not start the sound again, while a new one of any tabled
// level does.
void TEvGrid::DoLBCLick() {
    fiAsLev = -1;
    ShowButton(false, true, ButtonDownColor);
    DoStopPlay();
    fAsStream.clear();
    WriteSoundTag(0);
}

void TEvGrid::DoPlayStream(const std::string &mem) {
    if (!fWavePlayer)
        fWavePlayer = std::make_unique<TKWavePlayer>(nullptr, fSoundOutput);
    fWavePlayer->TryPlay(mem, 0);
}

void TEvGrid::DoStopPlay() {
    if (fWavePlayer)
        fWavePlayer->Stop();
}
