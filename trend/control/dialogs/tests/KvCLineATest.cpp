// The pen line attribute dialog: the single-pen form's fill and read-back, the width and style
// rule, the scale check of OK, the all-pens form's undecided controls, the control line tag
// picker, and the chart's legend hook.
#include "DialogsTestEnvironment.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "testing/CaseNames.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/dialogs/KvCLineA.h"
#include "trend/control/dialogs/KvTrendDialogs.h"

#include <QApplication>
#include <QFocusEvent>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The single-pen entry over one pen record.
bool EditPen(TKvCLineA &d, TKvSeriresAttibutes &p) {
    // DoEdit takes the pen's fields one by one, so their order here has to follow its parameter
    // list. The record comes in by reference because a confirmed dialog writes its values straight
    // back into it; the result is true only for OK.
    return d.DoEdit(p.LineColor, p.MarkerStyle, p.LineStyle, p.LineWidth, p.MarkerSize, p.Zerop, p.Caption, p.szUnit,
                    p.minValue0, p.maxValue0, p.FbControlLine, p.FstrControlLine, p.FGrapMode, p.FBitGrapPos,
                    p.FBitGrapHeight, p.FbPowerFactor, p.fBGWidth, p.fBGOffset, p.fbUpTime, p.fbSame, p.fbLeftY,
                    p.FbStacked);
}

// Neighbouring numbers differ on purpose of the checks: height 9 against position 7, width 5400
// against offset 3725, so a swapped pair of controls shows up. Fields not set here, such as
// fbUpTime, fbSame and FbStacked, keep the record's defaults.
TKvSeriresAttibutes SamplePen() {
    TKvSeriresAttibutes p;
    p.LineColor = clRed;
    p.MarkerStyle = mkTri;
    p.LineStyle = 2; // dot: no button of its own
    p.LineWidth = 1;
    p.MarkerSize = 4;
    p.Zerop = 2;
    p.Caption = "炉温";
    p.szUnit = "℃";
    p.minValue0 = -5.5;
    p.maxValue0 = 1200;
    p.FbControlLine = {true, false, false, true};
    p.FstrControlLine = {"1100", "", "", "[TANK0]"};
    p.FGrapMode = 0;
    p.FBitGrapPos = 7;
    p.FBitGrapHeight = 9;
    p.fBGWidth = 5400;
    p.fBGOffset = 3725;
    p.fbLeftY = true;
    return p;
}

// Compares the same 22 fields that EditPen hands over, the scale with exact equality. Visible,
// MinValueC, MaxValueC and FControlLine are not compared, so a change in those has to be checked
// separately. A field added to EditPen belongs here too.
bool Same(const TKvSeriresAttibutes &a, const TKvSeriresAttibutes &b) {
    return a.LineColor == b.LineColor && a.MarkerStyle == b.MarkerStyle && a.LineStyle == b.LineStyle &&
           a.LineWidth == b.LineWidth && a.MarkerSize == b.MarkerSize && a.Zerop == b.Zerop && a.Caption == b.Caption &&
           a.szUnit == b.szUnit && a.minValue0 == b.minValue0 && a.maxValue0 == b.maxValue0 &&
           a.FbControlLine == b.FbControlLine && a.FstrControlLine == b.FstrControlLine && a.FGrapMode == b.FGrapMode &&
           a.FBitGrapPos == b.FBitGrapPos && a.FBitGrapHeight == b.FBitGrapHeight &&
           a.FbPowerFactor == b.FbPowerFactor && a.fBGWidth == b.fBGWidth && a.fBGOffset == b.fBGOffset &&
           a.fbUpTime == b.fbUpTime && a.fbSame == b.fbSame && a.fbLeftY == b.fbLeftY && a.FbStacked == b.FbStacked;
}

class LineAttributes : public testing::Test {
protected:
    // The driver's expectations, log and failures are static and outlive a test, so each test
    // starts by emptying them.
    void SetUp() override { TDialogDriver::Clear(); }
    // Checks inside a dialog callback report by themselves; this one catches what the driver
    // noted.
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
};

