// Elements, attributes and namespace declarations of the XML writer.
#include "sheet/storage/xml/XmlWriter.h"

#include <string>

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/XmlMessages.h"

namespace sheet {

// Turns calls for elements, attributes and text into markup on FOutput, in the order they arrive.
// A start tag stays open after WriteStartElement so that attributes can follow; a child, text, raw
// markup or a processing instruction closes it, and WriteEndElement makes a tag still open into an
// empty one. FElements holds the qualified names of the open elements for their end tags, and
// FNamespaces is told of each start and end. Attributes must therefore come before an element's
// content, and each start needs its end before WriteEndDocument.
TXmlWriter::TXmlWriter(TStream &stream, const TEncoding *encoding, bool writeByteOrderMark)
    : FOutput(stream, writeByteOrderMark, BufferSize, encoding) {}

void TXmlWriter::WriteStartDocument(bool standalone, std::u16string_view encodingName) {
    FOutput.Write(u"<?xml version=\"1.0\" encoding=\"");
    FOutput.Write(encodingName);
    FOutput.Write(standalone ? u"\" standalone=\"yes\"?>" : u"\" standalone=\"no\"?>");
}

void TXmlWriter::CloseStartTag() {
    if (FStartTagOpen) {
        FOutput.Write(u'>');
        FStartTagOpen = false;
    }
}

void TXmlWriter::WriteStartElement(const std::u16string &prefix, const std::u16string &localName,
                                   const std::u16string &namespaceURI) {
    CloseStartTag();
    std::u16string usedPrefix = prefix;
    // The lookup runs before Push, so it sees the bindings of the enclosing elements: a URI
    // already bound there to a prefix lends the element that prefix.
    if (usedPrefix.empty() && !namespaceURI.empty() && !FNamespaces.Lookup(namespaceURI, usedPrefix))
        usedPrefix.clear();
    std::u16string name = usedPrefix.empty() ? localName : usedPrefix + u":" + localName;
    FOutput.Write(u'<');
    FOutput.Write(name);
    FElements.push_back(std::move(name));
    FStartTagOpen = true;
    FNamespaces.Push();
    // Push and FStartTagOpen come first: the declaration is an attribute of this tag, and its
    // binding belongs to this element's level.
    if (!namespaceURI.empty() && !FNamespaces.IsBound(namespaceURI, usedPrefix))
        WriteAttributeString(u"xmlns", usedPrefix, u"", namespaceURI);
}

void TXmlWriter::WriteAttributeString(const std::u16string &prefix, const std::u16string &localName,
                                      const std::u16string &namespaceURI, std::u16string_view value) {
    // Written after content it would land outside any tag.
    if (!FStartTagOpen)
        throw Exception(XmlMessages::WriterInternalError);
    // Here localName is the prefix being bound, empty for the default namespace, and value is the
    // URI.
    if (prefix == u"xmlns") {
        FNamespaces.Declare(std::u16string(value), localName);
        FOutput.Write(localName.empty() ? u" xmlns" : u" xmlns:");
        FOutput.Write(localName);
    } else if (!namespaceURI.empty()) {
        std::u16string bound;
        if (!FNamespaces.Lookup(namespaceURI, bound) || bound.empty()) {
            // The default namespace does not apply to attributes: a URI needs a prefix of its own.
            bound = prefix.empty() ? FreePrefix() : prefix;
            // The nested call takes the xmlns branch, so it goes one level deep and records the
            // binding for later attributes.
            WriteAttributeString(u"xmlns", bound, u"", namespaceURI);
        }
        FOutput.Write(u' ');
        FOutput.Write(bound);
        FOutput.Write(u':');
        FOutput.Write(localName);
    } else {
        FOutput.Write(u' ');
        if (!prefix.empty()) {
            FOutput.Write(prefix);
            FOutput.Write(u':');
        }
        FOutput.Write(localName);
    }
    FOutput.Write(u"=\"");
    WriteEscaped(value, true);
    FOutput.Write(u'"');
}

std::u16string TXmlWriter::FreePrefix() const {
    // With ns1 and ns2 taken the result is ns3; the list of bindings is finite, so the loop ends.
    for (int n = 1;; ++n) {
        std::u16string candidate = u"ns";
        for (char c : std::to_string(n))
            candidate += char16_t(c);
        bool taken = false;
        for (const TNamespaceAndLevel &binding : FNamespaces.Bindings())
            taken = taken || binding.Value == candidate;
        if (!taken)
            return candidate;
    }
}

void TXmlWriter::WriteEscaped(std::u16string_view text, bool attribute) {
    TXmlEscapeScan scan = NeedsEscaping(text, attribute, true);
    if (scan.NeedsEscaping)
        FOutput.Write(EscapeText(text, scan.FirstEscape, attribute, FUnderscoreEscapes));
    else
        FOutput.Write(text);
}

void TXmlWriter::WriteString(std::u16string_view text, bool preserveSpaces) {
    // The scan covers the whole text because spaces worth keeping may follow the first character
    // to escape.
    TXmlEscapeScan scan = NeedsEscaping(text, false, false);
    // xml:space must be written while the tag is open, ahead of CloseStartTag; the xml prefix
    // needs no declaration.
    if (preserveSpaces && !text.empty() && scan.SpacesToPreserve && FStartTagOpen)
        WriteAttributeString(u"xml", u"space", u"", u"preserve");
    if (text.empty())
        return;
    CloseStartTag();
    if (scan.NeedsEscaping)
        FOutput.Write(EscapeText(text, scan.FirstEscape, false, FUnderscoreEscapes));
    else
        FOutput.Write(text);
}

void TXmlWriter::WriteElementString(const std::u16string &prefix, const std::u16string &localName,
                                    const std::u16string &namespaceURI, std::u16string_view value) {
    WriteStartElement(prefix, localName, namespaceURI);
    if (!value.empty())
        WriteString(value, false);
    WriteEndElement();
}

void TXmlWriter::WriteEndElement() {
    if (FElements.empty())
        throw Exception(XmlMessages::WriterInternalError);
    std::u16string name = std::move(FElements.back());
    FElements.pop_back();
    if (FStartTagOpen) {
        FOutput.Write(u" />");
    } else {
        FOutput.Write(u"</");
        FOutput.Write(name);
        FOutput.Write(u'>');
    }
    // Cleared for the empty tag too, or the next CloseStartTag would write a stray '>'.
    FStartTagOpen = false;
    FNamespaces.MarkPop();
}

void TXmlWriter::WriteRaw(std::u16string_view text) {
    CloseStartTag();
    FOutput.Write(text);
}

void TXmlWriter::WriteProcessingInstruction(std::u16string_view name, std::u16string_view text) {
    // Inside an open start tag it would break the tag.
    CloseStartTag();
    FOutput.Write(u"<?");
    FOutput.Write(name);
    FOutput.Write(u' ');
    FOutput.Write(text);
    FOutput.Write(u"?>");
}

void TXmlWriter::WriteEndDocument() {
    // Writes and flushes nothing; it only checks that every started element was ended.
    if (!FElements.empty())
        throw Exception(XmlMessages::WriterInternalError);
}

std::u16string TXmlWriter::LookupPrefix(const std::u16string &namespaceURI) {
    std::u16string prefix;
    // An empty result can mean the default namespace as well as a URI with no binding.
    if (!FNamespaces.Lookup(namespaceURI, prefix))
        prefix.clear();
    return prefix;
}

} // namespace sheet
