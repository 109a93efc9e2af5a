// The chart's settings, accessors, alarms, dialogs and output called through the control's
// dispatch table as a container calls them.
#include "ChartControlFixture.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "shared/services/widgets/Grids.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "spc/controlchart/activex/KSPCCChartXMembers.h"
#include "spc/controlchart/dialogs/LineParamsDlg.h"
#include "testing/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Calls the control by member name with vectors of TVariant, then checks the returned value, the
// arguments written back and the fields of the chart behind the control. The fixture makes a new
// chart for each test, but within a test the settings pile up, so later checks often rest on
// earlier calls. Run is for calls that must succeed and Invoke for those that may fail. Dialogs
// are answered either by a handler set through TDialogDriver before the call or by replacing the
// chart's SettingsDialog function.
TVarType ListedType(const std::string &t) {
    if (t == "BSTR")
        return TVarType::Text;
    if (t == "BOOL")
        return TVarType::Boolean;
    if (t == "R8")
        return TVarType::Double;
    if (t == "DATE")
        return TVarType::Date;
    // Every other name reads as Int32, so a misspelt type in the listing is noticed only where the
    // bound type is a different one.
    return TVarType::Int32;
}

// Strips spaces only, no tabs. For " I4 in " the first and last other characters are at 1 and 5,
// which gives five characters, "I4 in". A blank text gives an empty string, since there is no
// position to cut from.
std::string Trimmed(const std::string &s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

class ChartMembers : public TChartControlTest {
protected:
    TInvokeResult Invoke(const std::string &name, std::vector<TVariant> &args) {
        return chart->Invoke(name, DISPATCH_METHOD, args);
    }
    // Out parameters land in args.
    TInvokeResult Run(const std::string &name, std::vector<TVariant> &args) {
        // The call writes its out parameters into the caller's vector. A failure is reported with
        // the member's name and the test goes on, so the result must still be usable by the
        // caller.
        TInvokeResult r = Invoke(name, args);
        EXPECT_TRUE(r.Ok()) << name << ": " << r.Description;
        return r;
    }
    // For arguments written in place. Inside the body args is an lvalue, so this reaches the
    // overload above and does not call itself. What the member writes back is lost with the
    // temporary vector.
    TInvokeResult Run(const std::string &name, std::vector<TVariant> &&args) { return Run(name, args); }
    // Subgroups of three values a minute apart from 08:00; rule hits where the text says so.
    void AddSubgroups(const std::vector<std::string> &texts) {
        const TDateTime t0 = EncodeDate(2026, 12, 19) + EncodeTime(8, 0, 0);
        for (size_t i = 0; i < texts.size(); ++i) {
            // Times count in days and a day has 1440 minutes, so the subgroup with index 2 stands
            // at 08:02. Several tests below expect these exact times.
            std::vector<TVariant> args{TVariant(TVarDate{t0 + static_cast<double>(i) / 1440.0}), TVariant(texts[i]),
                                       TVariant(int32_t(0)), TVariant(int32_t(0))};
            // A fatal assertion leaves only this helper. The calling test carries on with the
            // subgroups added so far.
            ASSERT_TRUE(Invoke("AddData", args).Ok());
        }
    }
};

// Goes from the listing to the bound members. A member that is bound but not listed is not noticed
// here.
TEST_F(ChartMembers, EveryMemberHasTheListedParameters) {
    for (const TMemberListing &m : KSPCCChartXListing()) {
        const TMember *bound = chart->Members().Find(std::string_view(m.Name));
        ASSERT_NE(bound, nullptr) << m.Name;
        const std::string kind = m.Kind;
        // For a property, Params holds nothing but its own type, so the parameter parsing below is
        // skipped. "getput" passes both comparisons, as it is neither "put" nor "get".
        if (kind == "get" || kind == "put" || kind == "getput") {
            EXPECT_EQ(bound->Kind, TMemberKind::Property) << m.Name;
            EXPECT_EQ(bound->CanGet, kind != "put") << m.Name;
            EXPECT_EQ(bound->CanPut, kind != "get") << m.Name;
            EXPECT_EQ(bound->Value.Type, ListedType(m.Params)) << m.Name;
            continue;
        }
        EXPECT_EQ(bound->Kind, TMemberKind::Method) << m.Name;
        // Type and by-reference flag of each parameter, in listing order.
        std::vector<std::pair<TVarType, bool>> listed;
        // A "methodI4" has a result although no parameter is marked retval. Its result type is not
        // compared.
        bool hasValue = kind == "methodI4";
        std::stringstream list(m.Params);
        // Takes one parameter per round, and no round at all for an empty list. From "name: R8*
        // out" the part after the colon is "R8* out". Its type ends at the first star or space,
        // giving R8, and the star marks it as by reference.
        for (std::string p; std::getline(list, p, ';');) {
            const std::string rest = Trimmed(p.substr(p.find(':') + 1));
            const TVarType type = ListedType(rest.substr(0, rest.find_first_of("* ")));
            // The parameter marked retval is the method's result. It must appear as the bound
            // value and not among the bound parameters.
            if (rest.find("retval") != std::string::npos) {
                hasValue = true;
                EXPECT_EQ(bound->Value.Type, type) << m.Name;
            } else {
                listed.emplace_back(type, rest.find('*') != std::string::npos);
            }
        }
        EXPECT_EQ(bound->HasValue, hasValue) << m.Name;
        // Fatal, because the loop below indexes both lists by the same number.
        ASSERT_EQ(bound->Params.size(), listed.size()) << m.Name;
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(bound->Params[i].Type, listed[i].first) << m.Name << " parameter " << i;
            EXPECT_EQ(bound->Params[i].ByRef, listed[i].second) << m.Name << " parameter " << i;
        }
    }
}

