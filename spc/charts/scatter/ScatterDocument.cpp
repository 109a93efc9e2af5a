// Writing and reading the scatter settings document through the shared property forms.
#include "spc/charts/scatter/ScatterDocument.h"

#include "shared/remote/sql/SqlText.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/SettingsProps.h"
#include "spc/controlchart/calc/RuleScriptText.h"

#include <algorithm>
#include <set>

namespace {

using P = TSettingsProps<TFormat, EScatterDocument, RuleFloatText>;
using TProp = P::TProp;

// The index in this table is the integer kept in a guide's Style, so the order is part of the
// meaning: 1 is written as "psDash". Style() below relies on exactly seven entries through its
// bounds 6 and 7.
const char *const PenStyles[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};

// Pairs a getter and a setter for one pen style. Writing clamps the index, so -1 goes out as
// "psSolid" and 9 as "psInsideFrame", and the table is never read outside its ends. Reading
// accepts only an exact spelling from the table. Both lambdas keep the bare name pointer, so the
// text behind it must live as long as the property.
TProp Style(const char *name, int TScatterGuide::*field, TScatterGuide TFormat::*guide) {
    return {name, [=](const TFormat &f) { return std::string(PenStyles[std::clamp((f.*guide).*field, 0, 6)]); },
            [=](TFormat &f, const std::string &t) {
                for (int i = 0; i < 7; ++i)
                    if (t == PenStyles[i]) {
                        (f.*guide).*field = i;
                        return;
                    }
                // Reached only when none of the seven names matched; the guide still has its
                // former style then.
                throw EScatterDocument(std::string("bad pen style in ") + name + ": \"" + t + "\"");
            }};
}

// The five properties of a guide line, prefix "XLineHi" and so on.
void AddGuide(std::vector<TProp> &props, const char *prefix, TScatterGuide TFormat::*guide) {
    // A set never moves its strings on a later insert, so the pointers handed out stay valid as
    // further guides add names. It is finished before the table in Props() is, and is therefore
    // destroyed after it.
    static std::set<std::string> names; // the property names must outlive the table
    // With prefix "XLineHi", name("b", "") gives "bXLineHi" and name("", "Value") gives
    // "XLineHiValue". A name asked for twice returns the text already stored.
    auto name = [&](const char *before, const char *after) {
        return names.insert(std::string(before) + prefix + after).first->c_str();
    };
    const char *shown = name("b", ""), *value = name("", "Value"), *color = name("", "Color"),
               *style = name("", "Style"), *width = name("", "Width");
    props.push_back({shown, [=](const TFormat &f) { return std::string((f.*guide).Shown ? "True" : "False"); },
                     [=](TFormat &f, const std::string &t) {
                         // P::Bool works on a direct member of TFormat, but Shown sits inside a
                         // guide. The text is read into a spare TFormat's bMarkLabel and copied
                         // over, so guide flags follow the same text rules as the other booleans.
                         TFormat scratch;
                         P::Bool(shown, &TFormat::bMarkLabel).Set(scratch, t);
                         (f.*guide).Shown = scratch.bMarkLabel;
                     }});
    props.push_back({value, [=](const TFormat &f) { return RuleFloatText((f.*guide).Value); },
                     [=](TFormat &f, const std::string &t) {
                         // The same detour for a double: Date of the spare format is only a
                         // carrier, and the Date of f is not touched.
                         TFormat scratch;
                         P::Float(value, &TFormat::Date).Set(scratch, t);
                         (f.*guide).Value = scratch.Date;
                     }});
    // The outer lambda may capture by reference because it is used only within this call. The two
    // inner ones stay in the table after the return and so copy guide, field and the name pointer.
    auto integer = [&](const char *n, int TScatterGuide::*field) {
        props.push_back({n, [=](const TFormat &f) { return std::to_string((f.*guide).*field); },
                         [=](TFormat &f, const std::string &t) { (f.*guide).*field = P::IntOf(n, t); }});
    };
    integer(color, &TScatterGuide::Color);
    props.push_back(Style(style, &TScatterGuide::Style, guide));
    integer(width, &TScatterGuide::Width);
}

// The one table that both writing and reading walk, built on the first call and then shared. The
// order of its entries is the order of the properties in the document, so a new property's place
// here decides where it is written.
const std::vector<TProp> &Props() {
    static const std::vector<TProp> props = [] {
        std::vector<TProp> p = {
            P::Int("VerNo", &TFormat::VerNo),          P::Int("MarkColor", &TFormat::MarkColor),
            P::Int("LineColor", &TFormat::LineColor),  P::Int("BackColor", &TFormat::BackColor),
            P::Int("FormColor", &TFormat::FormColor),  P::Bool("bMarkLabel", &TFormat::bMarkLabel),
            P::Bool("bMarkHint", &TFormat::bMarkHint),
        };
        // Each call appends five entries, which an initializer list cannot take in; the table is
        // therefore put together as head, guides and rest.
        AddGuide(p, "XLineHi", &TFormat::XLineHi);
        AddGuide(p, "XLineLo", &TFormat::XLineLo);
        AddGuide(p, "YLineHi", &TFormat::YLineHi);
        AddGuide(p, "YLineLo", &TFormat::YLineLo);
        const std::vector<TProp> rest = {
            P::Str("ChartTitle", &TFormat::ChartTitle),
            P::Int("TitleSize", &TFormat::TitleSize),
            P::Int("TitleColor", &TFormat::TitleColor),
            P::Bool("TitleStyle", &TFormat::TitleStyle),
            P::Int("SokanPoint", &TFormat::SokanPoint),
            P::Int("KaikiPoint", &TFormat::KaikiPoint),
            P::Bool("bDataCnt", &TFormat::bDataCnt),
            P::Bool("bCopyButton", &TFormat::bCopyButton),
            P::Str("XTitle", &TFormat::XTitle),
            P::Bool("bXVal", &TFormat::bXVal),
            P::Float("XMaxVal", &TFormat::XMaxVal),
            P::Float("XMinVal", &TFormat::XMinVal),
            P::Bool("bXDms", &TFormat::bXDms),
            P::Int("XDms", &TFormat::XDms),
            P::Str("YTitle", &TFormat::YTitle),
            P::Bool("bYVal", &TFormat::bYVal),
            P::Float("YMaxVal", &TFormat::YMaxVal),
            P::Float("YMinVal", &TFormat::YMinVal),
            P::Bool("bYDms", &TFormat::bYDms),
            P::Int("YDms", &TFormat::YDms),
            P::Float("Date", &TFormat::Date),
            P::Bool("Button", &TFormat::Button),
            P::Str("CSVFileName", &TFormat::CSVFileName),
            P::Bool("CSVConnect", &TFormat::CSVConnect),
            P::Bool("WebConnect", &TFormat::WebConnect),
            P::Bool("DBConnect", &TFormat::DBConnect),
            P::Str("DBDSN", &TFormat::DBDSN),
            P::Str("DBUID", &TFormat::DBUID),
            P::Protected("DBPWD", &TFormat::DBPWD, UserPasswordProtector()),
            P::Str("DBSQL", &TFormat::DBSQL),
        };
        p.insert(p.end(), rest.begin(), rest.end());
        return p;
    }();
    return props;
}

} // namespace

