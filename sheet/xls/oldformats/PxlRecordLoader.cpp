/*
 * Translates Pocket Excel records, which have a one-byte id and no length, into BIFF8 bodies for
 * the dispatcher. ReadRecordHeader finds the BIFF id and fixed size in PxlRecords, LoadRecord
 * reads that fixed part, and LoadPxlRecord reads the text or tokens behind it and hands the result
 * on. ReadBof has to run first, since FFileVersion decides sizes, field offsets and character
 * width. The first XF record sets FXFBase, which shifts the XF numbers of the cells, rows and
 * columns after it. A record must be consumed to its exact end, or the next header is read from
 * the wrong byte.
 */
#include "sheet/xls/oldformats/PxlRecordLoader.h"

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/xml/CodePageEncoding.h"
#include "sheet/workbook/document/Sections.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/xls/oldformats/Xls95RecordLoader.h"

namespace sheet {

namespace {

struct TPxlRecordKind {
    std::uint8_t PxlId;
    std::uint16_t BiffId;
    // Text and tokens behind the fixed part are not counted here; their lengths stand inside it.
    std::uint8_t Size1, Size2; // fixed part in the first and second file version
};

// An id missing here ends the load with error 61, since the place of the next record would be
// unknown.
constexpr TPxlRecordKind PxlRecords[] = {
    {1, 0x0201, 5, 5},    {3, 0x0203, 13, 13},  {4, 0x0204, 7, 7},    {5, 0x0205, 7, 7},    {6, 0x0006, 16, 16},
    {7, 0x0207, 2, 2},    {8, 0x0208, 8, 8},    {9, 0x0809, 4, 4},    {10, 0x000A, 0, 0},   {24, 0x0018, 5, 7},
    {29, 0x001D, 9, 9},   {30, 0x041E, 1, 1},   {37, 0x0225, 4, 4},   {47, 0x002F, 14, 14}, {49, 0x0031, 15, 15},
    {61, 0x003D, 4, 4},   {62, 0x023E, 3, 5},   {65, 0x0041, 9, 9},   {66, 0x0042, 2, 2},   {85, 0x0055, 6, 6},
    {125, 0x007D, 6, 9},  {133, 0x0085, 2, 2},  {140, 0x008C, 4, 4},  {224, 0x00E0, 22, 22},
};

constexpr int PxlBofId = 9, PxlEofId = 10;

const TPxlRecordKind *FindKind(int pxlId) {
    for (const TPxlRecordKind &k : PxlRecords)
        if (k.PxlId == pxlId)
            return &k;
    return nullptr;
}

int Word(const TBytes &b, std::size_t offset) { return ReadUInt16LE(b, offset); }

// Two BOF versions share the second layout; 0 stands for a version that is not supported.
int FileVersionOf(int bofVersion) {
    switch (bofVersion) {
    case 9: return 1;
    case 0x010E: case 0x010F: return 2;
    default: return 0;
    }
}

// Row (16 bits), column (8 bits) and XF (16 bits) as the BIFF8 cell head.
TBytes CellHead(const TBytes &d, int xfBase) {
    TBytes head(6);
    PutWord(head, 0, Word(d, 0));
    PutWord(head, 2, d[2]);
    // The file's XF numbers start at 0, but the workbook has the Normal style in front of them, so
    // with a base of 1 the file's XF 3 becomes 4.
    PutWord(head, 4, Word(d, 3) + xfBase);
    return head;
}

// The Normal style the file's XFs, all cell XFs, descend from.
TBytes NormalStyleXF() {
    TBytes xf(20);
    // Bytes 4 and 5 hold the style flag and the parent number 0xFFF, which in BIFF8 means no
    // parent.
    xf[4] = 0xF5;
    xf[5] = 0xFF;
    xf[6] = 0x20;
    xf[18] = 0xC0;
    xf[19] = 0x20;
    return xf;
}

TBytes CountedString(const std::u16string &text, int countWidth) {
    TExcelString s;
    s.Init(text, countWidth);
    return s.ToBytes();
}

} // namespace

TPxlRecordLoader::TPxlRecordLoader(TBytes stream, TWorkbookGlobals &globals, double pixelToWidth)
    : TOldFormatLoader(std::move(stream), globals, nullptr), FPixelToWidth(pixelToWidth),
      FFormulaEncoding(EncodingForCodePage(1252)) {}

bool TPxlRecordLoader::CheckSignature() const {
    // Five bytes are the id and the four-byte BOF body, the least the test below reads.
    if (FStream.size() - FPosition < 5)
        return false;
    return FStream[FPosition] == PxlBofId && FileVersionOf(Word(FStream, FPosition + 1)) != 0 &&
           Word(FStream, FPosition + 3) == GlobalsSubstream;
}

// Builds the 20-byte BIFF8 XF from the 22 bytes of either file version. Font and format numbers
// are still the file's own; WorkbookXF maps them afterwards.
TBytes TPxlRecordLoader::Biff8XF(const TBytes &d, int version) {
    CheckBodyHolds(d, 0, 22, u"XF");
    // In the first version the format, alignment and border fields lie two bytes further on; the
    // font at 0 and the fill at 14 do not move.
    const std::size_t a = version == 1 ? 2 : 0;
    const int align = d[a + 10], border = d[a + 11], fill = d[14];
    TBytes xf(20);
    PutWord(xf, 0, Word(d, 0));
    PutWord(xf, 2, Word(d, a + 2));
    // A locked cell XF whose parent is XF 0, so the Normal style has to be the first XF in the
    // workbook.
    xf[4] = 0x01;
    // The low four bits pass unchanged. The vertical alignment counts from 1 in the file and from
    // 0 in BIFF8: 0x21 becomes 0x11, and a stored 0 wraps round to 3.
    xf[6] = static_cast<std::uint8_t>((align & 0x0F) | ((((align >> 4) & 3) - 1) & 3) << 4);
    xf[9] = 0xFC;
    // Four flag bits become four line styles of one nibble each: 0x02 left and 0x08 right in byte
    // 10, 0x01 top and 0x04 bottom in byte 11. A border of 0x0F gives 0x11 in both, thin lines all
    // round.
    xf[10] = static_cast<std::uint8_t>((border & 0x02 ? 0x01 : 0) | (border & 0x08 ? 0x10 : 0));
    xf[11] = static_cast<std::uint8_t>((border & 0x01 ? 0x01 : 0) | (border & 0x04 ? 0x10 : 0));
    if (version == 2) {
        // Two 7-bit colour indexes share a word, left and right here, top and bottom in the next.
        PutWord(xf, 12, PxlColorToIndex(d[17]) | PxlColorToIndex(d[19]) << 7);
        PutWord(xf, 14, PxlColorToIndex(d[16]) | PxlColorToIndex(d[18]) << 7);
    } else {
        // 0x2040 is 64 | 64 << 7, the automatic colour for both sides, as first-version records
        // have no border colours.
        PutWord(xf, 12, 0x2040);
        PutWord(xf, 14, 0x2040);
    }
    if (fill == 0xFF) {
        // No fill: the pattern in byte 17 stays 0, and bytes 18 and 19 hold the default pair 64
        // and 65.
        xf[18] = 0xC0;
    } else {
        xf[17] = 0x04;
        // The pattern colour takes the low seven bits. Bit 0x80 is the lowest bit of the
        // background index, which with the 0x20 in byte 19 makes 65.
        xf[18] = static_cast<std::uint8_t>(PxlColorToIndex(fill) | 0x80);
    }
    xf[19] = 0x20;
    return xf;
}

TBytes TPxlRecordLoader::WorkbookXF(TBytes xf) {
    constexpr int MissingFont = 4, FirstFileFormat = 233;
    // The file numbers its fonts in order; the workbook has no font 4.
    if (const int font = Word(xf, 0); font >= MissingFont)
        PutWord(xf, 0, font + 1);
    // Below the file's own formats a number names a format of the Pocket Excel table.
    if (const int format = Word(xf, 2); format > 0 && format < FirstFileFormat) {
        const std::u16string text = PocketBuiltinFormatString(format);
        // Looked up by text, because the same number can mean another format in the workbook. A
        // number without a text falls back to 0, the general format.
        PutWord(xf, 2, text.empty() ? 0 : FGlobals.Formats.FormatIndexOf(text));
    }
    return xf;
}

void TPxlRecordLoader::ReadRecordHeader() {
    FHeaderPosition = static_cast<std::int64_t>(FPosition);
    // Fewer than four bytes left read as an EOF, which also covers a closing EOF record of one
    // byte.
    if (AtStreamEnd()) {
        FPxlId = PxlEofId;
        FHeaderId = EofRecordId;
        FHeaderSize = 0;
        return;
    }
    FPxlId = FStream[FPosition++];
    const TPxlRecordKind *kind = FindKind(FPxlId);
    if (!kind)
        RaiseXlsAdapterError(61, {FPxlId});
    FHeaderId = kind->BiffId;
    // Before the first BOF the version is still 0 and the first size applies; for a BOF both sizes
    // are 4.
    FHeaderSize = FFileVersion == 2 ? kind->Size2 : kind->Size1;
}

TBytes TPxlRecordLoader::ReadStream(std::size_t count) {
    TBytes bytes(count);
    ReadBytes(bytes.data(), count);
    return bytes;
}

TBytes TPxlRecordLoader::ReadFixed() { return ReadStream(static_cast<std::size_t>(FHeaderSize)); }

std::u16string TPxlRecordLoader::ReadChars(std::size_t count) {
    // The first version stores one byte per character, the second two; count is in characters in
    // both.
    if (FFileVersion != 2) {
        const TBytes bytes = ReadStream(count);
        return BytesToCompressedString(bytes, 0, count);
    }
    const TBytes bytes = ReadStream(2 * count);
    std::u16string text(count, u'\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(Word(bytes, 2 * i));
    return text;
}

void TPxlRecordLoader::CopyRawRecord(TMiscRecordList &, int &) { RaiseXlsAdapterError(4); }

std::unique_ptr<TBOFRecord> TPxlRecordLoader::ReadBof() {
    const int pxlId = FPxlId;
    const TBytes d = ReadFixed();
    // The version decides the size of every record after the BOF, the next one's included.
    if (pxlId == PxlBofId && FFileVersion == 0) {
        FFileVersion = FileVersionOf(Word(d, 0));
        if (FFileVersion == 0)
            RaiseXlsAdapterError(60);
    }
    ReadRecordHeader();
    if (pxlId != PxlBofId)
        return nullptr;
    return Biff8BofOfType(Word(d, 2));
}

void TPxlRecordLoader::LoadRecord(bool inGlobals) {
    // Kept aside because ReadRecordHeader overwrites both members before the id is reported to the
    // dispatcher.
    const int pxlId = FPxlId, id = FHeaderId;
    // 0x002F is FILEPASS, the mark of an encrypted file, which is refused before its body is read.
    if (id == 0x002F)
        RaiseXlsAdapterError(5);
    const TBytes d = ReadFixed();
    LoadPxlRecord(pxlId, d, inGlobals);
    ReadRecordHeader();
    FDispatcher.SetLastRecordId(id);
}

void TPxlRecordLoader::LoadName(const TBytes &d, bool inGlobals) {
    // The second version puts two option bytes in front, which moves length, token count and sheet
    // by 2.
    const std::size_t at = FFileVersion == 2 ? 2 : 0;
    const std::size_t length = d[at], tokenCount = Word(d, at + 1);
    int sheet = Word(d, at + 3);
    // 0xFFFF marks a name of the whole workbook, which BIFF8 writes as sheet 0.
    if (sheet == 0xFFFF)
        sheet = 0;
    // The characters come before the tokens in the stream, so they have to be read first.
    const std::u16string name = ReadChars(length);
    TBytes body(14);
    if (FFileVersion == 2)
        body[0] = d[0] & 0x01;
    body[3] = static_cast<std::uint8_t>(length);
    PutWord(body, 6, sheet);
    PutWord(body, 8, sheet);
    // One option byte tells the width of all characters: "Total" takes five bytes, while a name
    // with one wide character takes two for each.
    const bool wide = NeedsWideChars(name);
    body.push_back(wide ? 1 : 0);
    for (char16_t c : name) {
        body.push_back(static_cast<std::uint8_t>(c));
        if (wide)
            body.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    TBytes tokens = ReadStream(tokenCount);
    // The two header bytes asked for receive the size of the converted tokens, which can differ
    // from tokenCount. That size goes to offset 4 of the body and the rest behind the name.
    tokens = ConvertTokens(tokens, 0, tokenCount, true, 5, FFormulaEncoding.get(), FFileVersion != 2, 2, 0);
    PutWord(body, 4, Word(tokens, 0));
    body.insert(body.end(), tokens.begin() + 2, tokens.end());
    Hand(0x0018, std::move(body), inGlobals);
}

void TPxlRecordLoader::LoadPxlRecord(int pxlId, const TBytes &d, bool inGlobals) {
    switch (pxlId) {
    case 1:
        Hand(0x0201, CellHead(d, FXFBase), inGlobals);
        return;
    case 3: {
        TBytes body = CellHead(d, FXFBase);
        body.insert(body.end(), d.begin() + 5, d.begin() + 13);
        Hand(0x0203, std::move(body), inGlobals);
        return;
    }
    case 4: {
        TBytes body = CellHead(d, FXFBase);
        AppendBytes(body, CountedString(ReadChars(Word(d, 5)), 2));
        Hand(0x0204, std::move(body), inGlobals);
        return;
    }
    case 5: {
        TBytes body = CellHead(d, FXFBase);
        body.insert(body.end(), {d[5], d[6]});
        Hand(0x0205, std::move(body), inGlobals);
        return;
    }
    case 6: {
        // The BIFF8 formula head is 6 bytes of cell, 8 of value, 2 of options, 4 left zero and the
        // token size at 20.
        constexpr std::size_t Head = 22, SizeAt = 20;
        const std::size_t tokenCount = Word(d, 14);
        TBytes source(Head);
        AppendBytes(source, ReadStream(tokenCount));
        TBytes body = ConvertTokens(source, Head, tokenCount, false, 5, FFormulaEncoding.get(), FFileVersion != 2,
                                    Head, SizeAt);
        const TBytes head = CellHead(d, FXFBase);
        // Head and value are filled in only now, since ConvertTokens makes a new body with room
        // for them.
        std::copy(head.begin(), head.end(), body.begin());
        std::copy(d.begin() + 5, d.begin() + 13, body.begin() + 6);
        PutWord(body, 14, d[13] & 0x5B);
        Hand(0x0006, std::move(body), inGlobals);
        return;
    }
    case 7: {
        // Both versions have two fixed bytes here, but the first uses only the low one as the
        // count.
        const std::size_t count = FFileVersion == 2 ? Word(d, 0) : d[0];
        Hand(0x0207, CountedString(ReadChars(count), 2), inGlobals);
        return;
    }
    case 8: {
        TBytes body(16);
        PutWord(body, 0, Word(d, 0));
        // First-version heights are scaled by 15, so 17 becomes 255; the second version's go in
        // unscaled.
        PutWord(body, 6, FFileVersion == 2 ? Word(d, 2) : Word(d, 2) * 15);
        // 0x20 hides the row; 0x40 and 0x80 mark its height and its XF as set.
        body[12] = d[4] & 0x01 ? 0xE0 : 0xC0;
        PutWord(body, 14, Word(d, 6) + FXFBase);
        Hand(0x0208, std::move(body), inGlobals);
        return;
    }
    case PxlEofId:
        Hand(EofRecordId, {}, inGlobals);
        return;
    case 24:
        LoadName(d, inGlobals);
        return;
    // The file gives the range as first row and column, last row and column, then the active cell.
    // BIFF8 wants the active cell first, then a count of one range with rows before columns.
    case 29: {
        TBytes body(15);
        body[0] = 3;
        PutWord(body, 1, Word(d, 6));
        PutWord(body, 3, d[8]);
        PutWord(body, 7, 1);
        PutWord(body, 9, Word(d, 0));
        PutWord(body, 11, Word(d, 3));
        body[13] = d[2];
        body[14] = d[5];
        Hand(0x001D, std::move(body), inGlobals);
        return;
    }
    case 30: {
        TBytes body(2);
        // The record holds no number, so formats are numbered in file order. WorkbookXF leaves
        // numbers from 233 on unchanged, so the XFs rely on this order.
        PutWord(body, 0, FFormatCounter++);
        AppendBytes(body, CountedString(ReadChars(d[0]), 2));
        Hand(0x041E, std::move(body), inGlobals);
        return;
    }
    case 37: {
        TBytes body(4);
        body[0] = d[0] & 0x01 ? 2 : 0;
        PutWord(body, 2, Word(d, 2));
        Hand(0x0225, std::move(body), inGlobals);
        return;
    }
    case 49: {
        TBytes body(d.begin(), d.begin() + 15);
        // The one-byte colour becomes a word, overwriting the copied byte 5 as well. Byte 14, the
        // name length, stays valid because it counts characters, not bytes.
        PutWord(body, 4, PxlColorToIndex(d[4]));
        body.push_back(1);
        for (char16_t c : ReadChars(d[14])) {
            body.push_back(static_cast<std::uint8_t>(c));
            body.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        Hand(0x0031, std::move(body), inGlobals);
        return;
    }
    case 61: {
        TBytes body(18);
        body[8] = 0x38;
        PutWord(body, 10, Word(d, 2));
        PutWord(body, 16, 600);
        Hand(0x003D, std::move(body), inGlobals);
        return;
    }
    case 62: {
        TBytes body(18);
        int options = 0x00B6;
        // Bytes 3 and 4 exist only in the second version, whose record is two bytes longer.
        if (FFileVersion == 2) {
            options |= d[3] & 0x08;
            if (d[4] & 0x01)
                options |= 0x0100;
        }
        PutWord(body, 0, options);
        PutWord(body, 2, Word(d, 0));
        PutWord(body, 4, d[2]);
        body[6] = 64;
        Hand(0x023E, std::move(body), inGlobals);
        return;
    }
    case 65: {
        TBytes body(d.begin(), d.begin() + 9);
        // The BIFF8 pane has ten bytes, one more than the nine read.
        body.push_back(0);
        Hand(0x0041, std::move(body), inGlobals);
        return;
    }
    case 66:
        HandOp(TDispatchOp::SetCodePage, 0x0042, d);
        return;
    case 85:
        Hand(0x0055, {d[3], 0}, inGlobals);
        return;
    case 125: {
        TBytes body(12);
        const bool second = FFileVersion == 2;
        const int first = Word(d, 0), last = second ? Word(d, 2) : first;
        const int stored = Word(d, second ? 4 : 2);
        // The first version keeps pixels in the low 14 bits and the hidden flag in 0x4000: 0x4040
        // is a hidden column of 64 pixels. The small addend keeps a product just under a whole
        // number from being cut to the one below.
        const int width = second ? stored : static_cast<int>((stored & 0x3FFF) * FPixelToWidth + 0.00001);
        const bool hidden = second ? (d[8] & 0x01) : (stored & 0x4000);
        PutWord(body, 0, first);
        PutWord(body, 2, last);
        // The clamp keeps the width within its 16-bit field.
        PutWord(body, 4, std::min(width, 0xFFFF));
        PutWord(body, 6, Word(d, second ? 6 : 4) + FXFBase);
        body[8] = hidden ? 0x01 : 0;
        Hand(0x007D, std::move(body), inGlobals);
        return;
    }
    case 133: {
        // The six bytes before the name, stream position included, stay zero.
        TBytes body(6);
        AppendBytes(body, CountedString(ReadChars(d[1]), 1));
        Hand(0x0085, std::move(body), inGlobals);
        return;
    }
    case 140:
        Hand(0x008C, d, inGlobals);
        return;
    case 224:
        // The Normal style goes in once, ahead of the file's first XF, so the file's XF 0 becomes
        // 1. FXFCount counts the file's XFs alone.
        if (FXFBase == 0) {
            Hand(0x00E0, NormalStyleXF(), inGlobals);
            FXFBase = 1;
        }
        Hand(0x00E0, WorkbookXF(Biff8XF(d, FFileVersion)), inGlobals);
        if (__builtin_add_overflow(FXFCount, 1, &FXFCount))
            throw EIntOverflow();
        return;
    default:
        // From LoadRecord only a BOF gets here: it is in the table but belongs to ReadBof.
        RaiseXlsAdapterError(60);
    }
}

} // namespace sheet
