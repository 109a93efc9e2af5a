// The chart settings dialog: the button texts into the grid and back, the range check of OK,
// every value in and out, the colour and font choices, the lists and ranges of the controls,
// and pictures of the five pages.
#include "DialogsTestEnvironment.h"

#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/widgets/SpinHexEdit.h"
#include "trend/control/dialogs/KvBtSet.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Handlers run inside the dialog's modal loop, so what the driver records as failures is checked
// once more after each test.
class BtSet : public testing::Test {
protected:
    void SetUp() override { TDialogDriver::Clear(); }
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
};

// Column first, then row, as in the grid itself. Row 0 is the header, so button n is row n.
std::string Cell(TKvBtSet &d, int col, int row) {
    return d.MOStringGrid1->Cells(col, row);
}

// Counts terminators, not items: "A;B" gives 1 and "A;B;" gives 2. Twelve therefore means that the
// last entry is closed by a semicolon too.
int Entries(const std::string &text) {
    return int(std::count(text.begin(), text.end(), ';'));
}

// A range is shown in the largest unit that divides it without a remainder: 7200 becomes 2 hours,
// while 90 is no whole number of minutes and stays 90 seconds.
TEST_F(BtSet, RangesShowInTheirLargestWholeUnit) {
    TKvBtSetValues v;
    // Text that is no number and a negative number are both shown unchanged with the seconds unit,
    // so the user can see and mend them.
    v.Tbr = "600;3600;86400;90;abc;-60;7200";
    v.Tbc = "10分;1時間;1日;90秒";
    // The visibility column treats bad text differently: "x" becomes "0", while the number 2 is
    // kept.
    v.Tbv = "1;0;x;2";
    TKvBtSet dialog;
    TDialogDriver::Expect<TKvBtSet>([](TKvBtSet &d) {
        EXPECT_EQ(d.Caption(), "設定");
        EXPECT_EQ(d.PageControl1->ActivePageIndex(), 0);
        const char *const expected[][2] = {{"10", "分"},  {"1", "時"},   {"1", "日"}, {"90", "秒"},
                                           {"abc", "秒"}, {"-60", "秒"}, {"2", "時"}};
        for (int row = 1; row <= 7; ++row) {
            EXPECT_EQ(Cell(d, bcRange, row), expected[row - 1][0]) << row;
            EXPECT_EQ(Cell(d, bcUnit, row), expected[row - 1][1]) << row;
        }
        // Seven ranges were given, so the eighth row must stay empty and not show a zero.
        EXPECT_EQ(Cell(d, bcRange, 8), "");
        EXPECT_EQ(Cell(d, bcCaption, 2), "1時間");
        EXPECT_EQ(Cell(d, bcCaption, 5), "");
        EXPECT_EQ(Cell(d, bcVisible, 1), "1");
        EXPECT_EQ(Cell(d, bcVisible, 3), "0");
        EXPECT_EQ(Cell(d, bcVisible, 4), "2");
        d.Press("Button2");
    });
    EXPECT_FALSE(dialog.DoEdit(v));
}

// Calls the conversions directly, without running the dialog, to pin down what each makes of
// short, empty and overlong text.
TEST_F(BtSet, EmptyTextLeavesItsColumnAndGridGoesOutAsTwelveEntries) {
    TKvBtSet dialog;
    dialog.CaptionsIn("a;b");
    dialog.RangesIn("60;120;");
    dialog.VisibilityIn("");
    // An empty text is no request to clear: the captions "a;b" from above must survive this call.
    dialog.CaptionsIn("");
    EXPECT_EQ(dialog.CaptionsOut(), "a;b;;;;;;;;;;;");
    // Empty cells differ by column on the way out: a range becomes 0, a caption or a visibility
    // flag stays an empty entry.
    EXPECT_EQ(dialog.RangesOut(), "60;120;0;0;0;0;0;0;0;0;0;0;");
    EXPECT_EQ(dialog.VisibilityOut(), ";;;;;;;;;;;;");
    // Only 12 items are taken.
    dialog.CaptionsIn("1;2;3;4;5;6;7;8;9;10;11;12;13;14");
    EXPECT_EQ(dialog.CaptionsOut(), "1;2;3;4;5;6;7;8;9;10;11;12;");
}

