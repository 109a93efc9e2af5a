// Reading "[Content_Types].xml": only local names count, namespaces play no part.
#include "sheet/storage/package/ContentTypes.h"

#include "sheet/storage/package/PackageMessages.h"
#include "sheet/storage/xml/XmlReader.h"
#include "sheet/storage/zip/ZipNames.h"

namespace sheet {

namespace {

void Advance(TXmlReader &xml) {
    if (!xml.NextTag())
        throw Exception(PackageMessages::InvalidFile);
}

} // namespace

void TContentTypes::Load(TStream &stream) {
    FDefaults = std::make_unique<TTypeDictionary>(CaseInsensitiveComparer());
    FOverrides = std::make_unique<TTypeDictionary>(CaseInsensitiveComparer());
    TXmlReader xml(stream);
    Advance(xml);
    if (xml.LocalName() != u"Types")
        throw Exception(PackageMessages::InvalidFile);
    if (xml.IsEmptyElement())
        return;
    Advance(xml);
    while (xml.LocalName() != u"Types") {
        if (xml.LocalName() == u"Default")
            FDefaults->Add(xml.GetAttribute(u"Extension"), xml.GetAttribute(u"ContentType"));
        else if (xml.LocalName() == u"Override") {
            std::u16string partName = xml.GetAttribute(u"PartName");
            if (!partName.empty())
                partName = ZipEntryNameToPartName(partName);
            FOverrides->Add(partName, xml.GetAttribute(u"ContentType"));
        } else
            throw Exception(PackageMessages::InvalidFile);
        if (!xml.IsEmptyElement())
            Advance(xml);
        Advance(xml);
    }
}

std::u16string TContentTypes::Find(const std::u16string &partName) const {
    std::u16string type;
    const std::u16string name = ZipEntryNameToPartName(partName);
    if (FOverrides->TryGetValue(name, type) || FDefaults->TryGetValue(GetPartExtension(name), type))
        return type;
    throw Exception(PackageMessages::NoValidContentType);
}

} // namespace sheet
