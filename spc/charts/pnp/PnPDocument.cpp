// Writing and reading the p/np settings document through the DOM of shared/services/xml, with
// the value forms of the SPC settings documents: decimal integers, "True"/"False", the general
// number form for floats, and CR LF in strings as "#CRLF#".
#include "spc/charts/pnp/PnPDocument.h"

#include "shared/remote/sql/SqlText.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/SettingsProps.h"
#include "spc/controlchart/calc/RuleScriptText.h"

#include <vector>

namespace {

using P = TSettingsProps<TProps, EPnPDocument, RuleFloatText>;
using TProp = P::TProp;

// This one table drives both directions: PnPDocumentBytes writes the properties in this order and
// PnPDocumentFromText reads by it, so a property added here is both saved and loaded. FormColor is
// the exception, since the reader leaves it out of its list and takes it by hand. The list is
// built once, on first use.
const std::vector<TProp> &Props() {
    static const std::vector<TProp> props = {
        P::Int("Ver_No", &TProps::Ver_No),
        P::Float("dt", &TProps::dt),
        P::Bool("AutoScale", &TProps::AutoScale),
        P::Bool("Buttons", &TProps::Buttons),
        P::Bool("DBConnect", &TProps::DBConnect),
        P::Bool("CSVConnect", &TProps::CSVConnect),
        P::Bool("WebDBConnect", &TProps::WebDBConnect),
        P::Bool("CSVFieldsb", &TProps::CSVFieldsb),
        P::Bool("CSVDateb", &TProps::CSVDateb),
        P::Bool("CSVFilterb", &TProps::CSVFilterb),
        P::Bool("CSVSampleb", &TProps::CSVSampleb),
        P::Int("CSVDataCol", &TProps::CSVDataCol),
        P::Int("CSVKeyCol", &TProps::CSVKeyCol),
        P::Int("CSVFilterCol", &TProps::CSVFilterCol),
        P::Int("CSVSample", &TProps::CSVSample),
        P::Str("CSVFileName", &TProps::CSVFileName),
        P::Str("CSVFilter", &TProps::CSVFilter),
        P::Str("DBDataSource", &TProps::DBDataSource),
        P::Str("DBName", &TProps::DBName),
        P::Protected("DBPW", &TProps::DBPW, UserPasswordProtector()),
        P::Str("DBSQL", &TProps::DBSQL),
        P::Int("PnPColor", &TProps::PnPColor),
        P::Int("PnPStyle", &TProps::PnPStyle),
        P::Int("PnPWidth", &TProps::PnPWidth),
        P::Int("PnPMarkSize", &TProps::PnPMarkSize),
        P::Int("CLColor", &TProps::CLColor),
        P::Int("CLStyle", &TProps::CLStyle),
        P::Int("CLWidth", &TProps::CLWidth),
        P::Int("UCLColor", &TProps::UCLColor),
        P::Int("UCLStyle", &TProps::UCLStyle),
        P::Int("UCLWidth", &TProps::UCLWidth),
        P::Int("LCLColor", &TProps::LCLColor),
        P::Int("LCLStyle", &TProps::LCLStyle),
        P::Int("LCLWidth", &TProps::LCLWidth),
        P::Float("PCLVal", &TProps::PCLVal),
        P::Float("PUCLVal", &TProps::PUCLVal),
        P::Float("PLCLVal", &TProps::PLCLVal),
        P::Bool("PCLFlg", &TProps::PCLFlg),
        P::Bool("PUCLFlg", &TProps::PUCLFlg),
        P::Bool("PLCLFlg", &TProps::PLCLFlg),
        P::Bool("PControlAuto", &TProps::PControlAuto),
        P::Float("NPCLVal", &TProps::NPCLVal),
        P::Float("NPUCLVal", &TProps::NPUCLVal),
        P::Float("NPLCLVal", &TProps::NPLCLVal),
        P::Bool("NPCLFlg", &TProps::NPCLFlg),
        P::Bool("NPUCLFlg", &TProps::NPUCLFlg),
        P::Bool("NPLCLFlg", &TProps::NPLCLFlg),
        P::Bool("NPControlAuto", &TProps::NPControlAuto),
        P::Int("DrowDataCnt", &TProps::DrowDataCnt),
        P::Int("PointCnt", &TProps::PointCnt),
        P::Int("FormColor", &TProps::FormColor),
        P::Int("BackColor", &TProps::BackColor),
        P::Int("DefaultMaxVal", &TProps::DefaultMaxVal),
        P::Int("DefaultMinVal", &TProps::DefaultMinVal),
        P::Float("PMaxVal", &TProps::PMaxVal),
        P::Float("PMinVal", &TProps::PMinVal),
        P::Int("DrowGraph", &TProps::DrowGraph),
        P::Str("Titol", &TProps::Titol),
        P::Int("UnitType", &TProps::UnitType),
        P::Str("TCLRule", &TProps::TCLRule),
        P::Bool("bCopy", &TProps::bCopy),
        P::Bool("bScale", &TProps::bScale),
    };
    return props;
}

// Both fields must be blank. An entry with RuleNo 0 but a colour still counts as a rule, while one
// that holds nothing but its texts ends the list.
bool EndOfList(const TAlarmStruct &rule) {
    return rule.RuleNo == 0 && rule.RuleColor.empty();
}

} // namespace

