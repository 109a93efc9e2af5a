// Reading and writing the trend definition document: the 92 settings of the chart and the 38
// entries of each of its 16 pens, over the XML wrapper.
#include "trend/control/document/KvTrendDef.h"

#include "platform/system/CodePage.h"
#include "platform/system/DocumentError.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "shared/services/xml/Encoding.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvDefEncoding.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvCsvExchange.h"
#include "trend/control/document/KvDefValues.h"
#include "trend/control/document/KvXmlDoc.h"

#include <QMetaObject>
#include <QScrollBar>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The two sets of reading rules. rdOwn follows document order, takes leading numbers, knows only
// the exact "TRUE" and decodes three entities itself. rdPlatform looks elements up by name, mostly
// wants whole numbers and ignores the case of booleans. LoadDefinition picks one per document.
enum TRoad { rdOwn, rdPlatform };

// What the document asks the loader to do after reading.
struct TLoadState {
    // Set before the settings are read, because each Read function chooses its parsing rule by it.
    TRoad Road = rdPlatform;
    // While reading, this is the document's request; PostProcess then overwrites it with the
    // result of opening the database. When saving, it carries the state to be written.
    bool Connected = false;
    bool ConnectKv = false;
    bool ConnectCsv = false;
    // Stays -1 when the document names no row; PostProcess hands it to FSelRow.
    int SelectSeries = -1;
};

