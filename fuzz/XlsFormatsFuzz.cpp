// The format-table readers on record bodies from a file: FONT, FORMAT, PALETTE, XF (BIFF8 and
// BIFF5), XFEXT applied to an XF, STYLE, STYLEEX and COLINFO. Each reads or refuses with an
// exception of the file layers, and what reads is written again without a failure.
// Input: a selector byte, then the record body (XFEXT: a 20-byte XF body first).
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/formats/ColInfoRecord.h"
#include "sheet/workbook/formats/FontRecord.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/workbook/formats/PaletteRecord.h"
#include "sheet/workbook/formats/StyleRecord.h"
#include "sheet/workbook/formats/XFRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

// Owns the four lists an XF record refers to. The context holds plain pointers into them, so a
// TTables has to outlive every context taken from it.
struct TTables {
    TFontRecordList Fonts;
    TBorderList Borders;
    TPatternList Fills;
    TFormatRecordList Formats;
    TXFContext Context() {
        TXFContext c;
        c.Fonts = &Fonts;
        c.Borders = &Borders;
        c.Fills = &Fills;
        c.Formats = &Formats;
        return c;
    }
};

// Writes the XF as BIFF8 and then its XFEXT into a local stream that is dropped: the bytes are not
// compared, and the check is that neither call fails. An XF read from BIFF5 goes out through the
// same BIFF8 path.
void WriteXF(TXFRecord &xf, TTables &tables) {
    TBiffBytesStream out;
    TXFChecksum crc;
    const TXFContext context = tables.Context();
    xf.WriteBiff8XF(out, context, crc, nullptr);
    xf.WriteXFExt(15, out, context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::string_view rest = input.Rest();
    const std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    const TBytes bytes(body.begin(), body.end());
    // Built anew for each input, so borders and fills added by one run cannot change the outcome
    // of the next.
    TTables tables;
    TBiffBytesStream out;
    try {
        // The remainder is 0 to 8 and only 8 reaches the default case. A selector of 13 gives 4,
        // the BIFF5 reader.
        switch (selector % 9) {
        case 0: {
            auto font = TFontRecord::CreateFromBiff(0x0031, body);
            font->WriteBiff(out, nullptr, 0);
            FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == font->FullSize());
            break;
        }
        case 1: {
            auto format = TFormatRecord::CreateFromBiff8(body);
            format->WriteBiff(out, nullptr, 0);
            FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == format->FullSize());
            break;
        }
        case 2: {
            TPaletteRecord palette(0x0092, bytes);
            for (int i = 0; i < 56; ++i)
                palette.PaletteLabColor(i);
            palette.WriteBiff(out, nullptr, 0);
            break;
        }
        case 3:
        case 4: {
            auto xf = selector % 9 == 3 ? TXFRecord::CreateFromBiff8(XFRecordId, body, tables.Borders, tables.Fills)
                                        : TXFRecord::CreateFromBiff5(XFRecordId, body, tables.Borders, tables.Fills);
            WriteXF(*xf, tables);
            break;
        }
        case 5: {
            // Taking the first 20 bytes of a shorter span is undefined, so the length is tested
            // first. A body of 26 bytes gives a 20-byte XF and a 6-byte extension; one of exactly
            // 20 gives an empty extension.
            if (body.size() < 20)
                break;
            auto xf = TXFRecord::CreateFromBiff8(XFRecordId, body.first(20), tables.Borders, tables.Fills);
            // The extension is applied with the same tables the XF was read into, and WriteXF then
            // uses them too.
            xf->ApplyXFExt(TXFExtRecord(XFExtRecordId, TBytes(body.begin() + 20, body.end())), tables.Context());
            WriteXF(*xf, tables);
            break;
        }
        case 6: {
            auto style = TStyleRecord::CreateFromBiff(0x0293, body);
            style->WriteBiff(out, nullptr, 0);
            break;
        }
        case 7: {
            // The getters are called for their parsing alone: their results are dropped, and a
            // refusal ends in the catch below.
            TStyleExRecord ex(0x0892, bytes);
            ex.StyleName();
            ex.XFProps();
            break;
        }
        default: {
            TColInfoRecord info(TColInfoRecord::Id, bytes, nullptr);
            FUZZ_CHECK(info.FirstColumn() >= 0 && info.ColumnXF() >= 0 && info.Options() >= 0 && info.Width() >= 0 &&
                       info.LastColumn() >= 0);
            break;
        }
        }
    } catch (const Exception &) {
    }
    // Read and refused bodies both return 0. Only the library's Exception is caught, so anything
    // else thrown leaves the function and is reported by the fuzzer as a crash.
    return 0;
}