// Presses OK several times within one run of the dialog. Each refusal must leave it open and put
// the selection on the first bad row, so the handler can mend one fault and meet the next.
TEST_F(BtSet, NonPositiveRangeKeepsTheDialogOpenOnItsRow) {
    TKvBtSetValues v;
    // Rows 1 to 6 are valid, so the zero in row 7 is the first one the check can stop at.
    v.Tbr = "60;60;60;60;60;60;0";
    TKvBtSet dialog;
    std::vector<int> focusRows;
    TDialogDriver::Expect<TKvBtSet>([&](TKvBtSet &d) {
        // Another page is brought forward first, to show that a refusal switches back to the page
        // with the grid.
        d.PageControl1->SetActivePageIndex(2);
        d.Press("Button1");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.PageControl1->ActivePageIndex(), 0);
        EXPECT_EQ(d.MOStringGrid1->Row(), 7);
        EXPECT_EQ(d.MOStringGrid1->Col(), int(bcRange));
        QWidget *focus = d.focusWidget();
        // The focus may sit on the grid or on a child widget of it, such as a cell editor, so both
        // are accepted.
        EXPECT_TRUE(focus == d.MOStringGrid1 || (focus && d.MOStringGrid1->isAncestorOf(focus)));
        // Row 7 mended: the empty row 8 is next; then a range with trailing text, then one too
        // wide for the chart's 32-bit seconds.
        d.MOStringGrid1->SetCells(bcRange, 7, "5");
        d.Press("Button1");
        // The rows are collected here and compared after the dialog has closed.
        focusRows.push_back(d.MOStringGrid1->Row());
        for (int row = 8; row <= 12; ++row) {
            d.MOStringGrid1->SetCells(bcRange, row, "30");
            d.MOStringGrid1->SetCells(bcUnit, row, "秒");
        }
        // A number with trailing text must be refused as a whole and not read as 30.
        d.MOStringGrid1->SetCells(bcRange, 10, "30s");
        d.Press("Button1");
        focusRows.push_back(d.MOStringGrid1->Row());
        // 30000 days are 30000 * 86400 = 2592000000 seconds, above the 32-bit limit of 2147483647,
        // although the number typed looks harmless.
        d.MOStringGrid1->SetCells(bcRange, 10, "30000");
        d.MOStringGrid1->SetCells(bcUnit, 10, "日");
        d.Press("Button1");
        focusRows.push_back(d.MOStringGrid1->Row());
        // The unit is still days, so the accepted value is 30 * 86400 = 2592000, the tenth entry
        // of the text below.
        d.MOStringGrid1->SetCells(bcRange, 10, "30");
        d.Press("Button1");
    });
    ASSERT_TRUE(dialog.DoEdit(v));
    EXPECT_EQ(focusRows, (std::vector<int>{8, 10, 10}));
    EXPECT_EQ(v.Tbr, "60;60;60;60;60;60;5;30;30;2592000;30;30;");
}

// The range is rebuilt from number and unit together: 120 is shown as 2 minutes, and changing only
// the unit to hours gives 2 * 3600 = 7200.
TEST_F(BtSet, ConfirmingWritesTwelveEntriesAndTheUnitChange) {
    TKvBtSetValues v;
    v.Tbc = "A;B";
    v.Tbr = "120;60";
    v.Tbv = "1";
    TKvBtSet dialog;
    TDialogDriver::Expect<TKvBtSet>([](TKvBtSet &d) {
        EXPECT_EQ(Cell(d, bcRange, 1), "2");
        EXPECT_EQ(Cell(d, bcUnit, 1), "分");
        // Rows 3 to 12 came in empty and would keep OK from closing the dialog.
        for (int row = 3; row <= 12; ++row)
            d.MOStringGrid1->SetCells(bcRange, row, "15");
        d.MOStringGrid1->SetCells(bcUnit, 1, "時");
        d.MOStringGrid1->SetCells(bcUnit, 12, "週"); // not a unit: seconds
        d.Press("Button1");
    });
    ASSERT_TRUE(dialog.DoEdit(v));
    EXPECT_EQ(Entries(v.Tbc), 12);
    EXPECT_EQ(Entries(v.Tbr), 12);
    EXPECT_EQ(Entries(v.Tbv), 12);
    EXPECT_EQ(v.Tbc, "A;B;;;;;;;;;;;");
    EXPECT_EQ(v.Tbr, "7200;60;15;15;15;15;15;15;15;15;15;15;");
    EXPECT_EQ(v.Tbv, "1;;;;;;;;;;;;");
}

