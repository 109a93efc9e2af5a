// The property table of the settings document: names as the document writes them, each bound
// to one chart field; and the versions from which a property is read.
#include "spc/controlchart/panel/ParamFields.h"

#include "spc/controlchart/panel/ControlChart.h"

#include <array>
#include <map>

namespace {

constexpr std::array<const char *, KFreeLineCount + 1> KLinePrefix{"", "ML", "SU", "SL", "SU2", "SL2", "SU3", "SL3"};

void Pen(std::vector<TParamField> &t, const std::string &p, TGrapLineStyles &s) {
    t.push_back({p + "Color", &s.cl});
    t.push_back({p + "Style", &s.st});
    t.push_back({p + "Width", &s.wi});
}

void ControlLines(std::vector<TParamField> &t, const std::string &c, TGrapViewStyles &v, bool withFour) {
    t.push_back({c + "CL", &v.bCL});
    t.push_back({c + "UCL", &v.bUCL});
    t.push_back({c + "UCL1", &v.bUCL1});
    t.push_back({c + "UCL2", &v.bUCL2});
    if (withFour)
        t.push_back({c + "UCL4", &v.bUCL4});
    t.push_back({c + "LCL", &v.bLCL});
    t.push_back({c + "LCL1", &v.bLCL1});
    t.push_back({c + "LCL2", &v.bLCL2});
    if (withFour)
        t.push_back({c + "LCL4", &v.bLCL4});
    t.push_back({c + "CLVal", &v.vCL});
    t.push_back({c + "UCLVal", &v.vUCL});
    t.push_back({c + "LCLVal", &v.vLCL});
    t.push_back({"b" + c + "CLVal", &v.bCLVal});
    t.push_back({"b" + c + "UCLVal", &v.bUCLVal});
    t.push_back({"b" + c + "LCLVal", &v.bLCLVal});
    t.push_back({c + "CLName", &v.nCL});
    t.push_back({c + "UCLName", &v.nUCL});
    t.push_back({c + "LCLName", &v.nLCL});
    t.push_back({"b" + c + "CLName", &v.bnCL});
    t.push_back({"b" + c + "UCLName", &v.bnUCL});
    t.push_back({"b" + c + "LCLName", &v.bnLCL});
}

void StandardLines(std::vector<TParamField> &t, const std::string &c, TGrapViewStyles &v,
                   TOneBased<TGrapLineStyles, KFreeLineCount> &pens) {
    for (int i = 1; i <= KFreeLineCount; ++i) {
        std::string p = c + KLinePrefix[i];
        t.push_back({p, &v.KikakuArrayVisible[i]});
        t.push_back({"b" + p + "Name", &v.KikakuArrayNameVis[i]});
        t.push_back({p + "Name", &v.KikakuArrayName[i]});
        t.push_back({"b" + p + "Val", &v.KikakuArrayValueVis[i]});
        t.push_back({p + "Val", &v.KikakuArrayValue[i]});
        t.push_back({p + "Color", &v.KikakuArrayLStyle[i]});
        t.push_back({p + "Style", &pens[i].st});
        t.push_back({p + "Width", &pens[i].wi});
    }
}

void HistoLine(std::vector<TParamField> &t, const std::string &p, THistoLine &l) {
    t.push_back({p, &l.vb});
    t.push_back({p + "Color", &l.cl});
    t.push_back({p + "Width", &l.wi});
    t.push_back({p + "Style", &l.st});
}

void StatiTags(std::vector<TParamField> &t, const std::string &c, TKvStatiParam &p) {
    t.push_back({c + "PTagName", &p.Tags[1]});
    t.push_back({c + "CLTagName", &p.Tags[2]});
    t.push_back({c + "UCLTagName", &p.Tags[3]});
    t.push_back({c + "LCLTagName", &p.Tags[4]});
    t.push_back({c + "PTagType", &p.StaiType});
    t.push_back({"b" + c + "Stati", &p.bKvStati});
}

void StatiQuery(std::vector<TParamField> &t, const std::string &c, TDBStatiParam &p) {
    t.push_back({"SQL" + c, &p.SQL});
    t.push_back({"SQL" + c + "_bUCL", &p.bUCL});
    t.push_back({"SQL" + c + "_bLCL", &p.bLCL});
    t.push_back({"SQL" + c + "_bCL", &p.bCL});
    for (int i = 1; i <= KFreeLineCount; ++i)
        t.push_back({"SQL" + c + "_bK" + std::to_string(i), &p.bKikaku[i]});
}

void StatiCsv(std::vector<TParamField> &t, const std::string &c, TCSVStatiParam &p) {
    t.push_back({"StatiCSV" + c + "UCL", &p.ColUCL});
    t.push_back({"StatiCSV" + c + "CL", &p.ColCL});
    t.push_back({"StatiCSV" + c + "LCL", &p.ColLCL});
    for (int i = 1; i <= KFreeLineCount; ++i)
        t.push_back({"StatiCSV" + c + "K" + std::to_string(i), &p.Colkikaku[i]});
}

} // namespace