TEST_F(ChartMembers, ControlLinesFixedAndComputed) {
    // ControlLinesSet takes the computed flag, CL, UCL, LCL and then the graph code, while
    // ControlLinesGet takes the graph code first.
    AddSubgroups({"10,11,9", "10,12,8", "11,10,9", "9,10,11", "10,10,10"});
    // Fixed lines of the R chart at once; the getter answers them with the flag off.
    Run("ControlLinesSet", {TVariant(false), TVariant(2.0), TVariant(5.0), TVariant(0.5), TVariant(int32_t(2))});
    // The outputs start at values other than the expected ones, so an argument that the call does
    // not write shows up as a failure.
    std::vector<TVariant> get{TVariant(int32_t(2)), TVariant(true), TVariant(0.0), TVariant(0.0), TVariant(0.0)};
    Run("ControlLinesGet", get);
    EXPECT_FALSE(get[1].AsBoolean());
    EXPECT_EQ(get[2].AsDouble(), 2.0);
    EXPECT_EQ(get[3].AsDouble(), 5.0);
    EXPECT_EQ(get[4].AsDouble(), 0.5);
    EXPECT_EQ(Chart().FRUCL, 5.0);

    // Computed X lines are the lines in force.
    get = {TVariant(int32_t(1)), TVariant(false), TVariant(0.0), TVariant(0.0), TVariant(0.0)};
    // The flag went in as false, so true can only come from the call.
    Run("ControlLinesGet", get);
    EXPECT_TRUE(get[1].AsBoolean());
    EXPECT_EQ(get[2].AsDouble(), Chart().FXAvl);
    // Another code leaves the outputs as they were.
    get = {TVariant(int32_t(4)), TVariant(true), TVariant(7.0), TVariant(7.0), TVariant(7.0)};
    Run("ControlLinesGet", get);
    EXPECT_TRUE(get[1].AsBoolean());
    EXPECT_EQ(get[2].AsDouble(), 7.0);

    // AType 1 is CL, 2 is UCL and 3 is LCL. The pair 2,3 reads the R chart's LCL of 0.5 fixed
    // above. An unknown line (1,4) or an unknown graph (0,1 and 4,2) answers 0 and the call still
    // succeeds.
    struct TCase {
        int32_t GCode, AType;
        double Expected;
    };
    const double xcl = Chart().FXAvl, xucl = Chart().FXUCL;
    for (const TCase &c :
         {TCase{1, 1, xcl}, TCase{1, 2, xucl}, TCase{2, 3, 0.5}, TCase{1, 4, 0}, TCase{0, 1, 0}, TCase{4, 2, 0}}) {
        std::vector<TVariant> a{TVariant(c.GCode), TVariant(c.AType)};
        EXPECT_EQ(Run("GetControlLine", a).Value.AsDouble(), c.Expected) << c.GCode << "," << c.AType;
    }

    // SetControlLine fixes the chart at its present CL and UCL and the new LCL.
    Run("ControlLinesSet", {TVariant(true), TVariant(0.0), TVariant(0.0), TVariant(0.0), TVariant(int32_t(2))});
    // Read after the R lines are switched back to computed and before SetControlLine, so these are
    // the computed values and not the 2.0 and 5.0 fixed earlier.
    const double rcl = Chart().FRAvl, rucl = Chart().FRUCL;
    Run("SetControlLine", {TVariant(int32_t(2)), TVariant(int32_t(3)), TVariant(0.25)});
    // Changing one line switches the computed flag off for the whole graph. CL and UCL therefore
    // have to be stored with the new LCL, or they would fall back to older fixed values.
    EXPECT_FALSE(Chart().FRVStyle.At);
    EXPECT_EQ(Chart().FRVStyle.vCL, rcl);
    EXPECT_EQ(Chart().FRVStyle.vUCL, rucl);
    EXPECT_EQ(Chart().FRVStyle.vLCL, 0.25);
    EXPECT_EQ(Chart().FRLCL, 0.25);
}

