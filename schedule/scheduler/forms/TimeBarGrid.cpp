// Painting, mouse and menu of the time-bar grid.
#include "schedule/scheduler/forms/TimeBarGrid.h"

#include "platform/system/CodePage.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Color.h"
#include "schedule/scheduler/forms/TimeDialogs.h"
#include "schedule/scheduler/link/BaViewerLibrary.h"
#include "schedule/scheduler/model/ColorText.h"
#include "schedule/scheduler/model/SchedulerText.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cstdio>

using namespace scheduler;

namespace {

// The height of row 0, the time scale. CellRect, RowAt and the minimum height in SetPatterns all
// calculate with these two heights and must agree, or clicks would land on other rows than those
// painted.
constexpr int HeaderHeight = 32;
constexpr int RowHeight = 60;

// What DrawFace falls back on, part by part. There is no text colour here, since DrawItem uses
// black for that.
struct TDefaultColors {
    QColor Face, Highlight, Border;
};

// The colours of a kind when its set leaves them unset.
TDefaultColors DefaultsOf(int kind) {
    switch (kind) {
    case 1:
        return {QColor(192, 192, 0), QColor(255, 255, 0), QColor(128, 128, 0)};
    case 2:
        return {QColor(192, 192, 192), QColor(255, 255, 255), QColor(128, 128, 128)};
    case 3:
        return {QColor(0, 128, 255), QColor(0, 255, 255), QColor(0, 0, 255)};
    case 4:
        return {QColor(148, 206, 236), QColor(212, 230, 252), QColor(0, 0, 0)};
    default:
        return {QColor(255, 0, 0), QColor(255, 192, 192), QColor(192, 0, 0)};
    }
}

// Spans use set 1, P1 .. P3 sets 2 .. 4, P4 and commands set 5.
int SetOf(int kind) {
    return kind == tkSpan ? 0 : kind >= 4 ? 4 : kind;
}

// The test is whether a value is present and not whether it is zero, so a stored 0 counts as a
// chosen colour.
QColor Colour(const std::optional<std::int32_t> &value, const QColor &fallback) {
    return value ? ToQColor(*value) : fallback;
}

// Down to the five-minute grid: 617 (10:17) becomes 615, and 1440 stays 1440, so an end at 24:00
// survives.
int RoundDown5(int minutes) {
    return minutes - minutes % 5;
}

// A one-pixel bevel on the inner edge of r: light above and left with dark below and right looks
// raised, the reverse looks pressed in.
void Raised(QPainter &p, const QRect &r, bool sunken) {
    QColor light(255, 255, 255), dark(128, 128, 128);
    p.setPen(sunken ? dark : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(sunken ? light : dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Reads a number at a fixed place of a time text: from "08:30", 8 at position 0 and 30 at position
// 3. A field that is too short or not numeric gives 0. The length is checked first because substr
// throws when it starts beyond the end.
int ReadTwoDigits(const std::string &field, std::size_t at) {
    long long value = 0;
    return at + 2 <= field.size() && TryWholeInteger(field.substr(at, 2), value) ? static_cast<int>(value) : 0;
}

} // namespace

// Mouse tracking delivers moves without a pressed button, which the item hints need.
// WA_OpaquePaintEvent tells Qt not to clear the background, so paintEvent has to cover the whole
// widget itself.
TKGanttGrid::TKGanttGrid(QWidget *parent) : QWidget(parent) {
    setObjectName("KGanttGrid");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    TickCount = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Counts the scale row and at least one row below it, so an empty grid has 2 rows. SetPatterns
// relies on this: its clamp from 1 to RowCount() - 1 would otherwise have an upper limit below the
// lower one.
int TKGanttGrid::RowCount() const {
    return (FPatterns && !FPatterns->empty() ? static_cast<int>(FPatterns->size()) : 1) + 1;
}

// Keeps only the pointer: the rows belong to the caller, must outlive their display here and are
// edited in place. Call it again whenever the rows are replaced or their number changes. Null
// descriptions keep the earlier ones, whereas the name is replaced each time.
void TKGanttGrid::SetPatterns(TDaySchedule *patterns, const std::vector<std::string> *descriptions,
                              const std::string &name) {
    FPatterns = patterns;
    if (descriptions)
        FDescriptions = *descriptions;
    FName = name;
    FRow = std::clamp(FRow, 1, RowCount() - 1);
    // The enclosing scroll area scrolls by this height: ten patterns need 32 + 10 * 60 = 632
    // pixels.
    setMinimumHeight(HeaderHeight + (RowCount() - 1) * RowHeight);
    update();
}

void TKGanttGrid::SetNameColWidth(int width) {
    FNameColWidth = width;
    update();
}

// A row out of range, the scale row included, leaves the selection where it was.
void TKGanttGrid::SetRow(int row) {
    if (row >= 1 && row < RowCount())
        FRow = row;
    update();
}

// Column 0 is the name, any other column the time bar. 26 pixels at the right stay free as a
// gutter: a grid 800 wide with names of 150 has bars of 624.
QRect TKGanttGrid::CellRect(int column, int row) const {
    int top = row == 0 ? 0 : HeaderHeight + (row - 1) * RowHeight;
    int height = row == 0 ? HeaderHeight : RowHeight;
    int barWidth = std::max(0, width() - FNameColWidth - 26);
    return column == 0 ? QRect(0, top, FNameColWidth, height) : QRect(FNameColWidth, top, barWidth, height);
}

// Whole pixels per hour, with 15 pixels of the bar kept for margins: a bar of 624 gives 609 / 24 =
// 25. At least 1, because XToTime divides by it.
int TKGanttGrid::HourWidth() const {
    return std::max(1, (CellRect(1, 0).width() - 15) / 24);
}

// The result counts from the left edge of the bar cell, whereas XToTime takes an x of the whole
// widget. With 25 pixels to the hour, 90 minutes lie at 38 + 5 = 43.
int TKGanttGrid::TimeToX(int minutes) const {
    return static_cast<int>(minutes * HourWidth() / 60.0 + 0.5) + 5;
}

// The way back from a mouse position, less exact than TimeToX because one pixel may span several
// minutes: at 25 pixels to the hour, 43 pixels into the bar give 91 and not 90. Callers therefore
// round to five minutes. Only with allow2400 can the result be 1440, which suits the end of a span
// but not its start.
int TKGanttGrid::XToTime(int x, bool allow2400) const {
    int left = CellRect(1, 0).left();
    if (x - left <= 5)
        return 0;
    int t = static_cast<int>((x - left - 5) / static_cast<double>(HourWidth()) * 60 + 0.5);
    return std::clamp(t, 0, allow2400 ? 1440 : 1439);
}

// 0 means the scale, -1 the space below the last row, so callers test for row > 0. A y of 152
// gives 1 + 120 / 60 = row 3.
int TKGanttGrid::RowAt(int y) const {
    if (y < HeaderHeight)
        return 0;
    int row = 1 + (y - HeaderHeight) / RowHeight;
    return row < RowCount() ? row : -1;
}

// With a text, only what its lines name is changed and the rest keeps its value. Null resets the
// two background colours, the colour sets and the state entries, and leaves the title, font and
// line colours.
void TKGanttGrid::LoadDisplaySettings(const std::string *text) {
    if (!text) {
        DispBackColor = DispGBackColor = clNone;
        ColorSets = {};
        StateEntries = {};
        update();
        return;
    }
    static const char *const keys[6] = {"DispBackColor",  "DispGBackColor",  "DispGTitleColor",
                                        "DispGFontColor", "Disp1hLineColor", "Disp4hLineColor"};
    std::int32_t *targets[6] = {&DispBackColor,  &DispGBackColor,  &DispGTitleColor,
                                &DispGFontColor, &Disp1hLineColor, &Disp4hLineColor};
    // Numbered entries are taken strictly in sequence. The counter moves on only after a line that
    // reads completely, so a ChartColor3 standing before ChartColor2 is passed over, and so is
    // every later number until a valid ChartColor2 has come.
    int nextSet = 1, nextState = 1;
    TLineReader reader(*text);
    std::string line;
    while (reader.ReadLine(line)) {
        std::vector<std::string> f = SplitAtChar(line, '|');
        // Fields missing at the end of a line read as empty text instead of reaching past the
        // vector.
        auto field = [&f](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
        for (int i = 0; i < 6; ++i)
            if (f[0] == keys[i])
                *targets[i] = StringToColor(field(1));
        if (nextSet <= 6 && SameText(f[0], "ChartColor" + std::to_string(nextSet))) {
            std::int32_t c[4];
            bool ok = true;
            // Reading stops at the first bad colour, and the set is stored only when all four are
            // good, so c is not used half-filled.
            for (int k = 0; k < 4; ++k)
                ok = ok && TryStringToColor(field(k + 1), c[k]);
            if (ok) {
                ColorSets[nextSet - 1] = {c[0], c[1], c[2], c[3]};
                ++nextSet;
            }
        } else if (nextState <= 4 && SameText(f[0], "StateColor" + std::to_string(nextState))) {
            std::int32_t font = 0, back = 0;
            if (TryStringToColor(field(2), font) && TryStringToColor(field(3), back)) {
                StateEntries[nextState - 1] = {Utf8Prefix(field(1), 255), font, back};
                ++nextState;
            }
        }
    }
    update();
}

// Gives a row without a list an empty one, so calling this changes the schedule. The add methods
// call it only once their dialog is confirmed; cancelling leaves the row as it was. It needs
// patterns and a row from 1 up.
TScheList &TKGanttGrid::ListOf(int row) {
    TDayRow &pattern = (*FPatterns)[row - 1];
    if (!pattern.Items)
        pattern.Items.emplace();
    return *pattern.Items;
}

// By start, and at the same start the later end first: 08:00 - 12:00 comes before 08:00 - 09:00,
// so the shorter bar is painted over the longer one and stays visible. Items equal in both keep
// the order in which they were added.
void TKGanttGrid::SortList(TScheList &list) {
    std::stable_sort(list.begin(), list.end(), [](const TTimeItem1 &a, const TTimeItem1 &b) {
        return a.StartMinute != b.StartMinute ? a.StartMinute < b.StartMinute : a.EndMinute > b.EndMinute;
    });
}

// Any colour the set leaves open comes from the kind's defaults. A command is looked up as 0, so
// it takes the colours of the default branch.
void TKGanttGrid::DrawFace(QPainter &p, const QRect &r, const TColorSet &set, int kind) {
    TDefaultColors d = DefaultsOf(kind == tkCommand ? 0 : kind);
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, Colour(set.Highlight, d.Highlight));
    gradient.setColorAt(1, Colour(set.Face, d.Face));
    p.setPen(Colour(set.Border, d.Border));
    p.setBrush(gradient);
    p.drawRoundedRect(r, 3, 3);
}

// Serves both passes of paintEvent with one calculation of positions. With record it only notes
// the item's rectangle and text for the hints; without, it paints. The two must stay together, or
// hints would appear beside their items.
void TKGanttGrid::DrawItem(QPainter &p, const QRect &cell, TTimeItem1 &item, bool record) {
    QFont font = p.font();
    QFont small = font;
    small.setPixelSize(9);
    const TColorSet &set = ColorSets[SetOf(item.Kind)];
    QColor text = Colour(set.Text, Qt::black);
    if (item.Kind == tkSpan) {
        // A span stored the wrong way round is put right in the schedule itself and not merely for
        // drawing, which is why the item is passed by non-const reference.
        if (item.EndMinute < item.StartMinute)
            std::swap(item.StartMinute, item.EndMinute);
        int x1 = cell.left() + TimeToX(item.StartMinute), x2 = cell.left() + TimeToX(item.EndMinute);
        // Spans take the upper half of the row, points and commands a box in the lower half, so
        // neither covers the other: in a row of 60 pixels a bar ends 30 below the top and a box
        // starts at 36.
        QRect bar(QPoint(x1, cell.top() + 2), QPoint(x2, cell.top() + cell.height() / 2));
        std::string hint = "ON " + MinuteText(item.StartMinute) + " OFF " + MinuteText(item.EndMinute);
        if (record) {
            FHints.push_back({bar, hint});
            return;
        }
        // The shadow appears only when the set names a border colour; the default border is used
        // for the outline alone.
        if (set.Border)
            p.fillRect(bar.translated(3, 3), ToQColor(*set.Border));
        DrawFace(p, bar, set, item.Kind);
        p.setFont(small);
        p.setPen(text);
        QString start = QString::fromStdString(MinuteText(item.StartMinute));
        QString end = QString::fromStdString(MinuteText(item.EndMinute));
        // With ShortBars the two times are left out when they would not fit side by side. They can
        // still be read in the hint.
        int needed = p.fontMetrics().horizontalAdvance(start + " " + end) + 8;
        if (!ShortBars || bar.width() >= needed) {
            p.drawText(x1 + 4, cell.top() + 4 + p.fontMetrics().ascent(), start);
            int w = p.fontMetrics().horizontalAdvance(end);
            p.drawText(x2 - 2 - w, bar.bottom() - 2, end);
        }
    } else {
        int x = cell.left() + TimeToX(item.StartMinute);
        std::string label = item.Kind == tkCommand
                                ? MinuteText(item.StartMinute) + " " + item.CommandText
                                : "P" + std::to_string(item.Kind) + " " + MinuteText(item.StartMinute);
        p.setFont(small);
        int w = 60;
        // A command's box grows with its text between 60 and 200 pixels; "xx:xx " stands in for
        // the width of the time. The small font must be set before measuring, also when only
        // recording, so that both passes get the same box.
        if (item.Kind == tkCommand)
            w = std::clamp(p.fontMetrics().horizontalAdvance(QString::fromStdString("xx:xx " + item.CommandText)) + 4,
                           60, 200);
        QRect box(x, cell.top() + cell.height() / 2 + 6, w, 20);
        if (record) {
            // The hint carries the whole label, including what a box limited to 200 pixels cuts
            // off when painted.
            FHints.push_back({box, label});
            p.setFont(font);
            return;
        }
        DrawFace(p, box, set, item.Kind);
        p.setPen(text);
        if (item.Kind == tkCommand)
            p.drawText(box.adjusted(2, 2, -2, -2), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                       QString::fromStdString(label));
        else
            p.drawText(box.left() + 4, box.top() + 4 + p.fontMetrics().ascent(), QString::fromStdString(label));
    }
    p.setFont(font);
}

// Works in two passes: the hint rectangles of every row are recorded first, then the rows are
// painted from top to bottom. The hints are thus rebuilt at each paint and follow changes of size,
// rows and items.
void TKGanttGrid::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(DispBackColor == clNone ? clBtnFace : DispBackColor));
    FHints.clear();
    bool hasPatterns = FPatterns && !FPatterns->empty();
    for (int row = 1; hasPatterns && row < RowCount(); ++row) {
        QRect cell = CellRect(1, row);
        if ((*FPatterns)[row - 1].Items)
            for (TTimeItem1 &item : *(*FPatterns)[row - 1].Items)
                DrawItem(p, cell, item, true);
    }
    QColor font = ToQColor(DispGFontColor), title = ToQColor(DispGTitleColor);
    for (int row = 0; row < RowCount(); ++row) {
        QRect name = CellRect(0, row), bar = CellRect(1, row);
        // Without patterns the one row below the scale is filled with the background. This also
        // keeps the code below from reading a row that does not exist.
        if (row > 0 && !hasPatterns) {
            p.fillRect(name.united(bar), ToQColor(DispBackColor == clNone ? clBtnFace : DispBackColor));
            continue;
        }
        p.fillRect(name, title);
        // The selected row shows its name cell pressed in.
        Raised(p, name.adjusted(0, 0, -1, -1), row > 0 && row == FRow);
        if (row > 0) {
            p.setPen(font);
            p.drawText(name.left() + 3, name.top() + 3 + p.fontMetrics().ascent(),
                       QString::fromStdString((*FPatterns)[row - 1].Name));
            // There may be fewer descriptions than rows; rows beyond them show only their name.
            if (static_cast<std::size_t>(row - 1) < FDescriptions.size())
                p.drawText(name.left() + 3, name.top() + 23 + p.fontMetrics().ascent(),
                           QString::fromStdString(FDescriptions[row - 1]));
        }
        // Called after the name and description are drawn, so the owner paints on top of them. It
        // is called for the scale too, with row 0.
        if (OnDrawName)
            OnDrawName(p, name, row);
        // A bar cell draws only inside itself: an item late in the day, or the scale's "24",
        // would otherwise run on into the gutter, which shows the grid's own colour. (What a
        // name cell draws past its edge the bar cell covers.)
        p.save();
        p.setClipRect(bar);
        if (row == 0) {
            p.fillRect(bar, title);
            Raised(p, bar.adjusted(0, 0, -1, -1), false);
            int base = bar.bottom() - 5;
            p.setPen(ToQColor(Disp4hLineColor));
            p.drawLine(bar.left() + TimeToX(0), base, bar.left() + TimeToX(1440), base);
            // 25 marks, since both 0 and 24 are drawn. Every fourth hour gets the longer mark and
            // the other line colour.
            for (int h = 0; h <= 24; ++h) {
                int x = bar.left() + TimeToX(h * 60);
                bool major = h % 4 == 0;
                p.setPen(ToQColor(major ? Disp4hLineColor : Disp1hLineColor));
                p.drawLine(x, base, x, base - (major ? 10 : 5));
                char label[16];
                std::snprintf(label, sizeof label, "%.02d", h);
                p.setPen(font);
                p.drawText(x, bar.top() + 8 + p.fontMetrics().ascent(), label);
            }
            // Ends the clipping before the loop goes on; otherwise it would still hold for the
            // name cell of the next row.
            p.restore();
            continue;
        }
        p.fillRect(bar, ToQColor(DispGBackColor == clNone ? clWhite : DispGBackColor));
        Raised(p, bar.adjusted(0, 0, -1, -1), false);
        for (int h = 0; h <= 24; ++h) {
            int x = bar.left() + TimeToX(h * 60);
            p.setPen(ToQColor(h % 4 == 0 ? Disp4hLineColor : Disp1hLineColor));
            p.drawLine(x, bar.top(), x, bar.bottom());
        }
        if ((*FPatterns)[row - 1].Items)
            for (TTimeItem1 &item : *(*FPatterns)[row - 1].Items)
                DrawItem(p, bar, item, false);
        // The item being added is drawn over the stored ones while its dialog is open. It is not
        // yet in the schedule.
        if (FPreview && FPreviewRow == row)
            DrawItem(p, bar, *FPreview, false);
        // The grey band of a drag in progress. Both ends are held inside the bar, as the mouse may
        // leave it with the button down.
        if (FDrag && FDrag->Row == row && FDrag->Moved) {
            int a = std::clamp(FDrag->X, bar.left(), bar.right()),
                b = std::clamp(FDrag->CurrentX, bar.left(), bar.right());
            p.fillRect(
                QRect(QPoint(std::min(a, b), bar.top() + 2), QPoint(std::max(a, b), bar.top() + bar.height() / 2)),
                QColor(128, 128, 128));
        }
        p.restore();
    }
}

// A press selects the row even when editing is locked or there are no patterns. Beyond that, a
// left press on the bar starts a drag, and a right press only notes its x, at which the menu
// opened on release will add an item.
void TKGanttGrid::mousePressEvent(QMouseEvent *event) {
    int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    int row = RowAt(y);
    if (row > 0 && !FDrag)
        SetRow(row);
    bool hasPatterns = FPatterns && !FPatterns->empty();
    if (EditLocked || !hasPatterns)
        return;
    if (event->button() == Qt::LeftButton && row > 0 && CellRect(1, row).contains(x, y))
        FDrag = TDrag{row, x, y, TickCount(), x, false};
    else if (event->button() == Qt::RightButton && row > 0)
        FAddX = x;
}

void TKGanttGrid::mouseMoveEvent(QMouseEvent *event) {
    QPoint at = event->position().toPoint();
    if (FDrag) {
        qint64 elapsed = TickCount() - FDrag->Tick;
        // A press counts as a drag after 300 ms or 10 pixels of movement, so the small jitter of a
        // click draws no band.
        if (elapsed < 300 && std::abs(at.x() - FDrag->X) < 10)
            return;
        FDrag->CurrentX = at.x();
        FDrag->Moved = true;
        update();
        return;
    }
    // The first recorded rectangle under the mouse wins. Where spans of one row overlap, that is
    // the one earlier in the list.
    for (const THint1 &hint : FHints)
        if (hint.Rect.contains(at)) {
            setToolTip(QString::fromStdString(hint.Text));
            QToolTip::showText(event->globalPosition().toPoint(), toolTip(), this, {}, HintHidePause);
            return;
        }
    setToolTip({});
    QToolTip::hideText();
}

// The hint of the item under the mouse is shown by the move itself; a resting mouse shows it
// again with the same hide pause instead of the style's.
bool TKGanttGrid::event(QEvent *event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    if (!toolTip().isEmpty() && !FDrag)
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), toolTip(), this, {}, HintHidePause);
    // Reported as handled, so that Qt does not show the tooltip a second time with its own
    // duration.
    return true;
}