// Each value with a setting other than the default, how its control shows it and how a user
// puts it there.
struct TValueCase {
    const char *name;
    // Writes the sample value into the settings and so serves both as input and as the expected
    // result.
    std::function<void(TKvBtSetValues &)> set;
    // Returns text whatever the control's type is, so one comparison and one failure message serve
    // all cases.
    std::function<std::string(TKvBtSet &)> shown;
    std::string expected;
    // Acts on the open dialog in place of the user and must lead to the same value that set
    // writes.
    std::function<void(TKvBtSet &)> put;
};

// ADD_FAILURE records the missing name but does not leave the function, so a null pointer is still
// returned to the caller.
template <class W> W *Control(TKvBtSet &d, const char *name) {
    W *w = d.Find<W>(name);
    if (!w)
        ADD_FAILURE() << "no control " << name;
    return w;
}

// The lambdas keep the name as a plain pointer, so callers must pass a string literal or something
// else that outlives the case.
TValueCase CheckCase(const char *control, bool TKvBtSetValues::*member) {
    return {control, [member](TKvBtSetValues &v) { v.*member = true; },
            [control](TKvBtSet &d) { return std::string(Control<TCheckBox>(d, control)->Checked() ? "1" : "0"); }, "1",
            [control](TKvBtSet &d) { Control<TCheckBox>(d, control)->SetChecked(true); }};
}

// The value must lie within the limits of the spin control; a clamped value would not match on the
// way back.
TValueCase SpinCase(const char *control, int TKvBtSetValues::*member, int value) {
    return {control, [member, value](TKvBtSetValues &v) { v.*member = value; },
            [control](TKvBtSet &d) { return std::to_string(Control<TSpinEdit>(d, control)->Value()); },
            std::to_string(value), [control, value](TKvBtSet &d) { Control<TSpinEdit>(d, control)->SetValue(value); }};
}

// Compares the displayed text with the decimal form of the value, so 11 must appear as "11" and
// not as a hexadecimal "b".
TValueCase HexSpinCase(const char *control, int TKvBtSetValues::*member, int value) {
    return {control, [member, value](TKvBtSetValues &v) { v.*member = value; },
            [control](TKvBtSet &d) { return Control<TSpinHexEdit>(d, control)->Text(); }, std::to_string(value),
            [control, value](TKvBtSet &d) { Control<TSpinHexEdit>(d, control)->SetValue(value); }};
}

// The settings hold an index while the control shows an item, so this also ties the index to its
// place in the list.
TValueCase ComboCase(const char *control, int TKvBtSetValues::*member, int index, const char *item) {
    return {control, [member, index](TKvBtSetValues &v) { v.*member = index; },
            [control](TKvBtSet &d) { return Control<TComboBox>(d, control)->Text(); }, item,
            [control, index](TKvBtSet &d) { Control<TComboBox>(d, control)->SetItemIndex(index); }};
}

TValueCase EditCase(const char *control, std::string TKvBtSetValues::*member, const char *text) {
    return {control, [member, text](TKvBtSetValues &v) { v.*member = text; },
            [control](TKvBtSet &d) { return Control<TEdit>(d, control)->Text(); }, text,
            [control, text](TKvBtSet &d) { Control<TEdit>(d, control)->SetText(text); }};
}

