// The run rules of a chart list: every item's script judges its own records in an interpreter
// of its own, Func2 answers go to the item's second chart, and a failing script is reported
// once per item and chart.
#include "EngineFixture.h"
#include "platform/system/MessageBox.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> Codes(const TDataManager &list, int32_t TDataRec::*field) {
    std::vector<int> codes;
    for (int i = 0; i < list.Count(); ++i)
        codes.push_back(list.Items(i).*field);
    return codes;
}

} // namespace

TEST(MultiRules, EachItemRunsItsOwnScript) {
    ClearRecordedMessages();
    TTempFolder temp;
    auto csv = [&](const std::string &name, const std::vector<std::string> &values) {
        std::string text;
        for (size_t i = 0; i < values.size(); ++i)
            text += "2031/01/05 10:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00," + values[i] + "\n";
        temp.Write(name, text);
        return temp.File(name);
    };
    const std::string a = csv("a.csv", {"1,1", "1,1", "1,1", "1,1", "9,9", "1,1", "1,1", "1,3"});
    const std::string b = csv("b.csv", {"1,1", "2,2", "3,3", "2,2", "5,5"});
    const std::string c = csv("c.csv", {"1,1", "2,2"});
    const std::string d = csv("d.csv", {"1,1", "2,2"});

    const std::string itemA = WriteItemDoc(temp, "a.xml", [&](TPFormat &pf) {
        CsvItem(pf, a, 2);
        pf.SetBool("XAutoOperation", false);
        pf.SetFloat("XCLVal", 0);
        pf.SetFloat("XUCLVal", 5);
        pf.SetFloat("XLCLVal", -5);
        pf.SetText("TCLRule", "proc Func {i} {\r\n  if {[KSBetweenOver $i 1 [KSUAi $i] [KSLAi $i]] > 0} {return 1}\r\n"
                              "  return 0\r\n}\r\n"
                              "proc Func2 {i} { if {[KSUBetweenOver $i 1 1 NAN] > 0} {return 7}; return 0 }");
    });
    // No Func2 here: the first item's procedure must not answer for it.
    const std::string itemB = WriteItemDoc(temp, "b.xml", [&](TPFormat &pf) {
        CsvItem(pf, b, 2);
        pf.SetText("TCLRule", "proc Func {i} { return [KSContinuousUp $i] }");
    });
    // The 4-sigma zones are not commands of this chart.
    const std::string itemC = WriteItemDoc(temp, "c.xml", [&](TPFormat &pf) {
        CsvItem(pf, c, 2);
        pf.SetText("TCLRule", "proc Func {i} { return [KSUDi $i] }\r\nproc Func2 {i} { return 0 }");
    });
    // Rule 2 disabled by position: the script sees Ena(2) as 0.
    const std::string itemD = WriteItemDoc(temp, "d.xml", [&](TPFormat &pf) {
        CsvItem(pf, d, 2);
        pf.Rules[1] = {1, "1", "FF", "", ""};
        pf.Rules[2] = {2, "0", "FF", "", ""};
        pf.SetText("TCLRule", "set Ena(2) 1\r\nproc Func {i} { global Ena; return $Ena(2) }\r\n"
                              "proc Func2 {i} { return 0 }");
    });
    TMControlChartCalc chart;
    chart.Init();
    chart.LoadPFile(WriteChartList(temp, "list.xml", {{itemA, "A"}, {itemB, "B"}, {itemC, "C"}, {itemD, "D"}}));
    ASSERT_EQ(chart.FChartDataArray.Count(), 4);

    const TDataManager &la = chart.FChartDataArray.Items(0);
    EXPECT_EQ(Codes(la, &TDataRec::Xrule), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Codes(la, &TDataRec::Rrule), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(Codes(la, &TDataRec::Srule), (std::vector<int>(8, 0)));
    const TDataManager &lb = chart.FChartDataArray.Items(1);
    EXPECT_EQ(Codes(lb, &TDataRec::Xrule), (std::vector<int>{3, 3, 3, 2, 2}));
    EXPECT_EQ(Codes(lb, &TDataRec::Rrule), (std::vector<int>(5, 0)));
    EXPECT_EQ(Codes(chart.FChartDataArray.Items(3), &TDataRec::Xrule), (std::vector<int>{0, 0}));
    EXPECT_EQ(chart.FParams.Items(3)->RuleEnableLines, "set Ena(2) 0");

    std::vector<std::string> texts;
    for (const TRecordedMessage &m : RecordedMessages())
        texts.push_back(m.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"R管理図ルール実行エラー", "Xbar管理図ルール実行エラー"}));
}

