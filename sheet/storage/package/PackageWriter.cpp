// The package writer: zip entries per part, then the relationships parts and the content types.
#include "sheet/storage/package/PackageWriter.h"

#include <exception>

#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/xml/XmlWriter.h"
#include "sheet/storage/zip/ZipNames.h"

namespace sheet {

// A negative index is refused before the cast, which would otherwise turn it into a huge unsigned
// one.
const TContentType &TContentTypeList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FItems[static_cast<std::size_t>(index)];
}

// The count of exceptions in flight is taken here because a writer may itself be created during
// stack unwinding. If it is 1 now and still 1 in the destructor, nothing new has failed and the
// package is completed; only a rise to 2 means that this save was interrupted.
TPackageWriter::TPackageWriter(TStream &stream)
    : FZip(std::make_unique<TZippyWriter>()), FUncaughtAtStart(std::uncaught_exceptions()) {
    FZip->Open(&stream, false);
}

TPackageWriter::~TPackageWriter() {
    // A null FZip means that Close has already run, whether it succeeded or threw.
    if (!FZip || std::uncaught_exceptions() > FUncaughtAtStart)
        return;
    try {
        Close();
    } catch (const std::exception &) {
        // A destructor cannot report it; callers that must know call Close.
    }
}

// Must come before Close, which takes FZip away. The returned writer only refers to the zip's
// stream, so a part's data has to be written before the next part is created.
std::unique_ptr<TPackagePartWriter> TPackageWriter::CreatePart(const std::u16string &partName,
                                                               const std::u16string &contentType) {
    FContentTypes.Add(partName, contentType);
    TStream &stream = FZip->NewEntry(ZipPartNameToEntryName(partName), TZippyWriter::MethodByName);
    return std::make_unique<TPackagePartWriter>(stream, contentType, partName);
}

void TPackageWriter::AddRelationship(const std::u16string &sourcePartName, const std::u16string &target,
                                     const std::u16string &id, const std::u16string &type, bool external) {
    int index;
    // The first relationship of a source opens its list and registers its relationships part;
    // later ones only append. Two calls for the same source as the first ever seen both use index
    // 0 and leave one content type entry, while the order of sources and of their relationships
    // stays that of the calls.
    if (!FSourceIndex.TryGetValue(sourcePartName, index)) {
        index = static_cast<int>(FRelationships.size());
        FSourceIndex.Add(sourcePartName, index);
        FRelationships.push_back({sourcePartName, {}});
        FContentTypes.Add(ZipEntryNameToPartName(GetRelsPartName(sourcePartName)), RelationshipsContentType);
    }
    FRelationships[static_cast<std::size_t>(index)].second.push_back({id, target, type, external});
}

void TPackageWriter::Close() {
    if (!FZip)
        return;
    // Taken out first: after a failure here nothing tries to complete the archive again.
    std::unique_ptr<TZippyWriter> zip = std::move(FZip);
    // The content types of the relationships parts were registered in AddRelationship, so the list
    // is already complete whichever of the two is written first. The zip is closed last because
    // both calls still add entries to it.
    WriteRelationshipsParts(*zip);
    WriteContentTypes(*zip);
    zip->Close();
}

void TPackageWriter::WriteRelationshipsParts(TZippyWriter &zip) {
    const std::u16string ns = TransitionalUri(u"package/2006/relationships");
    for (const auto &[source, relationships] : FRelationships) {
        if (relationships.empty())
            continue;
        TXmlWriter xml(zip.NewEntry(GetRelsPartName(source), TZippyWriter::MethodByName), nullptr, true);
        xml.WriteStartDocument(true, u"utf-8");
        xml.WriteStartElement(u"Relationships", ns);
        for (const TRelationship &r : relationships) {
            xml.WriteStartElement(u"Relationship", ns);
            xml.WriteAttributeString(u"Id", r.Id);
            xml.WriteAttributeString(u"Type", r.Type);
            xml.WriteAttributeString(u"Target", r.Target);
            // Internal targets get no TargetMode, since a missing attribute means internal in the
            // packaging standard.
            if (r.External)
                xml.WriteAttributeString(u"TargetMode", u"External");
            xml.WriteEndElement();
        }
        xml.WriteEndElement();
        xml.WriteEndDocument();
        // The text must reach the zip while this entry is still the current one, as the next
        // NewEntry ends it.
        xml.Flush();
    }
}

void TPackageWriter::WriteContentTypes(TZippyWriter &zip) {
    const std::u16string ns = TransitionalUri(u"package/2006/content-types");
    TXmlWriter xml(zip.NewEntry(u"[Content_Types].xml", TZippyWriter::MethodByName), nullptr, true);
    xml.WriteStartDocument(true, u"utf-8");
    xml.WriteStartElement(u"Types", ns);
    // Readers take extensions in any letter case as one: "PNG" beside "png" would be one twice.
    TuDictionary<std::u16string, std::u16string> defaults(CaseInsensitiveComparer());
    auto writeDefault = [&](const std::u16string &extension, const std::u16string &type) {
        defaults.Add(extension, type);
        xml.WriteStartElement(u"Default", ns);
        xml.WriteAttributeString(u"Extension", extension);
        xml.WriteAttributeString(u"ContentType", type);
        xml.WriteEndElement();
    };
    // These two are fixed before any part is looked at, so a part with a more specific type never
    // becomes the default for "xml". A worksheet part ending in .xml therefore gets an Override
    // below.
    writeDefault(u"rels", RelationshipsContentType);
    writeDefault(u"xml", u"application/xml");
    // For other extensions the first registered part decides the default. If the first .png part
    // is image/png, that becomes the default for "png" and for "PNG" as well.
    for (int i = 0; i < FContentTypes.Count(); ++i) {
        const TContentType &part = FContentTypes.Items(i);
        std::u16string extension = GetPartExtension(part.PartName);
        if (!defaults.ContainsKey(extension))
            writeDefault(extension, part.ContentType);
    }
    // A second pass, so that the Default elements come before the Override elements. Every
    // extension was entered by the first pass, so GetItem finds it; only parts whose type differs
    // from their extension's default are named.
    for (int i = 0; i < FContentTypes.Count(); ++i) {
        const TContentType &part = FContentTypes.Items(i);
        if (defaults.GetItem(GetPartExtension(part.PartName)) == part.ContentType)
            continue;
        xml.WriteStartElement(u"Override", ns);
        xml.WriteAttributeString(u"PartName", part.PartName);
        xml.WriteAttributeString(u"ContentType", part.ContentType);
        xml.WriteEndElement();
    }
    xml.WriteEndElement();
    xml.WriteEndDocument();
    xml.Flush();
}

} // namespace sheet