// Takes an accessor instead of a member pointer, because the colours are elements of arrays and a
// member pointer cannot name a single element.
TValueCase PanelCase(const char *control, std::function<TColor &(TKvBtSetValues &)> member, TColor colour) {
    return {control, [member, colour](TKvBtSetValues &v) { member(v) = colour; },
            [control](TKvBtSet &d) { return std::to_string(Control<TPanel>(d, control)->Color()); },
            std::to_string(colour), [control, colour](TKvBtSet &d) { Control<TPanel>(d, control)->SetColor(colour); }};
}

TFont SampleFont(int height) {
    TFont font;
    font.Name = "IPAPGothic";
    font.Height = height;
    font.Style = fsBold;
    return font;
}

// Covers just the three properties that SampleFont sets, which is enough to tell the sample fonts
// apart.
std::string FontText(const TFont &font) {
    return font.Name + " " + std::to_string(font.Height) + " " + std::to_string(font.Style);
}

// Rows of the button grid as "visible|caption|range|unit" lines.
std::string GridText(TKvBtSet &d) {
    std::string text;
    for (int row = 1; row <= 12; ++row)
        text += Cell(d, bcVisible, row) + "|" + Cell(d, bcCaption, row) + "|" + Cell(d, bcRange, row) + "|" +
                Cell(d, bcUnit, row) + "\n";
    return text;
}

// The three sample texts describe the same twelve buttons, position by position: the seventh is
// 1時間, 3600 seconds, visible. Each ends in a semicolon, the form the dialog writes, so they come
// back unchanged.
const char *const SampleCaptions = "1分;2分;5分;10分;20分;30分;1時間;2時間;6時間;12時間;1日;7日;";
const char *const SampleRanges = "60;120;300;600;1200;1800;3600;7200;21600;43200;86400;604800;";
const char *const SampleVisible = "1;1;0;1;0;1;1;0;1;1;0;1;";

// Fills a dialog that is never run, so the expected grid comes from the same conversions and needs
// no second table of units.
std::string SampleGrid() {
    TKvBtSet d;
    d.CaptionsIn(SampleCaptions);
    d.RangesIn(SampleRanges);
    d.VisibilityIn(SampleVisible);
    return GridText(d);
}