TEST_F(ChartMembers, LineLooksFreeLinesAndHistogramLines) {
    TControlChart &c = Chart();
    // Both X limits share one look; an LNum outside 1..3 changes nothing.
    Run("ControlLinesSt", {TVariant(int32_t(1)), TVariant(int32_t(3)), TVariant(true), TVariant(int32_t(0x00FF00)),
                           TVariant(int32_t(2)), TVariant(int32_t(3))});
    // The visible flag belongs to the single line, while colour and width go into the look shared
    // by the limits.
    EXPECT_TRUE(c.FXVStyle.bLCL);
    EXPECT_EQ(c.FXSTStyle.cl, 0x00FF00);
    EXPECT_EQ(c.FXSTStyle.wi, 3);
    Run("ControlLinesSt", {TVariant(int32_t(3)), TVariant(int32_t(1)), TVariant(true), TVariant(int32_t(-1)),
                           TVariant(int32_t(-1)), TVariant(int32_t(4))});
    // Graph 3 keeps its visible flag in FSVStyle, but the look of its centre line is written to
    // FRSTCStyle.
    EXPECT_TRUE(c.FSVStyle.bCL);
    EXPECT_EQ(c.FRSTCStyle.cl, clBlue); // -1 keeps the colour
    EXPECT_EQ(c.FRSTCStyle.wi, 4);
    // A copy taken before the call, to compare with after an LNum of 4 that must be ignored.
    const TGrapLineStyles before = c.FXSTCStyle;
    Run("ControlLinesSt", {TVariant(int32_t(1)), TVariant(int32_t(4)), TVariant(true), TVariant(int32_t(1)),
                           TVariant(int32_t(1)), TVariant(int32_t(1))});
    EXPECT_EQ(c.FXSTCStyle.cl, before.cl);

    // A pointer to member names the flag that each number must set, so one loop can check all
    // seven.
    struct TCmt {
        int32_t Num;
        bool TGrapViewStyles::*Flag;
    };
    for (const TCmt &k :
         {TCmt{1, &TGrapViewStyles::bCLVal}, TCmt{2, &TGrapViewStyles::bUCLVal}, TCmt{3, &TGrapViewStyles::bLCLVal},
          TCmt{4, &TGrapViewStyles::bUCL2}, TCmt{5, &TGrapViewStyles::bLCL2}, TCmt{6, &TGrapViewStyles::bUCL1},
          TCmt{7, &TGrapViewStyles::bLCL1}}) {
        Run("ControlLinesCmtSet", {TVariant(k.Num), TVariant(int32_t(5)), TVariant(true)}); // 5: the s chart
        EXPECT_TRUE(c.FSVStyle.*k.Flag) << k.Num;
        // The same flag of the X chart must stay off, which shows that the graph code selects the
        // right set.
        EXPECT_FALSE(c.FXVStyle.*k.Flag) << k.Num;
    }

    Run("XFreeLinesSet", {TVariant(int32_t(2)), TVariant(true), TVariant(std::string("上限規格")), TVariant(12.5),
                          TVariant(int32_t(0x0000FF)), TVariant(int32_t(1)), TVariant(int32_t(2))});
    EXPECT_TRUE(c.FXVStyle.KikakuArrayVisible[2]);
    EXPECT_EQ(c.FXVStyle.KikakuArrayName[2], "上限規格");
    EXPECT_EQ(c.FXVStyle.KikakuArrayValue[2], 12.5);
    EXPECT_EQ(c.FXVStyle.KikakuArrayLStyle[2], 0x0000FF);
    EXPECT_EQ(c.FXKikakuPen[2].wi, 2);
    // The sentinels keep name, value and look.
    Run("XFreeLinesSet", {TVariant(int32_t(2)), TVariant(false), TVariant(std::string("-1")), TVariant(-1.0),
                          TVariant(int32_t(-1)), TVariant(int32_t(-1)), TVariant(int32_t(-1))});
    EXPECT_FALSE(c.FXVStyle.KikakuArrayVisible[2]);
    EXPECT_EQ(c.FXVStyle.KikakuArrayName[2], "上限規格");
    EXPECT_EQ(c.FXVStyle.KikakuArrayValue[2], 12.5);
    EXPECT_EQ(c.FXVStyle.KikakuArrayLStyle[2], 0x0000FF);
    // Line 8 does not exist.
    const TGrapViewStyles x = c.FXVStyle;
    Run("XFreeLinesSet", {TVariant(int32_t(8)), TVariant(true), TVariant(std::string("n")), TVariant(1.0),
                          TVariant(int32_t(1)), TVariant(int32_t(1)), TVariant(int32_t(1))});
    EXPECT_EQ(c.FXVStyle.KikakuArrayName, x.KikakuArrayName);
    // 7 is the highest line number. Together with the refused 8 above, this checks the upper end
    // of the range from both sides.
    Run("RFreeLinesSet", {TVariant(int32_t(7)), TVariant(true), TVariant(std::string("r7")), TVariant(3.0),
                          TVariant(int32_t(5)), TVariant(int32_t(0)), TVariant(int32_t(1))});
    EXPECT_EQ(c.FRVStyle.KikakuArrayName[7], "r7");
    Run("SFreeLinesSet", {TVariant(int32_t(1)), TVariant(true), TVariant(std::string("s1")), TVariant(0.4),
                          TVariant(int32_t(5)), TVariant(int32_t(0)), TVariant(int32_t(1))});
    EXPECT_EQ(c.FSVStyle.KikakuArrayValue[1], 0.4);
    Run("XFreeLinesCmtSet", {TVariant(int32_t(3)), TVariant(true), TVariant(false)});
    Run("RFreeLinesCmtSet", {TVariant(int32_t(3)), TVariant(false), TVariant(true)});
    Run("SFreeLinesCmtSet", {TVariant(int32_t(0)), TVariant(true), TVariant(true)});
    EXPECT_TRUE(c.FXVStyle.KikakuArrayNameVis[3]);
    EXPECT_FALSE(c.FXVStyle.KikakuArrayValueVis[3]);
    EXPECT_TRUE(c.FRVStyle.KikakuArrayValueVis[3]);
    EXPECT_FALSE(c.FSVStyle.KikakuArrayNameVis[0]);

    // The histogram's free lines are kept in FHFreeLine, apart from those of the charts, and have
    // their own setter.
    Run("HFreeLinesSet", {TVariant(int32_t(5)), TVariant(true), TVariant(std::string("目標")), TVariant(10.0),
                          TVariant(int32_t(0x808080)), TVariant(int32_t(2)), TVariant(int32_t(1))});
    EXPECT_TRUE(c.FHFreeLine[5].vb);
    EXPECT_EQ(c.FHFreeLine[5].cmt, "目標");
    EXPECT_EQ(c.FHFreeLine[5].cl, 0x808080);
    Run("HControlLinesSet", {TVariant(int32_t(1)), TVariant(true), TVariant(13.0), TVariant(int32_t(-1)),
                             TVariant(int32_t(-1)), TVariant(int32_t(2))});
    Run("HControlLinesSet", {TVariant(int32_t(2)), TVariant(true), TVariant(-1.0), TVariant(int32_t(0xFF)),
                             TVariant(int32_t(-1)), TVariant(int32_t(-1))});
    EXPECT_TRUE(c.FHGP.sul.vb);
    EXPECT_EQ(c.FHGP.su, 13.0);
    EXPECT_EQ(c.FHGP.sul.wi, 2);
    EXPECT_EQ(c.FHGP.sl, 0.0);
    EXPECT_EQ(c.FHGP.sll.cl, 0xFF);
    // The first argument is the switch for exclusion as a whole. The two bounds follow, upper then
    // lower, and -1.0 keeps the lower one at 0.
    Run("HOutLinesSet", {TVariant(true), TVariant(20.0), TVariant(-1.0)});
    EXPECT_TRUE(c.FHGP.bOut);
    EXPECT_EQ(c.FHGP.oHi, 20.0);
    EXPECT_EQ(c.FHGP.oLo, 0.0);
    // Whether a limit is used is a setting apart from its value and from its drawn line: su was
    // set to 13 and made visible above, yet bsu is still false. Code 3 names no bound, so the
    // lower bound stays off.
    Run("HControlLineUse", {TVariant(int32_t(2)), TVariant(true)});
    Run("HOutLineUse", {TVariant(int32_t(1)), TVariant(true)});
    Run("HOutLineUse", {TVariant(int32_t(3)), TVariant(true)});
    EXPECT_TRUE(c.FHGP.bsl);
    EXPECT_FALSE(c.FHGP.bsu);
    EXPECT_TRUE(c.FHGP.bHi);
    EXPECT_FALSE(c.FHGP.bLo);
}

