// The static images of the live controls (screens without windows, printing), drawn offscreen
// and saved as PNG for viewing, with the pixels the drawing rules fix; and the live windows of
// a small screen grabbed the same way.
#include "ControlFixtures.h"

#include "web/viewer/controls/CKvCtlCmbBox.h"
#include "web/viewer/controls/CKvCtlEdit.h"
#include "web/viewer/controls/CKvCtlList.h"
#include "web/viewer/controls/CKvCtlPicture.h"
#include "web/viewer/controls/CKvCtlProgress.h"
#include "web/viewer/controls/SystemMetrics.h"
#include "web/viewer/controls/CKvCtlPush.h"
#include "web/viewer/controls/CKvCtlScroll.h"

#include <gtest/gtest.h>

namespace {

// Gives a control the common frame of 160 by 32 pixels and the common font, then runs setup, which
// can therefore override either. T has to be named at the call, because it cannot be deduced from
// a lambda through std::function.
template <class T> std::unique_ptr<T> Framed(std::function<void(T &)> setup) {
    auto c = std::make_unique<T>();
    Frame(*c, 4, 4, 164, 36);
    c->FFaceName = "IPAGothic";
    c->FFontHeight = 16;
    setup(*c);
    return c;
}

TEST(ControlImages, EveryControlDrawsItsStaticImage) {
    std::vector<std::pair<std::string, std::unique_ptr<CKvCtl>>> controls;
    controls.emplace_back("static-edit", Framed<CKvCtlEdit>([](CKvCtlEdit &e) { e.FText = "ポンプ 1"; }));
    controls.emplace_back("static-password", Framed<CKvCtlEdit>([](CKvCtlEdit &e) {
                              e.FText = "";
                              e.FPassword = 1;
                          }));
    controls.emplace_back("static-editnum", Framed<CKvCtlEditNum>([](CKvCtlEditNum &n) { n.FValue = 1234567.891; }));
    controls.emplace_back("static-combo", Framed<CKvCtlCmbBox>([](CKvCtlCmbBox &) {}));
    controls.emplace_back("static-push", Framed<CKvCtlPush>([](CKvCtlPush &p) { p.FCaption = "起動"; }));
    controls.emplace_back("static-check", Framed<CKvCtlPush>([](CKvCtlPush &p) {
                              p.FCaption = "自動";
                              p.FButtonType = 2;
                          }));
    controls.emplace_back("static-scroll", Framed<CKvCtlScroll>([](CKvCtlScroll &s) { s.FPosition = 50; }));
    controls.emplace_back("static-slider", Framed<CKvCtlSlider>([](CKvCtlSlider &s) { s.FPosition = 30; }));
    controls.emplace_back("static-progress", Framed<CKvCtlProgress>([](CKvCtlProgress &p) { p.FValue = 60; }));
    controls.emplace_back("static-picture", Framed<CKvCtlPicture>([](CKvCtlPicture &) {}));
    auto list = Framed<CKvCtlList>([](CKvCtlList &) {});
    // The list is framed again after Framed has run, which gives it a height of 80 instead of 32.
    Frame(*list, 4, 4, 164, 84);
    controls.emplace_back("static-list", std::move(list));
    for (auto &[name, control] : controls) {
        // Adds the control's name to each failure in this pass of the loop, as the checks are the
        // same for all the controls.
        SCOPED_TRACE(name);
        TBitmap image = StaticImage(*control, 170, 90, name);
        // Counts the pixels that differ from the white ground. A one-pixel outline of a 160 by 32
        // frame alone has 380, so a limit of 200 shows that something was drawn, not that it is
        // right.
        int painted = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 170; ++x)
                painted += image.Canvas().Pixel(x, y) != clWhite;
        EXPECT_GT(painted, 200) << "nothing drawn";
        // Lies four pixels to the right of the frames, which end at 164, and also below those that
        // end at 36.
        EXPECT_EQ(image.Canvas().Pixel(168, 60), clWhite) << "drawn outside its rectangle";
    }
}

// The pass and the object flag must agree: an edit without the flag is skipped in the front pass,
// and the same edit with the flag set is skipped in the normal pass.
TEST(ControlImages, PassesAndRunFlagsLeaveControlsOut) {
    auto edit = Framed<CKvCtlEdit>([](CKvCtlEdit &) {});
    TBitmap front = StaticImage(*edit, 170, 40, "static-edit-front-pass", PassFront);
    EXPECT_EQ(front.Canvas().Pixel(20, 20), clWhite) << "not on the front layer";
    // A pass that leaves the control out does not record a draw time either.
    EXPECT_EQ(edit->FDrawTime, 0);
    edit->FObjectFlag = 1;
    TBitmap normal = StaticImage(*edit, 170, 40, "static-edit-normal-pass", PassNormal);
    EXPECT_EQ(normal.Canvas().Pixel(20, 20), clWhite) << "a front-layer object is left out of pass 3";
}

