// Reading an Open Packaging Conventions package (an XLSX file) by part name over the zip
// container: parts, their content types and their relationships, each relationships part parsed
// once and cached. Nothing here looks inside a part; the OpenXML reader does that.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/BufferedReadStream.h"
#include "sheet/storage/package/ContentTypes.h"
#include "sheet/storage/package/Relationship.h"
#include "sheet/storage/zip/ZippyReader.h"

namespace sheet {

std::vector<TRelationship> RelationshipsByType(const TRelationshipDictionary &relationships,
                                               const std::u16string &type);

class TPackagePartReader {
public:
    TPackagePartReader(std::u16string partName, std::u16string contentType, std::unique_ptr<TStream> stream,
                       const TRelationshipDictionary &relationships);

    // Reads the part's data from its start.
    TStream &Stream() const { return *FStream; }
    const std::u16string &PartName() const { return FPartName; }
    const std::u16string &ContentType() const { return FContentType; }
    // "Key not found in uDictionary" for an absent Id.
    const TRelationship &GetRelationship(const std::u16string &id) const { return FRelationships.GetItem(id); }
    bool TryGetRelationship(const std::u16string &id, TRelationship &relationship) const {
        return FRelationships.TryGetValue(id, relationship);
    }
    std::vector<TRelationship> GetRelationshipsByType(const std::u16string &type) const {
        return RelationshipsByType(FRelationships, type);
    }
    // Sorted by Id.
    std::vector<TRelationship> GetAllRelationships() const;

private:
    std::u16string FPartName;
    std::u16string FContentType;
    std::unique_ptr<TStream> FStream;
    const TRelationshipDictionary &FRelationships; // the package reader's; it must outlive the part
};

class TPackageReader {
public:
    // The stream stays the caller's and must outlive the reader. "Invalid zip file." when it is
    // not a zip archive; a package that holds one part name twice is refused.
    explicit TPackageReader(TStream &stream);
    ~TPackageReader();
    TPackageReader(const TPackageReader &) = delete;
    TPackageReader &operator=(const TPackageReader &) = delete;

    // None when the package has no such part.
    std::unique_ptr<TPackagePartReader> GetPart(const std::u16string &partName);
    bool PartExists(const std::u16string &partName) const;
    std::u16string GetContentType(const std::u16string &partName);
    // The package-level relationships are those of the empty name.
    const TRelationshipDictionary &GetRelationships(const std::u16string &partName);
    std::vector<TRelationship> GetRelationshipsByType(const std::u16string &partName, const std::u16string &type) {
        return RelationshipsByType(GetRelationships(partName), type);
    }
    const TRelationship &GetRelationshipById(const std::u16string &partName, const std::u16string &id) {
        return GetRelationships(partName).GetItem(id);
    }
    // Part name of the first package-level relationship of the type; empty when there is none.
    std::u16string GetPackageRelTarget(const std::u16string &type);

private:
    void CheckUniqueParts() const;
    void LoadContentTypes();

    std::unique_ptr<TZippyReader> FZip;
    std::unordered_map<std::u16string, std::unique_ptr<TRelationshipDictionary>> FRelationships;
    TContentTypes FContentTypes;
    std::unique_ptr<TBufferedReadStream> FInput;
};

} // namespace sheet