TEST_F(ChartMembers, TitlesScaleDecimalsAndDisplay) {
    TControlChart &c = Chart();
    // Titles are cut to 255 characters. With plain letters that is also 255 bytes, so the test
    // with three-byte characters below is needed to tell the two apart.
    Run("TitleName", {TVariant(std::string(300, 'a'))});
    EXPECT_EQ(c.FScale.Titol.size(), 255u);
    std::string japanese;
    for (int i = 0; i < 300; ++i)
        japanese += "値";
    Run("UnitName", {TVariant(japanese)});
    // The 300 characters take 900 bytes in UTF-8, and 255 of them take 765. A cut by bytes would
    // leave 85 characters.
    EXPECT_EQ(c.FScale.Uni.size(), 255u * 3); // characters, not bytes

    // The centre is (4 + 10) / 2 = 7 and the height 10 - 4 = 6. The height is also stored in
    // FScale.XS, so the scale settings agree with the graph.
    Run("YScaleChange", {TVariant(4.0), TVariant(10.0)});
    EXPECT_EQ(c.FXGrapCenter, 7.0);
    EXPECT_EQ(c.FXGrapValHight, 6.0);
    EXPECT_EQ(c.FScale.XS, 6.0);
    // Equal ends would give a height of zero, so the whole call is ignored and the height of 6
    // stays.
    Run("YScaleChange", {TVariant(10.0), TVariant(10.0)}); // max not above min
    EXPECT_EQ(c.FXGrapValHight, 6.0);

    Run("SetDPoint", {TVariant(int32_t(3))});
    // One call switches on both decimal settings and gives them the same count. SetHDPoint does
    // the same for the histogram.
    EXPECT_TRUE(c.FP.bcp && c.FP.bsp);
    EXPECT_EQ(c.FP.cpcnt, 3);
    EXPECT_EQ(c.FP.spcnt, 3);
    Run("SetHDPoint", {TVariant(int32_t(1))});
    EXPECT_TRUE(c.FHpoint.bP && c.FHpoint.bPCpk);
    EXPECT_EQ(c.FHpoint.PCnt, 1);
    EXPECT_EQ(c.FHpoint.CpkCnt, 1);

    Run("ButtonVisible", {TVariant(false)});
    EXPECT_FALSE(c.FBVisible);
    EXPECT_FALSE(c.SpeedButton8->isVisible());
    c.SetDataList(true);
    Run("DataVisible", {TVariant(false)});
    EXPECT_TRUE(c.String1Grid1->isVisibleTo(&c));

    // A last column before the first is raised to it: 4 and 2 become 4 and 4, so the range always
    // holds at least one column.
    Run("CSVDataCols", {TVariant(int32_t(4)), TVariant(int32_t(2))});
    EXPECT_EQ(c.FCSVForm.DataStCol, 4);
    EXPECT_EQ(c.FCSVForm.DataFiCol, 4);
    Run("KeyChange", {TVariant(std::string("LINE-A"))});
    EXPECT_EQ(c.FCSVForm.Key, "LINE-A");
}

TEST_F(ChartMembers, AccessorPropertiesReadBack) {
    struct TCase {
        const char *Name;
        TVariant Value;
        TVariant Expected;
    };
    // The rows run in order on one chart, and a property may occur more than once. XValueHeight is
    // held to 0 to 100, so 250 reads back as 100 and -3 as 0, with the values next to both ends
    // tried as well. ControlLineCSVAxisCol takes 0 as a real column and turns everything below -1
    // into -1.
    const TCase cases[] = {
        {"LotFontReverse", TVariant(true), TVariant(true)},
        {"CpVal", TVariant(1.33), TVariant(1.33)},
        {"CpkVal", TVariant(0.98), TVariant(0.98)},
        {"AutoScale", TVariant(true), TVariant(true)},
        {"CalcType", TVariant(int32_t(1)), TVariant(int32_t(1))},
        {"LineDeficit", TVariant(true), TVariant(true)},
        {"ControlLineCSVFile", TVariant(std::string("/data/lines.csv")), TVariant(std::string("/data/lines.csv"))},
        {"ControlLineCSVAxisCol", TVariant(int32_t(2)), TVariant(int32_t(2))},
        {"ControlLineCSVAxisCol", TVariant(int32_t(0)), TVariant(int32_t(0))},
        {"ControlLineCSVAxisCol", TVariant(int32_t(-1)), TVariant(int32_t(-1))},
        {"ControlLineCSVAxisCol", TVariant(int32_t(-4)), TVariant(int32_t(-1))},
        {"ControlLineCSVbTitle", TVariant(true), TVariant(true)},
        {"ControlLineType", TVariant(int32_t(2)), TVariant(int32_t(2))},
        {"LotThin", TVariant(true), TVariant(true)},
        {"LotThinCount", TVariant(int32_t(5)), TVariant(int32_t(5))},
        {"XValueVisible", TVariant(true), TVariant(true)},
        {"XValueHeight", TVariant(int32_t(40)), TVariant(int32_t(40))},
        {"XValueHeight", TVariant(int32_t(250)), TVariant(int32_t(100))},
        {"XValueHeight", TVariant(int32_t(-3)), TVariant(int32_t(0))},
        {"XValueHeight", TVariant(int32_t(100)), TVariant(int32_t(100))},
        {"XValueHeight", TVariant(int32_t(101)), TVariant(int32_t(100))},
        {"XValueHeight", TVariant(int32_t(0)), TVariant(int32_t(0))},
        {"XValueHeight", TVariant(int32_t(-1)), TVariant(int32_t(0))},
        {"XValueAlign", TVariant(int32_t(2)), TVariant(int32_t(2))},
    };
    for (const TCase &k : cases) {
        chart->Put(k.Name, k.Value);
        // Compared as text, so that one table can serve flags, numbers and strings.
        EXPECT_EQ(chart->Get(k.Name).AsText(), k.Expected.AsText()) << k.Name << " " << k.Value.AsText();
    }
    // The last column written was -4. No column is stored as an empty text and reads back as -1.
    EXPECT_EQ(Chart().FCSVStati.CSVHAxis, "");
    // A stored column that is not wholly a number names no column.
    for (const char *stored : {"3x", "x", "3.5"}) {
        // The field is written directly, since the property takes only numbers and could not store
        // such a text.
        Chart().FCSVStati.CSVHAxis = stored;
        EXPECT_EQ(chart->Get("ControlLineCSVAxisCol").AsText(), "-1") << stored;
    }
    Chart().FCSVStati.CSVHAxis = "3";
    EXPECT_EQ(chart->Get("ControlLineCSVAxisCol").AsText(), "3");
    Chart().FCSVStati.CSVHAxis = "";
    EXPECT_EQ(Chart().FCtrlLineType, 2);
    std::vector<TVariant> none;
    // No page has been selected in this test, so this is the page a new chart starts with.
    EXPECT_EQ(Run("GetGraphType", none).Value.AsInt32(), KGrapR);
}