// Works on a copy of the properties, so the version stamp and the emptied login go into the bytes
// and the caller's document keeps its own values.
std::string PnPDocumentBytes(const TPnPDocument &document) {
    TProps s = document.Props;
    // The version written is that of this writer, not the one the settings were loaded with. The
    // reader later decides by it whether FormColor counts.
    s.Ver_No = PnPVerNo;
    // Only the source, the name and the password are emptied; the flag itself and DBSQL are still
    // written.
    if (s.WebDBConnect)
        s.DBDataSource = s.DBName = s.DBPW = std::string();
    TDomDocument doc;
    TDomElement *root = doc.CreateElement(PnPRootName);
    doc.AppendChild(root);
    P::XMLStreamObject(doc, root, s, "Props", "TProps", Props());
    TDomElement *ruleProp = XMLAddElement(doc, root, "RuleProp", {});
    // Writing stops at the first blank entry, so a rule behind a gap is not saved: with entries 1,
    // 2 and 4 filled, only 1 and 2 reach the file. The numbers in the document start at 1, the
    // table at 0.
    for (int k = 1; k <= PnPRuleCount && !EndOfList(document.Rules[k - 1]); ++k) {
        const TAlarmStruct &r = document.Rules[k - 1];
        // The Index element carries the number as its own text and the rule as a child element;
        // the reader takes both from the same node.
        TDomElement *index = XMLAddIntElement(doc, ruleProp, "Index", k);
        TDomElement *rule = XMLAddElement(doc, index, "Rule", "TAlarmStruct");
        XMLAddIntElement(doc, rule, "RuleNo", r.RuleNo);
        XMLAddElement(doc, rule, "RuleColor", CrlfToMark(r.RuleColor));
        XMLAddElement(doc, rule, "RuleSubCmt", CrlfToMark(r.RuleSubCmt));
        XMLAddElement(doc, rule, "RuleCmt", CrlfToMark(r.RuleCmt));
    }
    return P::DocumentBytes(root);
}

void WritePnPDocument(const TPnPDocument &document, const std::string &path) {
    // The bytes are complete before WriteFileBytes is entered, so an exception while building them
    // leaves the existing file untouched.
    WriteFileBytes(path, PnPDocumentBytes(document));
}

// Checks the root name first, then that both sections exist, then reads the properties, and last
// the rules. The result is a fresh local document, so a throw halfway leaves nothing half-filled
// with the caller.
TPnPDocument PnPDocumentFromText(const std::string &text) {
    const std::unique_ptr<TDomDocument> doc = P::ParseDocument(text);
    const TDomElement *root = RootOf(doc.get());
    // Another chart's document read as this one would be saved over as a p/np chart.
    if (root && !SameTextAscii(root->TagName(), PnPRootName))
        throw EPnPDocument("the document is a \"" + root->TagName() + "\", not a \"" + PnPRootName + "\"");
    const TDomElement *props = XMLFindChild(root, "Props");
    const TDomElement *ruleProp = XMLFindChild(root, "RuleProp");
    // Both elements must be present, though RuleProp may be empty: a chart without rules is
    // written that way.
    if (!props || !ruleProp)
        throw EPnPDocument("Props or RuleProp is missing");
    TPnPDocument result;
    TProps &s = result.Props;
    // The form colour counts only in newer versions, so it is read once the version is known.
    static const std::vector<P::TProp> withoutFormColor = [] {
        std::vector<P::TProp> list = Props();
        std::erase_if(list, [](const P::TProp &p) { return std::string(p.Name) == "FormColor"; });
        return list;
    }();
    // This has to run before the FormColor test below, because it fills the Ver_No which that test
    // compares.
    P::XMLStreamObject(props, s, withoutFormColor);
    const std::string formColor = XMLNodeText(XMLFindChild(props, "FormColor"));
    // The comparison is strict: a document whose version equals PnPFormColorSince keeps the
    // default colour even if it contains the element.
    if (!formColor.empty() && s.Ver_No > PnPFormColorSince)
        s.FormColor = P::IntOf("FormColor", formColor);
    for (const TDomNode *n = ruleProp->FirstChild(); n; n = n->NextSibling()) {
        if (!AsElement(n) || n->NodeName() != "Index")
            continue;
        const int k = P::IntOf("Index", XMLNodeText(n));
        const TDomElement *rule = XMLFindChild(n, "Rule");
        // A number outside the table, or an Index without a Rule, is passed over and the rest is
        // still read.
        if (k < 1 || k > PnPRuleCount || !rule)
            continue;
        // The entry goes to the place its number names, not to its position in the file: Index 5
        // fills Rules[4] even when it comes first. If a number occurs twice, the later entry's
        // colour and texts replace the earlier ones.
        TAlarmStruct &r = result.Rules[k - 1];
        // Without a RuleNo element the number already in the entry stays.
        if (const TDomElement *e = XMLFindChild(rule, "RuleNo"))
            r.RuleNo = P::IntOf("RuleNo", XMLNodeText(e));
        r.RuleColor = MarkToCrlf(XMLNodeText(XMLFindChild(rule, "RuleColor")));
        r.RuleSubCmt = MarkToCrlf(XMLNodeText(XMLFindChild(rule, "RuleSubCmt")));
        r.RuleCmt = MarkToCrlf(XMLNodeText(XMLFindChild(rule, "RuleCmt")));
    }
    return result;
}

// An unreadable file is reported with the same exception type as a wrong document, keeping the
// file layer's text, so a caller can handle both in one place.
TPnPDocument ReadPnPDocument(const std::string &path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &e) {
        throw EPnPDocument(e.what());
    }
    return PnPDocumentFromText(DecodeFileText(bytes));
}
