// Writing an Open Packaging Conventions package into a zip stream: parts one after the other as
// they are created, relationships and content types gathered on the way and written as the last
// entries ("_rels/*.rels", then "[Content_Types].xml") when the package is closed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Streams.h"
#include "sheet/storage/package/Relationship.h"
#include "sheet/storage/zip/ZippyWriter.h"

namespace sheet {

inline constexpr char16_t RelationshipsContentType[] = u"application/vnd.openxmlformats-package.relationships+xml";

struct TContentType {
    std::u16string PartName;
    std::u16string ContentType;
};

// In the order of registration; a name may come twice.
class TContentTypeList {
public:
    void Add(std::u16string partName, std::u16string contentType) {
        FItems.push_back({std::move(partName), std::move(contentType)});
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TContentType &Items(int index) const;

private:
    std::vector<TContentType> FItems;
};

class TPackagePartWriter {
public:
    TPackagePartWriter(TStream &stream, std::u16string contentType, std::u16string partName)
        : FStream(stream), FContentType(std::move(contentType)), FPartName(std::move(partName)) {}

    // The entry stays open after the part writer is freed; the next part or the close ends it.
    TStream &Stream() const { return FStream; }
    const std::u16string &ContentType() const { return FContentType; }
    const std::u16string &PartName() const { return FPartName; }

private:
    TStream &FStream;
    std::u16string FContentType;
    std::u16string FPartName;
};

class TPackageWriter {
public:
    // The stream stays the caller's and must outlive the writer.
    explicit TPackageWriter(TStream &stream);
    // Completes the package unless an exception is on its way, so a failed save never looks
    // complete; call Close to see a write failure.
    ~TPackageWriter();
    TPackageWriter(const TPackageWriter &) = delete;
    TPackageWriter &operator=(const TPackageWriter &) = delete;

    std::unique_ptr<TPackagePartWriter> CreatePart(const std::u16string &partName, const std::u16string &contentType);
    // Ids are not checked here; the OpenXML writer hands them out.
    void AddRelationship(const std::u16string &sourcePartName, const std::u16string &target, const std::u16string &id,
                         const std::u16string &type, bool external);
    // Writes the relationships parts, the content types and the zip directory.
    void Close();

private:
    void WriteRelationshipsParts(TZippyWriter &zip);
    void WriteContentTypes(TZippyWriter &zip);

    std::unique_ptr<TZippyWriter> FZip;
    TContentTypeList FContentTypes;
    TuDictionary<std::u16string, int> FSourceIndex; // source part -> index in FRelationships
    std::vector<std::pair<std::u16string, std::vector<TRelationship>>> FRelationships;
    int FUncaughtAtStart;
};

} // namespace sheet
