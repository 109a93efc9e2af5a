// Moving and resizing the multi chart's window: paging by spans or lots, the time and lot
// dialogs, one time-width level wider or narrower, and the lot count.
#include "spc/multichart/engine/MControlChartCalc.h"

#include <algorithm>
#include <cmath>

// Each caller passes both distances and the axis type picks one. On a time axis, spans counts
// window widths: -1 with a width of 3600 s moves the end back one hour, 3600 / 86400 of a day.
// Paging forward stops at the present; paging back has no limit here.
void TMControlChartCalc::Page(double spans, int lots) {
    if (FParams.Count() == 0)
        return;
    if (FLotType) {
        FXShift += lots;
    } else {
        FMaxTime += spans * FTimeWidth / 86400.0;
        if (spans > 0)
            FMaxTime = std::min(FMaxTime, Now());
    }
    LoadData();
}

// Back by a full window, or by half the lot count rounded down: 25 lots move 12.
void TMControlChartCalc::Button10Click() {
    Page(-1, -static_cast<int>(std::trunc(FLotCnt * 0.5)));
}

// The small step is a sixth of the window, one hour for a six-hour window, or a single lot.
void TMControlChartCalc::Button11Click() {
    Page(-1.0 / 6, -1);
}

void TMControlChartCalc::Button12Click() {
    Page(1.0 / 6, 1);
}

void TMControlChartCalc::Button13Click() {
    Page(1, static_cast<int>(std::trunc(FLotCnt * 0.5)));
}

// The dialog follows the shown item's own LotType; when no item is selected, the date dialog
// opens.
void TMControlChartCalc::Button7Click() {
    if (FParams.Count() == 0)
        return;
    const PParamRec *p = SelectedItem();
    if (p && p->LotType)
        LotNameDlg();
    else
        DateTimeDlg();
}

void TMControlChartCalc::DateTimeDlg() {
    if (FParams.Count() == 0)
        return;
    // Both variables go in as presets and come back as the choice: the present window end, marked
    // as an end. If the dialog returns false the window stays as it is.
    TDateTime dt = FMaxTime;
    bool end = true;
    if (TimeSetDialog(dt, end))
        DateTimeSet(end, dt);
}

void TMControlChartCalc::LotNameDlg() {
    const int shown = std::max(ShownItem(), 0);
    TBinaryVozoFeeder *set = ItemRecordSet(shown);
    if (FParams.Count() == 0 || !set || !set->Active() || set->FieldCount() == 0)
        return;
    std::vector<std::string> lots;
    for (set->First(); !set->Eof(); set->Next())
        lots.push_back(set->Fields(0).AsString());
    std::string lot;
    int mode = 0;
    if (!LotSetDialog(lots, lot, mode))
        return;
    // Must come before the shift is computed. On a lot axis it sets FXShift to 0 and reloads, so
    // the first record read below belongs to the unshifted window. It also means that a mode other
    // than 1 or 2 just returns to the present.
    NowTimeSet();
    if (mode != 1 && mode != 2)
        return;
    auto index = [&](const std::string &name) {
        const auto at = std::find(lots.begin(), lots.end(), name);
        return at == lots.end() ? -1 : static_cast<int>(at - lots.begin());
    };
    const int chosen = index(lot);
    const TDataManager *list = shown < FChartDataArray.Count() ? &FChartDataArray.Items(shown) : nullptr;
    // A lot the list does not hold moves nothing.
    if (chosen < 0 || !list || list->Count() == 0)
        return;
    const int first = std::max(index(list->Items(0).mLot), 0);
    // Mode 1 puts the chosen lot first in the window, mode 2 last. With the window starting at lot
    // 80, lot 60 chosen and 25 lots shown, the shifts are -20 and 60 - 80 - 24 = -44; the latter
    // shows lots 36 to 60.
    FXShift = chosen - first - (mode == 2 ? FLotCnt - 1 : 0);
    LoadData();
}

// The period buttons name the next longer and shorter entries of the period table of the item the
// item box names (the last of equal names); a lot axis or a missing entry hides them.
void TMControlChartCalc::PeriodButtons() {
    for (size_t k = 0; k < FParamNameList.size() && static_cast<int>(k) < FParams.Count(); ++k) {
        if (FParamNameList[k] != ComboText())
            continue;
        const PParamRec &e = *FParams.Items(static_cast<int>(k));
        // Yields null for a level outside the table or an entry without a width, so at level 1
        // there is no shorter period and that button is hidden.
        auto period = [&e](int level) -> const TItemTimeWidth * {
            return level >= 1 && level <= KItemTimeWidths && e.TimeWidths[static_cast<size_t>(level)].STime >= 1
                       ? &e.TimeWidths[static_cast<size_t>(level)]
                       : nullptr;
        };
        const TItemTimeWidth *longer = period(e.TimeWidth + 1), *shorter = period(e.TimeWidth - 1);
        FButton2 = {!e.LotType && longer, longer ? longer->PName : std::string()};
        FButton3 = {!e.LotType && shorter, shorter ? shorter->PName : std::string()};
    }
}

// Moves the items one period up, in list order, and stops at the first that has no longer one;
// items before it have already moved.
void TMControlChartCalc::Button2Click() {
    for (int k = 0; k < FParams.Count(); ++k) {
        PParamRec &p = *FParams.Items(k);
        const int level = p.TimeWidth;
        if (level < 0 || level >= KItemTimeWidths || p.TimeWidths[level + 1].STime <= 0)
            break;
        p.TimeWidth = level + 1;
        if (p.DBConnect) {
            FTimeWidth = p.TimeWidths[level + 1].STime;
            // 518400 is 6 * 86400, so the window end advances by a sixth of the new width, but not
            // past the present: a width of 21600 s adds one hour.
            FMaxTime = std::min(Now(), FMaxTime + FTimeWidth / 518400.0);
        }
        LoadData();
        // The other button now leads back to the level just left; level 0 has no entry, so its
        // name stays empty.
        FButton3 = {true, level >= 1 ? p.TimeWidths[level].PName : std::string()};
    }
}

void TMControlChartCalc::Button3Click() {
    for (int k = 0; k < FParams.Count(); ++k) {
        PParamRec &p = *FParams.Items(k);
        const int level = p.TimeWidth;
        // From level 2 upwards, level - 1 is still a valid entry of the table, which counts from
        // 1.
        if (level < 2 || level > KItemTimeWidths || p.TimeWidths[level - 1].STime <= 0)
            return;
        p.TimeWidth = level - 1;
        if (p.DBConnect) {
            FTimeWidth = p.TimeWidths[level - 1].STime;
            FMaxTime = std::min(Now(), FMaxTime + FTimeWidth / 518400.0);
        }
        LoadData();
        FButton2 = {true, p.TimeWidths[level].PName};
    }
}

// Zero and negative counts are ignored. A count of 1, or one coming from the layout, is stored
// without a reload.
void TMControlChartCalc::SpinEdit1Change(int value, bool fromLayout) {
    try {
        if (value <= 0)
            return;
        FLotCnt = value;
        if (value > 1 && !fromLayout)
            LoadData();
    } catch (const std::exception &) {
        // The count stands; the reload is tried again by the next change.
    }
}

void TMControlChartCalc::SpeedButton8Click() {
    FButtonBarHidden = !FButtonBarHidden;
    VisibleButtonList(FButtonBarHidden);
}
