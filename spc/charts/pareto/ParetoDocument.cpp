// Writing and reading the Pareto settings document through the DOM of shared/services/xml.
// Values follow the SPC charts' settings helper: decimal integers, "True"/"False", the
// general number form for floats, and CR LF in strings as "#CRLF#".
#include "spc/charts/pareto/ParetoDocument.h"

#include "shared/remote/sql/SqlText.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"
#include "spc/charts/pareto/ParetoPlot.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace {

// One published property: its name, its text and how its text is taken back.
struct TProp {
    const char *Name;
    std::function<std::string(const TFormat1 &)> Get;
    std::function<void(TFormat1 &, const std::string &)> Set;
};

TProp Str(const char *name, std::string TFormat1::*field) {
    return {name, [field](const TFormat1 &s) { return CrlfToMark(s.*field); },
            [field](TFormat1 &s, const std::string &t) { s.*field = MarkToCrlf(t); }};
}
TProp Int(const char *name, int TFormat1::*field) {
    return {name, [field](const TFormat1 &s) { return std::to_string(s.*field); },
            [name, field](TFormat1 &s, const std::string &t) {
                if (!TryWholeInt(t, s.*field))
                    throw EParetoDocument(std::string("bad integer in ") + name + ": " + t);
            }};
}
TProp Bool(const char *name, bool TFormat1::*field) {
    return {name, [field](const TFormat1 &s) { return std::string(s.*field ? "True" : "False"); },
            [name, field](TFormat1 &s, const std::string &t) {
                if (t != "True" && t != "False")
                    throw EParetoDocument(std::string("bad Boolean in ") + name + ": " + t);
                s.*field = t == "True";
            }};
}
TProp Float(const char *name, double TFormat1::*field) {
    return {name, [field](const TFormat1 &s) { return ParetoNumber(s.*field); },
            [name, field](TFormat1 &s, const std::string &t) {
                if (!TryTextToFloat(t, s.*field))
                    throw EParetoDocument(std::string("bad number in ") + name + ": " + t);
            }};
}

TPasswordProtector &Protector() {
    static TPasswordProtector protector;
    return protector;
}

const std::vector<TProp> &Props() {
    static const std::vector<TProp> props = {
        Int("Ver_No", &TFormat1::Ver_No),
        Str("DBDataSource", &TFormat1::DBDataSource),
        Str("DBName", &TFormat1::DBName),
        {"DBPass", [](const TFormat1 &s) { return Protector().Protect(s.DBPass); },
         [](TFormat1 &s, const std::string &t) {
             try {
                 s.DBPass = Protector().Unprotect(t);
             } catch (const EPasswordProtection &) {
                 throw EParetoDocument("the stored password cannot be opened by this user");
             }
         }},
        Str("SQL", &TFormat1::SQL),
        Str("Title", &TFormat1::Title),
        Str("CTitle", &TFormat1::CTitle),
        Int("TitleFontSize", &TFormat1::TitleFontSize),
        Int("TitleFontColor", &TFormat1::TitleFontColor),
        Bool("TitleFontStyle", &TFormat1::TitleFontStyle),
        Bool("TitleLineFd", &TFormat1::TitleLineFd),
        Bool("MaxSet", &TFormat1::MaxSet),
        Int("MaxVal", &TFormat1::MaxVal),
        Bool("ButtonSet", &TFormat1::ButtonSet),
        Bool("Button", &TFormat1::Button),
        Bool("GraphDlg", &TFormat1::GraphDlg),
        Bool("LineStPint", &TFormat1::LineStPint),
        Bool("ButtonDrowLock", &TFormat1::ButtonDrowLock),
        Str("UnitName", &TFormat1::UnitName),
        Bool("CmtUsed", &TFormat1::CmtUsed),
        Bool("CmtStyle", &TFormat1::CmtStyle),
        Bool("RUnit", &TFormat1::RUnit),
        Bool("LUnit", &TFormat1::LUnit),
        Bool("LabelDrow", &TFormat1::LabelDrow),
        Bool("GLabel", &TFormat1::GLabel),
        Int("GraphCnt", &TFormat1::GraphCnt),
        Int("GraphColor", &TFormat1::GraphColor),
        Int("LineColor", &TFormat1::LineColor),
        Int("FormColor", &TFormat1::FormColor),
        Int("BackColor", &TFormat1::BackColor),
        Int("SideColor", &TFormat1::SideColor),
        Bool("EachColor", &TFormat1::EachColor),
        Bool("D3Graph", &TFormat1::D3Graph),
        Bool("GSection", &TFormat1::GSection),
        Str("CSVName", &TFormat1::CSVName),
        Bool("CSVConnect", &TFormat1::CSVConnect),
        Bool("DBConnect", &TFormat1::DBConnect),
        Bool("DBWebUse", &TFormat1::DBWebUse),
        Float("OffSetTime", &TFormat1::OffSetTime),
    };
    return props;
}

} // namespace

