// Test support of the screen shape tests.
#include "ShapeFixtures.h"

#include "testing/TempFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/model/CompressedFile.h"
#include "web/viewer/model/shapes/ShapeClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Bitmaps and fonts need the application object; documents read back the registered shapes.
class TUiEnvironment : public ::testing::Environment {
public:
    // Runs once before the first test of any program this source is linked into, because the
    // environment is registered while globals are initialised. Googletest owns the environment and
    // deletes it.
    void SetUp() override {
        TApplication::Ensure();
        RegisterShapeClasses();
    }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gUiEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

// A header of zeros with the version in bytes 0 to 3 and the compressed mark in bytes 4 to 7, both
// in the machine's own byte order. ReadDocument takes only the version from it.
std::string DocumentHeader(int32_t version) {
    std::string h(CompressedFile::HeaderSize, '\0');
    const int32_t compressed = 1;
    std::memcpy(h.data(), &version, 4);
    std::memcpy(h.data() + 4, &compressed, 4);
    return h;
}

} // namespace

// Gives fewer bytes than asked for at the end of the data, and 0 when nothing is left; it does not
// throw. FPos does not pass the size, so the subtraction cannot wrap. Write appends at the end and
// leaves FPos alone.
size_t TBytesStream::Read(void *buffer, size_t count) {
    const size_t n = std::min(count, FBytes.size() - FPos);
    std::memcpy(buffer, FBytes.data() + FPos, n);
    FPos += n;
    return n;
}

void WriteDocument(const std::string &path, int32_t version, const std::vector<const CData *> &objects) {
    CompressedFile f;
    f.Open(path, CPlainFile::modeCreate);
    CScreenArchive ar(f, CScreenArchive::store);
    const std::string header = DocumentHeader(version);
    ar.Write(header.data(), header.size());
    // The schema is set before the objects because their records depend on the version. It has to
    // equal the version in the header, which is where ReadDocument gets it from.
    ar.SetObjectSchema(version);
    ar.WriteInt32(static_cast<int32_t>(objects.size()));
    for (const CData *o : objects)
        ar.WriteObject(o);
    // Flushed before the file is closed, or bytes still held by the archive would be missing from
    // it.
    ar.Flush();
    f.Close();
}

std::vector<std::unique_ptr<CData>> ReadDocument(const std::string &path) {
    CompressedFile f;
    f.Open(path, CPlainFile::modeRead);
    CScreenArchive ar(f, CScreenArchive::load);
    std::string header(CompressedFile::HeaderSize, '\0');
    ar.Read(header.data(), header.size());
    int32_t version;
    std::memcpy(&version, header.data(), 4);
    ar.SetObjectSchema(version);
    std::vector<std::unique_ptr<CData>> objects;
    // The count is read once, in the initialiser. Zero or a negative count gives an empty list.
    for (int32_t n = ar.ReadInt32(); n > 0; --n)
        objects.emplace_back(ReadScreenObject(ar));
    f.Close();
    return objects;
}

// Calls Serialize directly, so no class is recorded and the reader has to name the type, as
// LoadBody does. ThroughObjectTable is the way to store the class too.
std::string StoreBody(CData &object, int version) {
    TBytesStream stream;
    CScreenArchive ar(stream, CScreenArchive::store);
    ar.SetObjectSchema(version);
    object.Serialize(ar);
    ar.Flush();
    return stream.Bytes();
}

