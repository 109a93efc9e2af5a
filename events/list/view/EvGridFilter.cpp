// Filtering the event grid and the window's input: wildcard text filters applied locally, the
// column dialogs opened by a double click on a header (texts and predefined conditions, date
// limits for the query's time marker), balloon hints, and the clicks and keys that acknowledge.
#include "events/list/view/EvGrid.h"

#include "events/list/grid/WildcardMatch.h"
#include "shared/services/widgets/Balloon.h"
#include "events/list/view/DlgQueryDT.h"
#include "events/list/view/DlgQueryStr.h"
#include "events/list/view/ModalTrace.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/KeyCodes.h"

#include <QCursor>
#include <QDateEdit>
#include <QMouseEvent>
#include <QTimeEdit>

#include <cmath>
#include <set>

namespace {

// Decides which loaded rows are shown and turns mouse and keyboard input into filters, hints and
// acknowledgements. ApplyLocalFilter rebuilds fFilteredList, through which grid rows are mapped to
// stored rows, so it follows each LoadData made here. A press notes row and button, a double click
// adds a flag, and the release decides between filter dialog or menu and acknowledgement or screen
// jump. Wildcard filters work on the loaded rows, while date limits need a fresh query.
constexpr size_t MaxChoices = 100;
constexpr int HintDelayMs = 1000;
constexpr int HintHideMs = 4000;

const std::string LineBreakMark = "\\n";

std::string WithoutBreaks(std::string text) {
    for (size_t at = text.find(LineBreakMark); at != std::string::npos; at = text.find(LineBreakMark, at))
        text.erase(at, LineBreakMark.size());
    return text;
}

// A TDateTime counts days, with the time of day as the fraction: 45000.75 is day 45000 at 18:00.
double DatePart(double v) {
    return std::floor(v);
}

double TimePart(double v) {
    return v - std::floor(v);
}

} // namespace

// With bAll every record is listed, while the columns keep their filter settings.
void TEvGrid::ApplyLocalFilter(bool bAll) {
    fFilteredList.clear();
    std::vector<const TColDef1 *> filters;
    if (!bAll && fMapList)
        for (const TColDef1 *d : *fMapList)
            if (d->fbStrFilter && d->fstrCustomWhere.empty() && (d->fDataType == dtString || d->fDataType == dtFloat) &&
                d->fDBPos >= 0 && static_cast<size_t>(d->fDBPos) + 1 < CellsPerRow())
                filters.push_back(d);
    for (int r = 0; r < fRecordCount; ++r) {
        bool keep = true;
        // Filters are tested on the text as displayed, after formatting and value table, and a row
        // must match all of them to stay.
        for (const TColDef1 *d : filters)
            if (!WildcardMatch(d->fstrFilter, FormatCellText(Row(r)[d->fDBPos + 1], *d, false))) {
                keep = false;
                break;
            }
        if (keep)
            fFilteredList.push_back(r);
    }
    // One row stays below the header even when nothing matches: 3 matches give 4 rows, none gives
    // 2. StoredRow answers -1 for the spare row, so it is drawn blank.
    fRowCount = fData.fb1LineD || fFilteredList.empty() ? 2 : static_cast<int>(fFilteredList.size()) + 1;
    Repaint();
}

void TEvGrid::DoFilter() {
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    DoFilterAt(at.x(), at.y());
}

void TEvGrid::DoFilterAt(int x, int y) {
    if (fdlg || fdlg2)
        return;
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (col < 1 || row < 0)
        return;
    if (row > 0) {
        PopupSubMenu(x, y);
        return;
    }
    TColDef1 *d = MapAt(col);
    if (!d)
        return;
    switch (d->fDataType) {
    case dtString:
    case dtFloat:
        TextFilterDialog(*d);
        break;
    case dtDate:
        // Without the marker the statement has no place for date limits, so the dialog is not
        // offered.
        if (fData.fSQL.find("/*TIME*/") != std::string::npos)
            DateFilterDialog(*d);
        break;
    case dtBool:
        break;
    }
}

void TEvGrid::TextFilterDialog(TColDef1 &d) {
    auto *dlg = new TDlgQueryStr(this);
    fdlg = dlg;
    dlg->adjustSize();
    PlaceFormAtCursor(dlg);
    dlg->SetCaption(WithoutBreaks(d.fCaption));
    if (d.fstrCustom.empty()) {
        std::set<std::string> texts;
        const bool inRow = d.fDBPos >= 0 && static_cast<size_t>(d.fDBPos) + 1 < CellsPerRow();
        // Choices come from all loaded rows, not just the filtered ones, so filters on other
        // columns do not shorten the list. The set sorts them and drops duplicates; the limit ends
        // the search early in a column with many different texts.
        for (int r = 0; inRow && r < fRecordCount && texts.size() <= MaxChoices; ++r)
            texts.insert(FormatCellText(Row(r)[d.fDBPos + 1], d, false));
        if (!(texts.size() == 1 && texts.begin()->empty()))
            dlg->ComboBox1->SetItems(std::vector<std::string>(texts.begin(), texts.end()));
    }
    const int result = dlg->DoEdit(d.fbStrFilter, d.fstrFilter, d.fstrCustomWhere, d.fstrCustom);
    const bool requery = dlg->fbRequery;
    delete dlg;
    if (result == mrYes || result == mrNo) {
        if (requery)
            LoadData(true);
        ApplyLocalFilter(false);
    }
}

