/*
 * Keeps custom XML parts as raw bytes with a properties XML beside them, and turns them into
 * public parts and back. Going in, the text is encoded and the item id and schema list are written
 * out as a datastoreItem document; coming out, that document is parsed again and the bytes are
 * decoded by their detected encoding. The list owns its storages and can tell the highest number
 * used in their part names. GUID texts are parsed strictly, and a malformed one raises
 * EConvertError.
 */
#include "sheet/workbook/customdata/CustomDataStorage.h"

#include <cstdio>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/xml/XmlReader.h"
#include "sheet/storage/xml/XmlWriter.h"
#include "sheet/workbook/customdata/XmlTextEncoding.h"

namespace sheet {

namespace {

constexpr int Utf8 = 65001;

// Gives 32 lower-case hex digits and four dashes, 36 characters without braces; the caller adds
// those. The buffer of 40 leaves room for the closing zero.
std::u16string LowerGuidText(const TGuid &g) {
    char text[40];
    std::snprintf(text, sizeof text, "%.8x-%.4x-%.4x-%.2x%.2x-%.2x%.2x%.2x%.2x%.2x%.2x", g.D1, g.D2, g.D3, g.D4[0],
                  g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
    return std::u16string(text, text + 36);
}

// The attribute in the strict custom XML namespace, else in the transitional one.
std::u16string CustomXmlAttribute(TXmlReader &reader, const std::u16string &name) {
    std::u16string value = reader.GetAttributeNS(name, OpenXmlNamespaceTable(true).Uri(TOfficeNamespace::CustomXml));
    // An attribute that is present but empty counts as missing, so it falls through to the other
    // namespace too.
    if (value.empty())
        value = reader.GetAttributeNS(name, OpenXmlNamespaceTable(false).Uri(TOfficeNamespace::CustomXml));
    return value;
}

// Expects the reader on the schemaRefs start tag and leaves it on the tag after the whole element,
// so the caller's loop can go on from there.
void ReadSchemaRefs(TXmlReader &reader, std::vector<std::u16string> &schemas) {
    // An empty element has no end tag; without this exit the loop below would run on through the
    // rest of the document looking for one.
    if (reader.IsEmptyElement()) {
        reader.NextTag();
        return;
    }
    reader.NextTag();
    // Stops at the closing schemaRefs tag, or at the end of the input if that tag never comes.
    while (!reader.AtEnd() && reader.LocalName() != u"schemaRefs") {
        if (reader.IsEndElement()) {
            reader.NextTag();
            continue;
        }
        if (reader.LocalName() == u"schemaRef") {
            const std::u16string uri = CustomXmlAttribute(reader, u"uri");
            if (!uri.empty())
                schemas.push_back(uri);
        }
        reader.SkipElement();
    }
    reader.NextTag();
}

// The number after prefix in the part's file name ("item3.xml" -> 3), or 0.
int NumberAfter(const std::u16string &partName, std::u16string_view prefix) {
    // Without a slash the search gives npos, and adding 1 wraps it to 0, so the whole name is
    // kept.
    std::u16string name = partName.substr(partName.find_last_of(u'/') + 1);
    name = name.substr(0, name.find_last_of(u'.'));
    if (name.size() <= prefix.size() || !StrStartsWithByMode(name, prefix, 1))
        return 0;
    // The rest has to be a number: "itemProps3" tried with the prefix "item" leaves "Props3",
    // which fails to convert and gives 0.
    const std::u16string digits = name.substr(prefix.size());
    try {
        return std::max(TextToInt(digits), 0);
    } catch (const EConvertError &) {
        return 0;
    }
}

// Reads count hex digits from at; "1A2B" grows as 1, 26, 418, 6699. Callers ask for four digits at
// most, which keeps the value within an int, and the range must lie inside text.
int HexValue(std::u16string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            throw EConvertError(u"'" + std::u16string(text) + u"' is not a valid GUID value");
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

TGuid GuidFromBracedText(std::u16string_view text) {
    const auto bad = [&] { return EConvertError(u"'" + std::u16string(text) + u"' is not a valid GUID value"); };
    // The length is tested first, so the fixed positions after it exist: 36 characters and two
    // braces make 38.
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
        text[19] != u'-' || text[24] != u'-')
        throw bad();
    TGuid guid;
    // The eight digits are read as two halves of four because HexValue returns an int: 12345678
    // becomes 0x1234 shifted up by 16, joined with 0x5678.
    guid.D1 = static_cast<std::uint32_t>(HexValue(text, 1, 4)) << 16 | static_cast<std::uint32_t>(HexValue(text, 5, 4));
    guid.D2 = static_cast<std::uint16_t>(HexValue(text, 10, 4));
    guid.D3 = static_cast<std::uint16_t>(HexValue(text, 15, 4));
    guid.D4[0] = static_cast<std::uint8_t>(HexValue(text, 20, 2));
    guid.D4[1] = static_cast<std::uint8_t>(HexValue(text, 22, 2));
    for (int i = 0; i < 6; ++i)
        guid.D4[2 + i] = static_cast<std::uint8_t>(HexValue(text, 25 + 2 * i, 2));
    return guid;
}

std::u16string BuildItemProperties(const TGuid &itemId, const std::vector<std::u16string> &schemas,
                                   const TOpenXmlNamespaces &namespaces) {
    const std::u16string &ns = namespaces.Uri(TOfficeNamespace::CustomXml);
    TMemoryStream stream;
    {
        // Without a byte order mark, the decoded text starts with the XML itself and not with a
        // mark character. The encoding is declared before the writer that points to it, so it
        // outlives the writer.
        TUTF8EncodingNoBom utf8;
        TXmlWriter writer(stream, &utf8, false);
        writer.WriteStartElement(u"ds", u"datastoreItem", ns);
        writer.WriteAttributeString(u"ds", u"itemID", ns, u"{" + LowerGuidText(itemId) + u"}");
        // Written even when there are no schemas, giving a schemaRefs element without children.
        writer.WriteStartElement(u"ds", u"schemaRefs", ns);
        for (const std::u16string &uri : schemas) {
            writer.WriteStartElement(u"ds", u"schemaRef", ns);
            writer.WriteAttributeString(u"ds", u"uri", ns, uri);
            writer.WriteEndElement();
        }
        writer.WriteEndElement();
        writer.WriteEndElement();
        writer.WriteEndDocument();
        writer.Flush();
    }
    return TUTF8Encoding().GetString(stream.Data());
}

std::unique_ptr<TCustomDataStorageProp> TCustomDataStorageProp::CreateXml(std::u16string partName, std::u16string xml) {
    auto prop = std::make_unique<TCustomDataStorageProp>();
    prop->PartName = std::move(partName);
    prop->Xml = std::move(xml);
    return prop;
}

std::unique_ptr<TCustomDataStorageProp> TCustomDataStorageProp::CreateBinary(std::u16string partName,
                                                                             std::u16string contentType, TBytes data) {
    auto prop = std::make_unique<TCustomDataStorageProp>();
    prop->PartName = std::move(partName);
    prop->ContentType = std::move(contentType);
    prop->Data = std::move(data);
    return prop;
}

std::unique_ptr<TCustomDataStorage> TCustomDataStorage::CreateLoaded(std::u16string partName, TBytes data) {
    auto storage = std::make_unique<TCustomDataStorage>();
    storage->PartName = std::move(partName);
    storage->Data = std::move(data);
    return storage;
}

std::unique_ptr<TCustomDataStorage> TCustomDataStorage::CreateFromPart(const TCustomXmlPart &part,
                                                                       const TOpenXmlNamespaces &namespaces) {
    auto storage = std::make_unique<TCustomDataStorage>();
    storage->Data = EncodeXmlText(part.Xml);
    // The property part has no name yet, and neither has the storage; MaxItemNumber passes over
    // such empty names.
    storage->Props.push_back(
        TCustomDataStorageProp::CreateXml(u"", BuildItemProperties(part.ItemId, part.GetSchemaRefs(), namespaces)));
    return storage;
}

std::u16string TCustomDataStorage::GetXmlText() const {
    return DecodeXmlBytes(Data, DetectXmlEncoding(Data, Utf8));
}

// If the properties hold no item id, a new one is made on each call, so two calls on the same
// storage then give different ids.
TCustomXmlPart TCustomDataStorage::GetCustomXmlPart() const {
    TGuid itemId;
    std::vector<std::u16string> schemas;
    ReadItemProperties(itemId, schemas);
    return TCustomXmlPart::Create(itemId, GetXmlText(), schemas);
}

void TCustomDataStorage::ReadItemProperties(TGuid &itemId, std::vector<std::u16string> &schemas) const {
    // The defaults come first, so each early return below leaves a usable result: a new id and no
    // schemas.
    itemId = NewGuid();
    schemas.clear();
    if (Props.empty())
        return;
    // Just the first property part is looked at. Its text is already UTF-16, so it goes to the
    // reader as UTF-16 bytes.
    TMemoryStream stream(TUnicodeEncoding().GetBytes(Props.front()->Xml));
    TXmlReader reader(stream);
    if (!reader.NextTag() || reader.LocalName() != u"datastoreItem")
        return;
    const std::u16string id = CustomXmlAttribute(reader, u"itemID");
    // A malformed id is not replaced by the new one; the EConvertError goes on to the caller.
    if (!id.empty())
        itemId = GuidFromBracedText(id);
    if (reader.IsEmptyElement())
        return;
    reader.NextTag();
    // Each branch has to move the reader forward, or the loop would never end; elements other than
    // schemaRefs are passed by reading them whole.
    while (!reader.AtEnd()) {
        if (reader.IsEndElement())
            reader.NextTag();
        else if (reader.LocalName() == u"schemaRefs")
            ReadSchemaRefs(reader, schemas);
        else
            reader.GetOuterXml();
    }
}

TCustomDataStorage &TCustomDataStorageList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FItems[index];
}

// The reference stays valid while the list grows, since the vector moves the pointers and not the
// storages. It ends when that entry is deleted.
TCustomDataStorage &TCustomDataStorageList::Add(std::unique_ptr<TCustomDataStorage> storage) {
    FItems.push_back(std::move(storage));
    return *FItems.back();
}

void TCustomDataStorageList::Delete(int index) {
    // Called for its bounds check alone, so that a bad index raises the error before erase is
    // reached.
    Items(index);
    FItems.erase(FItems.begin() + index);
}

// Takes item and itemProps names together, so the result plus 1 is unused by both: "item2.xml"
// with "itemProps5.xml" gives 5. The result is 0 when no name carries a number.
int TCustomDataStorageList::MaxItemNumber() const {
    int result = 0;
    for (const auto &storage : FItems) {
        if (!storage->PartName.empty())
            result = std::max(result, NumberAfter(storage->PartName, u"item"));
        for (const auto &prop : storage->Props)
            if (!prop->PartName.empty())
                result = std::max(result, NumberAfter(prop->PartName, u"itemProps"));
    }
    return result;
}

} // namespace sheet