// The static image counts from 0, not from the minimum: 100 of 50..150 fills the whole bar, and
// puts the slider's thumb at the far end.
TEST(ControlImages, StaticImagesDoNotSubtractTheMinimum) {
    auto progress = Framed<CKvCtlProgress>([](CKvCtlProgress &p) {
        p.FMinimum = 50;
        p.FMaximum = 150;
        // The share is the bare value over the span, 100 / (150 - 50) = 1. With the minimum
        // subtracted it would be 50 / 100, the bar would end near x = 84, and the pixel at 160
        // would be white.
        p.FValue = 100;
        // Tick gaps show the back colour and could fall on one of the probed pixels.
        p.FNoTicks = 1;
        p.FTextColor = 0x0000FF;
        p.FBackColor = 0xFFFFFF;
        p.FBorderStyle = 0;
    });
    TBitmap bar = StaticImage(*progress, 170, 40, "static-progress-full");
    EXPECT_EQ(bar.Canvas().Pixel(8, 20), TColor(0x0000FF));
    EXPECT_EQ(bar.Canvas().Pixel(160, 20), TColor(0x0000FF));

    auto slider = Framed<CKvCtlSlider>([](CKvCtlSlider &s) {
        s.FMinimum = 50;
        s.FMaximum = 150;
        s.FPosition = 100;
        s.FTextColor = 0x0000FF;
    });
    TBitmap track = StaticImage(*slider, 170, 40, "static-slider-far");
    // Ends as the x of the rightmost red pixel in the row, or stays -1 when there is none, which
    // fails the check as well. A thumb placed with the minimum subtracted would stand near the
    // middle, around 84.
    int reddest = -1;
    for (int x = 0; x < 170; ++x)
        if (track.Canvas().Pixel(x, 20) == TColor(0x0000FF))
            reddest = x;
    EXPECT_GT(reddest, 140) << "the thumb sits at the far end";
}

// A quarter-full bar grows from its start: the left, or the bottom when vertical; reversed from
// the other end. Tick gaps begin at the bar's own start.
TEST(ControlImages, AProgressBarFillsFromItsStartAndCutsItsGapsFromTheEdge) {
    const TColor red = 0x0000FF, green = 0x00FF00;
    const struct {
        bool Horizontal, Reversed;
        TPoint Start, End;
        TColor AtStart, AtEnd;
    } cases[] = {{true, false, {20, 20}, {150, 20}, red, green},
                 {true, true, {20, 20}, {150, 20}, green, red},
                 {false, false, {22, 20}, {22, 150}, green, red},
                 {false, true, {22, 20}, {22, 150}, red, green}};
    // The bar is 160 pixels long, so a quarter covers about 40. Horizontally that is x from 4 to
    // about 44, which takes in the probe at 20 but not the one at 150. Vertically it is y from
    // about 124 to 164, so there the probe at 150 is red. Reversing swaps the two colours.
    for (const auto &c : cases) {
        CKvCtlProgress bar;
        Frame(bar, 4, 4, c.Horizontal ? 164 : 40, c.Horizontal ? 36 : 164);
        bar.FHorizontal = c.Horizontal;
        bar.FReversed = c.Reversed;
        bar.FNoTicks = 1;
        bar.FValue = 25;
        bar.FTextColor = red;
        bar.FBackColor = green;
        bar.FBorderStyle = 0;
        TBitmap image = StaticImage(bar, 170, 170, "static-progress-quarter");
        EXPECT_EQ(image.Canvas().Pixel(c.Start.X, c.Start.Y), c.AtStart) << c.Horizontal << c.Reversed;
        EXPECT_EQ(image.Canvas().Pixel(c.End.X, c.End.Y), c.AtEnd) << c.Horizontal << c.Reversed;
    }
    CKvCtlProgress full;
    Frame(full, 4, 4, 164, 36);
    full.FValue = 100;
    full.FNoTicks = 1;
    full.FTextColor = red;
    full.FBackColor = green;
    full.FBorderStyle = 0;
    TBitmap plain = StaticImage(full, 170, 40, "static-progress-plain");
    int left = 0;
    // Looks for the first filled pixel instead of assuming where the bar starts within its frame.
    // The assertion after the loop stops the test when no red was found, as left would then be no
    // usable position.
    while (left < 170 && plain.Canvas().Pixel(left, 20) != red)
        ++left;
    ASSERT_LT(left, 160);
    // The same control is drawn again with ticks, so left still marks the start of the bar. There
    // the gap must show the back colour, and two pixels further on the bar must be red again.
    full.FNoTicks = 0;
    TBitmap ticked = StaticImage(full, 170, 40, "static-progress-ticked");
    EXPECT_EQ(ticked.Canvas().Pixel(left, 20), green);
    EXPECT_EQ(ticked.Canvas().Pixel(left + 2, 20), red);
}