TEST_F(ChartMembers, ColumnSlotsAndQueryFlagsCountDifferently) {
    // CSV columns: 1 CL, 2 UCL, 3 LCL, 4.. standard lines; query flags: 1 UCL, 2 LCL, 3 CL.
    Run("SetControlLineCSV", {TVariant(int32_t(1)), TVariant(int32_t(1)), TVariant(int32_t(3))});
    // Arguments are the graph, the slot and the column, and the column is stored as text.
    Run("SetControlLineCSV", {TVariant(int32_t(2)), TVariant(int32_t(2)), TVariant(int32_t(5))});
    Run("SetControlLineCSV", {TVariant(int32_t(3)), TVariant(int32_t(10)), TVariant(int32_t(9))});
    Run("SetControlLineCSV", {TVariant(int32_t(3)), TVariant(int32_t(11)), TVariant(int32_t(9))});
    EXPECT_EQ(Chart().FCSVStati.CSVParamX.ColCL, "3");
    EXPECT_EQ(Chart().FCSVStati.CSVParamR.ColUCL, "5");
    EXPECT_EQ(Chart().FCSVStati.CSVParamS.Colkikaku[7], "9");
    std::vector<TVariant> get{TVariant(int32_t(1)), TVariant(int32_t(1))};
    EXPECT_EQ(Run("GetControlLineCSV", get).Value.AsInt32(), 3);
    // A column of -1 takes the assignment away, and the getter then answers -1.
    Run("SetControlLineCSV", {TVariant(int32_t(1)), TVariant(int32_t(1)), TVariant(int32_t(-1))});
    EXPECT_EQ(Run("GetControlLineCSV", get).Value.AsInt32(), -1);
    Chart().FCSVStati.CSVParamX.ColLCL = "x2";
    // A stored column that is not a number, here "x2" for the LCL, answers -1 just as an unknown
    // graph does.
    get = {TVariant(int32_t(1)), TVariant(int32_t(3))};
    EXPECT_EQ(Run("GetControlLineCSV", get).Value.AsInt32(), -1);
    get = {TVariant(int32_t(7)), TVariant(int32_t(1))};
    EXPECT_EQ(Run("GetControlLineCSV", get).Value.AsInt32(), -1);

    // Code 1 is UCL here, while slot 1 above was CL. The checks on both bUCL and bCL catch a
    // mix-up of the two countings. Code 4 is the first standard line, as 4 - 3 = 1.
    Run("SetDBControlLineVisible", {TVariant(int32_t(1)), TVariant(int32_t(1)), TVariant(true)});
    Run("SetDBControlLineVisible", {TVariant(int32_t(3)), TVariant(int32_t(3)), TVariant(true)});
    Run("SetDBControlLineVisible", {TVariant(int32_t(2)), TVariant(int32_t(4)), TVariant(true)});
    EXPECT_TRUE(Chart().FDBStati.DBParamX.bUCL);
    EXPECT_FALSE(Chart().FDBStati.DBParamX.bCL);
    EXPECT_TRUE(Chart().FDBStati.DBParamS.bCL);
    EXPECT_TRUE(Chart().FDBStati.DBParamR.bKikaku[1]);
    // Start is what the output holds before the call. An unknown graph (4) writes false, but an
    // unknown line (11) of a known graph leaves the output alone, hence its two rows with opposite
    // starts.
    struct TCase {
        int32_t Graph, Line;
        bool Start, Expected;
    };
    for (const TCase &k : {TCase{1, 1, false, true}, TCase{1, 3, true, false}, TCase{4, 1, true, false},
                           TCase{1, 11, true, true}, TCase{1, 11, false, false}}) {
        std::vector<TVariant> a{TVariant(k.Graph), TVariant(k.Line), TVariant(k.Start)};
        Run("GetDBControlLineVisible", a);
        EXPECT_EQ(a[2].AsBoolean(), k.Expected) << k.Graph << "," << k.Line;
    }
}

TEST_F(ChartMembers, MarkerColoursLineStylesAndCutValues) {
    Run("SetMarkerColor", {TVariant(int32_t(1)), TVariant(int32_t(0x00FF00))});
    Run("SetMarkerColor", {TVariant(int32_t(2)), TVariant(int32_t(0x0000FF))});
    Run("SetMarkerColor", {TVariant(int32_t(3)), TVariant(int32_t(0x123456))});
    // Graph 3 has no marker colour of its own to read. The getter answers 0 although a colour was
    // passed for it above.
    for (auto [g, expected] : {std::pair{1, 0x00FF00}, std::pair{2, 0x0000FF}, std::pair{3, 0}}) {
        std::vector<TVariant> a{TVariant(int32_t(g))};
        EXPECT_EQ(Run("GetMarkerColor", a).Value.AsInt32(), expected) << g;
    }
    Run("SetLineStyle", {TVariant(int32_t(3)), TVariant(int32_t(9)), TVariant(int32_t(2)), TVariant(int32_t(0xAA)),
                         TVariant(int32_t(5)), TVariant(int32_t(0xBB))});
    // The styles were set for graph 3 and are read for graph 2, because both codes share one
    // stored set. The line number plays no part: 9 was given when setting and 77 when reading.
    std::vector<TVariant> style{TVariant(int32_t(2)), TVariant(int32_t(77)), TVariant(int32_t(0)),
                                TVariant(int32_t(0)), TVariant(int32_t(0)),  TVariant(int32_t(0))};
    Run("GetLineStyle", style);
    EXPECT_EQ(style[1].AsInt32(), 77); // LineNo is left as the container gave it
    EXPECT_EQ(style[2].AsInt32(), 2);
    EXPECT_EQ(style[3].AsInt32(), 0xAA);
    EXPECT_EQ(style[4].AsInt32(), 5);
    EXPECT_EQ(style[5].AsInt32(), 0xBB);
    // Graph 4 does not exist. The outputs start at -5, so an untouched argument can be told from a
    // stored 0.
    style = {TVariant(int32_t(4)),  TVariant(int32_t(1)),  TVariant(int32_t(-5)),
             TVariant(int32_t(-5)), TVariant(int32_t(-5)), TVariant(int32_t(-5))};
    Run("GetLineStyle", style);
    EXPECT_EQ(style[2].AsInt32(), -5);

    // Code 1 is the upper cut and code 2 the lower one. Code 3 is ignored, so vMax stays at 50 and
    // does not become 99.
    Run("SetOutCatVal", {TVariant(int32_t(1)), TVariant(true), TVariant(50.0)});
    Run("SetOutCatVal", {TVariant(int32_t(2)), TVariant(false), TVariant(-2.0)});
    Run("SetOutCatVal", {TVariant(int32_t(3)), TVariant(true), TVariant(99.0)});
    EXPECT_TRUE(Chart().FCutVal.bUper);
    EXPECT_EQ(Chart().FCutVal.vMax, 50.0);
    EXPECT_EQ(Chart().FCutVal.vMin, -2.0);
    std::vector<TVariant> cut{TVariant(int32_t(1)), TVariant(false), TVariant(0.0)};
    Run("GetOutCatVal", cut);
    EXPECT_TRUE(cut[1].AsBoolean());
    EXPECT_EQ(cut[2].AsDouble(), 50.0);
    // An unknown code leaves both outputs as the caller set them.
    cut = {TVariant(int32_t(0)), TVariant(true), TVariant(8.0)};
    Run("GetOutCatVal", cut);
    EXPECT_TRUE(cut[1].AsBoolean());
    EXPECT_EQ(cut[2].AsDouble(), 8.0);
}

