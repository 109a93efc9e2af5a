// Property tables of new shapes.
// The image properties come before any header that brings in Qt's keywords.
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/workbook/shapes/OptTemplates.h"

#include <utility>

#include "sheet/workbook/shapes/ShapeRecords.h"

namespace sheet {

namespace {

using TEntries = std::initializer_list<std::pair<int, std::uint32_t>>;

// Builds property tables for new shapes by writing a list of property words and 32-bit values out
// as bytes and letting an empty record parse them. An entry takes six bytes, low byte first:
// {0x4104, 2} becomes 04 41 02 00 00 00. Templates without an image come through Simple; those
// with one come through Pictured, which must store the image first because its position is part of
// the bytes. The finished record is handed to the caller, with the given container as its parent.
TOptPtr FromEntries(std::vector<std::pair<int, std::uint32_t>> entries, TEscherDwgGroupCache *groupCache,
                    TEscherDwgCache *dwgCache, TEscherContainerRecord *container) {
    TBytes body;
    for (const auto &[word, op] : entries) {
        body.push_back(static_cast<std::uint8_t>(word));
        body.push_back(static_cast<std::uint8_t>(word >> 8));
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<std::uint8_t>(op >> (8 * i)));
    }
    TOptPtr opt = TEscherOPTRecord::CreateEmpty(groupCache, dwgCache, container);
    // The low four bits are 3 and the entry count sits above them, so two entries give 0x0023. Pre
    // has 16 bits, which leaves 12 for the count: a template must stay below 4096 entries.
    const auto header = MakeEscherHeader(3 | static_cast<std::int64_t>(entries.size()) << 4, EscherOptId,
                                         static_cast<std::int64_t>(body.size()));
    // Takes the first two header bytes back as one word, so Pre already holds the entry count when
    // the body is parsed.
    opt->Pre = static_cast<std::uint16_t>(header[0] | header[1] << 8);
    opt->LoadFromBody(body);
    return opt;
}

// Copies the fixed list into a vector, the form FromEntries needs because Pictured puts its list
// together at run time.
TOptPtr Simple(TEntries entries, TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return FromEntries(std::vector<std::pair<int, std::uint32_t>>(entries), g, d, c);
}

// 0x4104 takes the stored image's 1-based position.
TOptPtr Pictured(const TBytes &image, int imageType, TEntries before, TEntries after,
                 const TBaseImageProperties *props, TEscherContainerRecord *container, TEscherDwgCache *dwgCache,
                 TEscherDwgGroupCache *groupCache, const std::u16string &shapeName) {
    // StoreBlip is a member of the record, yet the real table cannot be built before the position
    // is known. A throwaway record without a container does the storing and is gone before the
    // real one is made.
    TOptPtr probe = TEscherOPTRecord::CreateEmpty(groupCache, dwgCache, nullptr);
    const int position = probe->StoreBlip(image, imageType);
    probe.reset();
    // The callers put ids below 0x0104 in before and higher ones in after. The low 14 bits of
    // 0x4104 are 0x0104, so the image entry lands in its numeric place between them.
    std::vector<std::pair<int, std::uint32_t>> entries(before);
    // StoreBlip counts from 0, so position 0 is written as 1.
    entries.emplace_back(0x4104, static_cast<std::uint32_t>(position + 1));
    entries.insert(entries.end(), after.begin(), after.end());
    TOptPtr opt = FromEntries(std::move(entries), groupCache, dwgCache, container);
    opt->PictureDefaults = true;
    // Without props the table keeps the template's values and gets just the shape name.
    if (props) {
        opt->SetImageName(props->FileName);
        // A negative colour means none is set; cast to unsigned, -1 would turn into 0xFFFFFFFF.
        if (props->TransparentColor >= 0)
            opt->SetTransparentColor(static_cast<std::uint32_t>(props->TransparentColor));
        opt->SetBrightness(props->Brightness);
        opt->SetContrast(props->Contrast);
        opt->SetGamma(props->Gamma);
        // The four switches from here on are written only when they differ from the plain picture:
        // the first two when off, the last two when on. Brightness, contrast and gamma are passed
        // on whatever their value.
        if (!props->PreferRelativeSize)
            opt->SetPreferRelativeResize(false);
        if (!props->LockAspectRatio)
            opt->SetLockAspectRatio(false);
        if (props->BiLevel)
            opt->SetBiLevel(true);
        if (props->Grayscale)
            opt->SetGrayscale(true);
        const TCropArea &crop = props->CropArea();
        // The order is top, bottom, left, right; swapping values would still compile.
        opt->SetCropping({crop.CropFromTop, crop.CropFromBottom, crop.CropFromLeft, crop.CropFromRight});
    }
    opt->SetShapeName(shapeName);
    return opt;
}

} // namespace

TOptPtr CreatePictureOPT(const TBytes &image, int imageType, const TBaseImageProperties *props,
                         TEscherContainerRecord *container, TEscherDwgCache *dwgCache,
                         TEscherDwgGroupCache *groupCache, const std::u16string &shapeName) {
    // Nothing goes before the image entry, so it opens the table: three entries, 18 bytes of body.
    return Pictured(image, imageType, {}, {{0x01BF, 0x00010000}, {0x03BF, 0x00080000}}, props, container, dwgCache,
                    groupCache, shapeName);
}