void TKGanttGrid::mouseReleaseEvent(QMouseEvent *event) {
    QPoint at = event->position().toPoint();
    // A handler for the release replaces everything the grid would do itself, menu and new spans
    // included, and is also called when editing is locked. The drag is dropped first, so none
    // stays behind.
    if (OnBarMouseUp) {
        FDrag.reset();
        OnBarMouseUp(event->button(), event->modifiers(), at.x(), at.y());
        return;
    }
    if (EditLocked)
        return;
    if (event->button() == Qt::RightButton) {
        OpenMenu();
        return;
    }
    if (!FDrag)
        return;
    // The drag is copied and ended before the dialog opens. The dialog runs its own event loop, in
    // which the grid would otherwise go on treating the drag as active.
    TDrag drag = *FDrag;
    FDrag.reset();
    update();
    // Time alone decides here: the button must have been down for at least 300 ms. A quicker
    // stroke creates nothing, even if it moved far enough to show the band.
    if (TickCount() - drag.Tick > 299)
        CreateSpanFromDrag(drag.Row, drag.X, at.x());
}

// A handler takes over completely and is told of a plain left click whatever was pressed.
// Otherwise a double click on a name selects the row and opens its menu.
void TKGanttGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    QPoint at = event->position().toPoint();
    if (OnBarDblClick) {
        OnBarDblClick(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
        return;
    }
    int row = RowAt(at.y());
    if (row > 0 && CellRect(0, row).contains(at)) {
        SetRow(row);
        OpenMenu();
    }
}