TEST_F(ChartMembers, RecordsRulesAndEvents) {
    AddSubgroups({"10,11,9", "10,12,8", "11,10,9", "9,10,11"});
    TControlChart &c = Chart();
    // The rule hits are written straight into the records, so the counts below do not depend on
    // how the rules judge these values. Two subgroups carry an X rule and one an R rule.
    c.FChartData.Items(1).Xrule = 2;
    c.FChartData.Items(2).Xrule = 2;
    c.FChartData.Items(3).Rrule = 5;
    std::vector<TVariant> count{TVariant(int32_t(-1))};
    Run("GetChartDataCount", count);
    EXPECT_EQ(count[0].AsInt32(), 4);
    // Graph 1 counts the records with an X rule, graph 2 those with an R rule. Other codes write
    // 0, which replaces the -1 put in before the call.
    for (auto [g, n] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 0}, std::pair{0, 0}}) {
        std::vector<TVariant> a{TVariant(int32_t(g)), TVariant(int32_t(-1))};
        Run("GetAlarmCount", a);
        EXPECT_EQ(a[1].AsInt32(), n) << g;
    }
    // Arguments are the graph, the index of the subgroup from 0, its name and its value. Index 1
    // is "10,12,8" at 08:01, with the mean 30 / 3 = 10. Graph 2 gives its range, 12 - 8 = 4.
    std::vector<TVariant> data{TVariant(int32_t(1)), TVariant(int32_t(1)), TVariant(std::string("x")), TVariant(0.0)};
    Run("GetChartData", data);
    EXPECT_EQ(data[2].AsText(), "2026/12/19 08:01:00");
    EXPECT_DOUBLE_EQ(data[3].AsDouble(), 10.0);
    data = {TVariant(int32_t(2)), TVariant(int32_t(1)), TVariant(std::string()), TVariant(0.0)};
    Run("GetChartData", data);
    EXPECT_DOUBLE_EQ(data[3].AsDouble(), 4.0);
    data = {TVariant(int32_t(9)), TVariant(int32_t(99)), TVariant(std::string("kept")), TVariant(3.0)};
    Run("GetChartData", data); // outside the list: nothing read, the name is emptied
    EXPECT_EQ(data[2].AsText(), "");
    EXPECT_EQ(data[3].AsDouble(), 3.0);
    // A lot name reads as at most 255 whole characters, as its record holds them.
    std::string lot;
    for (int i = 0; i < 300; ++i)
        lot += "ロ";
    // On the lot axis a subgroup is named by its lot and not by its time. The flag is taken back
    // below, because the alarm rule check expects a time again.
    c.FLotType = true;
    c.FChartData.Items(1).mLot = lot;
    data = {TVariant(int32_t(1)), TVariant(int32_t(1)), TVariant(std::string()), TVariant(0.0)};
    Run("GetChartData", data);
    EXPECT_EQ(data[2].AsText(), lot.substr(0, 255 * 3));
    c.FLotType = false;

    std::vector<TVariant> rule{TVariant(int32_t(1)), TVariant(int32_t(2)), TVariant(std::string()),
                               TVariant(int32_t(-1))};
    Run("GetAlarmRule", rule);
    EXPECT_EQ(rule[2].AsText(), "2026/12/19 08:02:00");
    EXPECT_EQ(rule[3].AsInt32(), 2);
    // For an unknown graph the rule number is not written and keeps its -1.
    rule = {TVariant(int32_t(7)), TVariant(int32_t(3)), TVariant(std::string()), TVariant(int32_t(-1))};
    Run("GetAlarmRule", rule);
    EXPECT_EQ(rule[3].AsInt32(), -1);

    *c.FEventData.AddRec() = {EncodeDate(2026, 12, 19) + EncodeTime(8, 2, 30), "LOT-7", 1, 0, 1, 0, 240000001};
    c.FeCmtList = {"温度異常"};
    // Both comment lists are indexed from 0. The event takes the first main comment and the second
    // sub comment, and the empty first entry would show if the two indexes were exchanged.
    c.FsubCmtList = {"", "ヒーター交換"};
    Run("GetEventCount", count);
    EXPECT_EQ(count[0].AsInt32(), 1);
    std::vector<TVariant> ev{TVariant(int32_t(0)),    TVariant(std::string()), TVariant(int32_t(0)),
                             TVariant(std::string()), TVariant(std::string()), TVariant(std::string())};
    Run("GetEventData", ev);
    EXPECT_EQ(ev[1].AsText(), "2026/12/19 08:02:30");
    EXPECT_EQ(ev[2].AsInt32(), 1);
    EXPECT_EQ(ev[3].AsText(), "温度異常");
    EXPECT_EQ(ev[4].AsText(), "ヒーター交換");
    EXPECT_EQ(ev[5].AsText(), "LOT-7");
}