// Three rounds use one dialog object and one pen: change and cancel, OK untouched, change and OK.
// Each round therefore also checks that the form is filled afresh from the pen.
TEST_F(LineAttributes, ShowsThePenAndWritesBackOnlyWhenConfirmed) {
    TKvSeriresAttibutes pen = SamplePen();
    TKvCLineA dialog;
    // The callback must be queued before EditPen is called, since DoEdit returns only after the
    // dialog has ended.
    TDialogDriver::Expect<TKvCLineA>([](TKvCLineA &d) {
        EXPECT_EQ(d.Caption(), "線属性変更");
        EXPECT_EQ(d.FormStyle(), fsStayOnTop);
        EXPECT_EQ(d.Panel1->Caption(), "線色");
        EXPECT_EQ(d.Panel1->Color(), clRed);
        EXPECT_TRUE(d.MarkerButtons[mkTri]->Down());
        // Style 2 has no button, so none may be down; the form still has to remember the 2 for the
        // untouched OK below.
        for (TSpeedButton *b : d.StyleButtons)
            EXPECT_FALSE(b->Down()); // dot
        EXPECT_EQ(d.SpinEdit1->Value(), 4);
        EXPECT_EQ(d.SpinEdit3->Value(), 2);
        EXPECT_EQ(d.Edit1->Text(), "炉温");
        EXPECT_EQ(d.Edit2->Text(), "-5.5");
        EXPECT_EQ(d.Edit3->Text(), "1200");
        EXPECT_EQ(d.cmbPF->ItemIndex(), 0);
        EXPECT_TRUE(d.LineChecks[0]->Checked());
        EXPECT_EQ(d.ButtonEdits[3]->Text(), "[TANK0]");
        // The height is in SpinEdit4 and the position in SpinEdit5, the reverse of the order in
        // which EditPen passes them.
        EXPECT_EQ(d.SpinEdit4->Value(), 9);
        EXPECT_EQ(d.SpinEdit5->Value(), 7);
        // 5400 s = 1 h 30 min; 3725 s = 1 h 2 min 5 s
        EXPECT_EQ(d.SpinEdit6->Value(), 1);
        EXPECT_EQ(d.SpinEdit7->Value(), 30);
        EXPECT_EQ(d.SpinEdit8->Value(), 0);
        EXPECT_EQ(d.SpinEdit9->Value(), 1);
        EXPECT_EQ(d.SpinEdit10->Value(), 2);
        EXPECT_EQ(d.SpinEdit11->Value(), 5);
        EXPECT_TRUE(d.CheckBox9->Checked());
        // Both edits are thrown away by Button2. Had either reached the pen, the comparison with
        // the copy taken before the call would fail.
        d.Edit1->SetText("changed");
        d.MarkerButtons[mkCross]->click();
        d.Press("Button2");
    });
    TKvSeriresAttibutes before = pen;
    EXPECT_FALSE(EditPen(dialog, pen));
    EXPECT_TRUE(Same(pen, before));

    // Confirming untouched keeps every value, the dot style included.
    TDialogDriver::Expect<TKvCLineA>([](TKvCLineA &d) { d.Press("Button1"); });
    EXPECT_TRUE(EditPen(dialog, pen));
    EXPECT_TRUE(Same(pen, before));

    // The form opens with the pen's own values again, not with the "changed" caption of the
    // cancelled round; the last check of this test relies on that.
    TDialogDriver::Expect<TKvCLineA>([](TKvCLineA &d) {
        d.MarkerButtons[mkBar]->click();
        // Button index and style value are not the same: index 4 reads back as LineStyle 5, while
        // index 1 gives 1 in the width test.
        d.StyleButtons[4]->click(); // 線なし
        d.Edit4->SetText("kPa");
        d.Edit2->SetText("0");
        d.Edit3->SetText("2.5");
        d.cmbPF->SetItemIndex(0);
        d.ButtonEdits[1]->SetText("900");
        d.LineChecks[1]->SetChecked(true);
        d.CheckBox5->SetChecked(true);
        // The width parts become 2 h 0 min 15 s, that is 7200 + 0 + 15 = 7215 s.
        d.SpinEdit6->SetValue(2);
        d.SpinEdit7->SetValue(0);
        d.SpinEdit8->SetValue(15);
        // The offset was 1 h 2 min 5 s. Without its hours 2 min 5 s remain, 125 s.
        d.SpinEdit9->SetEmpty(); // an empty part counts as 0
        d.CheckBox10->SetChecked(true);
        // The colour answer has to be waiting before Button3 is pressed, because that press asks
        // for it at once.
        TDialogDriver::ChooseColor(0x00FF8000);
        d.Press("Button3");
        EXPECT_EQ(d.Panel1->Color(), 0x00FF8000);
        SaveDialogPicture(d, "KvCLineA");
        d.Press("Button1");
    });
    EXPECT_TRUE(EditPen(dialog, pen));
    EXPECT_EQ(pen.MarkerStyle, mkBar);
    EXPECT_EQ(pen.LineStyle, 5);
    EXPECT_EQ(pen.LineColor, 0x00FF8000);
    EXPECT_EQ(pen.szUnit, "kPa");
    EXPECT_EQ(pen.minValue0, 0);
    EXPECT_EQ(pen.maxValue0, 2.5);
    EXPECT_EQ(pen.FstrControlLine[1], "900");
    EXPECT_TRUE(pen.FbControlLine[1]);
    // CheckBox5 switched the mode from the sample's 0 to 1.
    EXPECT_EQ(pen.FGrapMode, 1);
    EXPECT_EQ(pen.fBGWidth, 7215);
    EXPECT_EQ(pen.fBGOffset, 2 * 60 + 5);
    EXPECT_TRUE(pen.FbStacked);
    // Not edited in this round, so it must be the pen's own caption.
    EXPECT_EQ(pen.Caption, "炉温");
}