std::vector<TParamField> ParamFields(TControlChart &c) {
    std::vector<TParamField> t;
    t.reserve(560);
    t.push_back({"VerNo", &c.FVerNo});
    t.push_back({"ToolbarVisible", &c.FbToolbarVisible});
    t.push_back({"AlarmVisible", &c.FbAlarmVisible});
    t.push_back({"CSVConnect", &c.FCSVConnect});
    t.push_back({"DBConnect", &c.FDBConnect});
    t.push_back({"LotCnt", &c.FLotCnt});
    t.push_back({"LotType", &c.FLotType});

    t.push_back({"CSVFileName", &c.FCSVFileName});
    t.push_back({"CSVDataStrCol", &c.FCSVForm.DataStCol});
    t.push_back({"CSVDataFinCol", &c.FCSVForm.DataFiCol});
    t.push_back({"CSVKeyCol", &c.FCSVForm.KeyCol});
    t.push_back({"CSVKeyName", &c.FCSVForm.Key});
    t.push_back({"DrowTitol", &c.FCSVForm.titolCheck});
    t.push_back({"DateCheck", &c.FCSVForm.DateCheck});
    t.push_back({"KeyCheck", &c.FCSVForm.KeyCheck});

    t.push_back({"DBWebUse", &c.FDBP.bWebUse});
    t.push_back({"DBSQL", &c.FDBP.sql});
    t.push_back({"DBKey", &c.FDBP.Key});
    t.push_back({"DBTable", &c.FDBP.table});
    t.push_back({"DBPTime", &c.FDBP.PTime});
    t.push_back({"accCnt", &c.FaccCnt});

    t.push_back({"DrowGrap", &c.FVisibleGrap});
    t.push_back({"ButtonNo", &c.FButtonNo});
    t.push_back({"HistoDrow", &c.FHistob});
    t.push_back({"HDataDrow", &c.FbHData});
    t.push_back({"DataGridWidth", &c.DataGridWidth});
    t.push_back({"XAutoOperation", &c.FXVStyle.At});
    t.push_back({"RAutoOperation", &c.FRVStyle.At});
    t.push_back({"SAutoOperation", &c.FSVStyle.At});
    t.push_back({"DrowButtons", &c.FbDrowButtons});
    t.push_back({"AutoScale", &c.FAutoScale});
    t.push_back({"XGrapDrow", &c.FXGrapDrow});
    t.push_back({"RSGrapDrow", &c.FRSGrapDrow});
    t.push_back({"UseMinMaxLine", &c.FbUseMinMax});
    t.push_back({"OpenDiff", &c.FbOpenDiff});
    t.push_back({"BackColor", &c.FBackColor});
    t.push_back({"FormColor", &c.FFormColor});

    t.push_back({"Sp", &c.FP.bsp});
    t.push_back({"Spcnt", &c.FP.spcnt});
    t.push_back({"Cp", &c.FP.bcp});
    t.push_back({"Cpcnt", &c.FP.cpcnt});
    t.push_back({"HistoP", &c.FHpoint.bP});
    t.push_back({"HistoPCnt", &c.FHpoint.PCnt});
    t.push_back({"HistoPCpk", &c.FHpoint.bPCpk});
    t.push_back({"HistoPCpkCnt", &c.FHpoint.CpkCnt});

    t.push_back({"TimeWidth", &c.FScale.PT});
    t.push_back({"HrOffSet", &c.FScale.HrOffSet});
    t.push_back({"RefreshInterval", &c.FScale.Interval});

    for (auto [p, s] : {std::pair{"X", &c.FXLStyle}, std::pair{"R", &c.FRLStyle}}) {
        Pen(t, std::string(p) + "Line", *s);
        t.push_back({std::string(p) + "MarkSize", &s->ms});
        t.push_back({std::string(p) + "MarkColor", &s->mcl});
    }
    Pen(t, "XCL", c.FXSTCStyle);
    Pen(t, "XST", c.FXSTStyle);
    Pen(t, "RCL", c.FRSTCStyle);
    Pen(t, "RST", c.FRSTStyle);

    ControlLines(t, "X", c.FXVStyle, true);
    ControlLines(t, "R", c.FRVStyle, true);
    ControlLines(t, "S", c.FSVStyle, false);
    StandardLines(t, "X", c.FXVStyle, c.FXKikakuPen);
    StandardLines(t, "R", c.FRVStyle, c.FRKikakuPen);
    StandardLines(t, "S", c.FSVStyle, c.FSKikakuPen);

    t.push_back({"XScalVal", &c.FScale.XS});
    t.push_back({"YScalVal", &c.FScale.RS});
    t.push_back({"SScalVal", &c.FScale.SS});
    t.push_back({"DrowScaleSet", &c.FScale.bDS});
    t.push_back({"bXYScaleFixed", &c.FCStyle.bXYScaleFixed});
    t.push_back({"XYScaleMaxValue", &c.FScale.XYScaleMaxValue});
    t.push_back({"XYScaleMinValue", &c.FScale.XYScaleMinValue});
    t.push_back({"bAtScaleOutData", &c.FScale.bAtScaleOutData});
    t.push_back({"bAtScaleUCLLCL", &c.FScale.bAtScaleUCLLCL});
    t.push_back({"bAtScaleStVal", &c.FScale.bAtScaleStVal});

    t.push_back({"CopyButton", &c.FScale.bCopy});
    t.push_back({"ParamDlgButton", &c.FScale.bParamBtn});
    t.push_back({"DataListVisible", &c.FScale.bDataList});

    t.push_back({"LotFontSize", &c.FScale.LotFontSize});
    t.push_back({"LotItemHeight", &c.FScale.LotItemHeight});
    t.push_back({"LotFontReverse", &c.FScale.bLotFontReverse});
    t.push_back({"LotThin", &c.FScale.bLotThin});
    t.push_back({"LotThinCnt", &c.FScale.LotThinCnt});
    t.push_back({"bXValueVisible", &c.FScale.bXValueVisible});
    t.push_back({"XValueHeight", &c.FScale.XValueHeight});
    t.push_back({"XValueAlign", &c.FScale.XValueAlign});

    t.push_back({"XLineFontSize", &c.FScale.XLineFontSize});
    t.push_back({"XLineCount", &c.FScale.XLineCount});
    t.push_back({"DateFormat", &c.FScale.DateFormat});
    t.push_back({"TimeFormat", &c.FScale.TimeFormat});
    t.push_back({"bGraphFrameSize", &c.FScale.bGraphFrameSize});
    t.push_back({"GraphFrameTop", &c.FScale.GraphFrameTop});
    t.push_back({"GraphFrameBottom", &c.FScale.GraphFrameBottom});
    t.push_back({"GraphFrameLeft", &c.FScale.GraphFrameLeft});
    t.push_back({"GraphFrameRight", &c.FScale.GraphFrameRight});
    t.push_back({"LineDeficit", &c.FScale.bLineDeficit});

    t.push_back({"HistoTitol", &c.FHGP.st});
    t.push_back({"HistoDrowP", &c.FHGP.DispPtn});
    t.push_back({"HistoSectionCnt", &c.FHGP.StCnt});
    t.push_back({"HistoGlaphColor", &c.FHGP.Gcl});
    t.push_back({"HistoBackColor", &c.FHGP.Bcl});
    t.push_back({"HistoMaxVal", &c.FHGP.vMax});
    t.push_back({"HistoMinVal", &c.FHGP.vMin});
    t.push_back({"HistoStRangeVal", &c.FHGP.StRangeVal});
    t.push_back({"HistoSuVal", &c.FHGP.su});
    t.push_back({"HistoSlVal", &c.FHGP.sl});
    t.push_back({"HistoHiVal", &c.FHGP.oHi});
    t.push_back({"HistoLoVal", &c.FHGP.oLo});
    t.push_back({"HistoOutLine", &c.FHGP.bOut});
    t.push_back({"HistobYScaleSet", &c.FHGP.bYScaleSet});
    t.push_back({"HistoYScaleCnt", &c.FHGP.YScaleCnt});
    t.push_back({"HistobOutDataDiv", &c.FbOutDataDiv});
    t.push_back({"HistoSamp", &c.FHGP.bSampling});
    t.push_back({"HistoSamplCnt", &c.FHSS.SCnt});
    t.push_back({"HistoSampl", &c.FHSS.bCheck});
    t.push_back({"HistoSide", &c.FHGP.bhstside});
    t.push_back({"SLUse", &c.FHGP.bsl});
    t.push_back({"SUUse", &c.FHGP.bsu});
    t.push_back({"HiUse", &c.FHGP.bHi});
    t.push_back({"LoUse", &c.FHGP.bLo});
    HistoLine(t, "HistoAveLine", c.FHGP.Ave);
    HistoLine(t, "HistoSuLine", c.FHGP.sul);
    HistoLine(t, "HistoSlLine", c.FHGP.sll);
    HistoLine(t, "HistoDevLine", c.FHGP.SDev);
    HistoLine(t, "HistoNmlLine", c.FHGP.nml);
    for (int i = 1; i <= KHistoFreeLineCount; ++i) {
        std::string p = "HFL" + std::to_string(i);
        TFreeLine &l = c.FHFreeLine[i];
        t.push_back({p + "Color", &l.cl});
        t.push_back({p + "Style", &l.st});
        t.push_back({p + "Wi", &l.wi});
        t.push_back({p + "Val", &l.val});
        t.push_back({p + "Drow", &l.vb});
        t.push_back({p + "Cmt", &l.cmt});
    }

    t.push_back({"TCLRule", &c.FTCLRule});
    t.push_back({"RuleRDisp", &c.bRuleRDisp});
    t.push_back({"RuleBkChange", &c.FRuleParam.bRuleBkChange});

    t.push_back({"xAlarmOutPutTag", &c.mAlarmOutPut.xAlarmTag});
    t.push_back({"rsAlarmOutPutTag", &c.mAlarmOutPut.rsAlarmTag});
    t.push_back({"xSoundEnable", &c.mAlarmOutPut.xSoundEnable});
    t.push_back({"rsSoundEnable", &c.mAlarmOutPut.rsSoundEnable});

    t.push_back({"eDSN", &c.mAlEvDB.DSN});
    t.push_back({"eUID", &c.mAlEvDB.UID});
    t.push_back({"ePWD", &c.mAlEvDB.PWD});
    t.push_back({"aTable", &c.mAlEvDB.alog_Table});
    t.push_back({"acolTable", &c.mAlEvDB.acol_Table});
    t.push_back({"aTime", &c.mAlEvDB.aTime});
    t.push_back({"bAlarmEx", &c.mAlEvDB.bExAlarm});
    t.push_back({"eTable", &c.mAlEvDB.elog_Table});
    t.push_back({"ecolTable", &c.mAlEvDB.ecol_Table});
    t.push_back({"ecmtTable", &c.mAlEvDB.ecmt_Table});
    t.push_back({"eTime", &c.mAlEvDB.eTime});
    t.push_back({"eDBType", &c.mAlEvDB.DBType});

    t.push_back({"UperCut", &c.FCutVal.bUper});
    t.push_back({"UnderCut", &c.FCutVal.bUnder});
    t.push_back({"UperVal", &c.FCutVal.vMax});
    t.push_back({"UnderVal", &c.FCutVal.vMin});
    t.push_back({"CalcType", &c.FCalcType});
    t.push_back({"CtrlLineType", &c.FCtrlLineType});

    t.push_back({"StatiTagUID", &c.FKvStati.UID});
    t.push_back({"StatiTagPWD", &c.FKvStati.PWD});
    StatiTags(t, "X", c.FKvStati.XParam);
    StatiTags(t, "R", c.FKvStati.RParam);
    StatiTags(t, "S", c.FKvStati.SParam);

    t.push_back({"ControlDSN", &c.FDBStati.DSN});
    t.push_back({"ControlUID", &c.FDBStati.USER});
    t.push_back({"ControlPWD", &c.FDBStati.PWD});
    StatiQuery(t, "X", c.FDBStati.DBParamX);
    StatiQuery(t, "R", c.FDBStati.DBParamR);
    StatiQuery(t, "S", c.FDBStati.DBParamS);

    t.push_back({"StatiCSVFile", &c.FCSVStati.CSVFile});
    t.push_back({"StatiCSVHAxis", &c.FCSVStati.CSVHAxis});
    t.push_back({"StatiCSVbTitle", &c.FCSVStati.bTitle});
    StatiCsv(t, "X", c.FCSVStati.CSVParamX);
    StatiCsv(t, "R", c.FCSVStati.CSVParamR);
    StatiCsv(t, "S", c.FCSVStati.CSVParamS);

    t.push_back({"DInterval", &c.FDInterval});
    t.push_back({"bConnectKv", &c.FbConnectKv});
    t.push_back({"StandardTag", &c.Fsdtagidx});
    t.push_back({"TagType", &c.Ftagtyp});
    t.push_back({"ReadType", &c.FReadtype});
    t.push_back({"KvUID", &c.FKvUID});
    t.push_back({"KvPWD", &c.FKvPWD});
    return t;
}