// Turns the two mouse positions into a span and lets the dialog confirm or change it. With bars
// starting at 150 and 25 pixels to the hour, a drag from 355 to 412 gives 480 and 617, rounded
// down to 08:00 - 10:15.
void TKGanttGrid::CreateSpanFromDrag(int row, int pressX, int releaseX) {
    if (!FPatterns || row < 1 || row >= RowCount())
        return;
    // Only the release may reach 24:00. A drag to the left is swapped afterwards, so one begun at
    // the far right ends at 23:55.
    int start = RoundDown5(XToTime(pressX, false)), end = RoundDown5(XToTime(releaseX, true));
    if (end < start)
        std::swap(start, end);
    // The preview is a copy with the dragged times; it keeps showing them while others are entered
    // in the dialog.
    FPreview = TTimeItem1{row, tkSpan, start, end, {}};
    FPreviewRow = row;
    update();
    TDialogEdit2 dialog(this);
    // The times go in as the proposal and come back as entered. Only result 1 adds the span; with
    // any other the schedule stays untouched.
    if (dialog.Execute((*FPatterns)[row - 1].Name, start, false, end) == 1) {
        TScheList &list = ListOf(row);
        list.push_back({row, tkSpan, start, end, {}});
        SortList(list);
    }
    FPreview.reset();
    update();
}