void TEvGrid::DateFilterDialog(TColDef1 &d) {
    auto *dlg = new TDlgQueryDT(this);
    fdlg2 = dlg;
    dlg->adjustSize();
    PlaceFormAtCursor(dlg);
    dlg->SetCaption(WithoutBreaks(d.fCaption));
    const TDateTime now = Now();
    // Limits never set start as today at midnight and this time tomorrow: at 45000.75 that is
    // 45000 and 45001.75.
    const TDateTime lower = d.fDtFilter0.dtStart != 0 ? d.fDtFilter0.dtStart : DatePart(now);
    const TDateTime upper = d.fDtFilter1.dtStart != 0 ? d.fDtFilter1.dtStart : DatePart(now) + 1 + TimePart(now);
    dlg->CheckBox1->SetChecked(d.fDtFilter0.bEnable);
    TDlgQueryDT::SetDate(dlg->DateTimePicker01, lower);
    TDlgQueryDT::SetTime(dlg->DateTimePicker02, lower);
    dlg->CheckBox2->SetChecked(d.fDtFilter1.bEnable);
    TDlgQueryDT::SetDate(dlg->DateTimePicker11, upper);
    TDlgQueryDT::SetTime(dlg->DateTimePicker12, upper);
    const int result = ShowModalTraced(dlg);
    if (result == mrYes) {
        d.fDtFilter0.bEnable = dlg->CheckBox1->Checked();
        d.fDtFilter0.dtStart =
            TDlgQueryDT::GetDate(dlg->DateTimePicker01) + TDlgQueryDT::GetTime(dlg->DateTimePicker02);
        d.fDtFilter1.bEnable = dlg->CheckBox2->Checked();
        d.fDtFilter1.dtStart =
            TDlgQueryDT::GetDate(dlg->DateTimePicker11) + TDlgQueryDT::GetTime(dlg->DateTimePicker12);
    } else if (result == mrNo) {
        // Only the switches go off; the dates remain and are offered when the dialog opens next.
        d.fDtFilter0.bEnable = false;
        d.fDtFilter1.bEnable = false;
    }
    delete dlg;
    if (result == mrYes || result == mrNo) {
        LoadData(true);
        ApplyLocalFilter(false);
    }
}

void TEvGrid::WMMoveMosue(int x, int y) {
    if (!fBHint) {
        fBHint = std::make_unique<TBalloonControl>();
        fBHint->fParent = this;
        fBHint->fDelay = HintDelayMs;
        fBHint->fHideAfter = HintHideMs;
    }
    const QPoint global = viewport()->mapToGlobal(QPoint(x, y));
    if (!isVisibleTo(window()) || !window()->isVisible() || !viewport()->rect().contains(x, y)) {
        fBHint->HideHint();
        return;
    }
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    // The cell that had the last hint gets no new one until another cell has had its turn.
    // fLastHintPos moves only after ShowHint, so passing over empty cells does not count.
    if ((col == fLastHintPos.X && row == fLastHintPos.Y) || col < 1 || row < 1)
        return;
    std::string text;
    int al = 0;
    GetCellData(col, row, text, al, false);
    if (text.empty() || fData.fbDisableHint)
        return;
    const TRect cell = CellRect(col, row);
    const QPoint topLeft = viewport()->mapToGlobal(QPoint(cell.Left, cell.Top));
    fBHint->ShowHint(blnInfo, {global.x(), global.y()}, text, "",
                     Bounds(topLeft.x(), topLeft.y(), cell.Width(), cell.Height()));
    fLastHintPos = {col, row};
}

void TEvGrid::mousePressEvent(QMouseEvent *event) {
    int col = -1, row = -1;
    const QPoint p = event->position().toPoint();
    MouseToCell(p.x(), p.y(), col, row);
    fLastRow = row;
    fbLeftDown = event->button() == Qt::LeftButton;
    TCustomGrid::mousePressEvent(event);
}

void TEvGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    // The second press of a double click arrives as this event alone.
    int col = -1, row = -1;
    const QPoint p = event->position().toPoint();
    MouseToCell(p.x(), p.y(), col, row);
    fLastRow = row;
    fbLeftDown = event->button() == Qt::LeftButton;
    // The first click of the pair has already been handled by its own release as a single click;
    // this flag makes the second release open the filter or menu instead.
    fbDblClick = true;
    TCustomGrid::mouseDoubleClickEvent(event);
}

void TEvGrid::mouseReleaseEvent(QMouseEvent *event) {
    TCustomGrid::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !fbLeftDown)
        return;
    fbLeftDown = false;
    int col = -1, row = -1;
    const QPoint p = event->position().toPoint();
    MouseToCell(p.x(), p.y(), col, row);
    // Only the row has to agree between press and release; the column may differ, and the one
    // under the release is used.
    if (row != fLastRow) {
        fbDblClick = false;
        return;
    }
    if (fbDblClick) {
        fbDblClick = false;
        DoFilterAt(p.x(), p.y());
        return;
    }
    // Without an update template a click neither acknowledges nor jumps.
    if (fData.fSQLUp.empty())
        return;
    // For column 0 AckAt returns before writing anything, so such a click only jumps.
    AckByOperator(col, row);
    if (col == 0)
        ScreenJump(row);
}

void TEvGrid::mouseMoveEvent(QMouseEvent *event) {
    TCustomGrid::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    WMMoveMosue(p.x(), p.y());
}

void TEvGrid::KeyDown(int &key, TShiftState shift) {
    if (key == VK_SPACE) {
        // The space is used up here: key is cleared and the base class does not see it. As with a
        // click, an acknowledged cell may be cancelled this way.
        key = 0;
        AckByOperator(Col(), CurrentRow());
        return;
    }
    TCustomGrid::KeyDown(key, shift);
}
