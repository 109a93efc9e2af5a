// The server window's summary: the sorted display list, the summary line that repeats the first
// row, the level lamp and the sound choice's colour, the row colours with their blinking, and
// the point queries the control answers.
#include "events/manager/view/SummWindow.h"

#include "events/manager/rules/PointValue.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QColor>

namespace {

// Colours of a line edit or a combo box, in the window's colour convention.
QString ColourStyle(const char *widget, TColor text, TColor background) {
    // For QLineEdit, clBlack on clWhite gives color #000000 and background #ffffff; the widget
    // name is the selector.
    return QString("%1 { color: %2; background: %3; }").arg(widget, ToQColor(text).name(), ToQColor(background).name());
}

} // namespace

// The outputs are set to black, white and no blinking before any check, so a caller may use them
// even when the result is false, as RefreshSummary does. The index counts from 0 in the display
// list: grid row 1 is index 0.
bool TFormSummWindow::GetRowColors(int index, TColor &color, bool &blink, TColor &bkColor) {
    color = clBlack;
    bkColor = clWhite;
    blink = false;
    const std::vector<TPointItem1 *> *list = DisplayList();
    TFormSumm &e = Engine();
    if (!list || index < 0 || index >= static_cast<int>(list->size()) || !e.fData)
        return false;
    // Built at the first query after a start; DoStart and DoStop drop it, so the next document
    // gets its own colour definition.
    if (!FColors)
        FColors = std::make_unique<TRowColors>(*e.fData->fColorDef);
    const TPointItem1 &P = *(*list)[static_cast<size_t>(index)];
    const TRowColor found = FColors->Find(P.fComment, P.fSummV.fStat1, P.fSummV.fStat2, P.fSummV.fLevel, P.fbAck);
    if (!found.fbMatched)
        return false;
    color = found.fColor;
    bkColor = found.fBkColor;
    blink = found.fbBlink;
    return true;
}

void TFormSummWindow::Timer2Timer() {
    fbRevColor = !fbRevColor;
    const int top = MOStringGrid1->TopRow();
    // Grid rows count the heading as row 0, hence r - 1. The inclusive bound can run past the
    // list, which GetRowColors answers with false.
    for (int r = top; r <= top + MOStringGrid1->VisibleRowCount(); ++r) {
        TColor color, bk;
        bool blink = false;
        if (GetRowColors(r - 1, color, blink, bk) && blink) {
            // Invalidate covers the whole grid, so the first blinking row settles it; with none in
            // view the tick repaints nothing.
            MOStringGrid1->Invalidate();
            return;
        }
    }
}

