// The compound file that encrypted packages are written into: the data-space streams that name the
// strong encryption transform, and empty EncryptionInfo and EncryptedPackage streams. It is built
// once, small enough that every stream lives in the mini stream.
#include <string>
#include <vector>

#include "sheet/storage/ole2/CompoundFileBuilder.h"
#include "sheet/storage/packagecrypto/EncryptedPackage.h"

namespace sheet {

namespace {

void Put16(TBytes &b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(TBytes &b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A length-prefixed UTF-16 text, padded to four bytes.
void PutText(TBytes &b, std::u16string_view text) {
    Put32(b, static_cast<std::uint32_t>(text.size() * 2));
    for (char16_t c : text)
        Put16(b, c);
    if (text.size() % 2)
        Put16(b, 0);
}

void PutVersion(TBytes &b) {
    Put16(b, 1);
    Put16(b, 0);
}

TBytes VersionStream() {
    TBytes b;
    PutText(b, u"Microsoft.Container.DataSpaces");
    for (int i = 0; i < 3; ++i) // reader, updater and writer versions
        PutVersion(b);
    return b;
}

TBytes DataSpaceMapStream() {
    TBytes entry;
    Put32(entry, 1); // one reference component
    Put32(entry, 0); // a stream
    PutText(entry, u"EncryptedPackage");
    PutText(entry, u"StrongEncryptionDataSpace");
    TBytes b;
    Put32(b, 8);
    Put32(b, 1);
    Put32(b, static_cast<std::uint32_t>(entry.size() + 4));
    b.insert(b.end(), entry.begin(), entry.end());
    return b;
}

TBytes DataSpaceDefinitionStream() {
    TBytes b;
    Put32(b, 8);
    Put32(b, 1);
    PutText(b, u"StrongEncryptionTransform");
    return b;
}

TBytes PrimaryTransformStream() {
    const std::u16string_view id = u"{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}";
    TBytes b;
    Put32(b, static_cast<std::uint32_t>(4 + 4 + 4 + id.size() * 2)); // bytes before the transform name
    Put32(b, 1);
    PutText(b, id);
    PutText(b, u"Microsoft.Container.EncryptionTransform");
    for (int i = 0; i < 3; ++i)
        PutVersion(b);
    Put32(b, 0); // no encryption name
    Put32(b, 0); // block size
    Put32(b, 0); // cipher mode
    Put32(b, 4); // reserved
    return b;
}

} // namespace

const TBytes &EmptyEncryptedFile() {
    static const TBytes file = [] {
        const std::u16string dataSpaces = std::u16string(1, u'\x06') + u"DataSpaces";
        const std::u16string primary = std::u16string(1, u'\x06') + u"Primary";
        return BuildCompoundFile({
            {dataSpaces, 1, -1, {}},                       // 1
            {u"Version", 2, 0, VersionStream()},           // 2
            {u"DataSpaceMap", 2, 0, DataSpaceMapStream()}, // 3
            {u"DataSpaceInfo", 1, 0, {}},                  // 4
            {u"StrongEncryptionDataSpace", 2, 3, DataSpaceDefinitionStream()},
            {u"TransformInfo", 1, 0, {}},             // 6
            {u"StrongEncryptionTransform", 1, 5, {}}, // 7
            {primary, 2, 6, PrimaryTransformStream()},
            {u"EncryptionInfo", 2, -1, {}},
            {u"EncryptedPackage", 2, -1, {}},
        });
    }();
    return file;
}

} // namespace sheet
