// Writing and reading the p/np settings document through the DOM of shared/services/xml, with
// the value forms of the SPC settings documents: decimal integers, "True"/"False", the general
// number form for floats, and CR LF in strings as "#CRLF#".
#include "spc/charts/pnp/PnPDocument.h"

#include "shared/remote/sql/SqlText.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"
#include "spc/controlchart/calc/RuleScriptText.h"

#include <functional>
#include <vector>

namespace {

int IntOf(const std::string &name, const std::string &text) {
    int value = 0;
    if (!TryWholeInt(text, value))
        throw EPnPDocument("bad integer in " + name + ": \"" + text + "\"");
    return value;
}

// One published property: its name, its text and how its text is taken back.
struct TProp {
    const char *Name;
    std::function<std::string(const TProps &)> Get;
    std::function<void(TProps &, const std::string &)> Set;
};

TProp Str(const char *name, std::string TProps::*field) {
    return {name, [field](const TProps &s) { return CrlfToMark(s.*field); },
            [field](TProps &s, const std::string &t) { s.*field = MarkToCrlf(t); }};
}
TProp Int(const char *name, int TProps::*field) {
    return {name, [field](const TProps &s) { return std::to_string(s.*field); },
            [name, field](TProps &s, const std::string &t) { s.*field = IntOf(name, t); }};
}
TProp Bool(const char *name, bool TProps::*field) {
    return {name, [field](const TProps &s) { return std::string(s.*field ? "True" : "False"); },
            [name, field](TProps &s, const std::string &t) {
                if (t != "True" && t != "False")
                    throw EPnPDocument(std::string("bad Boolean in ") + name + ": \"" + t + "\"");
                s.*field = t == "True";
            }};
}
TProp Float(const char *name, double TProps::*field) {
    return {name, [field](const TProps &s) { return RuleFloatText(s.*field); },
            [name, field](TProps &s, const std::string &t) {
                if (!TryTextToFloat(t, s.*field))
                    throw EPnPDocument(std::string("bad number in ") + name + ": \"" + t + "\"");
            }};
}

TPasswordProtector &Protector() {
    static TPasswordProtector protector;
    return protector;
}

const std::vector<TProp> &Props() {
    static const std::vector<TProp> props = {
        Int("Ver_No", &TProps::Ver_No),
        Float("dt", &TProps::dt),
        Bool("AutoScale", &TProps::AutoScale),
        Bool("Buttons", &TProps::Buttons),
        Bool("DBConnect", &TProps::DBConnect),
        Bool("CSVConnect", &TProps::CSVConnect),
        Bool("WebDBConnect", &TProps::WebDBConnect),
        Bool("CSVFieldsb", &TProps::CSVFieldsb),
        Bool("CSVDateb", &TProps::CSVDateb),
        Bool("CSVFilterb", &TProps::CSVFilterb),
        Bool("CSVSampleb", &TProps::CSVSampleb),
        Int("CSVDataCol", &TProps::CSVDataCol),
        Int("CSVKeyCol", &TProps::CSVKeyCol),
        Int("CSVFilterCol", &TProps::CSVFilterCol),
        Int("CSVSample", &TProps::CSVSample),
        Str("CSVFileName", &TProps::CSVFileName),
        Str("CSVFilter", &TProps::CSVFilter),
        Str("DBDataSource", &TProps::DBDataSource),
        Str("DBName", &TProps::DBName),
        {"DBPW", [](const TProps &s) { return Protector().Protect(s.DBPW); },
         [](TProps &s, const std::string &t) {
             try {
                 s.DBPW = Protector().Unprotect(t);
             } catch (const EPasswordProtection &) {
                 throw EPnPDocument("the stored password cannot be opened by this user");
             }
         }},
        Str("DBSQL", &TProps::DBSQL),
        Int("PnPColor", &TProps::PnPColor),
        Int("PnPStyle", &TProps::PnPStyle),
        Int("PnPWidth", &TProps::PnPWidth),
        Int("PnPMarkSize", &TProps::PnPMarkSize),
        Int("CLColor", &TProps::CLColor),
        Int("CLStyle", &TProps::CLStyle),
        Int("CLWidth", &TProps::CLWidth),
        Int("UCLColor", &TProps::UCLColor),
        Int("UCLStyle", &TProps::UCLStyle),
        Int("UCLWidth", &TProps::UCLWidth),
        Int("LCLColor", &TProps::LCLColor),
        Int("LCLStyle", &TProps::LCLStyle),
        Int("LCLWidth", &TProps::LCLWidth),
        Float("PCLVal", &TProps::PCLVal),
        Float("PUCLVal", &TProps::PUCLVal),
        Float("PLCLVal", &TProps::PLCLVal),
        Bool("PCLFlg", &TProps::PCLFlg),
        Bool("PUCLFlg", &TProps::PUCLFlg),
        Bool("PLCLFlg", &TProps::PLCLFlg),
        Bool("PControlAuto", &TProps::PControlAuto),
        Float("NPCLVal", &TProps::NPCLVal),
        Float("NPUCLVal", &TProps::NPUCLVal),
        Float("NPLCLVal", &TProps::NPLCLVal),
        Bool("NPCLFlg", &TProps::NPCLFlg),
        Bool("NPUCLFlg", &TProps::NPUCLFlg),
        Bool("NPLCLFlg", &TProps::NPLCLFlg),
        Bool("NPControlAuto", &TProps::NPControlAuto),
        Int("DrowDataCnt", &TProps::DrowDataCnt),
        Int("PointCnt", &TProps::PointCnt),
        Int("FormColor", &TProps::FormColor),
        Int("BackColor", &TProps::BackColor),
        Int("DefaultMaxVal", &TProps::DefaultMaxVal),
        Int("DefaultMinVal", &TProps::DefaultMinVal),
        Float("PMaxVal", &TProps::PMaxVal),
        Float("PMinVal", &TProps::PMinVal),
        Int("DrowGraph", &TProps::DrowGraph),
        Str("Titol", &TProps::Titol),
        Int("UnitType", &TProps::UnitType),
        Str("TCLRule", &TProps::TCLRule),
        Bool("bCopy", &TProps::bCopy),
        Bool("bScale", &TProps::bScale),
    };
    return props;
}

bool EndOfList(const TAlarmStruct &rule) {
    return rule.RuleNo == 0 && rule.RuleColor.empty();
}

} // namespace

