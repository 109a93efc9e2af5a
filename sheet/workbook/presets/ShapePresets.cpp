// Building the preset library: inflate the embedded definitions, read each preset element as a
// geometry, and publish the dictionary once even when several threads race to build it.
#include "sheet/workbook/presets/ShapePresets.h"

#include <atomic>
#include <zlib.h>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/presets/XlsxShapeReader.h"

namespace sheet {

// Inflates the embedded definitions, parses them into a dictionary keyed by preset name and keeps
// that dictionary in Published for the whole program. Threads that find nothing published build a
// copy of their own, and one atomic exchange decides whose copy stays. References handed out are
// valid until LibraryOwner deletes the dictionary at program end.
extern const std::uint8_t PresetShapesXml[];
extern const std::size_t PresetShapesXmlSize;

namespace {

std::atomic<TShapeGeomDictionary *> Published{nullptr};

struct TLibraryOwner {
    ~TLibraryOwner() { delete Published.exchange(nullptr); }
} LibraryOwner;

} // namespace

TBytes TShapePresets::DefinitionBytes() {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        RaiseCoreError(0);
    z.next_in = const_cast<Bytef *>(PresetShapesXml);
    z.avail_in = static_cast<uInt>(PresetShapesXmlSize);
    TBytes out;
    int r = Z_OK;
    // Each pass adds 256 KB and trims what inflate left unused, so the next write starts right
    // after the data. Cut-off input ends in Z_BUF_ERROR, which leaves the loop.
    while (r == Z_OK) {
        std::size_t used = out.size();
        out.resize(used + 256 * 1024);
        z.next_out = out.data() + used;
        z.avail_out = static_cast<uInt>(out.size() - used);
        r = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
    }
    inflateEnd(&z);
    if (r != Z_STREAM_END)
        RaiseCoreError(0);
    return out;
}

std::unique_ptr<TShapeGeomDictionary> TShapePresets::ReadDefinitions(const TBytes &xml) {
    TMemoryStream stream(xml);
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream, OpenXmlNamespaceTable(false));
    // The root is matched without a namespace; ReadGeometry sets the drawing namespace for what
    // lies inside a preset.
    reader->SetDefaultNamespace(u"");
    if (!reader->ReadNextElement() || reader->LocalName() != u"presetShapeDefinitons")
        RaiseCoreError(0);
    auto presets = std::make_unique<TShapeGeomDictionary>();
    const std::u16string root = reader->ElementName();
    if (reader->IsEmptyElement() || !reader->ReadNextElement())
        RaiseCoreError(0);
    TXlsxShapeReader shapes(*reader);
    while (!reader->AtEndOfElement(root)) {
        const std::u16string name = reader->LocalName();
        TShapeGeomPtr geom;
        shapes.ReadGeometry(name, geom);
        presets->SetItem(name, std::move(geom));
    }
    return presets;
}

const TShapeGeomDictionary &TShapePresets::Geometries() {
    if (TShapeGeomDictionary *existing = Published.load(std::memory_order_acquire))
        return *existing;
    std::unique_ptr<TShapeGeomDictionary> built = ReadDefinitions(DefinitionBytes());
    TShapeGeomDictionary *expected = nullptr;
    // On failure expected receives the other thread's dictionary, and built frees this one on
    // return.
    if (Published.compare_exchange_strong(expected, built.get(), std::memory_order_acq_rel))
        return *built.release();
    return *expected;
}

} // namespace sheet
