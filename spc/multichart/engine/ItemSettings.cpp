// Copying an item's settings document into its record.
#include "spc/multichart/engine/ItemSettings.h"

#include "platform/system/CodePage.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace {

// Index 0 is blank because the free lines are numbered from 1, so the loops can use the line
// number as index. Each entry joins a chart letter to make a document key, so its place must match
// the line's slot in the KikakuArray fields.
constexpr std::array<const char *, KFreeLineCount + 1> KLinePrefix{"", "ML", "SU", "SL", "SU2", "SL2", "SU3", "SL3"};

// Reads one chart's lines, where c is the chart letter and every key is built from it. For "X" the
// centre line reads "XCL" for the line, "XCLName" and "XCLVal" for its label and value, and
// "bXCLName" and "bXCLVal" for the two label switches, with the b before the letter.
void ViewStyle(const TPFormat &pf, const std::string &c, TGrapViewStyles &v,
               TOneBased<TItemPen, KFreeLineCount> &pens) {
    v.At = pf.Bool(c + "AutoOperation");
    v.bCL = pf.Bool(c + "CL");
    v.bUCL = pf.Bool(c + "UCL");
    v.bLCL = pf.Bool(c + "LCL");
    // The multi chart draws no zone lines.
    v.bUCL1 = v.bUCL2 = v.bUCL4 = v.bLCL1 = v.bLCL2 = v.bLCL4 = false;
    v.nCL = pf.Text(c + "CLName");
    v.nUCL = pf.Text(c + "UCLName");
    v.nLCL = pf.Text(c + "LCLName");
    v.bnCL = pf.Bool("b" + c + "CLName");
    v.bnUCL = pf.Bool("b" + c + "UCLName");
    v.bnLCL = pf.Bool("b" + c + "LCLName");
    v.vCL = pf.Float(c + "CLVal");
    v.vUCL = pf.Float(c + "UCLVal");
    v.vLCL = pf.Float(c + "LCLVal");
    v.bCLVal = pf.Bool("b" + c + "CLVal");
    v.bUCLVal = pf.Bool("b" + c + "UCLVal");
    v.bLCLVal = pf.Bool("b" + c + "LCLVal");
    for (int i = 1; i <= KFreeLineCount; ++i) {
        // For chart "R" and i = 4 this gives "RSU2", so the keys below become "RSU2", "RSU2Name",
        // "bRSU2Name", "RSU2Val" and so on.
        const std::string p = c + KLinePrefix[i];
        v.KikakuArrayVisible[i] = pf.Bool(p);
        v.KikakuArrayName[i] = pf.Text(p + "Name");
        v.KikakuArrayNameVis[i] = pf.Bool("b" + p + "Name");
        v.KikakuArrayValue[i] = pf.Float(p + "Val");
        v.KikakuArrayValueVis[i] = pf.Bool("b" + p + "Val");
        // The line's colour is kept in KikakuArrayLStyle, while its style and width go to the pen.
        // The pen's own cl is not set here.
        v.KikakuArrayLStyle[i] = pf.Int(p + "Color");
        pens[i].st = pf.Int(p + "Style");
        pens[i].wi = pf.Int(p + "Width");
    }
}

// Documents before version 460 knew no separate value and name switches.
void OldLineLabels(const TPFormat &pf, const std::string &c, TGrapViewStyles &v,
                   TOneBased<TItemPen, KFreeLineCount> &pens) {
    // The value and name switches of a control line both follow the switch of the line itself, and
    // the names become fixed texts. This must run after ViewStyle, which would otherwise overwrite
    // these defaults and which fills the KikakuArrayVisible entries copied below.
    v.bCLVal = v.bnCL = pf.Bool(c + "CL");
    v.bUCLVal = v.bnUCL = pf.Bool(c + "UCL");
    v.bLCLVal = v.bnLCL = pf.Bool(c + "LCL");
    v.nCL = "CL ";
    v.nUCL = "UCL";
    v.nLCL = "LCL";
    for (int i = 1; i <= KFreeLineCount; ++i)
        v.KikakuArrayValueVis[i] = v.KikakuArrayNameVis[i] = v.KikakuArrayVisible[i];
    for (int i = 6; i <= 7; ++i) {
        v.KikakuArrayVisible[i] = false;
        v.KikakuArrayValue[i] = 0;
        v.KikakuArrayName[i].clear();
        v.KikakuArrayLStyle[i] = 0xFF0000;
        pens[i].st = 1;
        pens[i].wi = 1;
        v.KikakuArrayValueVis[i] = v.KikakuArrayNameVis[i] = true;
    }
}

