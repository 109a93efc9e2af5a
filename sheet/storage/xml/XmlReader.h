// The forward-only XML reader under every part of an XLSX package: one tag at a time with its
// names, namespace and attributes; text only when asked for; whole elements skipped or copied out
// as raw XML. It refuses document type declarations and knows only the five predefined entities,
// character references and the "_xHHHH_" escapes of the office formats.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Streams.h"
#include "sheet/storage/xml/NamespaceStack.h"
#include "sheet/storage/xml/XmlStreamReader.h"

namespace sheet {

struct TXmlAtt {
    std::u16string LocalName;
    std::u16string Value;
    std::u16string Prefix;
};

class TXmlReader {
public:
    static constexpr int InlineAttributes = 11;

    // The stream stays the caller's and must outlive the reader.
    explicit TXmlReader(TStream &stream);

    bool Eof() { return FDecoder.Eof(); }
    bool NextTag();
    // The last move found no tag: the data is exhausted.
    bool AtEnd() const { return FAtEnd; }

    const std::u16string &Name() const { return FName; }
    const std::u16string &LocalName() const { return FLocalName; }
    const std::u16string &Prefix() const { return FPrefix; }
    bool IsEndElement() const { return FIsEndElement; }
    bool IsEmptyElement() const { return FIsEmptyElement; }
    std::u16string NamespaceURI();
    // Whether the tag's namespace is that URI, without copying it.
    bool InNamespace(const std::u16string &uri);
    std::u16string LookupNamespace(const std::u16string &prefix);

    int AttributeCount() const { return FInlineCount + FOverflow.Count(); }
    std::u16string GetAttribute(const std::u16string &localName) const;
    // The value without a copy, valid until the next move; null when the tag has no such attribute.
    const std::u16string *FindAttribute(std::u16string_view localName) const;
    std::u16string GetAttributeNS(const std::u16string &localName, const std::u16string &namespaceURI);
    std::vector<TXmlAtt> GetAttributes() const;

    std::u16string ReadValueAsString();
    // The same into a string whose room is kept from call to call.
    void ReadValueInto(std::u16string &result);
    int ReadValueAsInt();
    std::u16string GetInnerXml();
    void SkipElement();
    std::u16string GetOuterXml();
    std::u16string ReadRawUntilElement(const std::u16string &localName, const std::u16string &namespaceURI);
    void ExpectElement(const std::u16string &qualifiedName);
    char16_t LocalNameChar() const { return FLocalName.size() == 1 ? FLocalName[0] : u'\0'; }

    TNamespaceStack &Namespaces() { return FNamespaces; }
    // The decoded text after the tag just read, for a scanner of plain runs of elements: it must
    // stop on a tag boundary and pass over only whole elements that declare no namespace.
    TXmlStreamReader &Decoder() { return FDecoder; }
    std::uint64_t NamespaceVersion() const { return FNamespaces.Version(); }

private:
    int Next() { return FDecoder.Next(); }
    int NextOrEnd();
    void ClearTag();
    void ClearAttributes();
    bool SkipToTagStart();
    void ReadTagBody(int first);
    void ReadName(std::u16string &name);
    void SplitName(const std::u16string &name, std::u16string &prefix, std::u16string &localName) const;
    void ReadSplitName(std::u16string *name, std::u16string &prefix, std::u16string &localName);
    void SkipWhitespace();
    void ReadAttributes();
    void CloseTag(int c);
    void StoreAttribute(TXmlAtt &att);
    void ReadQuoted(char16_t quote, std::u16string &value);
    void ReadReference(std::u16string &out);
    void ReadUnderscore(std::u16string &out);
    void SkipComment();
    void SkipMarkup();
    void SkipProcessingInstruction();
    void ReadCData(std::u16string *out);
    std::u16string ReadRawContent(bool collect, std::u16string *declarations,
                                  std::unordered_set<std::u16string> *declared);
    void EnterEndTagState();

    TXmlStreamReader FDecoder;
    bool FIsEndElement = false;
    bool FIsEmptyElement = false;
    bool FAtEnd = false;
    std::u16string FName;
    std::u16string FLocalName;
    std::u16string FPrefix;
    TNamespaceStack FNamespaces;
    TXmlAtt FInline[InlineAttributes];
    int FInlineCount = 0;
    TuDictionary<std::u16string, TXmlAtt> FOverflow;
    std::vector<TXmlAtt> FPendingOverflow;
    // Reused while reading a tag's attributes: the name as written, and the attribute past the
    // inline slots.
    std::u16string FAttributeName;
    TXmlAtt FSpare;
};

} // namespace sheet
