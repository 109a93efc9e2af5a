/*
 * Walks the record stream of an old workbook and turns record bodies into BIFF8 form for the
 * dispatcher, which works on the workbook globals. One header is always read ahead: ReadRecord and
 * SkipRecord consume its body and step to the next, and SeekToSheet moves it to the start of a
 * sheet. Text is decoded with the encoding in force or with that of a cell's font, so fonts and
 * XFs have to come before the cells using them. Notes and pictures are collected in FContent
 * instead, and FinishWorkbookLoad settles the sheet references at the end.
 */
#include "sheet/xls/oldformats/OldFormatLoader.h"

#include <cstring>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/xls/biff8/DispatchTable.h"
#include "sheet/workbook/formats/XFRecord.h"
#include "sheet/workbook/formats/XFRecordList.h"
#include "sheet/workbook/records/Biff5FormulaConverter.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/images/ImageData.h"
#include "sheet/storage/xml/CodePageEncoding.h"

namespace sheet {

namespace {

constexpr int DefaultCodePage = 1252;
// Also reported when the stream has run out, see ReadRecordHeader.
constexpr int EofId = 0x000A;
constexpr std::size_t XFFontOffset = 0;
constexpr std::size_t CellXFOffset = 4;

// Raises the invalid-file error instead of returning null, so callers use the result without a
// test.
std::unique_ptr<TEncoding> MakeEncoding(int codePage) {
    std::unique_ptr<TEncoding> encoding = EncodingForCodePage(codePage);
    if (!encoding)
        RaiseInvalidFile(FormatMessageTextInvariant(u"code page {0}, which this system cannot decode", {codePage}));
    return encoding;
}

} // namespace

// Low byte first. Only the low 16 bits of value are written, and both bytes must already exist in
// the array.
void PutWord(TBytes &bytes, std::size_t offset, int value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void AppendBytes(TBytes &target, const TBytes &tail) { target.insert(target.end(), tail.begin(), tail.end()); }

TBytes UncountedString(const std::u16string &text) {
    TExcelString s;
    // A count width of 0 asks for no length in front, unlike the 1 or 2 bytes Biff8String is
    // given.
    s.Init(text, 0);
    return s.ToBytes();
}

TBytes Biff8Window2(const TBytes &data) {
    CheckBodyHolds(data, 0, 6, u"WINDOW2");
    // A full 18-byte body of defaults. The first six bytes are then overwritten from the file, and
    // the twelve after them stay as given here.
    TBytes body{0xB6, 0x06, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(data.begin(), data.begin() + 6, body.begin());
    return body;
}

// A result of 0 means that the character set settles no code page; CellEncoding then stays with
// the encoding of the workbook.
int CodePageOfCharSet(int charSet) {
    switch (charSet) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 238: return 1250;
    default: return 0;
    }
}

TOldFormatLoader::TOldFormatLoader(TBytes stream, TWorkbookGlobals &globals, const TEncoding *encoding)
    : FStream(std::move(stream)), FGlobals(globals), FDispatcher(globals) {
    // An encoding from the caller holds for the whole load: ApplyCodePage and DropCodePage leave
    // it alone. It is only pointed to, so it must outlive the loader.
    if (encoding) {
        FEncoding = encoding;
        FEncodingGiven = true;
    } else {
        FOwnedEncoding = MakeEncoding(DefaultCodePage);
        FEncoding = FOwnedEncoding.get();
    }
}

TOldFormatLoader::~TOldFormatLoader() = default;

std::u16string TOldFormatLoader::RecordLabel(int id) const {
    return FormatMessageTextInvariant(u"0x{0:X4}", {id});
}

void TOldFormatLoader::SeekToSheet(int sheetIndex, const TWorkbookGlobals &globals) {
    if (sheetIndex < 0 || sheetIndex >= globals.SheetCount())
        RaiseXlsAdapterError(4);
    const std::int64_t position = globals.BoundSheets.Sheets[sheetIndex]->StreamPosition;
    // The header of this sheet is the one already read, so reading it again is not needed.
    if (position == FHeaderPosition)
        return;
    // The stream is only followed forward. A position before the current header is refused, and so
    // is one without room for a four-byte header.
    if (position < FHeaderPosition || position + 4 > static_cast<std::int64_t>(FStream.size()))
        RaiseInvalidFile(FormatMessageTextInvariant(u"sheet {0} begins at stream offset {1}, outside the records left",
                                                    {sheetIndex + 1, position}));
    FPosition = static_cast<std::size_t>(position);
    ReadRecordHeader();
}

void TOldFormatLoader::ReadBytes(std::uint8_t *target, std::size_t count) {
    // Comparing with the bytes left avoids a sum that could overflow for a large count.
    if (count > FStream.size() - FPosition)
        RaiseInvalidFile(FormatMessageTextInvariant(u"record 0x{0:X4} at stream offset {1} runs past the end of the stream",
                                                    {FHeaderId, FHeaderPosition}));
    // A null target moves on without copying, which is how SkipRecord passes over a body.
    if (target)
        std::memcpy(target, FStream.data() + FPosition, count);
    FPosition += count;
}

void TOldFormatLoader::ReadRecordHeader() {
    FHeaderPosition = static_cast<std::int64_t>(FPosition);
    // A stream that ends without an EOF record reads as if an empty one stood there. Moving the
    // position to the end keeps leftover bytes from being read later.
    if (AtStreamEnd()) {
        FHeaderId = EofId;
        FHeaderSize = 0;
        FPosition = FStream.size();
        return;
    }
    FHeaderId = ReadUInt16LE(FStream, FPosition);
    FHeaderSize = ReadUInt16LE(FStream, FPosition + 2);
    FPosition += 4;
}

void TOldFormatLoader::NextHeader() { ReadRecordHeader(); }

// Needs the header of the record already read, and returns with the header of the next record that
// is not a CONTINUE. The CONTINUE bodies stay separate, in file order; JoinedBody puts them
// together where one block is wanted.
TOldRecord TOldFormatLoader::ReadRecord() {
    TOldRecord record;
    record.Id = FHeaderId;
    // Checked before the resize, so the size is known to be within the limit when memory is taken
    // for it.
    if (FHeaderSize > FMaxRecordSize)
        RaiseXlsAdapterError(4);
    record.Data.resize(static_cast<std::size_t>(FHeaderSize));
    ReadBytes(record.Data.data(), record.Data.size());
    NextHeader();
    while (IsContinueRecordId(FHeaderId)) {
        if (FHeaderSize > FMaxRecordSize)
            RaiseXlsAdapterError(4);
        TBytes body(static_cast<std::size_t>(FHeaderSize));
        ReadBytes(body.data(), body.size());
        record.Continues.push_back(std::move(body));
        NextHeader();
    }
    return record;
}

// Passes over one body only: a CONTINUE record behind it comes up as the next header, whereas
// ReadRecord would gather it.
void TOldFormatLoader::SkipRecord() {
    if (FHeaderSize > FMaxRecordSize)
        RaiseXlsAdapterError(4);
    ReadBytes(nullptr, static_cast<std::size_t>(FHeaderSize));
    NextHeader();
}

void TOldFormatLoader::ApplyCodePage(int value) {
    // BIFF8 strings say their own width; a CODEPAGE behind a BIFF8 BOF (1200 in every such file)
    // must not make them 8-bit text again.
    if (FEncodingGiven || FBiff8Strings)
        return;
    int codePage = value;
    // Some CODEPAGE values are not Windows code page numbers: 367 is ASCII, 0x8000 Mac Roman and
    // 0x8001 Windows Latin. Other values are looked up as they stand.
    switch (value) {
    case 367: codePage = 20127; break;
    case 0x8000: codePage = 10000; break;
    case 0x8001: codePage = 1252; break;
    default: break;
    }
    // The assignment destroys the encoding owned so far, so FEncoding has to be pointed at the new
    // one right after it. If the page is unknown, MakeEncoding raises first and the old encoding
    // stays in force.
    FOwnedEncoding = MakeEncoding(codePage);
    FEncoding = FOwnedEncoding.get();
}

void TOldFormatLoader::DropCodePage() {
    if (FEncodingGiven)
        return;
    FOwnedEncoding.reset();
    // ReadText takes a null encoding as the sign for BIFF8 strings.
    FEncoding = nullptr;
    FBiff8Strings = true;
}

// Moves offset past the string, so a caller can go on reading behind it. A length that reaches
// outside the body raises through CheckBodyHolds before any character is read.
std::u16string TOldFormatLoader::ReadText(const TBytes &data, std::size_t &offset, int countWidth,
                                          const TEncoding *encoding, std::u16string_view record) {
    CheckBodyHolds(data, offset, static_cast<std::size_t>(countWidth), record);
    const std::size_t count = countWidth == 1 ? data[offset] : ReadUInt16LE(data, offset);
    offset += static_cast<std::size_t>(countWidth);
    if (!encoding) {
        // A BIFF8 string: an option byte, then one or two bytes a character.
        CheckBodyHolds(data, offset, 1, record);
        const bool wide = data[offset++] & TExcelString::WideChars;
        // The count is in characters here: 3 wide characters take 6 bytes after the option byte, 3
        // narrow ones take 3, each widened with a zero high byte.
        CheckBodyHolds(data, offset, count * (wide ? 2 : 1), record);
        std::u16string text;
        for (std::size_t i = 0; i < count; ++i)
            text.push_back(wide ? static_cast<char16_t>(ReadUInt16LE(data, offset + 2 * i))
                                : static_cast<char16_t>(data[offset + i]));
        offset += count * (wide ? 2 : 1);
        return text;
    }
    // With a code page the count is in bytes, so double-byte text can give fewer characters than
    // the count says.
    CheckBodyHolds(data, offset, count, record);
    std::u16string text = encoding->GetString(std::span<const std::uint8_t>(data).subspan(offset, count));
    offset += count;
    return text;
}

TBytes TOldFormatLoader::Biff8String(const std::u16string &text, int countWidth) {
    TExcelString s;
    s.Init(text, countWidth);
    return s.ToBytes();
}

// Keeps the first head bytes as they are and appends the string found at offset, now with a
// two-byte count. Anything behind the string in data is left out.
TBytes TOldFormatLoader::RebuildString(const TBytes &data, std::size_t head, std::size_t offset, int countWidth,
                                       const TEncoding *encoding, std::u16string_view record) const {
    CheckBodyHolds(data, 0, head, record);
    TBytes body(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(head));
    const std::u16string text = ReadText(data, offset, countWidth, encoding, record);
    const TBytes s = Biff8String(text, 2);
    body.insert(body.end(), s.begin(), s.end());
    return body;
}

// Returns headerSize bytes followed by the converted formula. The header is zero except for the
// token length at sizeOffset; the caller fills in the rest, and sizeOffset + 2 must not exceed
// headerSize.
TBytes TOldFormatLoader::ConvertTokens(const TBytes &data, std::size_t tokenStart, std::size_t tokenCount, bool name,
                                       int version, const TEncoding *encoding, bool eightBitStrings,
                                       std::size_t headerSize, std::size_t sizeOffset) {
    CheckBodyHolds(data, tokenStart, tokenCount, u"formula");
    TBiff5FormulaConverter converter;
    converter.ConvertToBiff8(data, static_cast<int>(tokenStart), name, version, encoding, eightBitStrings,
                             &FInFileSheets, FExternSheets, static_cast<int>(tokenStart + tokenCount));
    TBytes result(headerSize + static_cast<std::size_t>(converter.ResultSize()));
    converter.WriteResult(result, static_cast<int>(headerSize));
    // The extra data stands behind the tokens and is not part of the length field: a result of 30
    // bytes with 8 extra ones stores 22.
    const int tokens = converter.ResultSize() - converter.ExtraSize();
    if (tokens > 0xFFFF)
        RaiseInvalidFile(u"a formula whose converted tokens do not fit 65535 bytes");
    result[sizeOffset] = static_cast<std::uint8_t>(tokens);
    result[sizeOffset + 1] = static_cast<std::uint8_t>(tokens >> 8);
    return result;
}

// An id has one operation for the globals and one for sheets, so the caller has to say where the
// record was found. An id without a table entry raises.
void TOldFormatLoader::Hand(int biff8Id, TBytes body, bool inGlobals) {
    const TDispatchEntry *entry = FindDispatchEntry(biff8Id);
    if (!entry)
        RaiseXlsAdapterError(0);
    HandOp(inGlobals ? entry->GlobalsOp : entry->SheetOp, biff8Id, std::move(body));
}

void TOldFormatLoader::ApplyStandardWidthFlags() {
    if (!FPendingStandardWidthFlags.empty() && FDispatcher.CurrentSheet())
        FDispatcher.ApplyStandardWidthFlags(FPendingStandardWidthFlags);
    // Cleared even when no sheet is current, so flags never carry over to a later sheet.
    FPendingStandardWidthFlags.clear();
}

void TOldFormatLoader::HandOp(TDispatchOp op, int biff8Id, TBytes body) {
    FDispatcher.Dispatch(op, std::make_unique<TxBaseRecord>(biff8Id, std::move(body)));
}

void TOldFormatLoader::AddBiff5XF(std::span<const std::uint8_t> body) {
    // The map is made with the first XF, so a file without any leaves it as it was.
    if (!FGlobals.XFMap())
        FGlobals.CreateXFMap();
    TBiff8XFMap &map = *FGlobals.XFMap();
    map.AddLoadedXF(TXFRecord::CreateFromBiff5(0x00E0, body, FGlobals.Borders, FGlobals.Fills, map.ParentMap()));
    // This list must grow by one with each XF, as CellEncoding looks fonts up by XF index. A body
    // too short to hold a font therefore still adds an entry, 0.
    FXFFonts.push_back(body.size() >= XFFontOffset + 2 ? ReadUInt16LE(body, XFFontOffset) : 0);
    if (__builtin_add_overflow(FXFCount, 1, &FXFCount))
        throw EIntOverflow();
}

// Goes from the cell's XF to its font, from there to the character set and then to a code page.
// Wherever a step leads nowhere, the encoding of the workbook is used; a null one, meaning BIFF8
// strings, is returned at once.
const TEncoding *TOldFormatLoader::CellEncoding(const TBytes &cellData) {
    if (cellData.size() < CellXFOffset + 2 || !FEncoding)
        return FEncoding;
    const std::size_t xf = ReadUInt16LE(cellData, CellXFOffset);
    if (xf >= FXFFonts.size())
        return FEncoding;
    // Font 4 is never stored: the fonts after it are numbered one higher.
    const int font = FXFFonts[xf];
    // Font 3 is at position 3, font 5 at position 4 and font 6 at position 5.
    const int position = font < 4 ? font : font - 1;
    if (position < 0 || position >= static_cast<int>(FFontCharSets.size()))
        return FEncoding;
    const int codePage = CodePageOfCharSet(FFontCharSets[static_cast<std::size_t>(position)]);
    if (codePage == 0)
        return FEncoding;
    // Each code page gets its encoding once. The map owns it, so the returned pointer stays good
    // for later cells.
    std::unique_ptr<TEncoding> &encoding = FCharSetEncodings[codePage];
    if (!encoding)
        encoding = MakeEncoding(codePage);
    return encoding.get();
}

// The first 14 bytes are taken over unchanged. Only the name is decoded again, from nameOffset,
// and written as a BIFF8 string with a one-byte count.
TBytes TOldFormatLoader::Biff8Font(const TBytes &data, std::size_t nameOffset) {
    constexpr std::size_t Fixed = 14, CharSetOffset = 12;
    CheckBodyHolds(data, 0, Fixed, u"FONT");
    TBytes body(data.begin(), data.begin() + Fixed);
    std::size_t at = nameOffset;
    const std::u16string name = ReadText(data, at, 1, FEncoding, u"FONT");
    const TBytes s = Biff8String(name, 1);
    body.insert(body.end(), s.begin(), s.end());
    // CellEncoding finds character sets by font position, so a font left out here would shift all
    // those after it.
    RememberFontCharSet(data[CharSetOffset]);
    return body;
}

TBytes TOldFormatLoader::WriteAccessBody(const TBytes &data) const {
    std::size_t at = 0;
    // An empty body gives an empty user name; otherwise a one-byte count is expected in front of
    // the text.
    return Biff8WriteAccess(data.empty() ? std::u16string() : ReadText(data, at, 1, FEncoding, u"WRITEACCESS"));
}

void TOldFormatLoader::KeepNote(int sheet, std::span<const std::uint8_t> data, const TEncoding *encoding) {
    FContent.Notes[sheet].emplace_back(data, encoding);
}

namespace {

TBytes JoinedBody(const TOldRecord &record) {
    TBytes body = record.Data;
    for (const TBytes &c : record.Continues)
        body.insert(body.end(), c.begin(), c.end());
    return body;
}

} // namespace

void TOldFormatLoader::KeepObj(const TOldRecord &record) {
    auto obj = std::make_unique<TMsObj95>(JoinedBody(record));
    // A picture object waits here for its image data, which KeepImData takes up. A further picture
    // object replaces one still waiting, and objects of other types are not kept.
    if (obj->ObjectType() == TMsObj95::PictureObject)
        FPendingObject = std::move(obj);
}

void TOldFormatLoader::KeepImData(int sheet, TOldRecord &record) {
    if (!FPendingObject)
        return;
    // The waiting object moves into the image record, so it serves one image only, even if that
    // image is then dropped because of its type.
    TImDataRecord image(std::move(record.Data), std::move(record.Continues), std::move(FPendingObject));
    const int type = image.PictureType();
    if (type != TImDataRecord::Metafile && type != TImDataRecord::Bitmap)
        return;
    TOldPicture picture;
    picture.Sheet = sheet;
    picture.Anchor = image.Obj()->GetAnchor();
    picture.Type = type;
    picture.Data = image.PictureStream();
    // Bitmaps are kept as PNG, metafiles with their bytes unchanged. A bitmap that cannot be
    // converted is left out, and the load goes on.
    if (type == TImDataRecord::Bitmap) {
        try {
            TXlsImgType converted;
            picture.Data = ConvertImageToPng(picture.Data, converted);
        } catch (const EConvertError &) {
            return;
        }
    }
    FContent.Pictures.push_back(std::move(picture));
}

// Enters the collected references in the workbook in their order and insists that each gets the
// index it has in FExternSheets, the list the formula converter was given. If entry 1 were merged
// with entry 0, it would get index 0, and 0 != 1 raises.
void TOldFormatLoader::FinishWorkbookLoad(TWorkbookGlobals &globals) {
    const int sheetCount = globals.SheetCount();
    for (int i = 0; i < FExternSheets.Count(); ++i) {
        const TExternSheetEntry &entry = FExternSheets.ItemAt(i);
        int index;
        if (const auto *local = dynamic_cast<const TExternSheetLocalEntry *>(&entry))
            index = globals.References.LocalSheetRangeRef(sheetCount, local->FirstSheet, local->LastSheet);
        else {
            // The cast to a reference throws std::bad_cast for an entry of neither type, so
            // nothing is passed over in silence.
            const auto &external = dynamic_cast<const TExternSheetExternEntry &>(entry);
            index = globals.References.ExternalBookRef(external.Book, external.SheetA, external.SheetB);
        }
        if (index != i)
            RaiseCoreError(0);
    }
}

} // namespace sheet
