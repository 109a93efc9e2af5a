// Pictures of the widgets as a settings dialog shows them, for a person to look at
// ($KV_UI_SNAPSHOTS keeps them); each must at least hold drawn content.
#include "shared/services/widgets/InplaceEdit3D.h"
#include "shared/services/widgets/KBmpButton.h"
#include "shared/services/widgets/MOInplaceCalender.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/widgets/RepeatBtn.h"
#include "shared/services/widgets/SpinHexEdit.h"
#include "shared/services/widgets/Splitctl.h"

#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"

#include "WidgetTest.h"

#include <QFileInfo>
#include <QPainter>
#include <set>

namespace {

// Distinct colours of a picture: a blank or one-colour picture has one or two.
size_t Colours(const QImage &image) {
    // Every second pixel in both directions is enough to tell a drawn picture from a blank one, at
    // a quarter of the work. Detail that falls on odd rows or columns alone is not counted.
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

// The picture is read back from the file, so a failed write is caught as well as an empty drawing.
// A failed ASSERT leaves this function alone, and the calling test goes on to its next picture.
void Save(QWidget *widget, const std::string &name, size_t leastColours = 8) {
    std::string path = SnapshotFile(name);
    RenderWidgetToPng(widget, path);
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull()) << path;
    EXPECT_GE(Colours(image), leastColours) << path;
}

// The pen list of a trend settings dialog.
TMOStringGrid *PenGrid(QWidget *parent) {
    auto *grid = new TMOStringGrid(parent, "Pens");
    grid->setGeometry(8, 8, 624, 190);
    grid->SetColCount(8);
    grid->SetRowCount(8);
    // The rows below are filled from column 1 on, so column 0 is left to the grid's own numbering.
    grid->SetFixAutoNum(true);
    grid->SetOptions(grid->Options() | goColSizing);
    // The position in the table is the column number, so its eight entries have to match
    // SetColCount and the loop. The widths add up to 548, inside the grid's 624.
    struct {
        const char *Caption;
        TMOColumnButtonStyle Style;
        int Width;
    } columns[] = {
        {"No.", cbsSimple, 34},
        {"表示", cbsCheckBox, 40},
        {"タグ名", cbsEllipsis, 120},
        {"線種", cbsDropList, 70},
        {"太さ", cbsSpin, 44},
        {"開始日", cbsCalendar, 96},
        {"最大値\\n(工学値)", cbsSimple, 84},
        {"色", cbsButton, 60},
    };
    for (int i = 0; i < 8; ++i) {
        TMOGridColumn *c = grid->GridColumns()->GetItems(i);
        c->SetCaption(columns[i].Caption);
        c->SetButtonStyle(columns[i].Style);
        grid->SetColWidths(i, columns[i].Width);
    }
    // The caption of column 6 holds a backslash and an n as two characters, not a line feed. The
    // caption row is made taller to have room for two lines.
    grid->SetRowHeights(0, 34);
    grid->GridColumns()->GetItems(3)->SetListStrings({"実線", "破線", "点線", "一点鎖線"});
    grid->GridColumns()->GetItems(4)->SetAlignment(taRightJustify);
    grid->GridColumns()->GetItems(6)->SetAlignment(taRightJustify);
    grid->GridColumns()->GetItems(6)->SetDataType(TInputDataType::dtFloat);
    const char *tags[] = {"ボイラー温度",   "蒸気圧力",   "給水流量",  "排ガスO2濃度",
                          "タービン回転数", "発電機出力", "冷却水温度"};
    const char *lines[] = {"実線", "破線", "実線", "点線", "実線", "一点鎖線", "実線"};
    // Row 0 holds the captions, so the seven texts of each array are read at r - 1. Rows 3 and 6
    // come out unchecked, and 10 + r keeps the day at two digits, from 11 to 17.
    for (int r = 1; r < 8; ++r) {
        grid->SetCells(1, r, r % 3 == 0 ? "0" : "1");
        grid->SetCells(2, r, tags[r - 1]);
        grid->SetCells(3, r, lines[r - 1]);
        grid->SetCells(4, r, std::to_string(1 + r % 3));
        grid->SetCells(5, r, "26/12/" + std::to_string(10 + r));
        grid->SetCells(6, r, std::to_string(100 * r) + ".5");
        grid->SetCells(7, r, "設定…");
    }
    // The hook captures nothing, so it can safely outlive this function. It colours one cell, the
    // tag in row 4, and leaves the others as they came.
    grid->fDoTextColor = [](QObject *, int c, int r, TColor &cl1, TColor &) {
        if (c == 2 && r == 4)
            cl1 = clRed;
    };
    return grid;
}

TEST(Snapshot, PenGrid) {
    TTestWindow window(640, 206);
    TMOStringGrid *grid = PenGrid(window.Window());
    window.Activate();
    grid->setFocus();
    grid->FocusCell(2, 2);
    Save(window.Window(), "grid-pens.png");
    // The second picture reuses the same grid, so the current cell from the first one decides
    // which row shows as selected.
    grid->SetGridStyle(mgsStriped);
    grid->SetStripeColor(RGB(235, 245, 255));
    grid->SetOptions(grid->Options() | goRowSelect);
    grid->fbFillForcus = true;
    Save(window.Window(), "grid-striped.png");
}

TEST(Snapshot, GridEditors) {
    TTestWindow window(640, 206);
    TMOStringGrid *grid = PenGrid(window.Window());
    window.Activate();
    grid->setFocus();
    grid->FocusCell(3, 2);
    grid->ShowEditor();
    // The editor is fetched after ShowEditor has opened it. The same pointer is used again further
    // down for the date cell.
    TInplaceEdit3D *editor = grid->Editor();
    ASSERT_NE(editor, nullptr);
    editor->DropDown();
    ASSERT_TRUE(editor->ListVisible());
    // Both pictures are taken while the list is open; closing it comes after them.
    Save(window.Window(), "editor-droplist.png");
    Save(editor->PopList(), "editor-droplist-popup.png");
    editor->CloseUp(false);
    grid->FocusCell(2, 5);
    grid->ShowEditor();
    Save(window.Window(), "editor-ellipsis.png");
    grid->FocusCell(4, 3);
    grid->ShowEditor();
    Save(window.Window(), "editor-spin.png");
    // Column 5 is the one with the calendar style, so the editor has to be on it before the
    // calendar is dropped.
    grid->FocusCell(5, 3);
    grid->ShowEditor();
    editor->DropDownCalendar();
    ASSERT_TRUE(editor->CalendarVisible());
    Save(window.Window(), "editor-calendar.png");
    Save(editor->CalendarPopup(), "calendar-popup.png");
    editor->CloseCalendar();
}

TEST(Snapshot, CalendarPopupLarge) {
    // The month grid alone, bigger, with Sunday first.
    TMOInplaceCalender cal(nullptr);
    cal.resize(280, 180);
    cal.SetColor(clWhite);
    cal.SetFixedColor(RGB(230, 236, 245));
    cal.SetStartWeek(Sun);
    cal.SetDate(Date());
    Save(&cal, "calendar-grid.png");
}

TEST(Snapshot, SmallInputs) {
    TTestWindow window(420, 150);
    QWidget *w = window.Window();
    new TLabel(w, "L1", "アドレス(16進)");
    // The label is found again by the name given to its constructor, so the two strings have to
    // match.
    w->findChild<TLabel *>("L1")->setGeometry(10, 14, 110, 20);
    auto *hex = new TSpinHexEdit(w, "Hex");
    hex->setGeometry(120, 10, 100, 22);
    // Length and mode are set before the value, so 0x1A2 is written as hex padded to four digits,
    // "01A2".
    hex->SetMaxLength(4);
    hex->SetbHexMode(true);
    hex->SetValue(0x1A2);
    auto *label2 = new TLabel(w, "L2", "周期(秒)");
    label2->setGeometry(10, 44, 110, 20);
    auto *dec = new TSpinHexEdit(w, "Dec");
    dec->setGeometry(120, 40, 100, 22);
    dec->SetValue(30);
    auto *left = new TRepeatBtn(w, "Left", "◀ 戻る");
    left->setGeometry(240, 10, 80, 26);
    auto *right = new TRepeatBtn(w, "Right", "進む ▶");
    right->setGeometry(326, 10, 80, 26);
    QImage strip(48, 16, QImage::Format_RGB32);
    // Magenta is the background, and the top-left pixel of a picture decides which colour becomes
    // transparent. The shapes therefore keep clear of the corners of their squares.
    strip.fill(Qt::magenta);
    {
        // The painter lives in its own block so that it has finished with the strip before pieces
        // are copied out of it.
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(30, 110, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(2, 2, 12, 12));
        p.setBrush(QColor(220, 60, 40));
        p.drawRect(QRect(18, 3, 10, 10));
        p.setBrush(QColor(40, 160, 70));
        p.drawPolygon(QPolygon({QPoint(34, 13), QPoint(40, 2), QPoint(46, 13)}));
    }
    const char *captions[] = {"", "トレンド", "一時停止"};
    // The buttons stand 100 pixels apart, and the first is narrower because it has no caption. The
    // middle one loads a second picture, the triangle, and is the one shown held down in the
    // shared group.
    for (int i = 0; i < 3; ++i) {
        auto *b = new TKBmpButton(w, "B" + std::to_string(i), captions[i]);
        b->setGeometry(10 + i * 100, 80, i == 0 ? 40 : 92, 40);
        b->LoadFromBitmap(strip.copy(i * 16, 0, 16, 16));
        if (i == 1)
            b->LoadFromBitmap(strip.copy(32, 0, 16, 16));
        b->SetGroupIndex(1);
        b->SetDown(i == 1);
    }
    window.Activate();
    Save(w, "small-inputs.png");
}

TEST(Snapshot, PanelsAndSplitter) {
    TTestWindow window(400, 220);
    auto *frame = new TRyxPanel(window.Window(), "Frame");
    frame->setGeometry(0, 0, 400, 220);
    frame->SetBevelOuter(bvRaised);
    frame->SetBevelInner(bvLowered);
    frame->SetBorderWidth(3);
    frame->SetBevelWidth(2);
    auto *side = new TRyxPanel(frame, "Side");
    side->resize(120, 100);
    side->SetColor(RGB(250, 250, 235));
    // The side panel takes the right edge first, and the graph panel aligned to the client area
    // then fills what is left.
    SetAlign(side, alRight);
    auto *bar = new tsplitter2(frame, "Bar");
    bar->SetColor(RGB(150, 160, 175));
    // The bar is told which panel it resizes, so dragging it would change the side panel's size.
    bar->SetResizingControl(side);
    auto *graph = new TRyxPanel(frame, "Graph");
    graph->SetColor(clWhite);
    graph->SetBevelOuter(bvLowered);
    SetAlign(graph, alClient);
    window.Activate();
    // Flat panels with bevels hold few colours, so the limit is lowered from 8 to 5.
    Save(window.Window(), "panels-splitter.png", 5);
}

} // namespace