// Reads colour, style and width under the prefix p. Without marker, the marker size and colour
// keep the defaults of TItemPen.
TItemPen PenOf(const TPFormat &pf, const std::string &p, bool marker) {
    TItemPen pen;
    pen.cl = pf.Int(p + "Color");
    pen.st = pf.Int(p + "Style");
    pen.wi = pf.Int(p + "Width");
    if (marker) {
        // Marker keys carry only the chart letter, not the whole prefix: "XLine" leads to
        // "XMarkSize" and "XMarkColor".
        pen.ms = pf.Int(p.substr(0, 1) + "MarkSize");
        pen.mcl = pf.Int(p.substr(0, 1) + "MarkColor");
    }
    return pen;
}

// Reads the control-line query of one chart and the switches for the lines it supplies, under keys
// such as "SQLX" and "SQLX_bUCL". Documents below 420 have the two limits on and the centre line
// off.
void StatiQuery(const TPFormat &pf, const std::string &c, TDBStatiParam &q, int ver) {
    q.SQL = pf.Text("SQL" + c);
    q.bUCL = ver < 420 ? true : pf.Bool("SQL" + c + "_bUCL");
    q.bLCL = ver < 420 ? true : pf.Bool("SQL" + c + "_bLCL");
    q.bCL = ver < 420 ? false : pf.Bool("SQL" + c + "_bCL");
    for (int k = 1; k <= KFreeLineCount; ++k)
        q.bKikaku[k] = (k <= 5 ? ver < 420 : ver < 460) ? false : pf.Bool("SQL" + c + "_bK" + std::to_string(k));
}

// For buttons 1 and 2 the switches of the X chart (x) and of the second chart (rs) decide the
// type, and x alone gives KTypeXbar for both. Any other button, or either of these with both
// switches off, is answered unchanged as the type.
int ChartTypeOf(int button, bool x, bool rs) {
    if (button == 1) {
        if (x && rs)
            return KTypeXbarS;
        if (x)
            return KTypeXbar;
        if (rs)
            return KTypeR;
    } else if (button == 2) {
        if (x && rs)
            return KTypeXbarR;
        if (x)
            return KTypeXbar;
        if (rs)
            return KTypeS;
    }
    return button;
}

void Histogram(const TPFormat &pf, PParamRec &p, int ver);