TEST_F(LineAttributes, WideLinesAreSolidAndDashedLinesThin) {
    TKvSeriresAttibutes pen = SamplePen();
    TKvCLineA dialog;
    TDialogDriver::Expect<TKvCLineA>([](TKvCLineA &d) {
        // The pen arrives dotted with width 1. Going to 3 alone must press the solid button, as no
        // other style goes with a wide line.
        d.SpinEdit2->SetValue(3);
        EXPECT_TRUE(d.StyleButtons[0]->Down()); // 実線
        d.StyleButtons[0]->click();             // cannot be released while wide
        EXPECT_TRUE(d.StyleButtons[0]->Down());
        // The rule also works the other way: choosing the dashed style brings the width from 3
        // back to 1 instead of being refused.
        d.StyleButtons[1]->click(); // 破線
        EXPECT_TRUE(d.StyleButtons[1]->Down());
        EXPECT_EQ(d.SpinEdit2->Value(), 1);
        d.Press("Button1");
    });
    EXPECT_TRUE(EditPen(dialog, pen));
    EXPECT_EQ(pen.LineStyle, 1);
    EXPECT_EQ(pen.LineWidth, 1);
}

// One scale typed into the form and the verdict expected from OK. PowerFactor is the item index
// set in cmbPF; with index 0 the maximum has to lie above the minimum, with 1 or 2 a maximum below
// the minimum can be right.
struct TScaleCase {
    const char *Min, *Max;
    int PowerFactor;
    bool TimeChart;
    bool Accepted;
    // Object name of the edit box; left empty for accepted cases, where it is not compared.
    const char *FocusBox; // where the focus goes when refused
};

// LineAttributes already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LineAttributesScale : public LineAttributes, public testing::WithParamInterface<TScaleCase> {};

TEST_P(LineAttributesScale, OkChecksTheScale) {
    const TScaleCase &c = GetParam();
    TKvSeriresAttibutes pen = SamplePen();
    TKvCLineA dialog;
    bool accepted = false;
    std::string focus;
    TDialogDriver::Expect<TKvCLineA>([&](TKvCLineA &d) {
        d.Edit2->SetText(c.Min);
        d.Edit3->SetText(c.Max);
        d.cmbPF->SetItemIndex(c.PowerFactor);
        d.CheckBox5->SetChecked(c.TimeChart);
        // Puts the focus on a box that no case expects, so a focus found on Edit2 or Edit3
        // afterwards was moved there by the refused OK.
        d.Edit1->setFocus();
        d.Press("Button1");
        // An accepted OK hides the form at once. After a refusal it is still visible when the
        // callback ends, and EditPen must then return false.
        accepted = !d.isVisible();
        if (!accepted && d.focusWidget())
            focus = d.focusWidget()->objectName().toStdString();
    });
    EXPECT_EQ(EditPen(dialog, pen), c.Accepted);
    EXPECT_EQ(accepted, c.Accepted);
    if (!c.Accepted) {
        EXPECT_EQ(focus, c.FocusBox);
    }
}