std::vector<TValueCase> ValueCases() {
    using V = TKvBtSetValues;
    // Built once and copied into the lambda, so the three grid cases do not each construct a
    // dialog.
    std::string grid = SampleGrid();
    // Each case sets one text but is compared with the whole grid, so the shown check holds only
    // when all three cases have been set together. Its put likewise fills all three columns, which
    // the expected values of the put run must allow for.
    auto gridCase = [grid](const char *name, std::string V::*member, const char *text) {
        return TValueCase{name, [member, text](V &v) { v.*member = text; }, GridText, grid,
                          [](TKvBtSet &d) {
                              d.CaptionsIn(SampleCaptions);
                              d.RangesIn(SampleRanges);
                              d.VisibilityIn(SampleVisible);
                          }};
    };
    // The chosen fonts are members of the dialog and not the content of a control, so they are
    // read and written there directly.
    auto fontCase = [](const char *name, std::optional<TFont> V::*member, TFont TKvBtSet::*kept, int height) {
        return TValueCase{name, [member, height](V &v) { v.*member = SampleFont(height); },
                          [kept](TKvBtSet &d) { return FontText(d.*kept); }, FontText(SampleFont(height)),
                          [kept, height](TKvBtSet &d) { d.*kept = SampleFont(height); }};
    };
    // Several samples sit at a limit of their control: index 34 is the last of the 35 items of
    // cmbHist1, 38 the last of the 39 of cmbHist2, and 99999 the maximum of SpinRealTime.
    std::vector<TValueCase> cases{
        SpinCase("SpinEdit1", &V::Tbd, 7),
        gridCase("Tbv", &V::Tbv, SampleVisible),
        gridCase("Tbc", &V::Tbc, SampleCaptions),
        gridCase("Tbr", &V::Tbr, SampleRanges),
        SpinCase("SpinInterv", &V::IbRange, 12345678),
        CheckCase("ckSepGrap", &V::bSepGrap),
        CheckCase("ckLeft", &V::bLeftAxis),
        PanelCase(
            "Panel2", [](V &v) -> TColor & { return v.spColors[0]; }, 0x0000FF),
        PanelCase(
            "Panel3", [](V &v) -> TColor & { return v.spColors[1]; }, 0x00FFFF),
        PanelCase(
            "Panel4", [](V &v) -> TColor & { return v.spColors[2]; }, 0xFF0000),
        PanelCase(
            "Panel5", [](V &v) -> TColor & { return v.spColors[3]; }, 0x800080),
        PanelCase(
            "PanelBC", [](V &v) -> TColor & { return v.BkColors[0]; }, 0x102030),
        PanelCase(
            "PanelGC", [](V &v) -> TColor & { return v.BkColors[1]; }, 0xC0C0C0),
        EditCase("Edit1", &V::Ti, "第1ライン 温度"),
        CheckCase("ckDegiBottom", &V::bDegitalLower),
        SpinCase("SpinAutoRefresh", &V::iRefreshHist, 300),
        CheckCase("ckDynamicCaption", &V::bDynamicCaption),
        fontCase("FontDynamicCaption", &V::FontDynamicCaption, &TKvBtSet::FontDynamicCaption, -20),
        CheckCase("ckDiff", &V::bDiffTime),
        CheckCase("Check500msec", &V::b500msec),
        ComboCase("ComboBox1", &V::controlmode, 2, "コントロールなし"),
        CheckCase("ckDragZoom", &V::bZoom),
        CheckCase("ckEdit", &V::bEdit),
        CheckCase("CheckBox5", &V::bTitleFont),
        fontCase("FontTitle", &V::FontTitle, &TKvBtSet::FontTitle, -24),
        SpinCase("SpinRealTime", &V::iRefreshReal, 99999),
        CheckCase("ckBoth", &V::bDblY),
        SpinCase("SpinWidth", &V::wi, 140),
        CheckCase("ckSelLine", &V::bSelLine),
        CheckCase("ckSaveEnable", &V::bSave),
        CheckCase("CkViewDt", &V::bViewDT),
        CheckCase("CheckBox1", &V::b3DBar),
        ComboCase("cmbHist1", &V::iHist1, 34, "*4時間*"),
        ComboCase("cmbHist2", &V::iHist2, 38, "28"),
        ComboCase("cmbHist3", &V::iHist3, 9, "前年後月"),
        ComboCase("cmbHist4", &V::iHist4, 1, "前日"),
        CheckCase("ckFTP", &V::bFTP),
        EditCase("edFTPHost", &V::FTPHost, "192.168.3.39"),
        EditCase("edFTPUser", &V::FTPUser, "logger"),
        EditCase("EdFTPPwd", &V::FTPPWD, "s3;cr=t"),
        CheckCase("ckCSVLoad", &V::bCSVLoad),
        CheckCase("ckCSVSave", &V::bCSVSave),
        CheckCase("CkBitmap", &V::bBitmap),
        CheckCase("CkLineAttr", &V::bLine),
        CheckCase("ckDegLeft", &V::bDegiLeft),
        CheckCase("ckLineCurFix", &V::bLineCurFix),
        CheckCase("ckMultiY", &V::bMultiY),
        CheckCase("ckMultiYColor", &V::bMultiYColor),
        CheckCase("ckMultiYSumm", &V::bMultiYSumm),
        CheckCase("ckPrint", &V::bPrint),
        CheckCase("ckSeriesVisibleSwitch", &V::bSeriesSwitch),
        CheckCase("ckBut1", &V::bBut1),
        CheckCase("ckBut2", &V::bBut2),
        CheckCase("ckBut3", &V::bBut3),
        CheckCase("ckBut4", &V::bBut4),
        CheckCase("ckBut5", &V::bBut5),
        CheckCase("CheckBox2", &V::bSimpleCull),
        CheckCase("ckInvItv", &V::bInvItv),
        CheckCase("ckFitLC", &V::bFitLC),
        HexSpinCase("SpinHexEdit1", &V::FontSize1, 11),
        HexSpinCase("SpinHexEdit2", &V::FontSize2, 14),
        CheckCase("ckFixLeft", &V::bFixLeft),
        EditCase("edVideoTitle", &V::VideoTitle, "ライン1 カメラ"),
        EditCase("edCameraName", &V::CameraName, "CAM-01"),
        SpinCase("SpinPrevSec", &V::PrevSec, 300),
        SpinCase("SpinAfterSec", &V::AfterSec, 45),
    };
    return cases;
}