// Binary mode keeps the CR LF pairs, which the expected texts spell out. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ChartMembers, AlarmHistoriesAndTheAlarmList) {
    AddSubgroups({"10,11,9", "10,12,8", "11,10,9", "9,10,11", "10,10,10", "10,10,11"});
    TControlChart &c = Chart();
    // The comma in this comment forces quotes around the field when the list is saved as CSV.
    c.FRule[2].Cm = "９点が中心線に対して同じ側, 片側";
    // Three neighbours with rule 2, then one with rule 5; an R alarm on the newest.
    for (int i : {1, 2, 3})
        c.FChartData.Items(i).Xrule = 2;
    c.FChartData.Items(4).Xrule = 5;
    c.FChartData.Items(5).Rrule = 1;
    std::vector<TChartDialog> shown;
    // Replaces the dialogs with a recorder that confirms at once, so LoadAlarm fills its lists
    // without opening a window.
    c.SettingsDialog = [&](TChartDialog d) {
        shown.push_back(d);
        return true;
    };
    Run("LoadAlarm", {});
    ASSERT_EQ(shown, std::vector<TChartDialog>{TChartDialog::AlarmHistory});
    // Neighbouring subgroups with the same rule form one run, and the newest run comes first. Here
    // that is rule 5 at index 4, rule 2 over indexes 1 to 3, and the end marker, which makes three
    // entries.
    ASSERT_EQ(c.FXAlarm.size(), 3u);
    EXPECT_EQ(c.FXAlarm[0].rl, "5");
    EXPECT_EQ(c.FXAlarm[0].PT, "2026/12/19 08:04:00");
    EXPECT_EQ(c.FXAlarm[1].rl, "2");
    // PT2 is the newest time of a run and PT the oldest.
    EXPECT_EQ(c.FXAlarm[1].PT2, "2026/12/19 08:03:00");
    EXPECT_EQ(c.FXAlarm[1].PT, "2026/12/19 08:01:00");
    EXPECT_EQ(c.FXAlarm[1].Cm, c.FRule[2].Cm);
    EXPECT_EQ(c.FXAlarm[2].PT2, "end");
    // The R alarms are kept in FSAlarm: one run and the end marker.
    ASSERT_EQ(c.FSAlarm.size(), 2u);
    EXPECT_EQ(c.FSAlarm[0].rl, "1");

    const std::string path = folder.File("alarms.csv");
    Run("AlarmListSave", {TVariant(path)});
    // The saved list has one row for each alarmed subgroup and does not join runs, so rule 2 takes
    // three rows. The X part comes first, then an empty line and the R part, each with the newest
    // alarm on top.
    const std::string expected = std::string("Xbar管理図ルール\r\n発生時刻,アラームNo,アラームコメント\r\n") +
                                 "2026/12/19 08:04:00,5," + c.FRule[5].Cm +
                                 "\r\n"
                                 "2026/12/19 08:03:00,2,\"９点が中心線に対して同じ側, 片側\"\r\n" +
                                 "2026/12/19 08:02:00,2,\"９点が中心線に対して同じ側, 片側\"\r\n"
                                 "2026/12/19 08:01:00,2,\"９点が中心線に対して同じ側, 片側\"\r\n"
                                 "\r\n"
                                 "R管理図ルール\r\n発生時刻,アラームNo,アラームコメント\r\n"
                                 "2026/12/19 08:05:00,1," +
                                 c.FRule[1].Cm + "\r\n";
    EXPECT_EQ(AnsiToUtf8(ReadFile(path)), expected);
    // The file is in the ANSI code page (Shift_JIS), as python reads it.
    const std::string py = "import csv,sys\nrows=list(csv.reader(open(sys.argv[1],encoding='cp932',newline='')))\n"
                           "print(rows[3][2]); print(len(rows))";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", py, path}, &out), 0);
    // Row 3 is the first with rule 2, after the title, the heading and the row of rule 5. The ten
    // rows are 2 + 4 for X, the empty line, which the reader counts too, and 2 + 1 for R.
    EXPECT_EQ(out, "９点が中心線に対して同じ側, 片側\n10\n");

    // A full history has no end marker and lists the newest 100 runs.
    for (int i = 0; i < 150; ++i) {
        TDataRec &r = c.FChartData.AddRec();
        r = c.FChartData.Items(0);
        r.pTime += i + 1;
        // Each copy lies whole days after the first subgroup, and the rule alternates between 3
        // and 4. No neighbours share a rule, so the 150 records make 150 runs, more than the 100
        // that the history holds.
        r.Xrule = 3 + i % 2;
    }
    Run("LoadAlarm", {});
    ASSERT_EQ(c.FXAlarm.size(), 100u);
    EXPECT_NE(c.FXAlarm.back().PT2, "end");
}

TEST_F(ChartMembers, AnIndividualsChartWithoutAlarmsListsTitlesOnly) {
    // Subgroups of a single value make this an individuals chart, whose parts are titled X and Rs
    // in place of Xbar and R.
    AddSubgroups({"10", "11", "12"});
    Run("AlarmListSave", {TVariant(folder.File("none.csv"))});
    EXPECT_EQ(AnsiToUtf8(ReadFile(folder.File("none.csv"))),
              "X管理図ルール\r\n発生時刻,アラームNo,アラームコメント\r\n\r\n"
              "Rs管理図ルール\r\n発生時刻,アラームNo,アラームコメント\r\n");
    Chart().FLotType = true;
    // With the histogram page selected the second part is left out, though the empty line after
    // the first part remains. The lot axis changes the first column heading from time to lot.
    Chart().FVisibleGrap = KGrapHisto;
    Run("AlarmListSave", {TVariant(folder.File("lot.csv"))});
    EXPECT_EQ(AnsiToUtf8(ReadFile(folder.File("lot.csv"))),
              "X管理図ルール\r\n発生ロット,アラームNo,アラームコメント\r\n\r\n");
    std::vector<TVariant> bad{TVariant(folder.File("no/such/dir/a.csv"))};
    // Invoke and not Run, because the call has to fail. The description must name the path, so
    // that the container can show which file was meant.
    TInvokeResult r = Invoke("AlarmListSave", bad);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.Description.find("no/such/dir/a.csv"), std::string::npos);
}

