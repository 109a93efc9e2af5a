// Month blocks, painting and kind assignment of the calendar grid.
#include "schedule/scheduler/forms/CalendarGrid.h"

#include "platform/system/DateTime.h"
#include "platform/ui/Color.h"
#include "schedule/scheduler/model/HolidayFunc.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace scheduler;

namespace {

// Lays out 24 months as one flat list of fixed-height rows, lets the user select cells and gives
// the selected days a kind. BuildMonths fills FRows, and a y coordinate divided by RowHeight is an
// index into it, which painting and mouse handling share. Mouse, keys and wheel all go through
// Select, which keeps the current cell and an anchor; SelectedCells turns these two into the cells
// that ApplyEntry changes and paintEvent marks. The kinds are kept in FDays by date, not by cell.
// BuildMonths has to run before SelectDate, which searches the rows.
const char *const WeekLetters[7] = {"日", "月", "火", "水", "木", "金", "土"};
// A caption's position is the entry number that ApplyEntry decodes, so reordering or inserting one
// here means changing the arithmetic there.
const char *const FixedEntries[10] = {"標準に戻す", "曜日基準", "祝日",   "日曜日", "月曜日",
                                      "火曜日",     "水曜日",   "木曜日", "金曜日", "土曜日"};

QColor WeekdayColour(int weekday) {
    return weekday == 0 ? QColor(255, 0, 0) : weekday == 6 ? QColor(0, 0, 255) : QColor(0, 0, 0);
}

// Shifts DayOfWeek, which counts Sunday as 1, to 0 for Sunday up to 6 for Saturday. The result
// serves as a column, an index into WeekLetters and a day kind.
int WeekdayOfDate(int date) {
    return DecodeDateTime(date).DayOfWeek - 1;
}

} // namespace

TKCalGrid *TKCalGrid::CreateForDate(QWidget *owner, double date) {
    auto *grid = new TKCalGrid(owner);
    grid->BuildMonths(date);
    grid->SelectDate(static_cast<int>(std::floor(date)));
    return grid;
}