// The values the dialog starts from in the put run: valid ranges, fonts, nothing else set.
TKvBtSetValues Blank() {
    TKvBtSetValues v;
    // SpinRealTime starts at 1, so a 0 could not come back unchanged. The ranges are left unset
    // here, and tests that press OK have to add them.
    v.iRefreshReal = 1;
    return v;
}

// Two passes. The first puts all samples in together and expects them back untouched, which finds
// a value that is not carried through. The second changes one control at a time, which finds two
// values that are crossed.
TEST_F(BtSet, EveryValueGoesInToItsControlAndBackOut) {
    std::vector<TValueCase> cases = ValueCases();
    // The three button texts come in one grid, the colour arrays in six panels.
    EXPECT_EQ(cases.size(), 62u + 4u);
    TKvBtSetValues sample = Blank();
    for (const TValueCase &c : cases)
        c.set(sample);

    // In: every control shows its value; out unchanged: the same values come back.
    TKvBtSetValues values = sample;
    TKvBtSet dialog;
    TDialogDriver::Expect<TKvBtSet>([&](TKvBtSet &d) {
        // Uses EXPECT, so one wrong control does not hide the others; the case name in the message
        // tells which it is.
        for (const TValueCase &c : cases)
            EXPECT_EQ(c.shown(d), c.expected) << c.name;
        EXPECT_EQ(d.EdFTPPwd->echoMode(), QLineEdit::Password);
        d.Press("Button1");
    });
    ASSERT_TRUE(dialog.DoEdit(values));
    EXPECT_TRUE(values == sample);

    // Out: a user setting every control gives every value.
    for (const TValueCase &c : cases) {
        // A fresh dialog and fresh values for each case keep an earlier change from showing up in
        // a later one.
        TKvBtSetValues start = Blank();
        // Valid ranges are needed in every case, or OK would refuse and the dialog would stay
        // open.
        start.Tbr = SampleRanges;
        TKvBtSet fresh;
        TDialogDriver::Expect<TKvBtSet>([&](TKvBtSet &d) {
            c.put(d);
            d.Press("Button1");
        });
        ASSERT_TRUE(fresh.DoEdit(start)) << c.name;
        // Built separately from the dialog's output by applying set to the same starting values,
        // so any other member that changed makes the comparison fail.
        TKvBtSetValues expected = Blank();
        expected.Tbr = SampleRanges;
        c.set(expected);
        // A confirmed dialog always gives both fonts and all 12 button entries.
        expected.FontTitle = start.FontTitle;
        // The fonts are taken over from the result because an untouched one depends on the form's
        // font. The comparison below therefore says nothing about them, and the font cases get a
        // check of their own.
        expected.FontDynamicCaption = start.FontDynamicCaption;
        if (std::string(c.name) != "Tbc" && std::string(c.name) != "Tbv" && std::string(c.name) != "Tbr") {
            // Captions and flags started empty, so twelve empty entries come out: twelve
            // semicolons.
            expected.Tbc = std::string(12, ';');
            expected.Tbv = std::string(12, ';');
        } else {
            // The put of a grid case filled every column, so captions and flags are expected
            // together even though the case is named after one of them.
            expected.Tbc = SampleCaptions;
            expected.Tbv = SampleVisible;
        }
        EXPECT_TRUE(start == expected) << c.name;
        // Compares the font that came out with the sample, which the whole comparison above could
        // not do.
        if (std::string(c.name).starts_with("Font")) {
            const TFont &font = std::string(c.name) == "FontTitle" ? *start.FontTitle : *start.FontDynamicCaption;
            EXPECT_EQ(FontText(font), c.expected);
        }
    }
}