TEST_F(ChartMembers, AnAlarmListTheCodePageCannotHoldIsRefusedAndTheOldFileStays) {
    AddSubgroups({"10", "11", "12"});
    const std::string path = folder.File("alarms.csv");
    Run("AlarmListSave", {TVariant(path)});
    // The bytes of a successful save, kept to prove that the refused one below does not touch the
    // file.
    const std::string old = ReadFile(path);
    // The second part of the list depends on the page selected. The R page is chosen so that the R
    // alarm and its comment are written.
    Chart().FVisibleGrap = KGrapR;
    Chart().FChartData.Items(0).Rrule = 1;
    Chart().FRule[1].No = 1;
    // Shift_JIS has no é (U+00E9), so the text cannot be converted. The call must report this and
    // not put a substitute character in its place.
    Chart().FRule[1].Cm = "Café";
    std::vector<TVariant> args{TVariant(path)};
    TInvokeResult r = Invoke("AlarmListSave", args);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.Description.find("U+00E9 cannot be written in Shift_JIS"), std::string::npos) << r.Description;
    EXPECT_EQ(ReadFile(path), old);
}

// The settings dialogs: each member opens its own; what the chart applies when one is confirmed.
TEST_F(ChartMembers, SettingsDialogsAndWhatTheyApply) {
    struct TCase {
        const char *Member;
        TChartDialog Dialog;
    };
    const TCase cases[] = {{"AlarmRule", TChartDialog::AlarmSettings}, {"GrapScaleSet", TChartDialog::Scale},
                           {"DataFormat", TChartDialog::CsvFormat},    {"StatisticalParam", TChartDialog::Statistics},
                           {"DateTimeDlg", TChartDialog::TimeSet},     {"SelectRTCol", TChartDialog::KvTagSelect},
                           {"LoadAlarm", TChartDialog::AlarmHistory},  {"LoadDB", TChartDialog::DBConnect}};
    // Each member opens its own dialog (cancelled here).
    for (const TCase &k : cases) {
        std::string shown;
        // The handler must be in place before the call, because a modal dialog returns only after
        // it is closed. If no dialog opens, shown stays empty and the comparison of titles fails.
        TDialogDriver::OnNextModal([&](QDialog &dialog) {
            shown = dialog.windowTitle().toStdString();
            dialog.reject();
        });
        Run(k.Member, {});
        EXPECT_EQ(shown, ChartDialogTitle(k.Dialog)) << k.Member;
    }
    // The toolbar's line settings button: the histogram page has its own settings and list.
    for (int view : {KGrapR, KGrapHisto}) {
        Chart().FVisibleGrap = view;
        Chart().FHGP.bOut = true;
        // The view and the flag were written directly into the fields, so the toolbar has to be
        // brought up to date before its buttons are checked.
        Chart().ShowToolbarState();
        EXPECT_EQ(Chart().FOutListButton->isVisibleTo(&Chart()), view == KGrapHisto);
        EXPECT_EQ(Chart().Button6->Caption(), view == KGrapHisto ? "ﾋｽﾄｸﾞﾗﾑ設定" : "ライン表示設定");
        std::string shown;
        TDialogDriver::OnNextModal([&](QDialog &dialog) {
            shown = dialog.windowTitle().toStdString();
            dialog.reject();
        });
        Chart().Button6Click();
        EXPECT_EQ(shown, ChartDialogTitle(view == KGrapHisto ? TChartDialog::HistoParam : TChartDialog::LineParams));
    }
    Chart().FVisibleGrap = KGrapR;
    // Removes a handler that was not used, so that it cannot answer a dialog opened later in the
    // test.
    TDialogDriver::Clear();

    // The line settings dialog is the chart's own, created once and reused.
    std::vector<QDialog *> lineDialogs;
    for (int i = 0; i < 2; ++i) {
        TDialogDriver::OnNextModal([&](QDialog &dialog) {
            lineDialogs.push_back(&dialog);
            dialog.reject();
        });
        Chart().Button6Click();
    }
    ASSERT_EQ(lineDialogs.size(), 2u);
    EXPECT_EQ(lineDialogs[0], lineDialogs[1]);
    EXPECT_EQ(lineDialogs[0], static_cast<QDialog *>(Chart().fLineParamsDlg));
    // The dialog has the chart as its parent, so Qt deletes the two together.
    EXPECT_EQ(lineDialogs[0]->parent(), &Chart());
    TDialogDriver::Clear();

    AddSubgroups({"10,11,9", "10,12,8", "11,10,9"});
    TControlChart &c = Chart();
    // Stands in for a user who edits the settings and confirms. The changes are made before the
    // function returns, since the chart applies them when the result is true. Only the CSV format
    // dialog is answered with false, as a cancel.
    c.SettingsDialog = [&](TChartDialog d) {
        if (d == TChartDialog::Scale) {
            c.FScale.XS = 8;
            c.FScale.RS = 3;
            c.FScale.XYScaleMaxValue = 20;
        } else if (d == TChartDialog::TimeSet) {
            c.FTimeDlgTime = EncodeDate(2026, 12, 19) + EncodeTime(7, 0, 0);
            c.FTimeDlgEnd = false;
        } else if (d == TChartDialog::Statistics) {
            c.FRVStyle.vCL = 1;
        }
        return d != TChartDialog::CsvFormat;
    };
    Run("GrapScaleSet", {});
    // The heights of the X and R graphs are taken over from FScale once the dialog is confirmed.
    EXPECT_EQ(c.FXGrapValHight, 8.0);
    EXPECT_EQ(c.FRGrapValHight, 3.0);
    Run("DateTimeDlg", {});
    // The time given is the start of the axis, as FTimeDlgEnd is false. The end is therefore 07:00
    // plus the width, which is kept in seconds and divided by the 86400 seconds of a day.
    EXPECT_DOUBLE_EQ(c.FMaxTime, EncodeDate(2026, 12, 19) + EncodeTime(7, 0, 0) + c.FTimeWidth / 86400.0);
    // Switched off first, so that the true found afterwards can only come from confirming the
    // dialog.
    c.FRVStyle.At = false;
    Run("StatisticalParam", {});
    EXPECT_TRUE(c.FRVStyle.At); // the lines are computed again
    EXPECT_EQ(c.FRVStyle.vCL, 1.0);
    c.FLotType = true;
    Run("DataFormat", {}); // cancelled: the axis stays
    EXPECT_TRUE(c.FCSVForm.bLotType);
    // Alarms are hidden beforehand, so the check shows that confirming the alarm settings makes
    // them visible.
    c.FbAlarmVisible = false;
    Run("AlarmRule", {});
    EXPECT_TRUE(c.FbAlarmVisible);
}

} // namespace