TKCalGrid::TKCalGrid(QWidget *owner) : QWidget(owner) {
    setObjectName("KCalGrid");
    // Without a focus policy the widget would not get the keys that keyPressEvent handles.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void TKCalGrid::BuildMonths(double date) {
    FRows.clear();
    TCalendarTime t = DecodeDateTime(std::floor(date));
    int year = t.Year, month = t.Month;
    for (int m = 0; m < 24; ++m) {
        int first = static_cast<int>(EncodeDate(year, month, 1));
        FRows.push_back({rkTitle, first});
        FRows.push_back({rkHeader, first});
        // Steps back from the 1st to the Sunday of its week. If the 1st is a Wednesday (3), the
        // first week row starts three days earlier, in the previous month.
        int sunday = first - WeekdayOfDate(first);
        int last = first + DaysInMonth(year, month) - 1;
        // A 31-day month starting on day F, a Wednesday, gets Sundays F-3, F+4, F+11, F+18 and
        // F+25; F+32 is past the last day F+30, so there are five week rows. A week that spans two
        // months is listed in both blocks.
        for (; sunday <= last; sunday += 7)
            FRows.push_back({rkWeek, sunday});
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // The minimum size covers all rows, so a surrounding scroll area scrolls the grid instead of
    // squeezing it.
    setMinimumSize(7 * DefaultColWidth, static_cast<int>(FRows.size()) * RowHeight);
    update();
}

int TKCalGrid::CellDate(int column, int row) const {
    if (row < 0 || row >= static_cast<int>(FRows.size()) || FRows[row].Kind != rkWeek)
        return -1;
    // The date may belong to the neighbouring month, because week rows are not cut at the month's
    // ends.
    return FRows[row].Date + column;
}

void TKCalGrid::LoadSpecialDays(const std::string *days, const std::string *definitions) {
    // The two null cases differ: null days are loaded as an empty text, while null definitions
    // leave the present ones in place.
    FDays.LoadSpecialDays(days ? *days : std::string());
    if (definitions)
        FDays.LoadDayDefinitions(*definitions);
    update();
}

void TKCalGrid::Select(int column, int row, bool extend) {
    // A title row, a header row or a column outside 0 to 6 leaves the selection as it was and does
    // not call OnSelectCell. Callers rely on this and pass unchecked positions.
    if (row < 0 || row >= static_cast<int>(FRows.size()) || FRows[row].Kind != rkWeek || column < 0 || column > 6)
        return;
    FCol = column;
    FRowIndex = row;
    // Moving the anchor along with the cell reduces the range to one cell. A read-only grid does
    // so even when asked to extend.
    if (!extend || ReadOnly) {
        FAnchorCol = column;
        FAnchorRow = row;
    }
    if (OnSelectCell)
        OnSelectCell(CellDate(column, row));
    update();
}

void TKCalGrid::SelectDate(int date) {
    // Takes the first row that holds the date. For a week listed under two months this is the
    // earlier block; a date outside the built months changes nothing.
    for (int row = 0; row < static_cast<int>(FRows.size()); ++row)
        if (FRows[row].Kind == rkWeek && date >= FRows[row].Date && date < FRows[row].Date + 7) {
            Select(date - FRows[row].Date, row);
            return;
        }
}

std::vector<std::pair<int, int>> TKCalGrid::SelectedCells() const {
    std::vector<std::pair<int, int>> cells;
    // The anchor may lie on either side of the current cell, hence min and max. A range across a
    // month boundary also covers title and header rows, which are left out.
    for (int row = std::min(FAnchorRow, FRowIndex); row <= std::max(FAnchorRow, FRowIndex); ++row)
        for (int col = std::min(FAnchorCol, FCol); col <= std::max(FAnchorCol, FCol); ++col)
            if (FRows[row].Kind == rkWeek)
                cells.push_back({col, row});
    return cells;
}

std::vector<std::string> TKCalGrid::MenuCaptions() const {
    std::vector<std::string> captions(std::begin(FixedEntries), std::end(FixedEntries));
    for (int i = 0; i < SpecialKinds; ++i) {
        const std::string &name = FDays.Definitions()[i].Name;
        // An unnamed special day still needs a caption, such as 特日1 for index 0, to keep the later
        // entries at their numbers.
        captions.push_back(name.empty() ? "特日" + std::to_string(i + 1) : name);
    }
    return captions;
}

void TKCalGrid::ApplyEntry(int entry) {
    for (auto [col, row] : SelectedCells()) {
        int date = CellDate(col, row);
        int natural = NaturalDayKind(date);
        // Entries 0 and 1 differ on a holiday: 0 gives back the holiday kind, 1 the plain weekday.
        // Entries 3 to 9 become weekdays 0 to 6, so 4 (月曜日) gives 1.
        int kind = entry == 0 ? natural : entry == 1 ? WeekdayOfDate(date) : entry == 2 ? HolidayKind : entry - 3;
        // Replaces the value from the line above for special days: entry 12 gives FirstSpecialKind
        // + 2, the third definition.
        if (entry >= 10)
            kind = FirstSpecialKind + entry - 10;
        FDays.SetKind(date, kind);
    }
    update();
}

QMenu *TKCalGrid::BuildMenu() {
    if (ReadOnly || SelectedCells().empty())
        return nullptr;
    // One menu exists at a time; a pointer returned by an earlier call is invalid from here on.
    delete FMenu;
    FMenu = new QMenu(this);
    std::vector<std::string> captions = MenuCaptions();
    for (int i = 0; i < static_cast<int>(captions.size()); ++i)
        FMenu->addAction(QString::fromStdString(captions[i]), this, [this, i] { ApplyEntry(i); });
    return FMenu;
}

void TKCalGrid::OpenMenu() {
    // popup returns at once, so the menu has to outlive this call, which FMenu and its parent
    // ensure.
    if (QMenu *menu = BuildMenu())
        menu->popup(QCursor::pos());
}

void TKCalGrid::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    int today = static_cast<int>(std::floor(Date()));
    QRect clip = event->rect();
    auto selected = SelectedCells();
    // Starts at the first row touching the clip and stops below it, so a small update does not
    // paint all 24 months.
    for (int row = std::max(0, clip.top() / RowHeight);
         row < static_cast<int>(FRows.size()) && row * RowHeight <= clip.bottom(); ++row) {
        const TCalRow &r = FRows[row];
        int top = row * RowHeight;
        if (r.Kind == rkTitle) {
            TCalendarTime t = DecodeDateTime(r.Date);
            QRect title(0, top, 7 * DefaultColWidth, RowHeight);
            p.fillRect(title, Qt::white);
            p.setPen(Qt::black);
            p.drawText(title, Qt::AlignHCenter | Qt::AlignBottom, QString("%1/%2").arg(t.Year).arg(t.Month));
            continue;
        }
        for (int col = 0; col < 7; ++col) {
            QRect cell(col * DefaultColWidth, top, DefaultColWidth, RowHeight);
            QRect inner = cell.adjusted(1, 1, -1, -1);
            QRect text = cell.adjusted(4, 1, -4, -1);
            p.fillRect(cell, palette().window());
            p.setPen(QColor(128, 128, 128));
            p.drawLine(inner.topLeft(), inner.bottomLeft());
            p.drawLine(inner.bottomLeft(), inner.bottomRight());
            QFont font = p.font();
            if (r.Kind == rkHeader) {
                p.setPen(WeekdayColour(col));
                p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, WeekLetters[col]);
                continue;
            }
            int date = r.Date + col;
            int natural = NaturalDayKind(date);
            QFont dayFont = font;
            dayFont.setUnderline(natural == HolidayKind);
            p.setFont(dayFont);
            p.setPen(natural == HolidayKind ? QColor(255, 0, 0) : WeekdayColour(natural));
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QString::number(DecodeDateTime(date).Day));
            // Takes the holiday underline off again before the mark is drawn.
            p.setFont(font);
            int kind = FDays.DayKindOf(date);
            // A mark appears just where the stored kind differs from the natural one; a Monday set
            // to Monday shows none.
            if (kind != natural) {
                QString mark;
                QColor colour;
                if (kind < 7) {
                    mark = WeekLetters[kind];
                    colour = WeekdayColour(kind);
                } else if (kind == HolidayKind) {
                    mark = "祝";
                    colour = QColor(255, 0, 0);
                } else {
                    const TDayDefinition &d = FDays.Definitions()[kind - FirstSpecialKind];
                    mark = QString::fromStdString(d.Mark);
                    colour = ToQColor(d.Color);
                }
                p.setPen(colour);
                p.drawText(text, Qt::AlignVCenter | Qt::AlignRight, mark);
            }
            bool isSelected = std::find(selected.begin(), selected.end(), std::make_pair(col, row)) != selected.end();
            bool focused = col == FCol && row == FRowIndex;
            p.setPen(QColor(0, 0, 255));
            // The current cell gets a double blue frame; other selected cells get blue top and
            // right edges beside the grey left and bottom ones.
            if (focused) {
                p.drawRect(inner.adjusted(0, 0, -1, -1));
                p.drawRect(inner.adjusted(1, 1, -2, -2));
            } else if (isSelected) {
                p.drawLine(inner.topLeft(), inner.topRight());
                p.drawLine(inner.topRight(), inner.bottomRight());
            }
            if (date == today) {
                QRect bar = inner.adjusted(1, 1, -1, -1);
                p.fillRect(QRect(bar.left() + 2, bar.bottom() - 2, bar.width() - 4, 3), QColor(255, 0, 0));
            }
        }
    }
}

