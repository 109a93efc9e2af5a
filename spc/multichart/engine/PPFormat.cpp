// Writing and reading the chart-list document.
#include "spc/multichart/engine/PPFormat.h"

#include "platform/system/AnsiText.h"
#include "platform/system/MessageBox.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"

#include <memory>
#include <stdexcept>
#include <strings.h>
#include <system_error>

namespace {

// A number (0 is false) or "TRUE"/"FALSE" in any case.
bool BoolOf(const std::string &text) {
    // The number is tried first, so "2" and "-1" count as true as well.
    int n = 0;
    if (TryWholeInt(text, n))
        return n != 0;
    if (strcasecmp(text.c_str(), "TRUE") == 0)
        return true;
    if (strcasecmp(text.c_str(), "FALSE") == 0)
        return false;
    throw EChartListError("'" + text + "' is not a valid Boolean value");
}

// An element's text is its first child node. This also serves ParamListIdx, whose number stands
// before the nested FileName element. A null or childless node gives an empty string.
std::string FirstValue(const TDomNode *node) {
    const TDomNode *first = node ? node->FirstChild() : nullptr;
    return first ? first->NodeValue() : std::string();
}

// Bytes that did not decode read as U+FFFD, which the document's Shift_JIS cannot hold: saved,
// the name would change under the user, so the document is refused instead.
std::string EncodableText(std::string text, const char *element, int index) {
    if (text.find("\xEF\xBF\xBD") != std::string::npos)
        throw EChartListError(std::string(element) + " of entry " + std::to_string(index) +
                              " holds bytes that are not Shift_JIS text");
    return text;
}

} // namespace

// Writing ends at the first position without a file name, so the list must have no gaps. The
// scratch members ParamFileName and ParamName are overwritten on the way.
void TPPFormat::Save(const std::string &path) {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement("KORSPCMCCHART");
    doc.AppendChild(root);
    // The element says whether the buttons are shown, the member whether they are hidden; Load
    // inverts it back.
    XMLAddElement(doc, root, "UnderField", ButtonsHidden ? "FALSE" : "TRUE");
    XMLAddElement(doc, root, "LatestVisible", LatestVisible ? "TRUE" : "FALSE");
    for (int i = 1; i <= KMaxItems && !Files[i].empty(); ++i) {
        TDomElement *entry = XMLAddIntElement(doc, root, "ParamListIdx", i);
        ParamFileName = Files[i];
        ParamName = Names[i];
        TDomElement *object = XMLAddElement(doc, entry, "FileName", "TPPFormat");
        // Line breaks are replaced by a mark here and restored by MarkToCrlf in Load, so the two
        // calls must stay a pair.
        XMLAddElement(doc, object, "ParamFileName", CrlfToMark(ParamFileName));
        XMLAddElement(doc, object, "ParamName", CrlfToMark(ParamName));
    }
    try {
        // The text is converted in full before WriteFileBytes is entered, so a character Shift_JIS
        // cannot hold fails before the file is touched.
        WriteFileBytes(path,
                       Utf8ToAnsiStrict("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + root->GetText(0, 0)));
    } catch (const std::system_error &e) {
        throw EChartListError("Cannot create file \"" + path + "\": " + e.code().message());
    } catch (const EAnsiTextError &e) {
        throw EChartListError("Cannot create file \"" + path + "\": " + e.what());
    }
}

// Reads in two stages: errors in the header part are shown in a message box and rethrown, while
// errors in the entries are thrown without one. Nothing is rolled back, so entries stored before a
// failure remain, and positions the document does not name keep their earlier content.
void TPPFormat::Load(const std::string &path) {
    // Declared outside the try block because first points into this tree and is still followed by
    // the entry loop.
    std::unique_ptr<TDomDocument> doc;
    const TDomElement *first = nullptr;
    try {
        TXMLParser parser;
        parser.LoadFromFile(path);
        doc = parser.CreateDocument();
        const TDomElement *root = doc->DocumentElement();
        if (!root)
            throw EChartListError("the document has no root element");
        const TDomElement *under = XMLFindChild(root, "UnderField");
        if (!under)
            throw EChartListError("UnderField is missing");
        ButtonsHidden = !BoolOf(FirstValue(under));
        try {
            if (const TDomElement *latest = XMLFindChild(root, "LatestVisible"))
                LatestVisible = BoolOf(FirstValue(latest));
        } catch (const std::exception &) {
            // A flag that does not read keeps the current one.
        }
        first = XMLFindChild(root, "ParamListIdx");
    } catch (const std::exception &e) {
        KvMessageBox(std::string("XML Read Error") + "\r\n" + path + "\r\n" + e.what(), "", MB_OK | MB_ICONERROR);
        // Rethrows the original exception, so the caller still sees its own type after the
        // message.
        throw;
    }
    // The siblings can include other elements and text nodes, so each is tested by name.
    for (const TDomNode *n = first; n; n = n->NextSibling()) {
        if (n->NodeName() != "ParamListIdx")
            continue;
        int index = 0;
        if (!TryWholeInt(FirstValue(n), index))
            throw EChartListError("'" + FirstValue(n) + "' is not a valid integer value");
        // FileName is a wrapper around the two name elements, as Save writes it, and does not hold
        // the path itself.
        const TDomElement *object = XMLFindChild(n, "FileName");
        if (!object)
            throw EChartListError("FileName is missing in entry " + std::to_string(index));
        // The scratch values are not cleared between entries: an entry without a name takes
        // the one read before it.
        if (const TDomElement *file = XMLFindChild(object, "ParamFileName"))
            ParamFileName = EncodableText(MarkToCrlf(XMLNodeText(file)), "ParamFileName", index);
        if (const TDomElement *name = XMLFindChild(object, "ParamName"))
            ParamName = EncodableText(MarkToCrlf(XMLNodeText(name)), "ParamName", index);
        // Positions outside the twelve places are dropped.
        if (index >= 1 && index <= KMaxItems) {
            // An entry with a position out of range has already changed the scratch values, so a
            // later entry without a name can still inherit from it.
            Files[index] = ParamFileName;
            Names[index] = ParamName;
        }
    }
}