// Works on a copy, so neither the new version number nor the cleared login reaches the caller's
// settings.
std::string ScatterDocumentBytes(const TFormat &format) {
    TFormat f = format;
    // Settings read from an older document are saved under the current number; the version rules
    // of ScatterDocumentFromText then leave their values alone at the next read.
    f.VerNo = ScatterVerNo;
    if (f.WebConnect)
        f.DBDSN = f.DBUID = f.DBPWD = std::string();
    TDomDocument doc;
    TDomElement *root = doc.CreateElement(ScatterRootName);
    doc.AppendChild(root);
    P::XMLStreamObject(doc, root, f, "Props", "TFormat", Props());
    return P::DocumentBytes(root);
}

// The bytes are complete before the file is opened for writing, so a failure while building them
// leaves an existing file as it was.
void WriteScatterDocument(const TFormat &format, const std::string &path) {
    WriteFileBytes(path, ScatterDocumentBytes(format));
}

TFormat ScatterDocumentFromText(const std::string &text) {
    const std::unique_ptr<TDomDocument> doc = P::ParseDocument(text);
    const TDomElement *root = RootOf(doc.get());
    // Another chart's document read as this one would be saved over as a scatter chart.
    if (root && !SameTextAscii(root->TagName(), ScatterRootName))
        throw EScatterDocument("the document is a \"" + root->TagName() + "\", not a \"" + ScatterRootName + "\"");
    const TDomElement *props = XMLFindChild(root, "Props");
    if (!props)
        throw EScatterDocument("Props is missing");
    // Starts as the defaults of TFormat, over which the document's properties are laid.
    TFormat read;
    P::XMLStreamObject(props, read, Props());
    // Older versions did not have some properties; their elements are not taken.
    TFormat f = read;
    const TFormat defaults;
    // The limits are tested one by one and add up: version 400 loses only the hint and the guides,
    // version 300 also FormColor, and version 0 gets the decimals and count below as well. The
    // tests use the number that was read, and f keeps that number until it is saved.
    if (read.VerNo < 340)
        f.FormColor = defaults.FormColor;
    if (read.VerNo < 430) {
        f.bMarkHint = defaults.bMarkHint;
        f.XLineHi = defaults.XLineHi;
        f.XLineLo = defaults.XLineLo;
        f.YLineHi = defaults.YLineHi;
        f.YLineLo = defaults.YLineLo;
    }
    if (read.VerNo < 1) {
        f.SokanPoint = 3;
        f.KaikiPoint = 1;
        f.bDataCnt = false;
    }
    return f;
}

TFormat ReadScatterDocument(const std::string &path) {
    std::string bytes;
    // A file that cannot be read is reported as EScatterDocument too, with the same message, so a
    // caller needs no separate handler for it.
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &e) {
        throw EScatterDocument(e.what());
    }
    return ScatterDocumentFromText(DecodeFileText(bytes));
}