void TKGanttGrid::AddPoint(int row, int kind, int x) {
    // Adding 3 before rounding down gives the nearest five minutes: 481 becomes 480 and 482
    // becomes 485. A point is placed with one click, so it should land on the mark closest to the
    // mouse.
    int time = RoundDown5(XToTime(x, false) + 3);
    FPreview = TTimeItem1{row, kind, time, 0, {}};
    FPreviewRow = row;
    update();
    TDialogEdit1 dialog(this);
    if (dialog.Execute((*FPatterns)[row - 1].Name, time, false) == 1) {
        TScheList &list = ListOf(row);
        // A point has no end and stores 0, so at the same start SortList puts it behind spans and
        // commands.
        list.push_back({row, kind, time, 0, {}});
        SortList(list);
    }
    FPreview.reset();
    update();
}

// Unlike the other two add methods this one shows no preview, since the text that gives the box
// its width is not known before the dialog ends.
void TKGanttGrid::AddCommand(int row, int x) {
    int time = RoundDown5(XToTime(x, false) + 3);
    std::string info1, info2, command;
    // FName is set when the rows are day types of one group; when it is empty each row is a group
    // and its own name is asked for.
    if (OnGetCommandInfo)
        OnGetCommandInfo(FName.empty() ? (*FPatterns)[row - 1].Name : FName, info1, info2);
    if (BaShowScheDialog(this, "", time, info2, info1, command) == 1) {
        TScheList &list = ListOf(row);
        list.push_back({row, tkCommand, time, time, command});
        SortList(list);
    }
    update();
}