// Equal ends pass only as 0 and 0 with the time chart on: 10 and 10 are refused even then, and 0
// and 0 are refused without it. Text that is no number is refused at its own box: "abc" at Edit2,
// an empty maximum at Edit3.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineAttributesScale,
    testing::Values(TScaleCase{"10", "10", 0, false, false, "Edit3"}, TScaleCase{"0", "0", 0, true, true, ""},
                    TScaleCase{"10", "10", 0, true, false, "Edit3"}, TScaleCase{"0", "0", 0, false, false, "Edit3"},
                    TScaleCase{"80", "100", 1, false, false, "Edit3"}, // 20 is not below 0
                    TScaleCase{"100", "80", 1, false, true, ""},       // 0 below 20
                    TScaleCase{"1", "0.9", 2, false, true, ""}, TScaleCase{"-1", "1e3", 0, false, true, ""},
                    TScaleCase{"abc", "100", 0, false, false, "Edit2"}, TScaleCase{"0", "", 0, false, false, "Edit3"}),
    [](const testing::TestParamInfo<TScaleCase> &info) {
        // The index goes into the name because "10 10" and "0 0" each occur twice and googletest
        // wants unique names.
        return CaseName(info.index, std::string(info.param.Min) + " " + info.param.Max);
    });

// Pens 2 and 5 are edited together. Controls whose values differ start undecided, and on OK only
// what the user filled in may be written to both pens.
TEST_F(LineAttributes, AllPensLeaveDifferingValuesAlone) {
    TSerAttrs attrs;
    for (int n = 1; n <= KvPenCount; ++n)
        attrs[n].Visible = false;
    // Assigning the sample replaces the whole record, including the Visible flag just cleared, so
    // pens 2 and 5 are visible again. Pen 9 has to be hidden anew after its assignment for the
    // same reason.
    attrs[2] = SamplePen();
    attrs[5] = SamplePen();
    attrs[5].LineColor = clBlue;
    attrs[5].MarkerStyle = mkRect;
    attrs[5].LineWidth = 2;
    attrs[5].Caption = "別";
    attrs[5].maxValue0 = 500;
    attrs[5].FbControlLine[0] = false;
    attrs[5].fBGWidth = 60;
    attrs[5].fbLeftY = false;
    attrs[9] = SamplePen(); // not visible: never looked at nor changed
    attrs[9].Visible = false;
    attrs[9].LineColor = clLime;
    TKvSeriresAttibutes hidden = attrs[9];
    // SamplePen sets only minValue0 and maxValue0, so the C pair is brought into line by hand for
    // the three pens.
    for (int n : {2, 5, 9})
        attrs[n].MaxValueC = attrs[n].maxValue0, attrs[n].MinValueC = attrs[n].minValue0;

    TKvCLineA dialog;
    TDialogDriver::Expect<TKvCLineA>([](TKvCLineA &d) {
        EXPECT_TRUE(d.fbBulk);
        EXPECT_EQ(d.Panel1->Caption(), "");
        EXPECT_EQ(d.Panel1->Color(), clBtnFace);
        for (TSpeedButton *b : d.MarkerButtons)
            EXPECT_FALSE(b->Down());
        EXPECT_TRUE(d.SpinEdit2->IsEmpty());
        EXPECT_EQ(d.SpinEdit1->Value(), 4); // the same for both
        EXPECT_EQ(d.Edit1->Text(), "");
        EXPECT_EQ(d.Edit4->Text(), "℃");
        // The minimum is -5.5 in both pens, yet its box is empty: minimum, maximum and power
        // factor are undecided together as soon as one differs, here the maximum with 1200 against
        // 500.
        EXPECT_EQ(d.Edit2->Text(), "");
        EXPECT_EQ(d.Edit3->Text(), "");
        EXPECT_EQ(d.cmbPF->ItemIndex(), -1);
        EXPECT_EQ(d.LineChecks[0]->State(), cbGrayed);
        EXPECT_EQ(d.LineChecks[3]->State(), cbChecked);
        // 5400 s is 1:30:00 and 60 s is 0:01:00. The seconds agree, but the width is compared as a
        // whole, so all three parts are empty.
        EXPECT_TRUE(d.SpinEdit6->IsEmpty() && d.SpinEdit7->IsEmpty() && d.SpinEdit8->IsEmpty());
        // The offset of 3725 s is common to both pens and is shown as usual.
        EXPECT_EQ(d.SpinEdit10->Value(), 2);
        EXPECT_EQ(d.CheckBox9->State(), cbGrayed);
        SaveDialogPicture(d, "KvCLineA_all");
        d.Edit4->SetText("bar");
        d.ButtonEdits[2]->SetText("12.5");
        d.CheckBox7->SetChecked(true);
        // Filling one part decides the whole width, with the empty hours and seconds counted as 0.
        // Both pens get 120 s, and neither old width survives.
        d.SpinEdit7->SetValue(2); // only minutes given: 2 min
        d.Press("Button1");       // scale all undecided: closes at once
    });
    ASSERT_TRUE(dialog.DoEdit(attrs));
    for (int n : {2, 5}) {
        EXPECT_EQ(attrs[n].szUnit, "bar");
        EXPECT_EQ(attrs[n].FstrControlLine[2], "12.5");
        // The numeric value has to follow the text when a control line is written in bulk.
        EXPECT_EQ(attrs[n].FControlLine[2], 12.5);
        EXPECT_TRUE(attrs[n].fbUpTime);
        EXPECT_EQ(attrs[n].fBGWidth, 120);
        EXPECT_EQ(attrs[n].fBGOffset, 3725);
    }
    // From here on the differing values that nobody touched: each pen must keep its own.
    EXPECT_EQ(attrs[2].LineColor, clRed);
    EXPECT_EQ(attrs[5].LineColor, clBlue);
    EXPECT_EQ(attrs[2].MarkerStyle, mkTri);
    EXPECT_EQ(attrs[5].MarkerStyle, mkRect);
    EXPECT_EQ(attrs[2].LineWidth, 1);
    EXPECT_EQ(attrs[5].LineWidth, 2);
    EXPECT_EQ(attrs[2].Caption, "炉温");
    EXPECT_EQ(attrs[5].Caption, "別");
    EXPECT_EQ(attrs[2].maxValue0, 1200);
    EXPECT_EQ(attrs[5].maxValue0, 500);
    EXPECT_TRUE(attrs[2].FbControlLine[0]);
    EXPECT_FALSE(attrs[5].FbControlLine[0]);
    EXPECT_TRUE(attrs[2].fbLeftY);
    EXPECT_FALSE(attrs[5].fbLeftY);
    EXPECT_TRUE(Same(attrs[9], hidden));
}

