// Controls with behaviour of their own: speed-button groups, empty spin edits, grey check
// boxes, radio groups, edge alignment, popup menus, timers, the clipboard and snapshots.
#include "SampleForm.h"
#include "UiTestMain.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/FormPanel.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Timer.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()> &condition, int milliseconds = 3000) {
    // The condition is tested before any events run, so one that already holds returns at once.
    // Each pass handles waiting Qt events for at most about 20 ms, which keeps the time limit
    // checked often. Timers need this loop because their ticks arrive as events.
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asking the condition again, rather than returning whether time ran out, counts a result that
    // arrived in the very last pass.
    return condition();
}

} // namespace

TEST(Controls, SpeedButtonGroups) {
    // The parent is declared before the buttons so that it is destroyed after them. A QWidget
    // deletes the children it still has, which must not happen to objects on the stack.
    QWidget parent;
    TSpeedButton a(&parent, "a", "実線"), b(&parent, "b", "破線"), other(&parent, "c", "x");
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    other.SetGroupIndex(2);
    other.SetDown(true);
    a.click();
    EXPECT_TRUE(a.Down());
    b.click();
    EXPECT_TRUE(b.Down());
    EXPECT_FALSE(a.Down());
    EXPECT_TRUE(other.Down()); // another group
    b.click();
    EXPECT_TRUE(b.Down()); // stays down without AllowAllUp
    // Both buttons of the group get the flag. With it set, a click on the button that is down
    // releases it and leaves the group with none down.
    a.AllowAllUp = b.AllowAllUp = true;
    b.click();
    EXPECT_FALSE(b.Down());
    // AllowAllUp is still set here, so the code can release b as a click did. The call on a
    // changes nothing, because a is already up.
    b.SetDown(true);
    a.SetDown(false);
    b.SetDown(false);
    EXPECT_FALSE(a.Down() || b.Down());
}

TEST(Controls, SpinEditCanBeEmpty) {
    // The last two arguments are the range, 1 to 100. The 500 set further down is therefore cut to
    // 100 instead of being refused.
    TSpinEdit spin(nullptr, "SpinEdit4", 1, 100);
    spin.SetValue(30);
    EXPECT_FALSE(spin.IsEmpty());
    EXPECT_EQ(spin.Text(), "30");
    // Emptiness is a state of its own, apart from any number in the range. SetValue ends it, even
    // when given the value the box held before.
    spin.SetEmpty();
    EXPECT_TRUE(spin.IsEmpty());
    EXPECT_EQ(spin.Text(), "");
    spin.SetValue(30); // the same value fills the box again
    EXPECT_EQ(spin.Text(), "30");
    spin.SetValue(500);
    EXPECT_EQ(spin.Value(), 100);
}

TEST(Controls, CheckBoxesRadioGroupsAndCombos) {
    TCheckBox check(nullptr, "CheckBox5", "タイムチャート");
    int clicks = 0;
    check.OnClick = [&] { ++clicks; };
    check.SetState(cbGrayed);
    EXPECT_EQ(check.State(), cbGrayed);
    // Grey is a third state and does not count as checked.
    EXPECT_FALSE(check.Checked());
    check.SetChecked(true);
    EXPECT_EQ(check.State(), cbChecked);
    // One click is reported for SetState and one for SetChecked: a change made by code fires
    // OnClick just as the user's would.
    EXPECT_EQ(clicks, 2);

    TRadioGroup group(nullptr, "RadioGroup1", "表示");
    group.SetItems({"日", "週", "月"});
    // Filling the list chooses nothing. Indexes count from 0, and -1 stands for no choice, both
    // when read and when set.
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    group.Button(2)->click();
    EXPECT_EQ(group.ItemIndex(), 2);
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);

    // Loose radio buttons beside a radio group in one parent stay exclusive among themselves, and
    // the group's choice stays its own.
    QWidget parent;
    TRadioGroup kinds(&parent, "Kinds", "DB形式");
    kinds.SetItems({"A", "B"});
    kinds.SetItemIndex(0);
    TRadioButton first(&parent, "First", "1"), second(&parent, "Second", "2");
    first.SetChecked(true);
    second.SetChecked(true);
    EXPECT_FALSE(first.Checked());
    first.click();
    EXPECT_TRUE(first.Checked());
    EXPECT_FALSE(second.Checked());
    EXPECT_EQ(kinds.ItemIndex(), 0);
    kinds.Button(1)->click();
    EXPECT_EQ(kinds.ItemIndex(), 1);
    EXPECT_TRUE(first.Checked());

    TComboBox list(nullptr, "cmbPF");
    list.SetItems({"非力率", "力率％", "力率1"});
    EXPECT_EQ(list.ItemIndex(), -1);
    // The default combo style picks the item whose text matches, here the second one, index 1. The
    // csDropDown box below also accepts text that is not in its list.
    list.SetText("力率％");
    EXPECT_EQ(list.ItemIndex(), 1);
    TComboBox edit(nullptr, "cmbHost", csDropDown);
    edit.SetItems({"localhost"});
    edit.SetText("192.168.0.10");
    EXPECT_EQ(edit.Text(), "192.168.0.10");
}