// The same path as a picture but with six entries, one of them ahead of the image.
TOptPtr CreateControlOPT(const TBytes &image, int imageType, const TBaseImageProperties *props,
                         TEscherContainerRecord *container, TEscherDwgCache *dwgCache,
                         TEscherDwgGroupCache *groupCache, const std::u16string &shapeName) {
    return Pictured(image, imageType, {{0x00BF, 0x00080008}},
                    {{0x010B, 1}, {0x0181, 0x08000009}, {0x0183, 0x08000009}, {0x01FF, 0x00080000}}, props,
                    container, dwgCache, groupCache, shapeName);
}

TOptPtr CreateOleObjectOPT(const TBytes &image, int imageType, const TBaseImageProperties *props,
                           TEscherContainerRecord *container, TEscherDwgCache *dwgCache,
                           TEscherDwgGroupCache *groupCache, const std::u16string &shapeName, bool asIcon) {
    // The entry for 0x033F is present in both cases and only its value depends on asIcon, so the
    // table has eight entries either way.
    return Pictured(image, imageType, {{0x00BF, 0x00080008}},
                    {{0x010B, 1},
                     {0x0181, 0x08000041},
                     {0x0183, 0x08000041},
                     {0x01FF, 0x00080008},
                     {0x01C0, 0x08000040},
                     {0x033F, asIcon ? 0x00100010u : 0u}},
                    props, container, dwgCache, groupCache, shapeName);
}

// Nine entries, so Pre becomes 0x0093 and the body 54 bytes. Entries with value 0 are written out
// too and count like the others.
TOptPtr CreateNoteOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x0080, 0},
                   {0x00BF, 0x00080008},
                   {0x0158, 0},
                   {0x0181, 0x08000050},
                   {0x0183, 0x08000050},
                   {0x01BF, 0x00110010},
                   {0x0201, 0},
                   {0x023F, 0x00030003},
                   {0x03BF, 0x000A0002}},
                  g, d, c);
}

TOptPtr CreateShapeOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x00BF, 0x00080008}, {0x01BF, 0x00110010}}, g, d, c);
}

TOptPtr CreateGroupOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x0004, 0}, {0x007F, 0x00040004}, {0x03BF, 0}}, g, d, c);
}

// The values for 0x007F, 0x00BF and 0x03BF are the same as in the AutoFilter drop-down's table.
TOptPtr CreateChartOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x007F, 0x01040104},
                   {0x00BF, 0x00080008},
                   {0x0181, 0x0800004E},
                   {0x01BF, 0x00100010},
                   {0x03BF, 0x00020000}},
                  g, d, c);
}

TOptPtr CreateAutoFilterDropDownOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x007F, 0x01040104}, {0x00BF, 0x00080008}, {0x01FF, 0x00080000}, {0x03BF, 0x00020000}}, g, d, c);
}

// The first five entries are shared with the button, group box and label tables, so a change meant
// for all of them has to be made four times. Apart from 0x017F this table equals the label's.
TOptPtr CreateCheckBoxOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x007F, 0x01000100},
                   {0x0080, 0},
                   {0x0085, 1},
                   {0x008B, 2},
                   {0x00BF, 0x001A0008},
                   {0x017F, 0x00290029},
                   {0x0181, 0x08000041},
                   {0x01BF, 0x00100000},
                   {0x01C0, 0x08000040},
                   {0x01FF, 0x00080000}},
                  g, d, c);
}

// Departs from the other three after the fifth entry: it has no 0x01FF and ends with 0x03BF
// instead.
TOptPtr CreateButtonOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x007F, 0x01000100},
                   {0x0080, 0},
                   {0x0085, 1},
                   {0x008B, 2},
                   {0x00BF, 0x001A0008},
                   {0x0181, 0x08000043},
                   {0x0183, 0x08000043},
                   {0x01BF, 0x00110011},
                   {0x01C0, 0x08000040},
                   {0x03BF, 0x00080008}},
                  g, d, c);
}

// The label's table without 0x0181 and with another value for 0x01FF.
TOptPtr CreateGroupBoxOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x007F, 0x01000100},
                   {0x0080, 0},
                   {0x0085, 1},
                   {0x008B, 2},
                   {0x00BF, 0x001A0008},
                   {0x01BF, 0x00100000},
                   {0x01C0, 0x08000040},
                   {0x01FF, 0x00080008}},
                  g, d, c);
}

TOptPtr CreateLabelOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x007F, 0x01000100},
                   {0x0080, 0},
                   {0x0085, 1},
                   {0x008B, 2},
                   {0x00BF, 0x001A0008},
                   {0x0181, 0x08000041},
                   {0x01BF, 0x00100000},
                   {0x01C0, 0x08000040},
                   {0x01FF, 0x00080000}},
                  g, d, c);
}

// The list box's table with 0x0085 added; the other four entries are equal.
TOptPtr CreateComboBoxOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x007F, 0x01000100}, {0x0085, 1}, {0x00BF, 0x00080008}, {0x01C0, 0x08000040}, {0x01FF, 0x00080000}},
                  g, d, c);
}

TOptPtr CreateListBoxOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x007F, 0x01000100}, {0x00BF, 0x00080008}, {0x01C0, 0x08000040}, {0x01FF, 0x00080000}}, g, d, c);
}

// Takes the chart's value for 0x007F, not the 0x01000100 of the list and combo boxes.
TOptPtr CreateScrollControlOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x007F, 0x01040104}, {0x00BF, 0x00080008}, {0x01C0, 0x08000040}}, g, d, c);
}

TOptPtr CreateDefaultOPT(TEscherDwgGroupCache *g, TEscherDwgCache *d, TEscherContainerRecord *c) {
    return Simple({{0x00BF, 0x00080008}, {0x0181, 0x08000009}, {0x01C0, 0x08000040}}, g, d, c);
}

} // namespace sheet