bool ParamAbsentBefore(const std::string &name, int32_t version) {
    static const std::map<std::string, int32_t> from = [] {
        std::map<std::string, int32_t> m{{"OpenDiff", 430},        {"FormColor", 340},       {"XYScaleMaxValue", 350},
                                         {"XYScaleMinValue", 350}, {"bAtScaleOutData", 350}, {"bAtScaleUCLLCL", 350},
                                         {"bAtScaleStVal", 350},   {"LotFontReverse", 330},  {"HistobYScaleSet", 341},
                                         {"HistoYScaleCnt", 341},  {"RuleRDisp", 330},       {"RuleBkChange", 420}};
        for (const char *l : {"HistoNmlLine", "HistoNmlLineColor", "HistoNmlLineWidth", "HistoNmlLineStyle"})
            m[l] = 310;
        for (const char *c : {"X", "R", "S"}) {
            for (int i = 1; i <= 5; ++i) {
                std::string p = std::string(c) + KLinePrefix[i];
                m["b" + p + "Name"] = 350;
                m["b" + p + "Val"] = 350;
            }
            for (int i = 6; i <= KFreeLineCount; ++i)
                m["SQL" + std::string(c) + "_bK" + std::to_string(i)] = 460;
        }
        return m;
    }();
    auto it = from.find(name);
    return it != from.end() && version < it->second;
}