std::string ParetoDocumentBytes(const TFormat1 &s) {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement(ParetoRootName);
    doc.AppendChild(root);
    TDomElement *props = AddElement(doc, root, "Props", "TFormat1");
    for (const TProp &p : Props())
        AddElement(doc, props, p.Name, p.Get(s));
    TDomElement *lookUp = AddElement(doc, root, "LookUp", {});
    for (int k = 1; k <= ParetoCodeCount && !s.Codes[k - 1].Empty(); ++k) {
        TDomElement *index = AddElement(doc, lookUp, "Index", std::to_string(k));
        TDomElement *item = AddElement(doc, index, "Item", "TCodeName");
        AddElement(doc, item, "Code", CrlfToMark(s.Codes[k - 1].Code));
        AddElement(doc, item, "DisplayName", CrlfToMark(s.Codes[k - 1].DisplayName));
    }
    const std::string text = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n" + root->GetText(0, 2) + "\r\n";
    return EncodeText(text, enShiftJIS);
}

void WriteParetoSettings(const TFormat1 &settings, const std::string &path) {
    WriteFileBytes(path, ParetoDocumentBytes(settings));
}

TFormat1 ParetoSettingsFromText(const std::string &text) {
    std::unique_ptr<TDomDocument> doc;
    try {
        TXMLParser parser;
        parser.SetText(text);
        doc = parser.CreateDocument();
    } catch (const std::exception &e) {
        throw EParetoDocument(std::string("not an XML document: ") + e.what());
    }
    const TDomElement *root = FindChild(doc.get(), ParetoRootName);
    const TDomElement *props = FindChild(root, "Props");
    const TDomElement *lookUp = FindChild(root, "LookUp");
    if (!props || !lookUp)
        throw EParetoDocument("Props or LookUp is missing");
    TFormat1 s;
    for (const TDomNode *n = props->FirstChild(); n; n = n->NextSibling())
        if (AsElement(n))
            for (const TProp &p : Props())
                if (n->NodeName() == p.Name)
                    p.Set(s, OwnText(n));
    for (const TDomNode *n = lookUp->FirstChild(); n; n = n->NextSibling()) {
        if (!AsElement(n) || n->NodeName() != "Index")
            continue;
        int k = 0;
        const std::string number = OwnText(n);
        if (!TryWholeInt(number, k))
            throw EParetoDocument("bad entry number: " + number);
        const TDomElement *item = FindChild(n, "Item");
        if (k < 1 || k > ParetoCodeCount || !item)
            continue;
        const TDomElement *code = FindChild(item, "Code"), *name = FindChild(item, "DisplayName");
        s.Codes[k - 1] = {code ? MarkToCrlf(OwnText(code)) : std::string(),
                          name ? MarkToCrlf(OwnText(name)) : std::string()};
    }
    return s;
}

TFormat1 ReadParetoSettings(const std::string &path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &e) {
        throw EParetoDocument(e.what());
    }
    return ParetoSettingsFromText(DecodeText(bytes, DetectEncoding(bytes)));
}