// The index is the item's place when the menu was built. The check covers a list that has become
// shorter since then.
void TKGanttGrid::EditItem(int row, int index) {
    TScheList &list = ListOf(row);
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    // A copy, because the branches below erase the entry from the list and still need its kind
    // afterwards.
    TTimeItem1 item = list[index];
    const std::string &caption = (*FPatterns)[row - 1].Name;
    if (item.Kind == tkCommand) {
        std::string info1, info2, command = item.CommandText;
        int time = item.StartMinute;
        if (OnGetCommandInfo)
            OnGetCommandInfo(FName.empty() ? caption : FName, info1, info2);
        // This dialog answers 6 for delete, whereas TDialogEdit1 and TDialogEdit2 answer 2. Any
        // other result but 1 changes nothing.
        int result = BaShowScheDialog(this, "", time, info2, info1, command);
        if (result == 1) {
            list[index].StartMinute = time;
            list[index].CommandText = command;
        } else if (result == 6) {
            list.erase(list.begin() + index);
        }
    } else if (item.Kind == tkSpan) {
        int start = item.StartMinute, end = item.EndMinute;
        TDialogEdit2 dialog(this);
        int result = dialog.Execute(caption, start, true, end);
        if (result == 1) {
            // Changed times may alter the order, so the entry is taken out, added again with its
            // new times and the list sorted.
            list.erase(list.begin() + index);
            list.push_back({row, tkSpan, start, end, {}});
            SortList(list);
        } else if (result == 2) {
            list.erase(list.begin() + index);
        }
    } else {
        int time = item.StartMinute;
        TDialogEdit1 dialog(this);
        int result = dialog.Execute(caption, time, true);
        if (result == 1) {
            list.erase(list.begin() + index);
            list.push_back({row, item.Kind, time, 0, {}});
            SortList(list);
        } else if (result == 2) {
            list.erase(list.begin() + index);
        }
    }
    update();
}