TEST(Controls, AlignedChildrenShareTheParent) {
    TPanel parent(nullptr, "FPanel");
    // Without a bevel the children can use the panel's full area, so the expected rectangles start
    // at 0, 0.
    parent.SetBevelOuter(bvNone);
    parent.resize(300, 200);
    parent.show();
    TPanel top(&parent, "FPanelB"), left(&parent, "FPanelL"), client(&parent, "FPanelC");
    top.resize(10, 30);
    left.resize(50, 10);
    SetAlign(&top, alTop);
    // The client panel is aligned before the left one and still ends up with what is left over.
    // The result must not depend on the order of these calls.
    SetAlign(&client, alClient);
    SetAlign(&left, alLeft);
    // The top panel keeps its height of 30 and is stretched from 10 to 300 wide. The left one
    // keeps its width of 50 and gets the remaining height, 200 - 30 = 170. The client gets 300 -
    // 50 = 250 by 170.
    EXPECT_EQ(top.geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(left.geometry(), QRect(0, 30, 50, 170));
    EXPECT_EQ(client.geometry(), QRect(50, 30, 250, 170));
    parent.resize(400, 300);
    // Resizing the parent realigns the children without another SetAlign: 400 - 50 = 350 wide and
    // 300 - 30 = 270 high.
    EXPECT_EQ(client.geometry(), QRect(50, 30, 350, 270));
}

TEST(Controls, FormPanelHostsAForm) {
    TPanel outer(nullptr, "KvControl");
    outer.SetBevelOuter(bvNone);
    outer.resize(300, 200);
    TFormPanel host(&outer, "FormPnl");
    SetAlign(&host, alClient);
    TSampleForm form(&host);
    host.Dock(&form);
    outer.show();
    // Docking makes the form a child widget instead of a window of its own. It becomes visible
    // with the outer panel and follows its size through the client-aligned host.
    EXPECT_FALSE(form.isWindow());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.geometry(), QRect(0, 0, 300, 200));
    outer.resize(500, 260);
    EXPECT_EQ(form.geometry(), QRect(0, 0, 500, 260));
    // An empty Edit1 makes OK raise a validation message, as the form tests show, so the title is
    // filled in first.
    form.Edit1->SetText("温度");
    EXPECT_TRUE(form.Press("OK")); // a docked form is not modal: the result does not close it
    EXPECT_TRUE(form.isVisible());
}

TEST(Controls, PopupMenuItemsRun) {
    TPopupMenu menu;
    int copied = 0;
    menu.Add("コピー", [&] { ++copied; });
    // The separator takes an index like any other item, which puts the print item at 2. Clicking a
    // separator, a disabled item or an index past the end returns false and runs nothing.
    menu.Add("-");
    menu.Add("印刷", [&] { copied += 10; }).Enabled = false;
    EXPECT_TRUE(menu.Click(0));
    EXPECT_FALSE(menu.Click(1));
    EXPECT_FALSE(menu.Click(2));
    EXPECT_FALSE(menu.Click(9));
    // Had the disabled item run, the count would be 11.
    EXPECT_EQ(copied, 1);
}

TEST(Controls, TimerTicksWhileEnabled) {
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(10);
    // The timer was never switched on explicitly, so it must be enabled from the start. Three
    // ticks need about 30 ms, far below the 3000 ms limit.
    EXPECT_TRUE(WaitFor([&] { return ticks >= 3; }));
    timer.SetEnabled(false);
    int stopped = ticks;
    QEventLoop loop;
    // The wait of 60 ms spans six intervals of 10 ms, so a timer that was still running would show
    // up in the count.
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, stopped);
}

TEST(Controls, ClipboardTextAndPicture) {
    Clipboard().SetAsText("温度,12.5");
    EXPECT_EQ(Clipboard().AsText(), "温度,12.5");
    EXPECT_TRUE(Clipboard().HasFormat(CF_TEXT));
    TBitmap bmp(8, 6);
    bmp.Canvas().SetPixel(2, 2, clRed);
    Clipboard().Assign(bmp);
    TBitmap back;
    // An assertion is used because the checks below read the bitmap that this call fills.
    ASSERT_TRUE(Clipboard().GetBitmap(back));
    EXPECT_EQ(back.Width(), 8);
    EXPECT_EQ(back.Canvas().Pixel(2, 2), clRed);
}

