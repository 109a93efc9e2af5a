// Writing and reading the Pareto settings document through the DOM of shared/services/xml.
// Values follow the SPC charts' settings helper: decimal integers, "True"/"False", the
// general number form for floats, and CR LF in strings as "#CRLF#".
#include "spc/charts/pareto/ParetoDocument.h"

#include "shared/remote/sql/SqlText.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/SettingsProps.h"
#include "spc/charts/pareto/ParetoPlot.h"

#include <filesystem>
#include <vector>

namespace {

using P = TSettingsProps<TFormat1, EParetoDocument, ParetoNumber>;
using TProp = P::TProp;

// Saving and loading both walk this one table, so a property added here enters both directions.
// The quoted names are the file format: renaming one cuts it off from documents already saved.
// DBPass is the entry that passes through the password protector.
const std::vector<TProp> &Props() {
    static const std::vector<TProp> props = {
        P::Int("Ver_No", &TFormat1::Ver_No),
        P::Str("DBDataSource", &TFormat1::DBDataSource),
        P::Str("DBName", &TFormat1::DBName),
        P::Protected("DBPass", &TFormat1::DBPass, UserPasswordProtector()),
        P::Str("SQL", &TFormat1::SQL),
        P::Str("Title", &TFormat1::Title),
        P::Str("CTitle", &TFormat1::CTitle),
        P::Int("TitleFontSize", &TFormat1::TitleFontSize),
        P::Int("TitleFontColor", &TFormat1::TitleFontColor),
        P::Bool("TitleFontStyle", &TFormat1::TitleFontStyle),
        P::Bool("TitleLineFd", &TFormat1::TitleLineFd),
        P::Bool("MaxSet", &TFormat1::MaxSet),
        P::Int("MaxVal", &TFormat1::MaxVal),
        P::Bool("ButtonSet", &TFormat1::ButtonSet),
        P::Bool("Button", &TFormat1::Button),
        P::Bool("GraphDlg", &TFormat1::GraphDlg),
        P::Bool("LineStPint", &TFormat1::LineStPint),
        P::Bool("ButtonDrowLock", &TFormat1::ButtonDrowLock),
        P::Str("UnitName", &TFormat1::UnitName),
        P::Bool("CmtUsed", &TFormat1::CmtUsed),
        P::Bool("CmtStyle", &TFormat1::CmtStyle),
        P::Bool("RUnit", &TFormat1::RUnit),
        P::Bool("LUnit", &TFormat1::LUnit),
        P::Bool("LabelDrow", &TFormat1::LabelDrow),
        P::Bool("GLabel", &TFormat1::GLabel),
        P::Int("GraphCnt", &TFormat1::GraphCnt),
        P::Int("GraphColor", &TFormat1::GraphColor),
        P::Int("LineColor", &TFormat1::LineColor),
        P::Int("FormColor", &TFormat1::FormColor),
        P::Int("BackColor", &TFormat1::BackColor),
        P::Int("SideColor", &TFormat1::SideColor),
        P::Bool("EachColor", &TFormat1::EachColor),
        P::Bool("D3Graph", &TFormat1::D3Graph),
        P::Bool("GSection", &TFormat1::GSection),
        P::Str("CSVName", &TFormat1::CSVName),
        P::Bool("CSVConnect", &TFormat1::CSVConnect),
        P::Bool("DBConnect", &TFormat1::DBConnect),
        P::Bool("DBWebUse", &TFormat1::DBWebUse),
        P::Float("OffSetTime", &TFormat1::OffSetTime),
    };
    return props;
}

} // namespace

std::string ParetoDocumentBytes(const TFormat1 &s) {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement(ParetoRootName);
    doc.AppendChild(root);
    P::XMLStreamObject(doc, root, s, "Props", "TFormat1", Props());
    TDomElement *lookUp = XMLAddElement(doc, root, "LookUp", {});
    // The bound is tested before the array is read, so a full table ends cleanly. The first empty
    // entry ends the list: with entries 1, 2 and 4 filled, only 1 and 2 are written. Index numbers
    // start at 1, the array at 0.
    for (int k = 1; k <= ParetoCodeCount && !s.Codes[k - 1].Empty(); ++k) {
        TDomElement *index = XMLAddIntElement(doc, lookUp, "Index", k);
        TDomElement *item = XMLAddElement(doc, index, "Item", "TCodeName");
        // XML parsing normalises a literal CR LF to a single LF, so line breaks travel as a mark
        // that the reader turns back.
        XMLAddElement(doc, item, "Code", CrlfToMark(s.Codes[k - 1].Code));
        XMLAddElement(doc, item, "DisplayName", CrlfToMark(s.Codes[k - 1].DisplayName));
    }
    return P::DocumentBytes(root);
}

// The bytes are complete before the file is touched, so an exception while building them leaves an
// existing file as it was.
void WriteParetoSettings(const TFormat1 &settings, const std::string &path) {
    WriteFileBytes(path, ParetoDocumentBytes(settings));
}

// Fills a new object and returns it only at the end, so a throw leaves the caller's current
// settings alone. Both Props and LookUp must be present, even if the code table has no entries.
TFormat1 ParetoSettingsFromText(const std::string &text) {
    const std::unique_ptr<TDomDocument> doc = P::ParseDocument(text);
    const TDomElement *root = XMLFindChild(doc.get(), ParetoRootName);
    const TDomElement *props = XMLFindChild(root, "Props");
    const TDomElement *lookUp = XMLFindChild(root, "LookUp");
    if (!props || !lookUp)
        throw EParetoDocument("Props or LookUp is missing");
    TFormat1 s;
    P::XMLStreamObject(props, s, Props());
    for (const TDomNode *n = lookUp->FirstChild(); n; n = n->NextSibling()) {
        // Text nodes and elements of other names between the entries are passed over.
        if (!AsElement(n) || n->NodeName() != "Index")
            continue;
        int k = 0;
        const std::string number = XMLNodeText(n);
        // The number is checked before anything else in the entry: "abc" rejects the whole
        // document, while a readable number outside the table, such as 0, only skips its entry.
        if (!TryWholeInt(number, k))
            throw EParetoDocument("bad entry number: " + number);
        const TDomElement *item = XMLFindChild(n, "Item");
        // This range check is what keeps the write to Codes below inside the array.
        if (k < 1 || k > ParetoCodeCount || !item)
            continue;
        const TDomElement *code = XMLFindChild(item, "Code"), *name = XMLFindChild(item, "DisplayName");
        // The entry's own number decides its place, not its position in the file: Index 5 fills
        // Codes[4] even if 4 is absent, and a repeated number overwrites the earlier entry. A
        // missing Code or DisplayName becomes an empty string.
        s.Codes[k - 1] = {code ? MarkToCrlf(XMLNodeText(code)) : std::string(),
                          name ? MarkToCrlf(XMLNodeText(name)) : std::string()};
    }
    return s;
}

TFormat1 ReadParetoSettings(const std::string &path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &e) {
        // File errors are rethrown as EParetoDocument, so a caller handles an unreadable file and
        // a malformed document with one catch.
        throw EParetoDocument(e.what());
    }
    return ParetoSettingsFromText(DecodeFileText(bytes));
}