// Changes every control before the cancel, so a value written early, ahead of the decision, would
// be noticed.
TEST_F(BtSet, CancelWritesNothingWhateverWasChanged) {
    std::vector<TValueCase> cases = ValueCases();
    TKvBtSetValues values = Blank();
    // These short texts would come back as twelve entries if they passed through the grid, so
    // their survival shows that the conversion out never ran.
    values.Tbc = "x;y";
    values.Tbr = "0";
    const TKvBtSetValues before = values;
    TKvBtSet dialog;
    TDialogDriver::Expect<TKvBtSet>([&](TKvBtSet &d) {
        for (const TValueCase &c : cases)
            c.put(d);
        d.Press("Button2");
    });
    EXPECT_FALSE(dialog.DoEdit(values));
    EXPECT_TRUE(values == before);
    EXPECT_FALSE(values.FontTitle);
}

// Opens the nested colour and font dialogs from inside the running settings dialog and follows
// each choice through to the confirmed values.
TEST_F(BtSet, ColourPanelsAndFontButtonsOpenTheirDialogs) {
    TKvBtSetValues values = Blank();
    values.Tbr = SampleRanges;
    values.BkColors = {clWhite, clBlack};
    // Declared outside the handler so that the font chosen inside it can be compared after the
    // dialog has closed.
    TFont chosen;
    TKvBtSet dialog;
    TDialogDriver::Expect<TKvBtSet>([&](TKvBtSet &d) {
        // Without a font object the button holds the form's font.
        EXPECT_EQ(d.FontTitle.Name, d.font().family().toStdString());
        EXPECT_TRUE(d.FormStyle() == fsStayOnTop);
        d.PageControl1->SetActivePageIndex(1);
        // No valid colour is -1, so the check below fails if the colour dialog never opened.
        TColor preset = -1;
        // The answer has to be registered before the click, because the click returns only after
        // the nested dialog has closed.
        TDialogDriver::OnNextModal([&preset](QDialog &dialog) {
            auto *colors = qobject_cast<QColorDialog *>(&dialog);
            ASSERT_TRUE(colors);
            QColor c = colors->currentColor();
            // A TColor keeps red in the lowest byte, the reverse of the usual RGB notation: red
            // 0x30, green 0x20 and blue 0x10 make 0x102030.
            preset = TColor(c.red() | c.green() << 8 | c.blue() << 16);
            colors->setCurrentColor(QColor(0x30, 0x20, 0x10));
            colors->accept();
        });
        d.PanelBC->OnClick();
        EXPECT_EQ(preset, clWhite);
        EXPECT_EQ(d.PanelBC->Color(), 0x102030);
        // A cancelled colour dialog keeps the colour.
        TDialogDriver::OnNextModal([](QDialog &dialog) { dialog.reject(); });
        d.PanelGC->OnClick();
        EXPECT_EQ(d.PanelGC->Color(), clBlack);

        // The font dialog rounds to the sizes and styles the family has: take what it chose.
        std::string presetFamily, chosenFamily;
        TDialogDriver::OnNextModal([&](QDialog &dialog) {
            auto *fonts = qobject_cast<QFontDialog *>(&dialog);
            ASSERT_TRUE(fonts);
            presetFamily = fonts->currentFont().family().toStdString();
            QFont font("IPAGothic");
            font.setPixelSize(30);
            fonts->setCurrentFont(font);
            // Read back after setting, since the family may have been replaced by one that is
            // installed.
            chosenFamily = fonts->currentFont().family().toStdString();
            fonts->accept();
        });
        // A copy taken before the click, because the click changes the member itself.
        const TFont before = d.FontTitle;
        d.BitBtn1->click();
        EXPECT_EQ(presetFamily, ToQFont(before).family().toStdString());
        EXPECT_EQ(d.FontTitle.Name, chosenFamily);
        // The height is negative for a size in pixels. 30 pixels were asked for, and the bound of
        // -20 leaves room for rounding to a size the family offers.
        EXPECT_LT(d.FontTitle.Height, -20);
        EXPECT_NE(d.FontTitle, before);
        // The form must still stay on top after the nested dialogs have come and gone.
        EXPECT_TRUE(d.FormStyle() == fsStayOnTop);
        chosen = d.FontTitle;
        d.Press("Button1");
    });
    ASSERT_TRUE(dialog.DoEdit(values));
    EXPECT_EQ(values.BkColors[0], 0x102030);
    // The cancelled colour dialog must leave no trace in the confirmed values either.
    EXPECT_EQ(values.BkColors[1], clBlack);
    ASSERT_TRUE(values.FontTitle);
    EXPECT_EQ(*values.FontTitle, chosen);
    ASSERT_TRUE(values.FontDynamicCaption); // created, with the form's font
    EXPECT_EQ(values.FontDynamicCaption->Name, dialog.font().family().toStdString());
}