TEST(Controls, PaintBoxPaintsThroughACanvas) {
    TPaintBox box(nullptr, "FGrap");
    box.resize(40, 30);
    box.OnPaint = [](TCanvas &c) {
        c.Brush.Color = clNavy;
        c.FillRect({0, 0, 40, 30});
        c.Pen.Color = clYellow;
        // The right and bottom edges are exclusive: the last border pixel is at 34, 24, and 35, 25
        // still shows the navy fill.
        c.Rectangle(5, 5, 35, 25);
    };
    QImage image = RenderWidget(&box);
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0, 0, 128));
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(image.pixel(34, 24)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(image.pixel(35, 25)), QColor(0, 0, 128));
}

TEST(Controls, SnapshotsOfAFormAndAChart) {
    TTempFolder folder;
    TSampleForm form;
    form.Edit1->SetText("ボイラー出口温度");
    form.SpinEdit1->SetValue(2);
    form.cmbPF->SetItemIndex(0);
    form.CheckBox1->SetChecked(true);
    form.adjustSize();
    std::string formPng = folder.File("sample-form.png");
    RenderWidgetToPng(&form, formPng);
    TBitmap shot;
    shot.LoadFromFile(formPng);
    EXPECT_GT(shot.Width(), 150);
    EXPECT_GT(shot.Height(), 100);
    // The corner pixel stands for the background. A form that rendered blank would have almost
    // nothing differing from it.
    EXPECT_GT(CountOther(shot, {0, 0, shot.Width(), shot.Height()}, shot.Canvas().Pixel(0, 0)), 500);
    KeepSnapshot(formPng);

    // A small trend picture: frame, grid, a pen, labels and a Japanese title with a halo.
    TBitmap chart(480, 260);
    TCanvas &c = chart.Canvas();
    c.Brush.Color = clBtnFace;
    c.FillRect({0, 0, 480, 260});
    // The plot is 410 by 190, which gives five columns of 82 and five rows of 38. The grid loops
    // stop before the right and bottom edges, so no line is drawn there.
    TRect plot{50, 30, 460, 220};
    c.Brush.Color = clBlack;
    c.FillRect(plot);
    c.Pen.Color = clGray;
    c.Pen.Style = psDot;
    for (int x = plot.Left; x < plot.Right; x += 82) {
        c.MoveTo(x, plot.Top);
        c.LineTo(x, plot.Bottom);
    }
    for (int y = plot.Top; y < plot.Bottom; y += 38) {
        c.MoveTo(plot.Left, y);
        c.LineTo(plot.Right, y);
    }
    c.Pen.Style = psSolid;
    c.Pen.Color = clLime;
    c.Pen.Width = 2;
    std::vector<TPoint> line;
    for (int x = plot.Left; x < plot.Right; x += 10)
        line.push_back({x, 125 + int(60 * std::sin((x - plot.Left) / 50.0))});
    c.Polyline(line);
    c.Pen.Width = 1;
    // A clear brush lets text be drawn without filling the box behind it. The halo below relies on
    // this, because three texts overlap there.
    c.Brush.Style = bsClear;
    c.Font.Name = "ＭＳ Ｐゴシック";
    c.Font.Height = -12;
    c.Font.Color = clBlack;
    // Five rows need six labels, from 100 at the top down to 0 at the bottom edge. Subtracting the
    // text width aligns the numbers to the right, 6 pixels short of the plot.
    for (int i = 0; i <= 5; ++i) {
        std::string label = std::to_string(100 - i * 20);
        c.TextOut(plot.Left - 6 - c.TextWidth(label), plot.Top + i * 38 - 6, label);
        c.TextOut(plot.Left + i * 82, plot.Bottom + 4, "12:" + std::to_string(10 + i * 10));
    }
    c.TextOut(4, 8, "℃");
    c.Font.Height = -20;
    c.Font.Style = fsBold;
    c.Font.Color = clWhite;
    // White copies one pixel to the right and left go first, then the black text between them.
    // Drawn in another order, the white would cover the black letters.
    c.TextOut(plot.Left + 5, plot.Top + 4, "ボイラー温度トレンド");
    c.TextOut(plot.Left + 3, plot.Top + 4, "ボイラー温度トレンド");
    c.Font.Color = clBlack;
    c.TextOut(plot.Left + 4, plot.Top + 4, "ボイラー温度トレンド");
    std::string chartPng = folder.File("sample-chart.png");
    chart.SaveToFile(chartPng);
    KeepSnapshot(chartPng);
    TBitmap back;
    back.LoadFromFile(chartPng);
    // This point, 250, 217, lies between the grid lines at x = 214 and 296, below the one at y =
    // 182 and far from the curve, so the plot's background must show.
    EXPECT_EQ(back.Canvas().Pixel(plot.Left + 200, plot.Bottom - 3), clBlack);
    EXPECT_GT(CountOther(back, {plot.Left, plot.Top, plot.Left + 220, plot.Top + 28}, clBlack), 200);
}
