// The package reader over any zip bytes: content types, package and part relationships and
// every part the archive holds, opened and read through the package.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/package/PackageReader.h"
#include "sheet/storage/zip/ZippyReader.h"

using namespace sheet;

namespace {

const std::u16string OfficeDocument =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// Lists the archive through a zip reader of its own, on a second copy of the bytes, so names come
// from the zip directory whatever the content types declare. The leading slash turns an entry
// "a/b.xml" into the part name "/a/b.xml". An exception ends the listing but keeps the names
// already gathered.
std::vector<std::u16string> EntryNames(const std::uint8_t *data, std::size_t size) {
    std::vector<std::u16string> names;
    try {
        TZippyReader zip(false);
        zip.Open(new TMemoryStream(TBytes(data, data + size)), true);
        for (int i = 0; i < zip.Files().Count(); ++i)
            names.push_back(u"/" + zip.Files().Items(i).Name);
    } catch (const Exception &) {
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Declared before the package, which is built on it, so that it is destroyed after it.
    TMemoryStream stream(TBytes(data, data + size));
    std::unique_ptr<TPackageReader> package;
    try {
        package = std::make_unique<TPackageReader>(stream);
    } catch (const Exception &) {
        return 0;
    }
    std::vector<std::u16string> parts = EntryNames(data, size);
    try {
        // If this lookup throws, nothing is added and the next call is skipped, but the zip's own
        // names are still walked. A target that is also an entry is read twice.
        parts.push_back(package->GetPackageRelTarget(OfficeDocument));
        package->GetRelationships(u"");
    } catch (const Exception &) {
    }
    for (const std::u16string &name : parts) {
        // Caught per part, so a damaged one loses only its own remaining steps.
        try {
            package->PartExists(name);
            package->GetContentType(name);
            package->GetRelationships(name);
            if (std::unique_ptr<TPackagePartReader> part = package->GetPart(name)) {
                part->GetAllRelationships();
                std::uint8_t buffer[4096];
                // Reading to the end takes the whole entry through its stream, not just its
                // opening.
                while (part->Stream().Read(buffer, sizeof buffer) > 0) {
                }
            }
        } catch (const Exception &) {
        }
    }
    return 0;
}