// The dialog is only constructed, so these lists and limits must be in place before DoEdit runs.
TEST_F(BtSet, HintAndListsOfTheExtendedPage) {
    TKvBtSet d;
    EXPECT_EQ(d.ckFitLC->toolTip().toStdString(), "ヒストリカル時　ラインカーソルをデータに合わせます");
    // The settings store the index of an item, so inserting or moving one changes the meaning of
    // stored values. Full hours sit one place after their number: 00:00 at 1, 23:00 at 24.
    EXPECT_EQ(d.cmbHist1->Items().size(), 35u);
    EXPECT_EQ(d.cmbHist1->Items()[1], "00:00");
    EXPECT_EQ(d.cmbHist1->Items()[24], "23:00");
    EXPECT_EQ(d.cmbHist1->Items()[25], "*1分*");
    EXPECT_EQ(d.cmbHist2->Items().size(), 39u);
    EXPECT_EQ(d.cmbHist2->Items()[10], "月末");
    // Days of the month sit ten places after their number: 1 at index 11 and, as the value cases
    // expect, 28 at index 38, the last item.
    EXPECT_EQ(d.cmbHist2->Items()[11], "1");
    EXPECT_EQ(d.cmbHist3->Items().front(), "下軸オフセットなし");
    EXPECT_EQ(d.cmbHist4->Items().front(), "上軸オフセットなし");
    EXPECT_EQ(d.cmbHist4->Items().size(), 10u);
    // Twelve buttons counted from 0.
    EXPECT_EQ(d.SpinEdit1->maximum(), 11);
    EXPECT_EQ(d.SpinInterv->maximum(), 99999999);
    EXPECT_EQ(d.SpinAutoRefresh->maximum(), 300);
    EXPECT_EQ(d.SpinRealTime->minimum(), 1);
    EXPECT_EQ(d.SpinRealTime->maximum(), 99999);
    EXPECT_EQ(d.SpinPrevSec->maximum(), 300);
    EXPECT_EQ(d.SpinAfterSec->maximum(), 300);
    const int widths[4] = {50, 100, 100, 55};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(d.MOStringGrid1->ColWidths(c), widths[c]);
    // One header row and the twelve buttons, which is why the loops over the grid run from 1 to
    // 12.
    EXPECT_EQ(d.MOStringGrid1->RowCount(), 13);
    EXPECT_EQ(d.MOStringGrid1->FixedCols(), 0);
    EXPECT_EQ(d.Button2->Caption(), "ｷｬﾝｾﾙ");
}

// Checks only that each picture could be saved; how the pages look is left to a person.
TEST_F(BtSet, PagesRenderForALook) {
    TKvBtSetValues values = Blank();
    values.Tbc = SampleCaptions;
    values.Tbr = SampleRanges;
    values.Tbv = SampleVisible;
    values.spColors = {clRed, clYellow, clYellow, clRed};
    values.BkColors = {clWhite, clBlack};
    TKvBtSet dialog;
    TDialogDriver::Expect<TKvBtSet>([](TKvBtSet &d) {
        for (int page = 0; page < d.PageControl1->PageCount(); ++page) {
            d.PageControl1->SetActivePageIndex(page);
            // Lets the newly selected page finish its layout before it is rendered.
            QApplication::processEvents();
            EXPECT_TRUE(SaveDialogPicture(d, "KvBtSet-page" + std::to_string(page + 1)));
        }
        // Closes the dialog by cancelling, so the sample values need not pass the range check.
        d.Press("Button2");
    });
    EXPECT_FALSE(dialog.DoEdit(values));
}

} // namespace
