// The published properties of a settings document (the "Props" element of the SPC charts'
// documents): one element per property, its text in the value forms these documents share:
// decimal integers, "True"/"False", numbers with '.' whatever the locale, CR LF in strings as
// "#CRLF#", passwords protected for the user. A document lists its properties once:
//
//   using P = TSettingsProps<TFormat1, EParetoDocument, ParetoNumber>;
//   static const std::vector<P::TProp> props = {P::Int("Ver_No", &TFormat1::Ver_No), ...};
//   P::XMLStreamObject(doc, root, settings, "Props", "TFormat1", props);
//
// A text that does not read raises the document's error E, naming the property and the text;
// so does a document that does not parse.
#pragma once

#include "platform/system/AnsiText.h"
#include "platform/system/NumberText.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

template <class S, class E, std::string (*FloatText)(double)> struct TSettingsProps {
    struct TProp {
        const char *Name;
        std::function<std::string(const S &)> Get;
        std::function<void(S &, const std::string &)> Set;
    };

    // Writing: an element called name under node, whose text is the record's type name, with one
    // child element a property in the table's order; answers the new element.
    static TDomElement *XMLStreamObject(TDomDocument &doc, TDomNode *node, const S &obj, const char *name,
                                        const char *typeName, const std::vector<TProp> &props) {
        TDomElement *newNode = XMLAddElement(doc, node, name, typeName);
        for (const TProp &p : props)
            XMLAddElement(doc, newNode, p.Name, p.Get(obj));
        return newNode;
    }
    // Reading: every child element of node that names a property sets it, in any order; other
    // elements are passed over and properties without an element keep their value.
    static void XMLStreamObject(const TDomNode *node, S &obj, const std::vector<TProp> &props) {
        for (const TDomElement *element : ChildElements(node))
            for (const TProp &p : props)
                if (element->NodeName() == p.Name) {
                    p.Set(obj, XMLNodeText(element));
                    break;
                }
    }
    // The document's bytes: Shift_JIS, the XML declaration, then the root indented by two.
    static std::string DocumentBytes(const TDomElement *root) {
        const std::string text = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n" + root->GetText(0, 2) + "\r\n";
        return Utf8ToAnsiStrict(text);
    }
    static std::unique_ptr<TDomDocument> ParseDocument(const std::string &text) {
        try {
            TXMLParser parser;
            parser.SetText(text);
            return parser.CreateDocument();
        } catch (const std::exception &e) {
            throw E(std::string("not an XML document: ") + e.what());
        }
    }

    static int IntOf(const std::string &name, const std::string &text) {
        int value = 0;
        if (!TryWholeInt(text, value))
            throw E("bad integer in " + name + ": \"" + text + "\"");
        return value;
    }

    static TProp Str(const char *name, std::string S::*field) {
        return {name, [field](const S &s) { return CrlfToMark(s.*field); },
                [field](S &s, const std::string &t) { s.*field = MarkToCrlf(t); }};
    }
    static TProp Int(const char *name, int S::*field) {
        return {name, [field](const S &s) { return std::to_string(s.*field); },
                [name, field](S &s, const std::string &t) { s.*field = IntOf(name, t); }};
    }
    static TProp Bool(const char *name, bool S::*field) {
        return {name, [field](const S &s) { return std::string(s.*field ? "True" : "False"); },
                [name, field](S &s, const std::string &t) {
                    if (t != "True" && t != "False")
                        throw E(std::string("bad Boolean in ") + name + ": \"" + t + "\"");
                    s.*field = t == "True";
                }};
    }
    static TProp Float(const char *name, double S::*field) {
        return {name, [field](const S &s) { return FloatText(s.*field); },
                [name, field](S &s, const std::string &t) {
                    if (!TryTextToFloat(t, s.*field))
                        throw E(std::string("bad number in ") + name + ": \"" + t + "\"");
                }};
    }
    // A password kept protected for the user (TPasswordProtector or the like); a value another
    // user protected does not open.
    template <class P> static TProp Protected(const char *name, std::string S::*field, P &protector) {
        return {name, [field, &protector](const S &s) { return protector.Protect(s.*field); },
                [field, &protector](S &s, const std::string &t) {
                    try {
                        s.*field = protector.Unprotect(t);
                    } catch (const std::runtime_error &) {
                        throw E("the stored password cannot be opened by this user");
                    }
                }};
    }
};
