// The forward-only XML writer of every XLSX part: start tags closed lazily (an element with
// nothing inside becomes an empty-element tag), namespaces declared on the first element that
// needs them, text and attribute values escaped, by default with the office "_xHHHH_" form for
// characters XML cannot carry. It adds no indentation or line breaks.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/xml/NamespaceStack.h"
#include "sheet/storage/xml/XmlStreamWriter.h"

namespace sheet {

struct TXmlEscapeScan {
    bool NeedsEscaping = false;
    int FirstEscape = -1;          // position of the first character to escape
    bool SpacesToPreserve = false; // leading or trailing white space, or two in a row
};

class TXmlWriter {
public:
    static constexpr int BufferSize = 4096;

    // No encoding: UTF-8.
    TXmlWriter(TStream &stream, const TEncoding *encoding, bool writeByteOrderMark);

    void WriteStartDocument(bool standalone, std::u16string_view encodingName);
    void WriteStartElement(const std::u16string &localName) { WriteStartElement(u"", localName, u""); }
    void WriteStartElement(const std::u16string &localName, const std::u16string &namespaceURI) {
        WriteStartElement(u"", localName, namespaceURI);
    }
    void WriteStartElement(const std::u16string &prefix, const std::u16string &localName,
                           const std::u16string &namespaceURI);
    void WriteAttributeString(const std::u16string &localName, std::u16string_view value) {
        WriteAttributeString(u"", localName, u"", value);
    }
    void WriteAttributeString(const std::u16string &localName, const std::u16string &namespaceURI,
                              std::u16string_view value) {
        WriteAttributeString(u"", localName, namespaceURI, value);
    }
    void WriteAttributeString(const std::u16string &prefix, const std::u16string &localName,
                              const std::u16string &namespaceURI, std::u16string_view value);
    void WriteString(std::u16string_view text, bool preserveSpaces = false);
    void WriteElementString(const std::u16string &localName, const std::u16string &namespaceURI,
                            std::u16string_view value) {
        WriteElementString(u"", localName, namespaceURI, value);
    }
    void WriteElementString(const std::u16string &prefix, const std::u16string &localName,
                            const std::u16string &namespaceURI, std::u16string_view value);
    void WriteEndElement();
    void WriteRaw(std::u16string_view text);
    void WriteProcessingInstruction(std::u16string_view name, std::u16string_view text);
    void WriteEndDocument();
    std::u16string LookupPrefix(const std::u16string &namespaceURI);
    const TEncoding &Encoding() const { return FOutput.Encoding(); }
    void Flush() { FOutput.Flush(); }

    bool UnderscoreEscapes() const { return FUnderscoreEscapes; }
    void SetUnderscoreEscapes(bool value) { FUnderscoreEscapes = value; }

    static TXmlEscapeScan NeedsEscaping(std::u16string_view text, bool attribute, bool stopAtFirst);
    static std::u16string EscapeText(std::u16string_view text, int start, bool attribute, bool underscoreEscapes);

private:
    void CloseStartTag();
    // A prefix no binding in scope uses, for an attribute URI given without one.
    std::u16string FreePrefix() const;
    void WriteEscaped(std::u16string_view text, bool attribute);

    TXmlStreamWriter FOutput;
    std::vector<std::u16string> FElements;
    bool FStartTagOpen = false;
    TNamespaceStack FNamespaces;
    bool FUnderscoreEscapes = true;
};

} // namespace sheet
