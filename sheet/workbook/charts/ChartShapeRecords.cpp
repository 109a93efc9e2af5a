// The two chart records that carry drawing properties beside the BIFF8 line and area formats:
// GELFRAME, an OfficeArt property table split over as many records as it needs, and
// SHAPEPROPSSTREAM, DrawingML shape properties with the checksum of the formats they replace.
#include "sheet/workbook/charts/ChartRecords.h"

#include <array>

#include "sheet/model/core/Streams.h"
#include "sheet/workbook/charts/ChartReferences.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/xml/XmlReader.h"

namespace sheet {

namespace {

// The stream's XML length is a 32-bit number at offset 20 and the text starts right behind it, so
// data of 24 bytes or fewer holds no text.
constexpr std::size_t XmlLengthAt = 20, XmlAt = 24;

[[noreturn]] void RaiseIncompleteGelFrame(const std::u16string &detail) {
    throw EZoduVerXlsAdapterException(std::u16string(XlsAdapterMessageText(20)) + u" (GELFRAME " + detail + u")", 20);
}

// An explicit noFill counts as a fill element too: Parsed asks whether the shape properties say
// something about the fill, not whether a fill is drawn.
bool IsFillElement(const std::u16string &name) {
    return name == u"noFill" || name == u"solidFill" || name == u"gradFill" || name == u"blipFill" ||
           name == u"pattFill" || name == u"grpFill";
}

// The CRC of MS-OSHARED's MsoCrc32Compute, from 0.
std::uint32_t MsoCrc32(std::span<const std::uint8_t> bytes) {
    // Built once, on the first call. Entry 1 starts as 0x01000000, reaches the top bit after seven
    // shifts and becomes 0xAF on the eighth.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x80000000u) ? (value << 1) ^ 0xAFu : value << 1;
            // Eight steps leave at most 15 bits, as 0xAF is shifted left by no more than seven
            // places, so the mask loses nothing.
            t[i] = value & 0xFFFFu;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::uint8_t b : bytes)
        crc = (crc << 8) ^ table[(b ^ (crc >> 24)) & 0xFF];
    return crc;
}

// Low byte first whatever the host's byte order: 0x00112233 goes out as 33 22 11 00. The checksum
// depends on that order.
void PutUInt32(std::vector<std::uint8_t> &out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

// The first record gives the table's header and the start of its body; the records after it in the
// block give the rest as plain bytes. On return last is the index of the final record used. With a
// table of 100 bytes and 60 of them in the first record, the next record supplies 40 and last is
// index + 1.
std::unique_ptr<TEscherOPTRecord> TChartGelFrameRecord::PropertyTable(const TChartRecordList &block, int index,
                                                                      int &last) const {
    if (DataLength() < static_cast<int>(EscherHeaderSize))
        RaiseIncompleteGelFrame(u"of " + IntToString(DataLength()) + u" bytes without a property table header");
    auto table = std::make_unique<TEscherOPTRecord>(ReadEscherHeader(Data.data()), nullptr, nullptr, nullptr);
    // Takes no more than the table still lacks, so surplus bytes in a record are ignored. The size
    // subtraction is unsigned: from must not exceed the data's size, which the header check above
    // ensures for the first record.
    auto feed = [&](const TBytes &data, std::size_t from) {
        const std::size_t wanted = static_cast<std::size_t>(table->Size - table->LoadedSize);
        const std::size_t count = std::min(wanted, data.size() - from);
        table->ReadBody(data.data() + from, static_cast<int>(count));
    };
    feed(Data, EscherHeaderSize);
    last = index;
    while (!table->IsComplete()) {
        const auto *next = dynamic_cast<const TxBaseRecord *>(block.At(last + 1));
        const auto *owner = dynamic_cast<const TChartBaseRecord *>(next);
        // Any flat record may continue the table, but one that owns a block or an AI record
        // cannot. An empty record adds nothing, yet last still advances, so the loop cannot stall
        // on it.
        if (!next || (owner && owner->Children()) || dynamic_cast<const TChartAIRecord *>(next))
            RaiseIncompleteGelFrame(u"property table of " + IntToString(static_cast<std::int64_t>(table->Size)) +
                                    u" bytes ends after " + IntToString(table->LoadedSize));
        ++last;
        feed(next->Data, 0);
    }
    return table;
}

// Tables are read only for the exception a short one raises; the results are dropped. Blocks wait
// on an explicit stack, so deep nesting costs no recursion.
void CheckGelFrames(const TChartRecordList &list) {
    std::vector<const TChartRecordList *> pending{&list};
    while (!pending.empty()) {
        const TChartRecordList *block = pending.back();
        pending.pop_back();
        for (int i = 0; i < block->Count(); ++i) {
            const TBaseRecord *r = block->ItemAt(i);
            if (const auto *gel = dynamic_cast<const TChartGelFrameRecord *>(r)) {
                int last = i;
                gel->PropertyTable(*block, i, last);
                // Continuation records have no header of their own and would be misread as new
                // tables if the loop visited them.
                i = last;
            } else if (const auto *owner = dynamic_cast<const TChartBaseRecord *>(r); owner && owner->Children()) {
                pending.push_back(owner->Children());
            }
        }
    }
}

IShapeFill GelFrameFill(const TEscherOPTRecord &table, const IFormatsWorkbook *workbook) {
    return table.GetFill(workbook, true, false);
}

// The checksum covers 8 bytes of the line format and, when the area counts, 9 more. Order and
// width of these fields are part of the result, so changing either changes the checksum of
// unchanged formats.
std::uint32_t ShapePropsChecksum(const TChartLineFormatRecord &line, const TChartAreaFormatRecord *area,
                                 bool gelFrameMet) {
    std::vector<std::uint8_t> image;
    image.push_back(static_cast<std::uint8_t>(line.ColorIndex()));
    image.push_back(static_cast<std::uint8_t>(line.Pattern()));
    // Only the low byte is kept: a hairline, stored as 0xFFFF, becomes 0.
    image.push_back(static_cast<std::uint8_t>(line.Weight() + 1));
    image.push_back(static_cast<std::uint8_t>(line.Flags() & 1));
    PutUInt32(image, line.UInt32At(0));
    if (area && !area->Automatic() && !gelFrameMet) {
        PutUInt32(image, area->UInt32At(0));
        PutUInt32(image, area->UInt32At(4));
        image.push_back(static_cast<std::uint8_t>(area->Pattern()));
    }
    return MsoCrc32(image);
}

std::string TChartShapePropsStreamRecord::Xml() const {
    if (DataLength() <= static_cast<int>(XmlAt))
        return {};
    // The stored length is capped by the bytes present: 100 bytes of data with a stored length of
    // 200 give 76 bytes of text.
    const std::size_t length = std::min<std::size_t>(Data.size() - XmlAt, UInt32At(XmlLengthAt));
    return std::string(Data.begin() + XmlAt, Data.begin() + static_cast<std::ptrdiff_t>(XmlAt + length));
}

// The first call parses and keeps the result; later calls return it without looking at Data again.
// Empty XML or an empty root element leaves both flags at their defaults.
const TChartShapePropsStreamRecord::TParsedProperties &TChartShapePropsStreamRecord::Parsed() const {
    if (FParsed)
        return *FParsed;
    auto parsed = std::make_shared<TParsedProperties>();
    if (const std::string xml = Xml(); !xml.empty()) {
        TMemoryStream stream(TBytes(xml.begin(), xml.end()));
        TXmlReader reader(stream);
        if (reader.NextTag() && !reader.IsEmptyElement()) {
            reader.NextTag();
            while (!reader.AtEnd() && !reader.IsEndElement()) {
                if (reader.LocalName() == u"ln")
                    parsed->NoLine = false;
                else if (IsFillElement(reader.LocalName()))
                    parsed->NoFill = false;
                // Skipping the whole child keeps the loop on the root's direct children, so a
                // solidFill inside ln is not taken for the fill of the shape.
                reader.SkipElement();
            }
        }
    }
    FParsed = std::move(parsed);
    return *FParsed;
}

} // namespace sheet