// The clipboard form of a row: a marker line, then one line for each item with tabs between the
// fields, such as BAR, 08:00, 17:00 or PT2, 09:30. Paste reads the same form, so the two must
// change together. BuildMenu recognises the text by the marker.
std::string TKGanttGrid::CopyText(int row) const {
    std::string text = "KvSCHEDULER\r\n";
    const TDayRow &pattern = (*FPatterns)[row - 1];
    if (!pattern.Items)
        return text;
    for (const TTimeItem1 &item : *pattern.Items) {
        if (item.Kind == tkSpan)
            text += "BAR\t" + MinuteText(item.StartMinute) + "\t" + MinuteText(item.EndMinute);
        else if (item.Kind == tkCommand)
            text += "CM:" + item.CommandText + "\t" + MinuteText(item.StartMinute);
        else
            text += "PT" + std::to_string(item.Kind) + "\t" + MinuteText(item.StartMinute);
        text += "\r\n";
    }
    return text;
}

void TKGanttGrid::Copy(int row) {
    Clipboard().SetAsText(CopyText(row));
}

// The row keeps an empty list afterwards, which is not the same as having none.
void TKGanttGrid::Cut(int row) {
    Copy(row);
    ListOf(row).clear();
    update();
}

// Replaces the row's items rather than adding to them, and keeps the order of the text. The first
// line is skipped without a look; checking the marker is the menu's part.
void TKGanttGrid::Paste(int row, const std::string &text) {
    TScheList &list = ListOf(row);
    list.clear();
    std::vector<std::string> lines = SplitAtChar(text, '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f = SplitAtChar(lines[i], '\t');
        // Kind -1 means not recognised. Lines that keep it are dropped, among them the empty one
        // after the last line break and a PT with a digit outside 1 to 4.
        TTimeItem1 item{row, -1, 0, 0, {}};
        if (f[0] == "BAR")
            item.Kind = tkSpan;
        else if (f[0].size() == 3 && f[0].compare(0, 2, "PT") == 0 && f[0][2] >= '1' && f[0][2] <= '4')
            item.Kind = f[0][2] - '0';
        else if (f[0].compare(0, 3, "CM:") == 0) {
            item.Kind = tkCommand;
            item.CommandText = f[0].substr(3);
        }
        // A span needs three fields, the others two; shorter lines are dropped before their times
        // are read.
        if (item.Kind < 0 || f.size() < (item.Kind == tkSpan ? 3u : 2u))
            continue;
        // Hours and minutes are read at fixed places, so 09:30 gives 9 * 60 + 30 = 570, and the
        // carriage return left at the end of the line by splitting at the line feed does no harm.
        item.StartMinute = ReadTwoDigits(f[1], 0) * 60 + ReadTwoDigits(f[1], 3);
        if (item.Kind == tkSpan)
            item.EndMinute = ReadTwoDigits(f[2], 0) * 60 + ReadTwoDigits(f[2], 3);
        list.push_back(item);
    }
    update();
}