void TFormSummWindow::RefreshSummary() {
    TFormSumm &e = Engine();
    if (!e.fSortList || !e.fData)
        return;
    try {
        // 1.
        std::vector<TPointItem1 *> *list = DisplayList();
        // Sorting comes first because the summary line and its colours are read from the first
        // row.
        SortListWith(list, [this](const TPointItem1 *a, const TPointItem1 *b) { return CompareSummRows(a, b); });
        // 2.
        std::string line;
        if (list && !list->empty()) {
            TMOGridColumns &columns = *MOStringGrid1->GridColumns();
            // Entry c of fColIndex belongs to grid column c + 1, since column 0 is the fixed one.
            for (size_t c = 0; c < fColIndex.size(); ++c) {
                std::string text = GetInternalText(fColIndex[c], 1);
                if (fColIndex[c] == scAck)
                    text = text == "1" ? "済" : "未";
                line += columns[static_cast<int>(c) + 1]->Caption() + ": " + text + "   ";
            }
        }
        TColor color, bk;
        bool blink = false;
        // With an empty list this leaves black on white, and the line shown below is empty too.
        GetRowColors(0, color, blink, bk);
        Edit1->setStyleSheet(ColourStyle("QLineEdit", color, bk));
        Edit1->SetText(line);
        Edit1->setCursorPosition(0);
        MOStringGrid1->Invalidate();
        // 3.
        int nack = 0, raised = 0; // none: level 0, so that the sound stops once all is acknowledged
        if (e.fAlarmSumm) {
            const bool filter = e.fData->fDbDef->fbFilterS, hold = e.fData->fDbDef->fbHold00;
            // nack judges the shown event fSummV, raised the latest one fSumm; they can differ
            // while a newer event is held. With an acknowledged raised point of level 3 and an
            // unacknowledged one of level 2, nack is 2 and raised is 3.
            for (const TPointItem1 *P : *e.fAlarmSumm) {
                // With the filter on and fbHold00 off, a point already back to normal counts for
                // neither level, even when unacknowledged.
                if (filter && P->fSumm.fStat1 == SummCode::Normal && !hold)
                    continue;
                if (!P->fbAck && P->fSummV.fStat1 != SummCode::Disabled && P->fSummV.fLevel > nack)
                    nack = P->fSummV.fLevel;
                if (P->fSumm.fStat1 == SummCode::Raised && P->fSumm.fLevel > raised)
                    raised = P->fSumm.fLevel;
            }
        }
        // 4.
        if (nack != e.fLevelNACK) {
            // Acting only on a change keeps a refresh at the same level from starting the sound
            // anew.
            e.fLevelNACK = nack;
            if (nack >= 0 && nack < TLevelDef::Count) {
                const TColor level = ColorToRGB(e.fData->fLevelDef->data[static_cast<size_t>(nack)].COLOR);
                // Text is white on dark levels and black on bright ones: pure red sums to 255 and
                // gets white, pure yellow to 510 and gets black.
                const int sum = GetRValue(level) + GetGValue(level) + GetBValue(level);
                ComboBox1->setStyleSheet(ColourStyle("QComboBox", sum <= 500 ? clWhite : clBlack, level));
                PlayLevelSound(nack);
            }
        }
        // 5.
        if (raised != e.fLevel0) {
            e.fLevel0 = raised;
            if (raised >= 0 && raised < TLevelDef::Count) {
                fShapeColor = e.fData->fLevelDef->data[static_cast<size_t>(raised)].COLOR;
                Shape1->Invalidate();
            }
        }
    } catch (const std::exception &) {
        // The summary line is a view: a failure leaves the last one shown.
    }
}

// yy indexes fPointList, so sorting the grid does not shift the answers. xx has its own numbering,
// not that of TSummColumn: 0 is the comment here, but scRow in the grid.
bool TFormSummWindow::GetPointStatus(int yy, int xx, std::string &text, int &level, bool &isLevel) {
    text.clear();
    level = 0;
    isLevel = false;
    TFormSumm &e = Engine();
    if (!e.fPointList || !e.fData || yy < 0 || yy >= e.fPointList->Count())
        return false;
    const TPointItem1 &P = (*e.fPointList)[yy];
    const TSummSlot &v = P.fSummV;
    const TColsFormat &f = *e.fData->fColsFmt;
    switch (xx) {
    case 0:
        text = P.fComment;
        return true;
    case 1:
        text = v.fStat1;
        return true;
    case 2:
        text = v.fStat2;
        return true;
    case 3:
        // A level out of range still counts as answered, with empty text; column 4 refuses it
        // instead.
        text = v.fLevel >= 0 && v.fLevel < TLevelDef::Count ? e.fData->fLevelDef->data[v.fLevel].CAPTION : "";
        return true;
    case 4:
        if (v.fLevel < 0 || v.fLevel >= TLevelDef::Count)
            return false;
        level = v.fLevel;
        isLevel = true;
        return true;
    case 5:
        text = P.fbAck ? "1" : "0";
        return true;
    case 6:
        text = FormattedTime(f.fmtSDate, v.fStart);
        return true;
    case 7:
        text = FormattedTime(f.fmtRDate, v.fFinish);
        return true;
    case 8:
        text = v.fVal1;
        return true;
    case 9:
        text = v.fVal2;
        return true;
    case 10:
        text = CurrentValueText(P);
        return true;
    default:
        return false;
    }
}

int TFormSummWindow::GetPointCount() const {
    return FEngine->fPointList ? FEngine->fPointList->Count() : 0;
}

// Counts by the latest event fSumm and ignores acknowledgement, so an acknowledged alarm counts
// for as long as it is raised.
int TFormSummWindow::GetErrorCount() const {
    int count = 0;
    if (FEngine->fAlarmSumm)
        for (const TPointItem1 *P : *FEngine->fAlarmSumm)
            if (P->fSumm.fLevel > 0 && P->fSumm.fStat1 == SummCode::Raised)
                ++count;
    return count;
}