TEST(MultiRules, HistogramTypeAndHiddenAlarmsRunNoRules) {
    TMControlChartCalc chart;
    chart.Init();
    PParamRec *p = chart.FParams.Add();
    p->RuleScript = "proc Func {i} { return 5 }";
    TDataManager &list = chart.FChartDataArray.Add();
    TDataRec &r = list.AddRec();
    r = TDataRec();
    r.Visible = true;
    chart.FButtonNo = KTypeHistogram;
    chart.RunTclRules();
    EXPECT_EQ(r.Xrule, 0);
    chart.FButtonNo = KTypeXbar;
    chart.RunTclRules();
    EXPECT_EQ(list.Items(0).Xrule, 5);
}

// The live control lines of the shown item by the kind of its point tag, on both sides of each
// limit: kind 4 takes stored line set number P (2.7 is set 2), kind 3 consumes its trigger.
TEST(MultiLiveLines, ThePointTagSelectsByTheKindOfControlValue) {
    const struct {
        int Type;
        double Point;
        bool Applied;
        double Cl;
        double ClTag = 20; // what the CL tag delivered
    } cases[] = {
        {0, 9, true, 20},  {1, 0, false, 0}, {1, 1, true, 20},  {1, 2, false, 0},  {2, 0, true, 20},
        {2, 1, false, 0},  {3, 1, true, 20}, {3, 2, false, 0},  {4, 0, false, 0},  {4, 1, true, 11},
        {4, 2.7, true, 12}, {4, 4, true, 14}, {4, 5, false, 0},  {5, 1, false, 0},
        // A CL tag that has delivered nothing yet, or a text, sets no line.
        {0, 9, false, 0, 1e300}, {0, 9, false, 0, TMControlChartCalc::KTextSlot},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.Type) + " " + std::to_string(k.Point));
        TMControlChartCalc chart;
        chart.Init();
        PParamRec *p = chart.FParams.Add();
        chart.FParamNameList = {"A"};
        chart.FComboItems = {"A"};
        chart.FComboIndex = 0;
        p->XKvStati.bKvStati = true;
        p->XKvStati.StaiType = k.Type;
        p->XVStyle.At = true;
        for (int set = 1; set <= 4; ++set)
            p->XControlVals[set] = {10.0 + set, 30.0 + set, 0.0 + set, 1.0};
        chart.FRData[TMControlChartCalc::KLiveShared] = k.Point;
        chart.FRData[TMControlChartCalc::KLiveShared + 1] = k.ClTag;
        chart.FRData[TMControlChartCalc::KLiveShared + 2] = 30;
        chart.FRData[TMControlChartCalc::KLiveShared + 3] = 10;
        chart.FOnTimer();
        EXPECT_EQ(!p->XVStyle.At, k.Applied);
        if (k.Applied) {
            EXPECT_EQ(p->XVStyle.vCL, k.Cl);
        }
        EXPECT_EQ(chart.FRData[TMControlChartCalc::KLiveShared], k.Type == 3 && k.Applied ? 0 : k.Point);
    }
}

// An item without a script keeps its codes yet sets the chart-level lines; one with a script but
// no records is passed over.
TEST(MultiRules, ItemsWithoutAScriptOrWithoutRecordsKeepTheirCodes) {
    ClearRecordedMessages();
    TMControlChartCalc chart;
    chart.Init();
    chart.FButtonNo = KTypeXbar;
    PParamRec *withRecords = chart.FParams.Add();
    withRecords->XVStyle.At = false;
    withRecords->XVStyle.vUCL = 8;
    withRecords->CalcXUCL = 99;
    PParamRec *empty = chart.FParams.Add();
    empty->RuleScript = "proc Func {i} { return 5 }";
    empty->XVStyle.At = true;
    empty->CalcXUCL = 6;
    chart.FChartDataArray.Add();
    chart.FChartDataArray.Add();
    TDataRec &kept = chart.FChartDataArray.Items(0).AddRec();
    kept = TDataRec();
    kept.Visible = true;
    kept.Xrule = 4;
    chart.RunTclRules();
    EXPECT_EQ(kept.Xrule, 4);
    EXPECT_EQ(chart.FXUCL, 6) << "the last item's lines, script or not";
    EXPECT_TRUE(RecordedMessages().empty());

    empty->RuleScript.clear();
    chart.RunTclRules();
    EXPECT_EQ(chart.FXUCL, 6);
    withRecords->RuleScript = "proc Func {i} { return [expr {[KSUAi $i] == 8 ? 2 : 1}] }";
    empty->XVStyle.At = false;
    empty->XVStyle.vUCL = 3;
    chart.RunTclRules();
    EXPECT_EQ(kept.Xrule, 2) << "the item's own fixed upper limit";
    EXPECT_EQ(chart.FXUCL, 3);
}