// Fills the record in document order and expects a freshly added one: table names are appended,
// and fields skipped for an old version keep what p already holds. An exception from a value
// leaves everything after it untouched, so moving a block changes what survives a bad document.
void Copy(const TPFormat &pf, PParamRec &p, bool withDbLogin) {
    // The version is read first because the defaults below depend on it. A setting newer than the
    // document must be tested against this number before its key is read.
    const int ver = pf.Int("VerNo");
    p.VerNo = ver;
    p.ButtonNo = pf.Int("ButtonNo");
    p.XGrapDrow = pf.Bool("XGrapDrow");
    p.RSGrapDrow = pf.Bool("RSGrapDrow");
    p.ChartType = ChartTypeOf(p.ButtonNo, p.XGrapDrow, p.RSGrapDrow);
    p.DrowGrap = pf.Int("DrowGrap");
    p.HistoDrow = pf.Bool("HistoDrow");
    p.HDataDrow = pf.Bool("HDataDrow");
    p.AutoScale = pf.Bool("AutoScale");
    p.DataListVisible = ver < 341 ? true : pf.Bool("DataListVisible");
    p.LotFontReverse = pf.Bool("LotFontReverse");
    p.LotCnt = pf.Int("LotCnt");

    p.DBConnect = pf.Bool("DBConnect");
    p.CSVConnect = pf.Bool("CSVConnect");
    p.LotType = pf.Bool("LotType");
    p.bConnectKv = pf.Bool("bConnectKv");
    p.CSVFileName = pf.Text("CSVFileName");
    p.DBWebUse = pf.Bool("DBWebUse");
    // Outside a browser page a web-database item does not take the login from the document.
    // LoadParams asks for it through AskDataSource instead, and passes its in-web flag as
    // withDbLogin.
    if (!p.DBWebUse || withDbLogin) {
        p.DBDataSource = pf.Text("DBDataSource");
        p.DBName = pf.Text("DBName");
        p.DBPW = pf.Text("DBPW");
    }
    p.DBSQL = pf.Text("DBSQL");
    p.DBKey = pf.Text("DBKey");
    p.DBTable = pf.Text("DBTable");
    p.DBPTime = pf.Text("DBPTime");
    p.accCnt = pf.Int("accCnt");
    p.DrowTitol = pf.Bool("DrowTitol");
    p.DateCheck = pf.Bool("DateCheck");
    p.KeyCheck = pf.Bool("KeyCheck");
    p.CSVDataStrCol = pf.Int("CSVDataStrCol");
    p.CSVDataFinCol = pf.Int("CSVDataFinCol");
    p.CSVKeyCol = pf.Int("CSVKeyCol");
    p.CSVKeyName = pf.Text("CSVKeyName");
    p.TableNameList.insert(p.TableNameList.end(), pf.TableNames.begin(), pf.TableNames.end());

    p.BackColor = pf.Int("BackColor");
    if (ver >= 340)
        p.FormColor = pf.Int("FormColor");

    p.XLine = PenOf(pf, "XLine", true);
    p.RLine = PenOf(pf, "RLine", true);
    // Marker colours count from version 341 on. For older documents the value PenOf has just read
    // is replaced by the line's colour, so markers and line look alike.
    if (ver < 341) {
        p.XLine.mcl = p.XLine.cl;
        p.RLine.mcl = p.RLine.cl;
    }
    p.XCLPen = PenOf(pf, "XCL", false);
    p.XSTPen = PenOf(pf, "XST", false);
    p.RCLPen = PenOf(pf, "RCL", false);
    p.RSTPen = PenOf(pf, "RST", false);
    p.UseMinMaxLine = pf.Bool("UseMinMaxLine");
    p.CopyButton = pf.Bool("CopyButton");
    p.Cp = pf.Bool("Cp");
    p.Cpcnt = pf.Int("Cpcnt");
    p.Sp = pf.Bool("Sp");
    p.Spcnt = pf.Int("Spcnt");

    ViewStyle(pf, "X", p.XVStyle, p.XFreePens);
    ViewStyle(pf, "R", p.RVStyle, p.RFreePens);
    ViewStyle(pf, "S", p.SVStyle, p.SFreePens);
    // OldLineLabels corrects what the three ViewStyle calls have stored, so it has to follow them.
    if (ver < 460) {
        OldLineLabels(pf, "X", p.XVStyle, p.XFreePens);
        OldLineLabels(pf, "R", p.RVStyle, p.RFreePens);
        OldLineLabels(pf, "S", p.SVStyle, p.SFreePens);
    }

    p.TimeWidth = pf.Int("TimeWidth");
    p.HrOffSet = pf.Int("HrOffSet");
    p.XScalVal = pf.Float("XScalVal");
    p.YScalVal = pf.Float("YScalVal");
    p.SScalVal = pf.Float("SScalVal");
    p.DrowScaleSet = pf.Bool("DrowScaleSet") ? 1 : 0;
    p.Titol = Utf8Prefix(pf.Text("Titol"), 255);
    p.Uni = Utf8Prefix(pf.Text("Uni"), 255);
    p.LotFontSize = pf.Int("LotFontSize");
    p.LotItemHeight = pf.Int("LotItemHeight");
    p.LotThin = ver < 463 ? true : pf.Bool("LotThin");
    p.LotThinCnt = ver < 463 ? 0 : pf.Int("LotThinCnt");
    // There is no else branch: for documents below 343 these fields keep the values of the record
    // they are copied into.
    if (ver >= 343) {
        p.bXYScaleFixed = pf.Bool("bXYScaleFixed");
        p.XYScaleMaxValue = pf.Float("XYScaleMaxValue");
        p.XYScaleMinValue = pf.Float("XYScaleMinValue");
        p.bAtScaleOutData = pf.Bool("bAtScaleOutData");
        p.bAtScaleUCLLCL = pf.Bool("bAtScaleUCLLCL");
        p.bAtScaleStVal = pf.Bool("bAtScaleStVal");
    }
    // The defaults fill the record only. LoadParams takes these settings over into the view from
    // version 420 on, so for an older item 0 the view keeps its own.
    if (ver < 420) {
        p.XLineFontSize = 9, p.XLineCount = 0;
        p.DateFormat = "yy/mm/dd", p.TimeFormat = "h:nn:ss";
        p.bGraphFrameSize = true;
        p.GraphFrameTop = p.GraphFrameBottom = p.GraphFrameLeft = p.GraphFrameRight = 0;
    } else {
        p.XLineFontSize = pf.Int("XLineFontSize"), p.XLineCount = pf.Int("XLineCount");
        p.DateFormat = pf.Text("DateFormat"), p.TimeFormat = pf.Text("TimeFormat");
        p.bGraphFrameSize = pf.Bool("bGraphFrameSize");
        p.GraphFrameTop = pf.Int("GraphFrameTop"), p.GraphFrameBottom = pf.Int("GraphFrameBottom");
        p.GraphFrameLeft = pf.Int("GraphFrameLeft"), p.GraphFrameRight = pf.Int("GraphFrameRight");
    }
    p.LineDeficit = ver < 461 ? false : pf.Bool("LineDeficit");
    if (ver < 464) {
        p.bXValueVisible = false;
        p.XValueHeight = 0;
    } else {
        p.bXValueVisible = pf.Bool("bXValueVisible");
        const int h = pf.Int("XValueHeight");
        // Limits the height to 0 .. 100: 250 becomes 100, and -5 becomes 0.
        p.XValueHeight = h > 100 ? 100 : (h < 1 ? 0 : h);
    }
    p.RefreshInterval = pf.Int("RefreshInterval");
    for (int i = 1; i <= KItemTimeWidths; ++i)
        p.TimeWidths[i] = {pf.DateNames[i].PName, pf.DateNames[i].STime};
    for (int i = 1; i <= KItemDataNames; ++i)
        p.DataNames[i] = pf.DataNames[i];

    for (int i = 1; i <= KRuleCount; ++i) {
        p.Rules[i] = pf.Rules[i];
        // Documents below 330 have every rule switched on, whatever their Ena text says. Ena is
        // text, so the switch is "1" and not true.
        if (ver < 330)
            p.Rules[i].Ena = "1";
    }
    if (ver >= 330)
        p.RuleRDisp = pf.Bool("RuleRDisp");
    if (ver >= 420)
        p.RuleBkChange = pf.Bool("RuleBkChange");
    p.RuleScript = pf.Text("TCLRule");

    p.UperCut = pf.Bool("UperCut");
    p.UnderCut = pf.Bool("UnderCut");
    p.UperVal = pf.Float("UperVal");
    p.UnderVal = pf.Float("UnderVal");
    p.CalcType = ver < 420 ? 0 : pf.Int("CalcType");
    // The multi chart reads the control-line history from a database only.
    p.CtrlLineType = 0;
    p.CSVStati = TCSVStatiParams();
    p.DBStati.DSN = ver < 420 ? std::string() : pf.Text("ControlDSN");
    p.DBStati.USER = ver < 420 ? std::string() : pf.Text("ControlUID");
    p.DBStati.PWD = ver < 420 ? std::string() : pf.Text("ControlPWD");
    StatiQuery(pf, "X", p.DBStati.DBParamX, ver);
    StatiQuery(pf, "R", p.DBStati.DBParamR, ver);
    StatiQuery(pf, "S", p.DBStati.DBParamS, ver);
    // Treats the three charts alike: each tuple pairs a chart letter with pointers into the record
    // and into the document, so the writes in the loop land directly in p.
    for (auto [c, stati, vals, history] :
         {std::tuple{"X", &p.XKvStati, &p.XControlVals, &pf.XbarControlVals},
          std::tuple{"R", &p.RKvStati, &p.RControlVals, &pf.RControlVals},
          std::tuple{"S", &p.SKvStati, &p.SControlVals, &pf.SControlVals}}) {
        const std::string n = c;
        if (ver >= 122) {
            stati->bKvStati = pf.Bool("b" + n + "Stati");
            stati->StaiType = pf.Int(n + "PTagType");
            // The leading empty text moves the names up by one, so that PTagName, CLTagName,
            // UCLTagName and LCLTagName stand at places 1 to 4 of the list.
            stati->Tags = {"", pf.Text(n + "PTagName"), pf.Text(n + "CLTagName"), pf.Text(n + "UCLTagName"),
                           pf.Text(n + "LCLTagName")};
        }
        // At most four history entries are taken, and entry 0 goes to slot 1. Further entries are
        // ignored, and with fewer the remaining slots keep what they had.
        for (size_t i = 0; i < history->size() && i < 4; ++i)
            (*vals)[static_cast<int>(i) + 1] = {(*history)[i].cl, (*history)[i].ucl, (*history)[i].lcl,
                                                (*history)[i].time};
    }
    // These three repeat the switches just read. LoadData turns both sets off together when the
    // Korvane interface does not start, so they must stay in step.
    p.bXStati = p.XKvStati.bKvStati;
    p.bRStati = p.RKvStati.bKvStati;
    p.bSStati = p.SKvStati.bKvStati;
    // Counts the tags that have a name; blank slots between them do not count. The filling of
    // TagType below depends on it.
    int listed = 0;
    for (int i = 1; i <= KItemKvTags; ++i) {
        p.KvTags[i] = pf.KvTags[i].Name;
        p.KvTagIDs[i] = -1;
        listed += p.KvTags[i].empty() ? 0 : 1;
    }
    p.xAlarmOutPutTag = pf.Text("xAlarmOutPutTag");
    p.rsAlarmOutPutTag = pf.Text("rsAlarmOutPutTag");
    if (ver < 201) {
        p.StandardTag = 0, p.ReadType = 0;
        p.TagType = pf.Text("TagType");
        // Documents below 201 give no type for the listed tags, so a "1" is appended for each
        // named one. Three named tags turn an empty TagType into "1,1,1", and two turn "2" into
        // "2,1,1".
        for (int i = 0; i < listed; ++i)
            p.TagType += (p.TagType.empty() ? "" : ",") + std::string("1");
        p.StatiTagUID = 3;
        p.StatiTagPWD.clear();
    } else {
        p.StandardTag = pf.Int("StandardTag"), p.ReadType = pf.Int("ReadType");
        p.TagType = pf.Text("TagType");
        p.StatiTagUID = pf.Int("StatiTagUID");
        p.StatiTagPWD = pf.Text("StatiTagPWD");
    }

    p.AlarmVisible = ver < 310 ? true : pf.Bool("AlarmVisible");
    // The empty eDSN matters beyond the defaults: CalcData reads no event log for an item without
    // one, even though a table name is set here.
    if (ver < 122) {
        p.eDSN = p.eUID = p.ePWD = "";
        p.aTable = "KP_Alarm_Log", p.eTable = "KP_Event_Log", p.acolTable = "KP_Alarm_Color";
        p.ecolTable = "KP_Event_Color", p.ecmtTable = "KP_Event_Cmt";
        p.eDBType = -1, p.aTime = 30, p.eTime = 30;
    } else {
        p.eDSN = pf.Text("eDSN"), p.eUID = pf.Text("eUID"), p.ePWD = pf.Text("ePWD");
        p.aTable = pf.Text("aTable"), p.eTable = pf.Text("eTable"), p.acolTable = pf.Text("acolTable");
        p.ecolTable = pf.Text("ecolTable"), p.ecmtTable = pf.Text("ecmtTable");
        p.eDBType = pf.Int("eDBType"), p.aTime = pf.Int("aTime"), p.eTime = pf.Int("eTime");
    }
    Histogram(pf, p, ver);
}

