// The package reader: zip directory on open, content types on the first part asked for,
// relationships of each part on first demand.
#include "sheet/storage/package/PackageReader.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/storage/package/PackageMessages.h"
#include "sheet/storage/xml/XmlReader.h"
#include "sheet/storage/zip/ZipNames.h"

namespace sheet {

namespace {

// Turns a zip stream into parts that can be read one by one. The constructor checks the entry
// names, and GetPart then joins an entry's stream with its content type and its relationships.
// Content types and relationships are kept in the reader once parsed, so later calls reuse them.
// References returned by GetRelationships point into that store and end with the reader.
constexpr char16_t ContentTypesEntry[] = u"[Content_Types].xml";

// Running out of tags becomes an exception, so the loop in ParseRelationships cannot spin on a
// truncated document.
void Advance(TXmlReader &xml) {
    if (!xml.NextTag())
        throw Exception(PackageMessages::InvalidFile);
}

void ParseRelationships(TStream &stream, TRelationshipDictionary &relationships) {
    TXmlReader xml(stream);
    Advance(xml);
    if (xml.LocalName() != u"Relationships")
        throw Exception(PackageMessages::InvalidFile);
    // A self-closed root has no end tag, and the loop below would search for it until Advance
    // throws.
    if (xml.IsEmptyElement())
        return;
    Advance(xml);
    while (xml.LocalName() != u"Relationships") {
        if (xml.LocalName() != u"Relationship")
            throw Exception(PackageMessages::InvalidFile);
        TRelationship r;
        r.Id = xml.GetAttribute(u"Id");
        r.Target = xml.GetAttribute(u"Target");
        r.External = xml.GetAttribute(u"TargetMode") == u"External";
        r.Type = xml.GetAttribute(u"Type");
        // An entry without an id cannot be looked up and is dropped without an error.
        if (!r.Id.empty()) {
            // The key is copied first because moving r also empties r.Id.
            const std::u16string id = r.Id;
            relationships.Add(id, std::move(r));
        }
        Advance(xml);
        // After <Relationship/> the reader already stands on the next tag. After
        // <Relationship></Relationship> it stands on the end tag, which must be skipped or it
        // would be read as another entry.
        if (xml.IsEndElement() && xml.LocalName() == u"Relationship")
            Advance(xml);
    }
}

} // namespace

// Returns copies in the dictionary's order, which is not sorted. Targets are left as written in
// the file, and those reading exactly "NULL" are passed over.
std::vector<TRelationship> RelationshipsByType(const TRelationshipDictionary &relationships,
                                               const std::u16string &type) {
    std::vector<TRelationship> result;
    for (const auto &entry : relationships)
        if (entry.value.Type == type && entry.value.Target != u"NULL")
            result.push_back(entry.value);
    return result;
}

TPackagePartReader::TPackagePartReader(std::u16string partName, std::u16string contentType,
                                       std::unique_ptr<TStream> stream, const TRelationshipDictionary &relationships)
    : FPartName(std::move(partName)), FContentType(std::move(contentType)), FStream(std::move(stream)),
      FRelationships(relationships) {}

std::vector<TRelationship> TPackagePartReader::GetAllRelationships() const {
    std::vector<TRelationship> result = FRelationships.ValuesToArray();
    // std::sort needs a strict "less than", hence < 0: with <= 0 equal entries would break its
    // contract. Entries that compare equal may come out in either order.
    std::sort(result.begin(), result.end(),
              [](const TRelationship &a, const TRelationship &b) { return TRelationshipComparer::Compare(a, b) < 0; });
    return result;
}

TPackageReader::TPackageReader(TStream &stream)
    : FZip(std::make_unique<TZippyReader>(true)), FInput(std::make_unique<TBufferedReadStream>(stream)) {
    FZip->Open(FInput.get(), false);
    CheckUniqueParts();
}

TPackageReader::~TPackageReader() {
    FRelationships.clear();
    // The zip reader was opened on the raw pointer of FInput, so it has to go before the buffer it
    // reads from.
    FZip.reset();
    FInput.reset();
}

// Two entries whose names differ at most in letter case are one part name twice; which of them
// a lookup would see is not defined, so the package is refused.
void TPackageReader::CheckUniqueParts() const {
    // The comparer ignores case, so "xl/Book.xml" and "xl/book.xml" collide here.
    TuDictionary<std::u16string, int> seen(CaseInsensitiveComparer());
    const TZipFileList &files = FZip->Files();
    for (int i = 0; i < files.Count(); ++i) {
        const std::u16string &name = files.Items(i).Name;
        if (seen.ContainsKey(name))
            throw Exception(FormatMessageText(PackageMessages::DuplicatePart, {ZipEntryNameToPartName(name)}));
        seen.Add(name, i);
    }
}

bool TPackageReader::PartExists(const std::u16string &partName) const {
    return FZip->FileExists(ZipPartNameToEntryName(partName));
}

void TPackageReader::LoadContentTypes() {
    if (FContentTypes.Loaded())
        return;
    // Tested before opening, so that a package lacking this entry fails with its own message.
    if (!FZip->FileExists(ContentTypesEntry))
        throw Exception(PackageMessages::NoContentTypesPart);
    std::unique_ptr<TStream> entry = FZip->OpenEntry(ContentTypesEntry);
    FContentTypes.Load(*entry);
}

std::u16string TPackageReader::GetContentType(const std::u16string &partName) {
    LoadContentTypes();
    return FContentTypes.Find(partName);
}

// A part without relationships gets an empty dictionary, which is stored too, so the zip is
// searched once per name. The unique_ptr keeps each dictionary at a fixed address, so returned
// references survive later insertions.
const TRelationshipDictionary &TPackageReader::GetRelationships(const std::u16string &partName) {
    auto found = FRelationships.find(partName);
    if (found != FRelationships.end())
        return *found->second;
    auto relationships = std::make_unique<TRelationshipDictionary>();
    // This name goes to the zip unconverted, so GetRelsPartName has to yield an entry name, not a
    // part name.
    const std::u16string relsName = GetRelsPartName(partName);
    if (FZip->FileExists(relsName)) {
        std::unique_ptr<TStream> entry = FZip->OpenEntry(relsName);
        ParseRelationships(*entry, *relationships);
    }
    // Stored only after parsing, so a malformed file that throws leaves no half-filled dictionary
    // behind.
    return *FRelationships.emplace(partName, std::move(relationships)).first->second;
}

std::u16string TPackageReader::GetPackageRelTarget(const std::u16string &type) {
    for (const auto &entry : GetRelationships(u""))
        if (entry.value.Type == type)
            return ZipEntryNameToPartName(entry.value.Target);
    // An empty result means that no relationship has this type, so callers must test for it.
    return {};
}

std::unique_ptr<TPackagePartReader> TPackageReader::GetPart(const std::u16string &partName) {
    const std::u16string entryName = ZipPartNameToEntryName(partName);
    // Comes before the existence test: without content types even a request for an absent part
    // throws instead of returning null.
    LoadContentTypes();
    if (!FZip->FileExists(entryName))
        return nullptr;
    std::unique_ptr<TStream> stream = FZip->OpenEntry(entryName);
    std::u16string contentType = FContentTypes.Find(partName);
    // May open and read the relationships entry while the part's own stream is already open, so
    // the zip reader must allow two open entries.
    const TRelationshipDictionary &relationships = GetRelationships(partName);
    return std::make_unique<TPackagePartReader>(partName, std::move(contentType), std::move(stream), relationships);
}

} // namespace sheet
