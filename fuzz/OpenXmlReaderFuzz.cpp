// The OpenXML reader over any bytes: every element walked with the calling pattern of the part
// readers at the file level the first byte picks (markup-compatibility branches chosen or passed
// over), its attributes read with every typed getter, and string items and run properties read as
// rich text. The second byte picks, per element, whether children are entered, skipped or kept as
// XML. Only the reader's own errors may come out.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"

using namespace sheet;

namespace {

void ReadAttributes(TOpenXmlReader &reader) {
    reader.GetAllAttributes();
    reader.QualifiedName();
    reader.CurrentRequires();
    auto guarded = [](auto read) {
        try {
            read();
        } catch (const Exception &) {
        }
    };
    guarded([&] { reader.GetAttrBool(u"val", false); });
    guarded([&] { reader.GetAttrInt64(u"val", 0); });
    guarded([&] { reader.GetAttrDouble(u"val", 0); });
    guarded([&] { reader.GetAttrHex(u"rgb", 0); });
    guarded([&] { reader.GetAttrPercent(u"val", 0); });
    guarded([&] { reader.GetAttrCoordinate(u"val", {}); });
    guarded([&] { reader.GetAttrRangeList(u"sqref", false); });
    guarded([&] { reader.GetAttrCellRef(u"r"); });
}

void Walk(TOpenXmlReader &reader, std::uint8_t mode, int depth) {
    const std::u16string name = reader.ElementName();
    ReadAttributes(reader);
    if (reader.IsEmptyElement()) {
        reader.ReadNextElement();
        return;
    }
    if (!reader.ReadNextElement())
        return;
    for (int child = 0; !reader.AtEndOfElement(name); ++child) {
        const std::u16string local = reader.LocalName();
        if (local == u"si" || local == u"is") {
            ReadXlsxRichString(reader, TZvFont::InitDefault());
            continue;
        }
        if (local == u"rPr" || local == u"font") {
            TZvFont font;
            TZvApplyFont mask = TZvApplyFont::InitSet();
            ReadXlsxFontProperties(reader, font, mask);
            continue;
        }
        switch ((mode >> (2 * (child % 4))) & 3) {
        case 0:
            if (depth < 200) {
                Walk(reader, mode, depth + 1);
                break;
            }
            [[fallthrough]];
        case 1:
            reader.SkipElement();
            break;
        case 2:
            reader.ReadElementXml();
            break;
        default:
            reader.FinishElement();
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t level = input.Byte() % 6;
    const std::uint8_t mode = input.Byte();
    const std::string_view text = input.Rest();
    TMemoryStream stream(TBytes(text.begin(), text.end()));
    try {
        auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
        reader->PushFileFormat(static_cast<TExcelFileFormat>(level));
        while (reader->ReadNextElement())
            if (!reader->IsEndElement())
                Walk(*reader, mode, 0);
    } catch (const Exception &) {
    }
    return 0;
}