// The track shows the bar colour; the thumb stands at its share of the track less the thumb,
// and a disabled bar has none.
TEST(ControlImages, AScrollBarShowsItsColourAndItsThumbAtItsPosition) {
    const TColor red = 0x0000FF;
    const struct {
        int Position, Mode;
        bool Thumb;
    } cases[] = {{0, 1, true}, {50, 1, true}, {100, 1, true}, {50, 3, false}};
    for (const auto &c : cases) {
        CKvCtlScroll bar;
        Frame(bar, 4, 4, 164, 36);
        bar.FHorizontal = 1;
        bar.FMinimum = 0;
        bar.FMaximum = 100;
        bar.FPosition = c.Position;
        bar.FTextColor = red;
        bar.FDisplayMode = c.Mode;
        TBitmap image = StaticImage(bar, 170, 40, "static-scroll-thumb");
        const TRect r = bar.FBounds;
        // The probed row is at half height, and first and last leave out the width of an arrow
        // button at either end, so only the track is scanned.
        const int y = (r.Top + r.Bottom) / 2, first = r.Left + SM_CXHSCROLL, last = r.Right - SM_CXHSCROLL;
        int thumb = first;
        // Walks along the red track to the first pixel of another colour, the left edge of the
        // thumb. Without a thumb the walk ends at last, which is what the disabled case expects.
        while (thumb < last && image.Canvas().Pixel(thumb, y) == red)
            ++thumb;
        // The thumb can travel the track less its own length. At position 0 it starts at first, at
        // 50 it has gone half of that way, and at 100 its far edge meets last. The integer
        // division rounds down to a whole pixel.
        const int track = last - first;
        if (c.Thumb)
            EXPECT_EQ(thumb - first, (track - SM_CYVSCROLL) * c.Position / 100) << c.Position;
        else
            EXPECT_EQ(thumb, last) << "no thumb when disabled";
    }
}

TEST(ControlImages, AScreenOfLiveWindows) {
    TViewerWindow viewer;
    viewer.resize(360, 200);
    viewer.setAutoFillBackground(true);
    // Declared after the viewer and so destroyed before it: the controls go while the parent of
    // their windows still exists.
    std::vector<std::unique_ptr<CKvCtl>> controls;
    int id = 1000;
    // Takes over the control, so the caller sets its text or value before handing it in. Frame,
    // font and id are in place before the window is created.
    const auto add = [&](std::unique_ptr<CKvCtl> c, int l, int t, int r, int b) {
        Frame(*c, l, t, r, b);
        c->FFaceName = "IPAGothic";
        c->FFontHeight = 14;
        // The id passed in is the last one used. Starting from 1000 the first control gets 1001,
        // and the eighth ends at 1008, as checked below.
        id = c->AssignControlId(id);
        c->CreateControlWindow(&viewer, 0, 0, false);
        controls.push_back(std::move(c));
    };
    auto edit = std::make_unique<CKvCtlEdit>();
    edit->FText = "ポンプ 1";
    add(std::move(edit), 10, 10, 170, 34);
    auto num = std::make_unique<CKvCtlEditNum>();
    num->FValue = 1234.5;
    add(std::move(num), 190, 10, 350, 34);
    auto combo = std::make_unique<CKvCtlCmbBox>();
    combo->FItems = "運転\r\n停止";
    add(std::move(combo), 10, 44, 170, 68);
    auto push = std::make_unique<CKvCtlPush>();
    push->FCaption = "起動";
    add(std::move(push), 190, 44, 350, 72);
    auto slider = std::make_unique<CKvCtlSlider>();
    slider->FPosition = 40;
    add(std::move(slider), 10, 80, 170, 116);
    auto progress = std::make_unique<CKvCtlProgress>();
    progress->FValue = 70;
    add(std::move(progress), 190, 84, 350, 108);
    auto list = std::make_unique<CKvCtlList>();
    list->FItems = "ポンプ1 運転\r\nポンプ2 停止\r\nポンプ3 故障";
    add(std::move(list), 10, 124, 170, 190);
    auto scroll = std::make_unique<CKvCtlScroll>();
    scroll->FPosition = 25;
    add(std::move(scroll), 190, 124, 350, 142);
    // The viewer is shown once all its children exist; Qt shows children along with their parent
    // unless they were hidden explicitly.
    viewer.show();
    const QImage image = WindowImage(&viewer, "live-screen");
    EXPECT_EQ(image.size(), QSize(360, 200));
    EXPECT_EQ(controls.front()->FControlId, 1001);
    EXPECT_EQ(controls.back()->FControlId, 1008);
}

} // namespace