// The name itself is the key of the visible switch, and the other keys extend it, as in
// "HistoAveLine" and "HistoAveLineColor".
void HistoLine(const TPFormat &pf, const std::string &name, THistoLine &l) {
    l.vb = pf.Bool(name);
    l.cl = pf.Int(name + "Color");
    l.wi = pf.Int(name + "Width");
    l.st = pf.Int(name + "Style");
}

// Called last by Copy, so a value that fails earlier leaves the whole histogram style as the
// record had it.
void Histogram(const TPFormat &pf, PParamRec &p, int ver) {
    THistoGrapStyle &h = p.Histo;
    h.st = pf.Text("HistoTitol");
    h.DispPtn = pf.Int("HistoDrowP");
    // The count is limited before use because the loop over the section values relies on it. A
    // negative count becomes 0.
    h.StCnt = std::clamp(pf.Int("HistoSectionCnt"), 0, KHistoSectionMax);
    h.Gcl = pf.Int("HistoGlaphColor");
    h.Bcl = pf.Int("HistoBackColor");
    h.vMax = pf.Float("HistoMaxVal");
    h.vMin = pf.Float("HistoMinVal");
    h.StRangeVal = pf.Float("HistoStRangeVal");
    h.su = pf.Float("HistoSuVal");
    h.sl = pf.Float("HistoSlVal");
    h.oHi = pf.Float("HistoHiVal");
    h.oLo = pf.Float("HistoLoVal");
    h.bOut = pf.Bool("HistoOutLine");
    h.bhstside = pf.Bool("HistoSide");
    if (ver >= 1) {
        h.bsl = pf.Bool("SLUse");
        h.bsu = pf.Bool("SUUse");
        h.bHi = pf.Bool("HiUse");
        h.bLo = pf.Bool("LoUse");
    } else {
        // Documents before these switches drew the outlier lines with the outlier box and the
        // upper and lower tolerance lines whenever the two limits differed.
        h.bHi = h.bLo = h.bOut;
        // The switches are only ever turned on here. With equal limits, such as both 0, they keep
        // the record's values.
        if (h.su != h.sl)
            h.bsu = h.bsl = true;
    }
    // The bound is inclusive: with 10 sections, values 0 to 10 are read, eleven in all. The rest
    // of the array is zeroed so that no values of an earlier, larger count remain.
    for (int i = 0; i <= KHistoSectionMax; ++i)
        h.bv[static_cast<size_t>(i)] = i <= h.StCnt ? pf.SectionVals[i] : 0.0;
    HistoLine(pf, "HistoAveLine", h.Ave);
    HistoLine(pf, "HistoSuLine", h.sul);
    HistoLine(pf, "HistoSlLine", h.sll);
    HistoLine(pf, "HistoDevLine", h.SDev);
    HistoLine(pf, "HistoNmlLine", h.nml);
    // The braces fill the fields by position, so the order here must match the order in which the
    // structures declare them.
    p.HistoPoint = {pf.Bool("HistoP"), pf.Int("HistoPCnt"), pf.Bool("HistoPCpk"), pf.Int("HistoPCpkCnt")};
    p.HistoSampling = {pf.Int("HistoSamplCnt"), pf.Bool("HistoSampl")};
    // Keys run from "HFL1" upwards. The width key ends in "Wi" here, not in "Width" as for the
    // other lines.
    for (int i = 1; i <= KHistoFreeLineCount; ++i) {
        const std::string n = "HFL" + std::to_string(i);
        TFreeLine &l = p.HFreeLine[i];
        l.vb = pf.Bool(n + "Drow");
        l.val = pf.Float(n + "Val");
        l.cmt = pf.Text(n + "Cmt");
        l.cl = pf.Int(n + "Color");
        l.st = pf.Int(n + "Style");
        l.wi = pf.Int(n + "Wi");
    }
}

} // namespace

// Errors are passed on to the caller. LoadParams answers them by emptying the chart and reporting
// the document.
void LoadItemSettings(TPFormat &pf, const std::string &path) {
    pf.Load(path, false);
}

// The caller is not told of a partial copy. If "TimeWidth" fails, for example, the colours and
// pens are set, while title, rules and histogram remain as they were in p, and LoadParams carries
// on with that item.
void ApplyTo(const TPFormat &pf, PParamRec &p, bool withDbLogin) {
    try {
        Copy(pf, p, withDbLogin);
    } catch (const std::exception &) {
        // A value that does not read leaves the item filled up to it.
    }
}