std::string PnPDocumentBytes(const TPnPDocument &document) {
    TProps s = document.Props;
    s.Ver_No = PnPVerNo;
    if (s.WebDBConnect)
        s.DBDataSource = s.DBName = s.DBPW = std::string();
    TDomDocument doc;
    TDomElement *root = doc.CreateElement(PnPRootName);
    doc.AppendChild(root);
    TDomElement *props = AddElement(doc, root, "Props", "TProps");
    for (const TProp &p : Props())
        AddElement(doc, props, p.Name, p.Get(s));
    TDomElement *ruleProp = AddElement(doc, root, "RuleProp", {});
    for (int k = 1; k <= PnPRuleCount && !EndOfList(document.Rules[k - 1]); ++k) {
        const TAlarmStruct &r = document.Rules[k - 1];
        TDomElement *index = AddElement(doc, ruleProp, "Index", std::to_string(k));
        TDomElement *rule = AddElement(doc, index, "Rule", "TAlarmStruct");
        AddElement(doc, rule, "RuleNo", std::to_string(r.RuleNo));
        AddElement(doc, rule, "RuleColor", CrlfToMark(r.RuleColor));
        AddElement(doc, rule, "RuleSubCmt", CrlfToMark(r.RuleSubCmt));
        AddElement(doc, rule, "RuleCmt", CrlfToMark(r.RuleCmt));
    }
    const std::string text = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n" + root->GetText(0, 2) + "\r\n";
    return EncodeText(text, enShiftJIS);
}

void WritePnPDocument(const TPnPDocument &document, const std::string &path) {
    WriteFileBytes(path, PnPDocumentBytes(document));
}

TPnPDocument PnPDocumentFromText(const std::string &text) {
    std::unique_ptr<TDomDocument> doc;
    try {
        TXMLParser parser;
        parser.SetText(text);
        doc = parser.CreateDocument();
    } catch (const std::exception &e) {
        throw EPnPDocument(std::string("not an XML document: ") + e.what());
    }
    const TDomElement *root = RootOf(doc.get());
    const TDomElement *props = FindChild(root, "Props");
    const TDomElement *ruleProp = FindChild(root, "RuleProp");
    if (!props || !ruleProp)
        throw EPnPDocument("Props or RuleProp is missing");
    TPnPDocument result;
    TProps &s = result.Props;
    std::string formColor;
    for (const TDomNode *n = props->FirstChild(); n; n = n->NextSibling()) {
        if (!AsElement(n))
            continue;
        if (n->NodeName() == "FormColor") {
            formColor = OwnText(n);
            continue;
        }
        for (const TProp &p : Props())
            if (n->NodeName() == p.Name)
                p.Set(s, OwnText(n));
    }
    if (!formColor.empty() && s.Ver_No > PnPFormColorSince)
        s.FormColor = IntOf("FormColor", formColor);
    for (const TDomNode *n = ruleProp->FirstChild(); n; n = n->NextSibling()) {
        if (!AsElement(n) || n->NodeName() != "Index")
            continue;
        const int k = IntOf("Index", FirstText(n));
        const TDomElement *rule = FindChild(n, "Rule");
        if (k < 1 || k > PnPRuleCount || !rule)
            continue;
        TAlarmStruct &r = result.Rules[k - 1];
        if (const TDomElement *e = FindChild(rule, "RuleNo"))
            r.RuleNo = IntOf("RuleNo", OwnText(e));
        r.RuleColor = MarkToCrlf(OwnText(FindChild(rule, "RuleColor")));
        r.RuleSubCmt = MarkToCrlf(OwnText(FindChild(rule, "RuleSubCmt")));
        r.RuleCmt = MarkToCrlf(OwnText(FindChild(rule, "RuleCmt")));
    }
    return result;
}

TPnPDocument ReadPnPDocument(const std::string &path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &e) {
        throw EPnPDocument(e.what());
    }
    return PnPDocumentFromText(DecodeText(bytes, DetectEncoding(bytes)));
}