// In the all-pens form the scale is taken as a unit. A partly filled one is either completed or,
// after a question, ignored; a complete one goes to the visible pens.
TEST_F(LineAttributes, AllPensScaleNeedsMinimumMaximumAndPowerFactor) {
    TSerAttrs attrs;
    for (int n = 1; n <= KvPenCount; ++n)
        attrs[n].Visible = n <= 2;
    // Pen 1 keeps the default maximum of 100, so the two visible pens differ and the scale starts
    // undecided.
    attrs[2].maxValue0 = 50;
    TKvCLineA dialog;
    // Partly filled: Cancel on the question keeps the dialog with the focus on the first gap.
    std::string focus;
    TDialogDriver::Expect<TKvCLineA>([&](TKvCLineA &d) {
        // Minimum and maximum are given, but cmbPF stays without a choice, which makes it the gap
        // the focus should go to.
        d.Edit2->SetText("0");
        d.Edit3->SetText("10");
        // The answer to the question is queued before the press that raises it. Cancel now and OK
        // later take the same form through both outcomes.
        TDialogDriver::AnswerMessage(IDCANCEL);
        d.Press("Button1");
        EXPECT_TRUE(d.isVisible());
        if (d.focusWidget())
            focus = d.focusWidget()->objectName().toStdString();
        TDialogDriver::AnswerMessage(IDOK);
        d.Press("Button1");
    });
    ASSERT_TRUE(dialog.DoEdit(attrs));
    EXPECT_EQ(focus, "cmbPF");
    EXPECT_EQ(attrs[1].maxValue0, 100); // ignored, as the question said
    EXPECT_EQ(attrs[2].maxValue0, 50);
    std::vector<std::string> log = TDialogDriver::Log();
    // Stops the test before log[1] is read if the question was never logged.
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log[1].find("最小、最大、非力率の設定は無視されます。続行しますか？"), std::string::npos) << log[1];

    // All three given: every visible pen takes the scale.
    TDialogDriver::Expect<TKvCLineA>([](TKvCLineA &d) {
        d.Edit2->SetText("-10");
        d.Edit3->SetText("10");
        d.cmbPF->SetItemIndex(0);
        d.Press("Button1");
    });
    ASSERT_TRUE(dialog.DoEdit(attrs));
    for (int n : {1, 2}) {
        EXPECT_EQ(attrs[n].minValue0, -10);
        // The C values must move with the 0 values; the chart pens carry both.
        EXPECT_EQ(attrs[n].MinValueC, -10);
        EXPECT_EQ(attrs[n].maxValue0, 10);
        EXPECT_EQ(attrs[n].MaxValueC, 10);
    }
    // Pen 3 is not visible, so it keeps the default.
    EXPECT_EQ(attrs[3].maxValue0, 100);
}