// The search resumes behind the inserted text, so a replacement is not scanned again. An empty
// from would match at every position and never end.
std::string ReplaceAll(std::string s, const std::string &from, const std::string &to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

std::string ReadText(const std::string &v, TRoad road) {
    if (road == rdPlatform)
        return v;
    // "&amp;" is decoded last so that nothing is decoded twice: "&amp;gt;" ends as "&gt;".
    // Decoding it first would turn the same text into ">".
    return ReplaceAll(ReplaceAll(ReplaceAll(v, "&gt;", ">"), "&lt;", "<"), "&amp;", "&");
}

// An unreadable number keeps the setting's value.
void ReadInt(int &field, const std::string &v, TRoad road, bool leading = false) {
    int x;
    // The condition groups as (own road or leading) before the "?". For "12px" the leading rule
    // stores 12, while the whole-text rule fails and leaves field alone.
    if (road == rdOwn || leading ? TryLeadingInt(v, x) : TryWholeDefInt(v, x))
        field = x;
}

void ReadFloat(double &field, const std::string &v, TRoad road, bool leading = false) {
    double x;
    if (road == rdOwn || leading ? TryLeadingFloat(v, x) : TryWholeFloat(v, x))
        field = x;
}

// Unlike the number readers this has no "keep the old value" case: a text that is not recognised,
// or an empty one, gives false. "true" is false on the own road and true on the platform road.
bool ReadBool(const std::string &v, TRoad road) {
    if (road == rdOwn)
        return v == "TRUE";
    std::string u;
    for (char c : v)
        u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u == "TRUE";
}

// One row ties an element name to its writer and reader, so saving and loading share the same
// table. A null Read is skipped on load. A null Write must be caught before the call, since
// calling an empty std::function throws. The chart is passed in, so one table serves all charts.
struct TSetting {
    const char *Name;
    std::function<std::string(TKvChart &, TLoadState &)> Write;
    std::function<void(TKvChart &, const std::string &, TLoadState &)> Read;
};

// The field is pasted in as written, so an indexed member such as FSpColors[0] works as well as a
// plain one.
#define KV_TEXT(name, field)                                                                                           \
    TSetting {                                                                                                         \
        name, [](TKvChart &c, TLoadState &) { return c.field; },                                                       \
            [](TKvChart &c, const std::string &v, TLoadState &s) { c.field = ReadText(v, s.Road); }                    \
    }
#define KV_BOOL(name, field)                                                                                           \
    TSetting {                                                                                                         \
        name, [](TKvChart &c, TLoadState &) { return BoolText(c.field); },                                             \
            [](TKvChart &c, const std::string &v, TLoadState &s) { c.field = ReadBool(v, s.Road); }                    \
    }
#define KV_INT(name, field)                                                                                            \
    TSetting {                                                                                                         \
        name, [](TKvChart &c, TLoadState &) { return IntText(c.field); },                                              \
            [](TKvChart &c, const std::string &v, TLoadState &s) { ReadInt(c.field, v, s.Road); }                      \
    }
// Takes the leading number on both roads: "11x" gives 11 even where KV_INT would keep the old
// value.
#define KV_LEADINT(name, field)                                                                                        \
    TSetting {                                                                                                         \
        name, [](TKvChart &c, TLoadState &) { return IntText(c.field); },                                              \
            [](TKvChart &c, const std::string &v, TLoadState &s) { ReadInt(c.field, v, s.Road, true); }                \
    }
#define KV_FLOAT(name, field)                                                                                          \
    TSetting {                                                                                                         \
        name, [](TKvChart &c, TLoadState &) { return FloatText(c.field); },                                            \
            [](TKvChart &c, const std::string &v, TLoadState &s) { ReadFloat(c.field, v, s.Road); }                    \
    }

// The settings before the pens, in the order they are written.
const std::vector<TSetting> &HeadSettings() {
    // Built once, on the first call. The row order is the order of the saved elements and, on the
    // platform road, also the order in which most of them are applied. The two connect requests go
    // to the load state instead of the chart, because connecting has to wait for the remaining
    // settings.
    static const std::vector<TSetting> list = {
        KV_TEXT("ODBCDSN", FODBCDSN),
        KV_TEXT("ODBCUSER", FODBCUID),
        KV_TEXT("ODBCPWD", FODBCPWD),
        KV_TEXT("DIRECTSQL", FsDirectSQL),
        KV_BOOL("ENABLE_DIRECTSQL", FbDirectSQL),
        TSetting{"connected", [](TKvChart &, TLoadState &s) { return BoolText(s.Connected); },
                 [](TKvChart &, const std::string &v, TLoadState &s) { s.Connected = ReadBool(v, s.Road); }},
        KV_BOOL("MELDL", fbMelDL),
        KV_TEXT("MELDLHost", fMELDLHost),
        KV_TEXT("MELDLTab", fMELDLTab),
        KV_TEXT("MELDLCols", fMELDLCols),
        TSetting{"connectkv", [](TKvChart &, TLoadState &s) { return BoolText(s.ConnectKv); },
                 [](TKvChart &, const std::string &v, TLoadState &s) { s.ConnectKv = ReadBool(v, s.Road); }},
        KV_INT("InvalidInterval", FInvalidInterval),
        KV_INT("AutoRefresh", FiRefresh),
        KV_BOOL("SEPYSCALE", FSepDraw),
        KV_BOOL("DynamicCaption", FDynamicCaption),
        TSetting{"DynamicCaptionFont", nullptr, nullptr},
        KV_BOOL("DiffTime", FbDiffTime),
        KV_BOOL("R500MSEC", fb500msec),
        KV_BOOL("DRAG_ZOOM", fbZoom),
        KV_BOOL("ENABLE_EDIT", fbEdit),
        KV_INT("ControllerMode", fPanelMode),
        KV_LEADINT("Tbdefault", FTBDefault),
        KV_TEXT("Tbvisible", FTBVisible),
        KV_TEXT("Tbcaption", FTBCaption),
        KV_TEXT("Tbrange", FTBRange),
        KV_INT("RTScantime", FDInterval),
        KV_FLOAT("VValueMax", FVAxisMAX),
        KV_FLOAT("VValueRange", FVAxisRange),
        KV_BOOL("LeftAxis", FbLeftAxis),
        KV_BOOL("DoubleAxis", FbDblY),
        KV_INT("LegendWidth", FLegendWidth),
        KV_INT("GridWidth1", FGridWidth1),
        TSetting{"ControllerVisible", [](TKvChart &c, TLoadState &) { return BoolText(c.FbController); },
                 [](TKvChart &c, const std::string &v, TLoadState &s) {
                     // The panel follows the flag at once, if it exists already.
                     c.FbController = ReadBool(v, s.Road);
                     if (c.FPanelB)
                         c.FPanelB->setVisible(c.FbController);
                 }},
        KV_TEXT("GrapTitle", FstrCaption),
        KV_INT("HiHiColor", FSpColors[0]),
        KV_INT("HiColor", FSpColors[1]),
        KV_INT("LoColor", FSpColors[2]),
        KV_INT("LoLoColor", FSpColors[3]),
        KV_INT("GrapColor", FBkColors[0]),
        KV_INT("GridColor", FBkColors[1]),
        TSetting{"SelectSeries", [](TKvChart &c, TLoadState &) { return IntText(c.SelectedPenRow()); },
                 [](TKvChart &, const std::string &v, TLoadState &s) { ReadInt(s.SelectSeries, v, s.Road); }},
    };
    return list;
}

// The settings after the pens.
const std::vector<TSetting> &TailSettings() {
    // Same rules as the head table. The TitleFont row has neither function, since a font is a
    // nested element that ReadFont and WriteFont handle, and ConnectCSV again only records a
    // request for PostProcess.
    static const std::vector<TSetting> list = {
        KV_BOOL("BottomDegitalTrend", FbDegiBottom),
        KV_BOOL("DegitalTrendLeft", fbDegiLeft),
        KV_BOOL("LineCursorFix", fbLineCurFix),
        KV_BOOL("MultiYAxis", fbMVA),
        KV_BOOL("MultiYAxisColor", fbMVAColor),
        KV_BOOL("MultiYAxisSumm", fbMVASumm),
        KV_BOOL("PrintEnable", fbPrint),
        KV_BOOL("SeriesSwitch", FbSeriesSwitch),
        KV_BOOL("BGVisible1", FbButs[0]),
        KV_BOOL("BGVisible2", FbButs[1]),
        KV_BOOL("BGVisible3", FbButs[2]),
        KV_BOOL("BGVisible4", FbButs[3]),
        KV_BOOL("BGVisible5", FbButs[4]),
        KV_BOOL("SimpleCull", fbSimpleCull),
        KV_INT("FontSize1", fFontSize1),
        KV_INT("FontSize2", fFontSize2),
        KV_BOOL("LineCursorFitData", fbFitLC),
        KV_BOOL("FixLeftAxis", fbFixLeft),
        KV_BOOL("InvalidIntervalW", fbInvIntv),
        KV_BOOL("ViewDegitalTrend", FbViewDT),
        KV_BOOL("BAR3D", Fb3DBar),
        KV_INT("HistStart1", fiHist1),
        KV_INT("HistStart2", fiHist2),
        KV_INT("HistStart3", fiHist3),
        KV_INT("HistStart4", fiHist4),
        KV_BOOL("FTPEnable", FbFTP),
        KV_TEXT("FTPHost", FFTPHost),
        KV_TEXT("FTPUser", FFTPUser),
        KV_TEXT("FTPPwd", FFTPPwd),
        KV_BOOL("CSVLoad", fbCSVLoad),
        KV_BOOL("CSVSave", fbCSVSave),
        KV_BOOL("Bitmap", fBBitmap),
        KV_BOOL("EdLineAttr", fbLineAttr),
        KV_BOOL("SelectLine", FbSelLine),
        KV_BOOL("SaveEnable", FbSave),
        TSetting{"ConnectCSV", [](TKvChart &c, TLoadState &) { return BoolText(c.FbConnectCSV); },
                 [](TKvChart &, const std::string &v, TLoadState &s) { s.ConnectCsv = ReadBool(v, s.Road); }},
        KV_BOOL("CSVMsec", fbCSVMsec),
        KV_INT("CSVTime", fiCSVTime),
        KV_TEXT("CSVFile", FCSVPath),
        KV_TEXT("CSVDir", FCSVDir),
        KV_TEXT("CSVWeb", FCSVWeb),
        KV_INT("CSVSpan", FCSVSpan),
        KV_INT("CSVColCount", FCSVColCount),
        KV_BOOL("EnableTitleFont", fbTitleFont),
        TSetting{"TitleFont", nullptr, nullptr},
        KV_BOOL("SeparateMasterFile", fbSepMasterFile),
        KV_TEXT("VideoTitle", fVideoTitle),
        KV_TEXT("CameraName", fCameraName),
        KV_INT("PreviousSeconds", fiPrevSec),
        KV_INT("AfterSeconds", fiAfterSec),
        // Read, never written.
        TSetting{"HistStartDirect", nullptr,
                 [](TKvChart &c, const std::string &v, TLoadState &s) { c.fHistDirect = ReadText(v, s.Road); }},
    };
    return list;
}

// The pen counterpart of TSetting. Read gets just the road and no load state, because no pen entry
// asks the loader to do anything afterwards.
struct TPenSetting {
    const char *Name;
    std::function<std::string(const TKvSeriresAttibutes &)> Write;
    std::function<void(TKvSeriresAttibutes &, const std::string &, TRoad)> Read;
};

#define PEN_TEXT(name, field)                                                                                          \
    TPenSetting {                                                                                                      \
        name, [](const TKvSeriresAttibutes &p) { return p.field; },                                                    \
            [](TKvSeriresAttibutes &p, const std::string &v, TRoad r) { p.field = ReadText(v, r); }                    \
    }
#define PEN_BOOL(name, field)                                                                                          \
    TPenSetting {                                                                                                      \
        name, [](const TKvSeriresAttibutes &p) { return BoolText(p.field); },                                          \
            [](TKvSeriresAttibutes &p, const std::string &v, TRoad r) { p.field = ReadBool(v, r); }                    \
    }
// Pen numbers use the leading rule on both roads, unlike those of KV_INT.
#define PEN_INT(name, field)                                                                                           \
    TPenSetting {                                                                                                      \
        name, [](const TKvSeriresAttibutes &p) { return IntText(p.field); },                                           \
            [](TKvSeriresAttibutes &p, const std::string &v, TRoad r) { ReadInt(p.field, v, r, true); }                \
    }
#define PEN_FLOAT(name, field)                                                                                         \
    TPenSetting {                                                                                                      \
        name, [](const TKvSeriresAttibutes &p) { return FloatText(p.field); },                                         \
            [](TKvSeriresAttibutes &p, const std::string &v, TRoad r) { ReadFloat(p.field, v, r, true); }              \
    }
// Expands to two table rows, so PEN_CONTROL(0) yields "ControlLine0" for the text and
// "ControlLine0Enable" for the switch. The text is kept as typed; ReadPen derives the number from
// it.
#define PEN_CONTROL(j)                                                                                                 \
    PEN_TEXT("ControlLine" #j, FstrControlLine[j]), PEN_BOOL("ControlLine" #j "Enable", FbControlLine[j])

const std::vector<TPenSetting> &PenSettings() {
    // On the platform road the entries are applied in this order, whatever their order in the
    // document.
    static const std::vector<TPenSetting> list = {
        PEN_TEXT("Caption", Caption),
        PEN_TEXT("KvTag", KvTagName),
        PEN_TEXT("KvExp", KvExp),
        PEN_TEXT("GroupName", groupName),
        TPenSetting{"Color", [](const TKvSeriresAttibutes &p) { return PenColorText(p.LineColor); },
                    [](TKvSeriresAttibutes &p, const std::string &v, TRoad r) { ReadInt(p.LineColor, v, r, true); }},
        TPenSetting{"Style", [](const TKvSeriresAttibutes &p) { return PenStyleText(p.LineStyle); },
                    [](TKvSeriresAttibutes &p, const std::string &v, TRoad r) {
                        // ReadInt needs an int, but the style is stored in eight bits. Starting
                        // from the current style keeps it when the text cannot be read.
                        int x = p.LineStyle;
                        ReadInt(x, v, r, true);
                        p.LineStyle = static_cast<std::uint8_t>(x);
                    }},
        PEN_INT("LWidth", LineWidth),
        TPenSetting{"MarkerType", [](const TKvSeriresAttibutes &p) { return IntText(p.MarkerStyle); },
                    [](TKvSeriresAttibutes &p, const std::string &v, TRoad r) {
                        // Starts from the current marker for the same reason as Style. A number
                        // outside mkNone to mkBar is dropped, so the enum never takes a value
                        // without a name from here.
                        int x = p.MarkerStyle;
                        ReadInt(x, v, r);
                        if (x >= mkNone && x <= mkBar)
                            p.MarkerStyle = static_cast<TKvMarkerStyle>(x);
                    }},
        PEN_INT("MarkerSize", MarkerSize),
        PEN_TEXT("ColName", colName),
        PEN_TEXT("tabName", tabName),
        PEN_TEXT("szUnit", szUnit),
        PEN_TEXT("XCol", XCol),
        TPenSetting{"MinValue", [](const TKvSeriresAttibutes &p) { return FloatText(p.minValue0); },
                    [](TKvSeriresAttibutes &p, const std::string &v, TRoad r) {
                        // On the own road the scale minimum also becomes the displayed minimum.
                        // Entries run in document order there, so a MinValueC that follows
                        // replaces it.
                        ReadFloat(p.minValue0, v, r, true);
                        if (r == rdOwn)
                            p.MinValueC = p.minValue0;
                    }},
        PEN_FLOAT("MaxValue", maxValue0),
        PEN_FLOAT("MinValueC", MinValueC),
        PEN_FLOAT("MaxValueC", MaxValueC),
        PEN_CONTROL(0),
        PEN_CONTROL(1),
        PEN_CONTROL(2),
        PEN_CONTROL(3),
        PEN_BOOL("Visible", Visible),
        PEN_INT("ZEROP", Zerop),
        PEN_INT("GrapMode", FGrapMode),
        PEN_INT("BitGrapPos", FBitGrapPos),
        PEN_INT("BitGrapHeight", FBitGrapHeight),
        PEN_INT("PowerFactor", FbPowerFactor),
        PEN_INT("BarChartWidth", fBGWidth),
        PEN_INT("BarChartOffset", fBGOffset),
        PEN_BOOL("UpperTime", fbUpTime),
        PEN_BOOL("SameGrap", fbSame),
        PEN_BOOL("LeftAxis", fbLeftY),
        PEN_BOOL("StackedBar", FbStacked),
        PEN_BOOL("LineVisible", fbVisible),
    };
    return list;
}

// Marks a displayed bound that the document did not give. ReadPen compares with it exactly, so a
// stored bound of -99999 counts as not given too.
constexpr double KvScaleUnset = -99999;

// A null font writes no element at all, and a later load then does not call ReadFont for it.
void WriteFont(TKvXmlDoc &doc, TDomNode *root, const char *name, const TFont *font) {
    if (!font)
        return;
    // The font becomes an element with one child per property, under the names that ReadFont looks
    // up.
    TDomElement *e = doc.Add(root, name);
    doc.Add(e, "Charset", IntText(font->Charset));
    doc.Add(e, "Color", IntText(font->Color));
    doc.Add(e, "Height", IntText(font->Height));
    doc.Add(e, "Name", font->Name);
    doc.Add(e, "Pitch", IntText(font->Pitch));
    doc.Add(e, "Size", IntText(font->Size()));
    doc.Add(e, "Style", IntText(static_cast<int>(font->Style)));
}

// Creates the font on first use; an existing one keeps each property whose child is missing or
// unreadable. Style keeps only its low four bits, so 17 becomes 1.
void ReadFont(TKvXmlDoc &doc, TDomElement *e, std::unique_ptr<TFont> &font, TRoad road) {
    if (!font)
        font = std::make_unique<TFont>();
    // Size is applied after Height, so it wins.
    for (const char *child : {"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}) {
        // Children are fetched in the order of the list, not of the document, which is what
        // guarantees that Size comes after Height.
        TDomElement *c = doc.Child(e, child);
        if (!c)
            continue;
        std::string v = TKvXmlDoc::Value(c);
        std::string n = child;
        int x = 0;
        if (n == "Name")
            font->Name = ReadText(v, road);
        else if (n == "Charset")
            ReadInt(font->Charset, v, road);
        else if (n == "Color")
            ReadInt(font->Color, v, road);
        else if (n == "Height")
            ReadInt(font->Height, v, road);
        else if (n == "Pitch")
            ReadInt(font->Pitch, v, road);
        else if (n == "Size" && (road == rdOwn ? TryLeadingInt(v, x) : TryWholeDefInt(v, x)))
            font->SetSize(x);
        else if (n == "Style" && (road == rdOwn ? TryLeadingInt(v, x) : TryWholeDefInt(v, x)))
            font->Style = static_cast<TFontStyles>(x) & 15u;
    }
}

// Reads one "Line" element into one pen. The pen is built in a local and stored whole at the end,
// so a second Line with the same number replaces the first one completely instead of merging with
// it.
void ReadPen(TKvChart &chart, TKvXmlDoc &doc, TDomElement *line, TRoad road) {
    std::string own;
    // The pen number is the element's own text, next to its child elements. The first text node is
    // taken, and a Line without one fails the number check below.
    for (TDomNode *c = line->FirstChild(); c; c = c->NextSibling())
        if (c->NodeType() == TEXT_NODE) {
            own = c->NodeValue();
            break;
        }
    int n = 0;
    // Pens are numbered from 1, and the check keeps the index of SeriesAttribute within 1 to
    // KvPenCount. A Line with another number is ignored without failing the load.
    if (!TryLeadingInt(own, n) || n < 1 || n > KvPenCount)
        return;
    TKvSeriresAttibutes sa;
    chart.ReInitSeries(sa, n);
    // Must follow ReInitSeries and precede the entries: the markers have to survive exactly when
    // no entry sets the displayed range.
    sa.MinValueC = sa.MaxValueC = KvScaleUnset;
    const auto &pens = PenSettings();
    if (road == rdOwn) {
        // No early exit here: a repeated entry is applied again, and the last one wins.
        for (TDomNode *c = line->FirstChild(); c; c = c->NextSibling()) {
            if (c->NodeType() != ELEMENT_NODE)
                continue;
            for (const TPenSetting &p : pens)
                if (c->NodeName() == p.Name)
                    p.Read(sa, TKvXmlDoc::Value(c), road);
        }
    } else {
        // Walks the table instead of the document, with one lookup per name.
        for (const TPenSetting &p : pens)
            if (TDomElement *c = doc.Child(line, p.Name))
                p.Read(sa, TKvXmlDoc::Value(c), road);
    }
    // A pen without its own displayed range takes the scale's.
    if (sa.MaxValueC == KvScaleUnset)
        sa.MaxValueC = sa.maxValue0;
    // On the own road a MinValue entry has normally filled this in already.
    if (sa.MinValueC == KvScaleUnset)
        sa.MinValueC = sa.minValue0;
    // The control line texts become numbers by the whole-text rule on either road: "80 " gives 80,
    // while "80%" or an empty text gives 0. The text itself stays in FstrControlLine for saving.
    for (int j = 0; j < 4; ++j) {
        double v = 0;
        sa.FControlLine[static_cast<size_t>(j)] = TryWholeFloat(sa.FstrControlLine[static_cast<size_t>(j)], v) ? v : 0;
    }
    // The pen gets a new, empty series, so it does not share samples with the pen it replaces.
    sa.Data = std::make_shared<TKvDataSeries>();
    chart.SeriesAttribute[n] = sa;
}

void ReadSettings(TKvChart &chart, TKvXmlDoc &doc, TDomElement *root, TLoadState &st) {
    // Pointers into the two tables stay valid because the tables are static and never change.
    std::vector<const TSetting *> all;
    for (const auto *list : {&HeadSettings(), &TailSettings()})
        for (const TSetting &s : *list)
            all.push_back(&s);
    // Sends one element to its reader. Pens and fonts have nested children and go to their own
    // functions; other names are searched in the tables, and an unknown name is ignored.
    auto apply = [&](TDomElement *e) {
        const std::string &name = e->NodeName();
        if (name == "Line") {
            ReadPen(chart, doc, e, st.Road);
        } else if (name == "DynamicCaptionFont") {
            ReadFont(doc, e, chart.fFontDynamicCaption, st.Road);
        } else if (name == "TitleFont") {
            ReadFont(doc, e, chart.fFontTitle, st.Road);
        } else {
            // The check for a null Read covers the rows without a reader; calling one would throw.
            for (const TSetting *s : all)
                if (name == s->Name && s->Read) {
                    s->Read(chart, TKvXmlDoc::Value(e), st);
                    break;
                }
        }
    };
    // The road decides what a duplicate means: here the last element wins, below the first one
    // does, except for pens.
    if (st.Road == rdOwn) {
        // Document order; a repeated element overrides the earlier one.
        for (TDomNode *c = root->FirstChild(); c; c = c->NextSibling())
            if (c->NodeType() == ELEMENT_NODE)
                apply(static_cast<TDomElement *>(c));
        return;
    }
    // The first element of each name; the time-range texts and the pens come first.
    for (const char *name : {"ODBCDSN", "ODBCUSER", "ODBCPWD", "DIRECTSQL", "ENABLE_DIRECTSQL", "Tbdefault",
                             "Tbvisible", "Tbcaption", "Tbrange"})
        if (TDomElement *e = doc.Child(root, name))
            apply(e);
    // Pens are the exception to the lookup by name, since each pen is a separate element called
    // "Line". They are walked in document order.
    for (TDomNode *c = root->FirstChild(); c; c = c->NextSibling())
        if (c->NodeType() == ELEMENT_NODE && c->NodeName() == "Line")
            apply(static_cast<TDomElement *>(c));
    // The remaining settings follow in table order. Names applied above are skipped so they do not
    // run twice; the "Tb" prefix test covers the four time-range texts, and TitleFont does not
    // match it.
    for (const TSetting *s : all) {
        std::string n = s->Name;
        if (n == "ODBCDSN" || n == "ODBCUSER" || n == "ODBCPWD" || n == "DIRECTSQL" || n == "ENABLE_DIRECTSQL" ||
            n.rfind("Tb", 0) == 0)
            continue;
        // Goes through apply, not s->Read, because the font rows have no reader.
        if (TDomElement *e = doc.Child(root, s->Name))
            apply(e);
    }
}

void ResetLiveState(TKvChart &chart) {
    chart.FDegitalTrendT.fill(0);
    for (auto &row : chart.FDegitalTrend0)
        row.fill(1e200);
    if (chart.FTimer)
        chart.FTimer->SetEnabled(false);
    // A neutral row for the time of the load; PostProcess sets the row the document asks for.
    chart.FSelRow = 0;
}

// Ends the live link, the data logger, the database and the CSV folder of the chart: a new
// definition connects only what its own document asks for.
void EndConnections(TKvChart &chart, const TKvDefLinks &links) {
    // Each link and hook is optional, so each is tested before use. LoadDefinition runs this
    // before Init, while the chart still holds the settings the connections were made with.
    if (links.ConnectLive)
        links.ConnectLive(false);
    if (chart.FHooks.ConnectLogger)
        chart.FHooks.ConnectLogger(chart, false);
    if (links.Data)
        links.Data->DisconnectDB();
    // The two CSV flags are cleared directly; ConnectCSV is called again only if the new document
    // asks for it.
    chart.FbConnectCSV = chart.FbConnectCSV2 = false;
}

// Turns the settings just read into a running chart. The order matters: layout first, then the
// database, then the time window, then the queries, and after them the live link, the selected
// row, the CSV folder and the logger. st brings in the document's requests, and its Connected is
// updated on the way.
void PostProcess(TKvChart &chart, const TKvDefLinks &links, TLoadState &st) {
    chart.SetPanel1();
    if (chart.fbLineCurFix) {
        chart.FLineCursorPos = 0;
        chart.FLineCursorI64 = -1;
    }
    // A document may hold 0 or a negative width; the legend keeps at least one pixel.
    if (chart.FLegendWidth < 1)
        chart.FLegendWidth = 1;
    if (chart.FGrid) {
        // Counterpart of SaveDefinitionText, which stores the width of grid column 2 in
        // FGridWidth1.
        chart.FGrid->SetCaptionWidth(chart.FGridWidth1);
        chart.SetFRight2();
        if (chart.FRight3)
            chart.FRight3->setVisible(chart.FbFTP);
        chart.SetDegiPanel();
    }
    // In a web page the live link is started only if at least one pen has a tag or an expression.
    // Texts of spaces alone count as empty, so 16 blank pens cancel the request even if the
    // document says connectkv.
    if (chart.FbInWeb) {
        bool any = false;
        for (int n = 1; n <= KvPenCount; ++n) {
            const TKvSeriresAttibutes &sa = chart.SeriesAttribute[n];
            any |= sa.KvTagName.find_first_not_of(' ') != std::string::npos ||
                   sa.KvExp.find_first_not_of(' ') != std::string::npos;
        }
        if (!any)
            st.ConnectKv = false;
    }
    // The scroll range is only final once pending layout events have run, hence the queued call.
    // The grid is also the context object, so Qt drops the call if the grid is destroyed first.
    // rightEnd is copied because the chart's flag may change by then.
    if (TKvGrid *grid = chart.FGrid) {
        // After the load has laid the grid out: the newest values sit at the end it scrolls to.
        const bool rightEnd = chart.fbDegiLeft;
        QMetaObject::invokeMethod(
            grid,
            [grid, rightEnd] {
                QScrollBar *bar = grid->horizontalScrollBar();
                bar->setValue(rightEnd ? bar->maximum() : bar->minimum());
            },
            Qt::QueuedConnection);
    }
    // In a web page the request is left as it was read and no database is opened here.
    if (st.Connected && !chart.FbInWeb) {
        // From here on Connected means that the database is open, and the steps below rely on
        // that.
        st.Connected = links.Data && links.Data->OpenDB();
        // Only a failed attempt counts as a failed source. Without a data object Connected turns
        // false too, but no error is shown.
        chart.FbSourceFailed = links.Data && !st.Connected;
        // Cleared before the test, so a successful open also removes the message of an earlier
        // failure.
        chart.FErrMsg.clear();
        if (chart.FbSourceFailed) {
            chart.FErrMsg = Utf8ToUtf16("data source " + DataSourceLabel(chart.FODBCDSN) + " cannot be opened");
            chart.UpdateTimeButtons(); // no load follows to narrow the pens to the document's
        }
    }
    if (chart.FTimer)
        chart.FTimer->SetInterval(100);
    // The three time-button texts are parsed before the buttons are applied, because the document
    // may have replaced any of them.
    chart.ParseTBRange();
    chart.ParseTBCaption();
    chart.ParseTBVisible();
    chart.ApplyTimeButtons();
    // Applied after the buttons and before the preset window, so each step can override the one
    // before it.
    if (chart.fiHist1 > 24 || st.Connected || !chart.fHistDirect.empty())
        chart.ApplyHistPreset();
    // The window the program was started with wins over the document's presets.
    const bool presetWindow = chart.ApplyPresetWindow();
    if (st.Connected && links.Data) {
        // Aligning to the present would move a window given at program start, so it is left out in
        // that case.
        if (chart.fbFixLeft && !presetWindow)
            chart.AlignWindowToNow();
        // The queries are built before the reload, from the settings and the window fixed by the
        // steps above.
        links.Data->BuildQueries();
        links.Data->Reload();
    }
    // Called with false as well, so the link is told the final state in either case.
    if (links.ConnectLive)
        links.ConnectLive(st.ConnectKv);
    // Comes after the reload and the live link, so that neither leaves the chart following the
    // present. The now button is released to match.
    if (presetWindow) {
        // A given window is looked at, not followed, as after moving it by hand.
        chart.StopRefresh();
        if (chart.fXNowBtn)
            chart.fXNowBtn->SetDown(false);
    }
    chart.UpdateDigitalGrid();
    // RestoreSelectedRow works from FSelRow, so the row is set directly before the call. It is -1
    // when the document named none.
    chart.FSelRow = st.SelectSeries;
    chart.RestoreSelectedRow();
    // The request was only noted while reading, because ConnectCSV needs the CSV settings, which
    // may come later in the document.
    if (st.ConnectCsv && links.Data)
        ConnectCSV(*links.Data, true);
    // EndConnections switched the logger off, so it is connected again here for the new MELDL
    // settings.
    if (chart.fbMelDL && chart.FHooks.ConnectLogger)
        chart.FHooks.ConnectLogger(chart, true);
    chart.SetGridFontSize();
    chart.RefreshControl();
}

} // namespace

// Loads from a text or a file in two phases. Everything up to the root check only examines the
// source, so a failure there can return without touching the chart. After that the old state is
// torn down, the settings are read and PostProcess brings the chart up.
TKvDefLoadResult LoadDefinition(TKvChart &chart, const TKvDefLinks &links, bool fromText, const std::string &source) {
    TKvDefLoadResult result;
    // Detection works on the source itself, apart from the parser; its result selects the road
    // further down.
    int enc = fromText ? DetectTrendDefEncodingText(source) : DetectTrendDefEncodingFile(source);
    TKvXmlDoc doc;
    bool loaded = fromText ? doc.LoadFromText(source, result.Error) : doc.LoadFromFile(source, result.Error);
    // A document that parses but has another root gets its own message, since the parser reported
    // no error.
    TDomElement *root = loaded ? doc.Child(nullptr, "KorvaneTrendDef") : nullptr;
    if (loaded && !root)
        result.Error = "the root element is not KorvaneTrendDef";
    // A document that does not read leaves the chart as it was; only an empty text (a fetch
    // that brought nothing) still clears it.
    if (!root && !(fromText && source.empty())) {
        // Only a file has a name to put in the message; for a text the parser's cause is returned
        // as it is.
        if (!fromText)
            result.Error = DocumentOpenError(source, "a trend definition", result.Error);
        return result;
    }
    ResetLiveState(chart);
    EndConnections(chart, links);
    chart.Init();
    // Set after Init, so these two values hold when the document has no LeftAxis or AutoRefresh
    // element.
    chart.FbLeftAxis = false;
    chart.FiRefresh = 0;
    // A definition fetched by a browser page must not choose the statements run locally.
    if (links.Data)
        links.Data->fbDocFromWeb = chart.FbInWeb;
    TLoadState st;
    // Encoding result 0 selects the own road; every other result selects the platform road.
    st.Road = enc == 0 ? rdOwn : rdPlatform;
    result.OwnRoad = st.Road == rdOwn;
    if (fromText) {
        chart.fFilename.clear();
    } else {
        std::error_code ec;
        // Stored as an absolute path, so it still names the same file after the working directory
        // changes. With the error code overload a failure does not throw and leaves an empty name.
        chart.fFilename = std::filesystem::absolute(source, ec).string();
    }
    // Without a root, which is the empty text case, the chart is still cleared and post-processed
    // with the default requests, but Ok stays false.
    if (root) {
        ReadSettings(chart, doc, root, st);
        result.Ok = true;
    }
    PostProcess(chart, links, st);
    return result;
}

// Writes the head settings, then the pens 1 to KvPenCount, then the tail settings. The chart is
// not const because the legend sizes are copied from the window into its fields first.
std::string SaveDefinitionText(TKvChart &chart, const TKvDefLinks &links) {
    TKvXmlDoc doc;
    TDomElement *root = doc.Add(nullptr, "KorvaneTrendDef");
    // The legend's sizes are what the user left them at in the window.
    if (chart.FGrid && chart.FRight) {
        // With the legend at the bottom its height is what the user can change, otherwise its
        // width; both share the field FLegendWidth.
        chart.FLegendWidth = chart.FbDegiBottom ? chart.FRight->height() : chart.FGrid->width();
        chart.FGridWidth1 = chart.FGrid->ColWidths(2);
    }
    TLoadState st;
    // In a web page the document is always written as connected, whether or not a database is open
    // here.
    st.Connected = chart.FbInWeb || (links.Data && links.Data->IsConnectDB());
    st.ConnectKv = chart.FbConnectKv;
    for (const TSetting &s : HeadSettings()) {
        // The font row has no writer, so it must be caught by name. This loop has no test for a
        // null Write: a new head row without one needs its own branch here.
        if (std::string(s.Name) == "DynamicCaptionFont")
            WriteFont(doc, root, s.Name, chart.fFontDynamicCaption.get());
        else
            doc.Add(root, s.Name, s.Write(chart, st));
    }
    for (int n = 1; n <= KvPenCount; ++n) {
        // The pen number becomes the element's own text, which is where ReadPen looks for it.
        TDomElement *line = doc.Add(root, "Line", IntText(n));
        for (const TPenSetting &p : PenSettings())
            doc.Add(line, p.Name, p.Write(chart.SeriesAttribute[n]));
    }
    for (const TSetting &s : TailSettings()) {
        // The tail loop also skips rows without a writer, which is how HistStartDirect stays out
        // of saved documents.
        if (std::string(s.Name) == "TitleFont")
            WriteFont(doc, root, s.Name, chart.fFontTitle.get());
        else if (s.Write)
            doc.Add(root, s.Name, s.Write(chart, st));
    }
    // The first line is a processing instruction "xml1": readers of older documents tell the
    // generations apart by it.
    return doc.SaveToText("xml1");
}

TKvDefLoadResult LoadFromFile(TKvChart &chart, const TKvDefLinks &links, const std::string &filename) {
    // A local object, so it lives until the load has returned, on failure too.
    TWaitCursor wait;
    return LoadDefinition(chart, links, false, filename);
}

// The live link is ended, the file name cleared and the time buttons set to their defaults before
// the text is looked at. The default caption depends on the language of the interface.
TKvDefLoadResult LoadFromText(TKvChart &chart, const TKvDefLinks &links, const std::string &text) {
    if (links.ConnectLive)
        links.ConnectLive(false);
    chart.fFilename.clear();
    chart.FTBCaption = KvDefaultTBCaption(chart.IsUiEnglish());
    chart.FTBRange = KvDefaultTBRange;
    chart.FTBVisible = KvDefaultTBVisible;
    chart.FTBDefault = 11;
    // Handled here and reported as Ok, without going through LoadDefinition, where an empty text
    // would return with Ok false.
    if (text.empty()) {
        // An empty definition, as a new document: nothing stays connected.
        EndConnections(chart, links);
        chart.ParseTBVisible();
        chart.Init();
        TKvDefLoadResult r;
        r.Ok = true;
        return r;
    }
    // The true selects the text variant: source is then the document itself, not a path.
    return LoadDefinition(chart, links, true, text);
}

bool SaveToFile(TKvChart &chart, const TKvDefLinks &links, const std::string &filename, std::string *error) {
    // Builds the message in one place and returns false, so each handler can return its result. A
    // caller that does not want the text passes a null error.
    auto fail = [&](const std::string &cause) {
        if (error)
            *error = "Cannot save the trend definition \"" + filename + "\": " + cause;
        return false;
    };
    try {
        // The whole text is built before WriteFileBytes is entered, so an exception while building
        // it leaves an existing file untouched.
        WriteFileBytes(filename, SaveDefinitionText(chart, links));
    } catch (const std::system_error &e) {
        return fail(e.code().message()); // its own text names the file again
    } catch (const std::exception &e) {
        return fail(e.what());
    }
    // Reached only after a successful write, so a failed save keeps the previous file name.
    chart.fFilename = filename;
    return true;
}

std::string SaveToText(TKvChart &chart, const TKvDefLinks &links) {
    // A chart saved as text no longer belongs to a file, so the name is cleared, as it is when
    // loading from text.
    chart.fFilename.clear();
    return SaveDefinitionText(chart, links);
}