// The record has no field names or lengths, so the order and width of every write matter: one byte
// too many or too few shifts everything behind it. A shape's own part follows directly after this.
void WriteOldPictureBody(CScreenArchive &ar, int version, int32_t lineColour, uint16_t oldLineType, uint8_t actionKind,
                         const std::string &actionTarget) {
    // A lambda because documents before 102 hold this block twice. The doubles 1, 0, 0, 1 are an
    // identity matrix, so the corners stand for themselves.
    const auto block = [&] {
        for (int v : {0, 0, 3000, 3000})
            ar.WriteInt32(v);
        for (double v : {1.0, 0.0, 0.0, 1.0})
            ar.WriteDouble(v);
        for (TPoint p : {TPoint{0, 0}, TPoint{160, 0}, TPoint{160, 160}, TPoint{0, 160}})
            ar.WritePoint(p);
    };
    const bool counted = version >= 102;
    // Lists of documents before 106 carry ranges and a tag name; before 102 sixteen entries.
    const auto rangeList = [&](const auto &entry) {
        const int count = counted ? 1 : 16;
        if (counted)
            ar.WriteInt32(count);
        for (int i = 0; i < count; ++i) {
            entry(i);
            ar.WriteDouble(0);
            ar.WriteDouble(0);
        }
        ar.WriteString("");
        ar.WriteByte(0); // selected
        ar.WriteByte(0); // enabled
    };
    block();
    if (!counted) {
        block();
        ar.WriteRect({0, 0, 10, 10});
        for (int i = 0; i < 8; ++i)
            ar.WritePoint({0, 0});
    }
    if (version >= 104)
        ar.WriteByte(0);
    if (version >= 105) {
        ar.WriteUInt16(0);
        ar.WriteString("");
    }
    // An entry here is one byte and its range two doubles, 17 bytes. Before 102 the sixteen
    // entries take 272 bytes; from 102 there is a count of 4 bytes and one entry, 21 in all.
    rangeList([&](int) { ar.WriteByte(1); });
    for (int i = 0; i < 2; ++i) {
        ar.WriteInt32(0);
        ar.WriteInt32(0);
        ar.WriteDouble(0);
        ar.WriteDouble(100);
        ar.WriteString("");
        ar.WriteByte(0);
    }
    for (int i = 0; i < 2; ++i) {
        ar.WriteUInt16(1000);
        ar.WriteUInt16(1000);
        ar.WriteDouble(0);
        ar.WriteDouble(100);
        ar.WriteString("");
        ar.WriteByte(0);
    }
    ar.WriteInt16(0);
    ar.WriteInt16(0);
    ar.WriteInt32(0);
    ar.WriteInt32(0);
    ar.WriteDouble(0);
    ar.WriteDouble(100);
    ar.WriteByte(0);
    ar.WriteByte(0);
    ar.WriteString("");
    ar.WriteByte(0);
    // The touch action in its old form, and its extension.
    ar.WriteByte(actionKind ? 1 : 0);
    ar.WriteByte(actionKind);
    ar.WriteByte(0);
    ar.WriteByte(0);
    ar.WriteByte(0);
    for (int i = 0; i < 3; ++i)
        ar.WriteString("");
    ar.WriteDouble(0);
    ar.WriteDouble(100);
    // Version 100 has no place for the target, so actionTarget is dropped there and a reader has
    // to find the target elsewhere.
    if (version > 100) {
        ar.WriteString(actionTarget);
        ar.WriteString("label");
        ar.WriteByte(0);
    }
    ar.WriteByte(0);
    ar.WriteByte(0);
    for (int i = 0; i < 3; ++i)
        ar.WriteString("");
    if (version >= 105) {
        ar.WriteByte(0);
        ar.WriteInt32(0);
        ar.WriteString("");
        ar.WriteInt32(0);
        ar.WriteByte(0);
        for (int i = 0; i < 10; ++i)
            ar.WriteString("");
    }
    // The picture's tables: the current index comes before the range expression.
    const auto pictureList = [&](uint8_t enabled, const auto &entry) {
        const int count = counted ? 1 : 16;
        if (counted)
            ar.WriteInt32(count);
        // As in rangeList, the range follows the entry's own data. Only the tail behind the
        // entries is ordered differently, which is why there are two helpers.
        for (int i = 0; i < count; ++i) {
            entry(i);
            ar.WriteDouble(0);
            ar.WriteDouble(0);
        }
        ar.WriteByte(0); // current
        ar.WriteString("");
        ar.WriteByte(enabled);
    };
    // The line table is stored enabled, so the caller's colour and line type are what a loaded
    // shape shows.
    pictureList(1, [&](int) {
        ar.WriteInt32(lineColour);
        ar.WriteUInt16(oldLineType);
        ar.WriteUInt16(3);
        if (counted) {
            ar.WriteByte(0);
            ar.WriteByte(0);
        }
    });
    // The fill table is stored disabled; OldLineTypesAreRenumbered relies on this to see it
    // dropped on loading.
    pictureList(0, [&](int) {
        ar.WriteInt32(0x00FF00);
        ar.WriteInt32(0xFFFFFF);
        for (int k = 0; k < 3; ++k)
            ar.WriteUInt16(0);
        ar.WriteByte(0);
        ar.WriteByte(1);
    });
    // The level record: limits, value text, enabled, direction and the spare byte.
    ar.WriteDouble(0);
    ar.WriteDouble(100);
    ar.WriteString("");
    for (int i = 0; i < 3; ++i)
        ar.WriteByte(0);
}

// Stores the object together with its class and lets the reader create the matching one, so the
// caller gets a CData and has to check or cast the type. It owns the result, which does not depend
// on the two local streams.
std::unique_ptr<CData> ThroughObjectTable(const CData &object, int version, std::string *bytes) {
    TBytesStream out;
    {
        CScreenArchive ar(out, CScreenArchive::store);
        ar.SetObjectSchema(version);
        ar.WriteObject(&object);
        ar.Flush();
    }
    // Copied after the inner block, when the archive has been flushed and is gone. A null pointer
    // skips the copy.
    if (bytes)
        *bytes = out.Bytes();
    // A second stream over a copy of the bytes, so reading starts at position 0.
    TBytesStream in(out.Bytes());
    CScreenArchive ar(in, CScreenArchive::load);
    ar.SetObjectSchema(version);
    return ReadScreenObject(ar);
}

void Paper(TBitmap &bitmap, TColor colour) {
    TCanvas &c = bitmap.Canvas();
    c.Brush.Color = colour;
    c.Brush.Style = bsSolid;
    // The right and bottom edges are exclusive, so width and height cover the last column and row.
    // The canvas keeps the solid brush of this colour afterwards.
    c.FillRect({0, 0, bitmap.Width(), bitmap.Height()});
}

TColor PixelAt(TBitmap &bitmap, int x, int y) {
    return bitmap.Canvas().Pixel(x, y);
}

void SaveForViewing(const TBitmap &bitmap, const std::string &name) {
    const std::string folder = PictureFolder("shapes-png");
    // Without a folder nothing is saved and no test fails, as the pictures are only for looking
    // at.
    if (!folder.empty())
        bitmap.SaveToFile(folder + "/" + name);
}