// Built anew each time, since the captions and the enabled entries depend on the row's present
// items and on the clipboard. Null means there is no row to act on. The grid owns the menu and
// deletes the previous one here, so a caller must not keep the pointer beyond the next call.
QMenu *TKGanttGrid::BuildMenu() {
    if (!FPatterns || FPatterns->empty() || FRow < 1 || FRow >= RowCount())
        return nullptr;
    delete FMenu;
    FMenu = new QMenu(this);
    // The actions capture this copy and so stay with the row the menu was built for, even if the
    // selection moves. FAddX is read only when an add action runs.
    int row = FRow;
    const TDayRow &pattern = (*FPatterns)[row - 1];
    bool hasItems = pattern.Items && !pattern.Items->empty();
    if (hasItems) {
        QMenu *edit = FMenu->addMenu("Edit");
        for (std::size_t i = 0; i < pattern.Items->size(); ++i) {
            const TTimeItem1 &item = (*pattern.Items)[i];
            std::string caption = "&" + std::to_string(i + 1) + ") ";
            if (item.Kind == tkSpan)
                caption += MinuteText(item.StartMinute) + " - " + MinuteText(item.EndMinute);
            else if (item.Kind == tkCommand)
                caption += MinuteText(item.StartMinute) + " " + item.CommandText;
            else
                caption += "P" + std::to_string(item.Kind) + "[" + MinuteText(item.StartMinute) + "]";
            edit->addAction(QString::fromStdString(caption), this,
                            [this, row, i] { EditItem(row, static_cast<int>(i)); });
        }
    }
    QMenu *add = FMenu->addMenu("Add");
    // Pattern mode offers the four point kinds; otherwise the only thing to add is a command.
    // Spans are not in the menu, as they are created by dragging.
    if (PatternMode) {
        for (int kind = 1; kind <= 4; ++kind)
            add->addAction(QString("P%1").arg(kind), this, [this, row, kind] { AddPoint(row, kind, FAddX); });
    } else {
        add->addAction("設定ダイアログ", this, [this, row] { AddCommand(row, FAddX); });
    }
    FMenu->addSeparator();
    FMenu->addAction("切り取り(&T)", this, [this, row] { Cut(row); })->setEnabled(hasItems);
    FMenu->addAction("コピー(&C)", this, [this, row] { Copy(row); })->setEnabled(hasItems);
    // The clipboard is tested now to enable the entry and read again when it is chosen.
    FMenu->addAction("貼り付け(&P)", this, [this, row] { Paste(row, Clipboard().AsText()); })
        ->setEnabled(Clipboard().AsText().rfind("KvSCHEDULER", 0) == 0);
    return FMenu;
}

// popup returns at once while the menu stays open, which is why the menu is kept in a member and
// not in a local variable.
void TKGanttGrid::OpenMenu() {
    if (QMenu *menu = BuildMenu())
        menu->popup(QCursor::pos());
}