void TKCalGrid::mousePressEvent(QMouseEvent *event) {
    QPoint at = event->position().toPoint();
    int row = at.y() / RowHeight, col = at.x() / DefaultColWidth;
    if (event->button() == Qt::LeftButton)
        Select(col, row, event->modifiers() & Qt::ShiftModifier);
}

void TKCalGrid::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton) || ReadOnly)
        return;
    QPoint at = event->position().toPoint();
    // The column is clamped, so dragging past a side still extends the range. The row is not: over
    // a title or header Select refuses it and the last week row stays.
    Select(std::clamp(at.x() / DefaultColWidth, 0, 6), at.y() / RowHeight, true);
}

void TKCalGrid::mouseReleaseEvent(QMouseEvent *event) {
    // A right press does not select, so the menu applies to the existing selection, not to the
    // cell under the pointer.
    if (event->button() == Qt::RightButton)
        OpenMenu();
}

void TKCalGrid::mouseDoubleClickEvent(QMouseEvent *) {
    OpenMenu();
}

void TKCalGrid::keyPressEvent(QKeyEvent *event) {
    // Finds the next week row in the given direction, or -1 at either end. Down from a month's
    // last week passes the title and header and lands three rows further.
    auto weekRow = [this](int from, int step) {
        for (int row = from + step; row >= 0 && row < static_cast<int>(FRows.size()); row += step)
            if (FRows[row].Kind == rkWeek)
                return row;
        return -1;
    };
    if (event->key() == Qt::Key_Home && (event->modifiers() & Qt::ControlModifier)) {
        // Row 2 is the first week row, after the first month's title and header.
        Select(FCol, 2);
    } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        int row = weekRow(FRowIndex, event->key() == Qt::Key_Up ? -1 : 1);
        if (row >= 0)
            Select(FCol, row);
    } else if (event->key() == Qt::Key_Left && FCol > 0) {
        Select(FCol - 1, FRowIndex);
    } else if (event->key() == Qt::Key_Right && FCol < 6) {
        Select(FCol + 1, FRowIndex);
    } else {
        QWidget::keyPressEvent(event);
    }
}

// A wheel notch moves the selection one row; it never rests on a title or header row.
void TKCalGrid::wheelEvent(QWheelEvent *event) {
    int delta = event->angleDelta().y();
    if (delta == 0 || FRows.empty()) {
        // Ignoring the event passes it on to the parent, for example for a purely horizontal
        // wheel.
        event->ignore();
        return;
    }
    event->accept();
    // Just the sign of the delta counts; a large delta also moves one step.
    int step = delta > 0 ? -1 : 1;
    int last = static_cast<int>(FRows.size()) - 1;
    int row = std::clamp(FRowIndex + step, 0, last);
    if (row < 2)
        row = 2;
    // Passes over title and header in the direction of travel: with a last week at row 6, a step
    // down meets rows 7 and 8 and stops at 9.
    while (row >= 0 && row <= last && FRows[row].Kind != rkWeek)
        row += step;
    if (row < 2 || row > last)
        return;
    Select(FCol, row);
}