TEST_F(LineAttributes, ControlLineTagComesInBrackets) {
    TKvSeriresAttibutes pen = SamplePen();
    TKvCLineA dialog;
    // Supplies the tag that the picker returns. The variable belongs to the whole process, so it
    // is unset again before the test ends.
    setenv("KORVANE_TAGSEL_ANSWER", "TANK1", 1);
    TDialogDriver::Expect<TKvCLineA>([](TKvCLineA &d) {
        EXPECT_FALSE(d.ButtonEditBtns[0]->isEnabled());
        // The focus events are sent directly, so the test does not depend on the window being
        // active. The button beside a control line is enabled only while its edit has the focus.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(d.ButtonEdits[0], &in);
        EXPECT_TRUE(d.ButtonEditBtns[0]->isEnabled());
        d.ButtonEditBtns[0]->click();
        // The picker answers with the bare name TANK1; the brackets are added by the dialog,
        // matching the form "[TANK0]" already stored in the sample pen.
        EXPECT_EQ(d.ButtonEdits[0]->Text(), "[TANK1]");
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(d.ButtonEdits[0], &out);
        EXPECT_FALSE(d.ButtonEditBtns[0]->isEnabled());
        // The form must still stay on top after the picker has been open.
        EXPECT_EQ(d.FormStyle(), fsStayOnTop);
        d.Press("Button1");
    });
    EXPECT_TRUE(EditPen(dialog, pen));
    unsetenv("KORVANE_TAGSEL_ANSWER");
    EXPECT_EQ(pen.FstrControlLine[0], "[TANK1]");
}

// The hook's second argument picks the form: a pen number opens the single-pen form, 0 the one for
// all pens.
TEST_F(LineAttributes, LegendHookEditsThePenAndTheChartTakesTheScale) {
    TKvChart chart;
    InstallTrendDialogs(chart, nullptr);
    ASSERT_TRUE(chart.FHooks.EditLineAttributes);
    // A reference into the chart, so the checks after the call read the chart's own record and not
    // a copy.
    TKvSeriresAttibutes &sa = chart.SeriesAttribute[3];
    TDialogDriver::Expect<TKvCLineA>([](TKvCLineA &d) {
        EXPECT_FALSE(d.fbBulk);
        d.Edit1->SetText("Pen three");
        d.Edit2->SetText("5");
        d.Edit3->SetText("15");
        d.Press("Button1");
    });
    EXPECT_TRUE(chart.FHooks.EditLineAttributes(chart, 3));
    EXPECT_EQ(sa.Caption, "Pen three");
    EXPECT_EQ(sa.minValue0, 5);
    EXPECT_EQ(sa.maxValue0, 15);

    TDialogDriver::Expect<TKvCLineA>([](TKvCLineA &d) {
        EXPECT_TRUE(d.fbBulk);
        d.Press("Button2");
    });
    // The hook passes on the dialog's result, which is false after Button2.
    EXPECT_FALSE(chart.FHooks.EditLineAttributes(chart, 0));
    // Removing the dialogs must empty the hook again, not just leave it without effect.
    RemoveTrendDialogs(chart);
    EXPECT_FALSE(chart.FHooks.EditLineAttributes);
}

} // namespace
