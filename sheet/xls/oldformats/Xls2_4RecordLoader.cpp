/*
 * Rewrites the records of a single worksheet stream, one at a time, into BIFF5 and BIFF8 bodies
 * and ids and passes them on through Hand. DetectFormat has to run first, because it sets the
 * version by which names, arrays and column defaults are read. LoadWorksheet then prepares the
 * workbook tables, reads the BOF and gives the loader itself to the sheet, whose records arrive in
 * LoadRecord and are sorted by id in LoadBiff2to4Record. Some records act on later ones: a BIFF2
 * FONT waits for its colour, the first BIFF2 XF leaves two more to add, and an IXFE serves the
 * cells behind it.
 */
#include "sheet/xls/oldformats/Xls2_4RecordLoader.h"

#include <array>

#include "sheet/xls/oldformats/Xls95RecordLoader.h"
#include "sheet/workbook/records/BoundSheets.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/Sections.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int FilePassId = 0x002F;
constexpr int FontColorId = 0x0045, Biff2FontNextId = 0x0032;
constexpr int BuiltInName = 0x20;
constexpr int BuiltInStyle = 0x8000;

int Word(const TBytes &b, std::size_t offset) { return ReadUInt16LE(b, offset); }
// Sets bits without clearing those already there, so a field must still be zero when it is written
// this way.
void OrWord(TBytes &b, std::size_t offset, int value) { PutWord(b, offset, Word(b, offset) | value); }

// The fill word holds the pattern in bits 0-5, the foreground in 6-10 and the background in 11-15.
// 0xCE01 is pattern 1 with colours 24 and 25; these map to 64 and 65, so the word at 8 becomes 64
// + 65 * 128 = 0x20C0.
void ConvertFill(const TBytes &data, std::size_t p, TBytes &xf) {
    const int fill = Word(data, p);
    xf[10] |= static_cast<std::uint8_t>(fill & 0x3F);
    PutWord(xf, 8, TXls2_4RecordLoader::MapSystemColor((fill >> 6) & 0x1F) +
                       (TXls2_4RecordLoader::MapSystemColor((fill >> 11) & 0x1F) << 7));
}

// One byte per side, style in the low three bits and colour in the high five: a top byte of 0xC1
// is style 1 and colour 24, mapped to 64, which makes the word at 12 0x8001.
void ConvertBorders(const TBytes &data, std::size_t p, TBytes &xf) {
    const auto style = [&](int side) { return data[p + side] & 7; };
    const auto color = [&](int side) { return TXls2_4RecordLoader::MapSystemColor(data[p + side] >> 3); };
    enum { Top, Left, Bottom, Right };
    // The bottom border shares this word with the fill pattern, so it is OR-ed in; the two words
    // after it hold borders alone and are overwritten.
    OrWord(xf, 10, style(Bottom) << 6 | color(Bottom) << 9);
    PutWord(xf, 12, style(Top) | style(Left) << 3 | style(Right) << 6 | color(Top) << 9);
    PutWord(xf, 14, color(Left) | color(Right) << 7);
}

// The position of a name is its built-in code, as LoadBiff2Name replaces the text by the index
// found here; the order must not change.
const std::array<const char16_t *, 10> BuiltInNames = {u"Consolidate_Area", u"Auto_Open", u"Auto_Close", u"Extract",
                                                       u"Database", u"Criteria", u"Print_Area", u"Print_Titles",
                                                       u"Recorder", u"Data_Form"};

} // namespace

TBytes TXls2_4RecordLoader::ConvertBiff2XF(const TBytes &data, bool style, bool isDefault) {
    CheckBodyHolds(data, 0, 4, u"XF");
    TBytes xf(16);
    xf[0] = data[0];
    if (!isDefault)
        xf[2] = data[2] & 0x3F;
    // Bits 6 and 7 of the format byte become the two protection bits. A style XF also gets the
    // style bit and the parent 0xFFF, while a cell XF keeps parent 0, the style XF added first.
    PutWord(xf, 4, ((data[2] & 0x40) ? 1 : 0) | ((data[2] & 0x80) ? 2 : 0) | (style ? 4 | 0xFFF0 : 0));
    xf[6] = (data[3] & 7) | 0x20;
    xf[7] = 0xB4;
    // Foreground 64 and background 65, the same automatic pair that ConvertFill makes of colours
    // 24 and 25.
    PutWord(xf, 8, 0x20C0);
    if (!isDefault) {
        constexpr int Thin = 1, Automatic = 64;
        // The shading is assigned, not OR-ed, so it must come before the bottom border, whose
        // style starts at bit 6 of this same byte.
        if (data[3] & 0x80)
            xf[10] = 17;
        if (data[3] & 0x40)
            OrWord(xf, 10, Thin << 6 | Automatic << 9);
        if (data[3] & 0x20)
            OrWord(xf, 12, Thin | Automatic << 9);
        // Style and colour of the left and right borders lie in different words: the style at 12,
        // the colour at 14.
        if (data[3] & 0x08) {
            OrWord(xf, 12, Thin << 3);
            OrWord(xf, 14, Automatic);
        }
        if (data[3] & 0x10) {
            OrWord(xf, 12, Thin << 6);
            OrWord(xf, 14, Automatic << 7);
        }
    }
    return xf;
}

TBytes TXls2_4RecordLoader::ConvertBiff3XF(const TBytes &data) {
    CheckBodyHolds(data, 0, 12, u"XF");
    TBytes xf(16);
    xf[0] = data[0];
    xf[2] = data[1];
    // Byte 4 serves two fields: its high nibble belongs to the parent index and its low nibble to
    // the alignment. With 0x12 there and 0 in byte 5 the parent is 1, and xf[6] becomes 0x22,
    // vertical alignment bottom being filled in.
    PutWord(xf, 4, (Word(data, 4) & 0xFFF0) | (data[2] & 7));
    xf[6] = (data[4] & 0x0F) | 0x20;
    xf[7] = data[3] & 0xFC;
    ConvertFill(data, 6, xf);
    ConvertBorders(data, 8, xf);
    return xf;
}

TBytes TXls2_4RecordLoader::ConvertBiff4XF(const TBytes &data) {
    CheckBodyHolds(data, 0, 12, u"XF");
    TBytes xf(16);
    xf[0] = data[0];
    xf[2] = data[1];
    PutWord(xf, 4, Word(data, 2));
    xf[6] = data[4] & 0x3F;
    // The top two bits of byte 4 are the orientation, which BIFF5 keeps in the low bits of the
    // next byte: 0x62 gives 0x22 in xf[6] and orientation 1 here.
    xf[7] = (data[5] & 0xFC) | (data[4] >> 6);
    ConvertFill(data, 6, xf);
    ConvertBorders(data, 8, xf);
    return xf;
}

// Sets FBiffVersion as it goes, before the sheet type is tested, so BiffVersion() has a meaning
// only after a true result. At least eight bytes are needed: the header, the version and the type.
bool TXls2_4RecordLoader::DetectFormat() {
    if (FStream.size() < 4)
        return false;
    const int id = Word(FStream, 0), length = Word(FStream, 2);
    if ((id & 0xFF) != 0x09 || FStream.size() < 4 + static_cast<std::size_t>(std::min(length, 4)) || length < 4)
        return false;
    switch (id >> 8) {
    case 0x00: FBiffVersion = 2; break;
    case 0x02: FBiffVersion = 3; break;
    case 0x04: FBiffVersion = 4; break;
    // From this id on the version is a word of the BOF itself, not the high byte of the id.
    case 0x08: FBiffVersion = Word(FStream, 4); break;
    default: return false;
    }
    return Word(FStream, 6) == WorksheetSubstream;
}

// The first header is renamed whatever its id, so that 0x0009, 0x0209 and 0x0409 all pass the test
// in ReadBof. The flag is not set again, so a loader serves one stream.
void TXls2_4RecordLoader::ReadRecordHeader() {
    TOldFormatLoader::ReadRecordHeader();
    // The common loop sees the first record as the BOF it is.
    if (FFirstRecord)
        FHeaderId = BofRecordId;
    FFirstRecord = false;
}

void TXls2_4RecordLoader::LoadWorksheet(TWorkbook &book, const std::u16string &sheetName, TVirtualReader *reader) {
    // The stream has no globals part, so the default fills, the XF map and the one sheet entry are
    // made here, before any record can refer to them.
    TWorkbookGlobals &globals = book.Globals();
    globals.Fills.EnsureDefaults();
    if (!globals.XFMap())
        globals.CreateXFMap();
    globals.BoundSheets.AddLoadedSheet(TBoundSheetRecord::Create(0, sheetName, 0));
    if (reader) {
        // The handler has to run before the next line, which compares the sheet name it chose;
        // position 0 is the one sheet there is.
        reader->StartReading();
        // A sheet the handler does not pick is read without handing on its cells.
        reader->StopSheet = reader->Finished || globals.BoundSheets.Names.PositionOf(reader->NextSheetName) != 0;
        FDispatcher.SetVirtualSink(reader);
    }
    // The destructor takes the reader out of the dispatcher on every way out, exceptions included,
    // so that no pointer to it outlasts this call.
    struct TSinkReset {
        RecordDispatcher &Dispatcher;
        ~TSinkReset() { Dispatcher.SetVirtualSink(nullptr); }
    } sinkReset{FDispatcher};
    ReadRecordHeader();
    std::unique_ptr<TBOFRecord> bof = ReadBof();
    CurrentSheetIndex = 0;
    const int index = book.Sheets().Add(CreateSheetForSubstream(WorksheetSubstream, &globals));
    book.Sheets().Item(index).LoadSubstream(*this, std::move(bof), sheetName);
    if (reader && !reader->StopRequested())
        reader->FlushPending(1);
    // Workbook-wide work waits until the sheet is read, because its fonts, formats and XFs stand
    // in the same stream as the cells.
    globals.CompleteAfterLoad(true);
    globals.MakeAllXFsUnique();
    FinishWorkbookLoad(globals);
    book.FinishLoad(FEncryption, nullptr);
}

void TXls2_4RecordLoader::CopyRawRecord(TMiscRecordList &, int &) { RaiseXlsAdapterError(0); }

std::unique_ptr<TBOFRecord> TXls2_4RecordLoader::ReadBof() {
    // ReadRecord moves on to the next header, so the id is saved first.
    const int id = FHeaderId;
    TOldRecord record = ReadRecord();
    FDispatcher.SetLastRecordId(id);
    if (id != BofRecordId)
        return nullptr;
    if (record.Data.size() >= 2 && Word(record.Data, 0) == Biff8Version)
        DropCodePage();
    // The type is fixed, as DetectFormat accepts worksheets alone.
    return Biff8BofOfType(WorksheetSubstream);
}

// The font is moved out before it is handed on, so it goes out once; with nothing pending the call
// does nothing. The 14 is the length of the fixed part before the name.
void TXls2_4RecordLoader::FlushPendingFont() {
    if (FPendingFont.empty())
        return;
    TBytes font = std::move(FPendingFont);
    FPendingFont.clear();
    Hand(0x0031, Biff8Font(font, 14), false);
}

void TXls2_4RecordLoader::LoadRecord(bool) {
    const int id = FHeaderId;
    // The two cell XFs left by the first BIFF2 XF are added before the next record is looked at,
    // so they keep their places ahead of the XFs that follow.
    for (TBytes &xf : FPendingXFs)
        AddBiff5XF(xf);
    FPendingXFs.clear();
    // A pending font survives the two records that may stand between it and its colour; at any
    // other record it goes out with the colour it has.
    if (id != FontColorId && id != Biff2FontNextId)
        FlushPendingFont();
    if (IsContinueRecordId(id))
        RaiseXlsAdapterError(4);
    if (id == FilePassId)
        RaiseXlsAdapterError(54);
    TOldRecord record = ReadRecord();
    if (id != TImDataRecord::Id)
        ReleasePendingObject();
    LoadBiff2to4Record(record);
    // The id reported is the one in the file, not the one handed on: an INTEGER counts as 0x0002
    // although it went out as 0x027E.
    FDispatcher.SetLastRecordId(id);
}

TBytes TXls2_4RecordLoader::Biff2CellHead(const TBytes &data) const {
    CheckBodyHolds(data, 0, 7, u"cell");
    // Six bits hold the XF index, and 63 means that the index is in the last IXFE record. The
    // first XF record of the file yields three XFs, so index k is found at k + 2: row 3, column 1,
    // attribute 5 gives 03 00 01 00 07 00.
    int k = data[4] & 0x3F;
    if (k == 63 && FIxfe > 0)
        k = FIxfe;
    TBytes head(data.begin(), data.begin() + 6);
    PutWord(head, 4, k + 2);
    return head;
}

// Builds a NAME body of 14 bytes, name and tokens. The tokens arrive behind their own two-byte
// size, which moves to offset 4; an empty array means no formula and size 0. The sheet is
// zero-based, so -1 is stored as 0, a name of the whole workbook.
void TXls2_4RecordLoader::AddName(int flags, char16_t shortcut, const std::u16string &name, int sheet,
                                  const TBytes &tokens) {
    TBytes body(14);
    PutWord(body, 0, flags);
    body[2] = static_cast<std::uint8_t>(shortcut);
    body[3] = static_cast<std::uint8_t>(std::min<std::size_t>(name.size(), 255));
    PutWord(body, 4, tokens.empty() ? 0 : Word(tokens, 0));
    PutWord(body, 8, sheet + 1);
    AppendBytes(body, UncountedString(name));
    if (!tokens.empty())
        body.insert(body.end(), tokens.begin() + 2, tokens.end());
    Hand(0x0018, std::move(body), false);
}

void TXls2_4RecordLoader::LoadBiff2Name(const TBytes &d) {
    CheckBodyHolds(d, 0, 5, u"NAME");
    const std::size_t length = d[3], formulaSize = d[4];
    CheckBodyHolds(d, 5, length, u"NAME");
    const bool function = d[0] & 0x02;
    // A function or command name gets bit 3, and bit 1 as well when byte 1 is 1. The shortcut key
    // is kept only in the other case.
    int flags = function ? (d[1] == 1 ? 0x0A : 0x08) : 0;
    if (d[0] & 0x04)
        flags |= 0x10;
    const char16_t shortcut = function && d[1] != 1 && d[2] != 0 ? d[2] : 0;
    std::u16string name = FEncoding ? FEncoding->GetString(std::span<const std::uint8_t>(d).subspan(5, length))
                                    : BytesToCompressedString(d, 5, length);
    int sheet = -1;
    // This version spells built-in names out. An exact match turns into its code, so Print_Area
    // becomes character 6 with the built-in flag, and it belongs to the first sheet.
    for (std::size_t code = 0; code < BuiltInNames.size(); ++code)
        if (name == BuiltInNames[code]) {
            name = std::u16string(1, static_cast<char16_t>(code));
            flags |= BuiltInName;
            sheet = 0;
            break;
        }
    TBytes tokens;
    // A record that ends with the name has no formula.
    if (length + 5 < d.size())
        tokens = ConvertTokens(d, 5 + length, formulaSize, true, 2, FEncoding, true, 2, 0);
    AddName(flags, shortcut, name, sheet, tokens);
}

void TXls2_4RecordLoader::LoadName(const TBytes &d) {
    CheckBodyHolds(d, 0, 6, u"NAME");
    const int flags = d[0];
    const std::size_t length = d[3], formulaSize = Word(d, 4);
    CheckBodyHolds(d, 6, length, u"NAME");
    const std::span<const std::uint8_t> nameBytes = std::span<const std::uint8_t>(d).subspan(6, length);
    // A built-in name is a code here, and decoding it as text could change it.
    const std::u16string name = (flags & BuiltInName) || !FEncoding ? BytesToCompressedString(nameBytes, 0, length)
                                                                     : FEncoding->GetString(nameBytes);
    TBytes tokens;
    if (length + 6 < d.size())
        tokens = ConvertTokens(d, 6 + length, formulaSize, true, FBiffVersion, FEncoding, true, 2, 0);
    AddName(flags, d[2], name, flags & BuiltInName ? 0 : -1, tokens);
}

// New bodies start zero-filled, so what the old layout lacks stays zero unless a case sets it.
void TXls2_4RecordLoader::LoadBiff2to4Record(TOldRecord &record) {
    TBytes &d = record.Data;
    const int id = record.Id;
    switch (id) {
    // Cells of BIFF2: row, column, three attribute bytes, the value.
    case 0x0001:
        Hand(0x0201, Biff2CellHead(d), false);
        return;
    case 0x0002: {
        TBytes body = Biff2CellHead(d);
        CheckBodyHolds(d, 7, 2, u"INTEGER");
        std::uint32_t rk = 0;
        // A 16-bit integer fits the 30 bits of an RK integer, so the result needs no check.
        TryEncodeRk(Word(d, 7), rk);
        body.insert(body.end(), {static_cast<std::uint8_t>(rk), static_cast<std::uint8_t>(rk >> 8),
                                 static_cast<std::uint8_t>(rk >> 16), static_cast<std::uint8_t>(rk >> 24)});
        Hand(0x027E, std::move(body), false);
        return;
    }
    case 0x0003:
    case 0x0005: {
        TBytes body = Biff2CellHead(d);
        CheckBodyHolds(d, 7, id == 0x0003 ? 8 : 2, u"cell");
        body.insert(body.end(), d.begin() + 7, d.end());
        // The newer ids differ by one bit: 0x0003 becomes 0x0203 and 0x0005 becomes 0x0205.
        Hand(id | 0x0200, std::move(body), false);
        return;
    }
    case 0x0004: {
        TBytes body = Biff2CellHead(d);
        std::size_t at = 7;
        AppendBytes(body, Biff8String(ReadText(d, at, 1, FEncoding, u"LABEL"), 2));
        Hand(0x0204, std::move(body), false);
        return;
    }
    case 0x0006: {
        constexpr std::size_t Tokens = 17;
        const TBytes head = Biff2CellHead(d);
        CheckBodyHolds(d, 0, Tokens, u"FORMULA");
        TBytes body = ConvertTokens(d, Tokens, d[16], false, 2, FEncoding, true, 22, 20);
        std::copy(head.begin(), head.end(), body.begin());
        // The value and the flag byte move down by one, as three attribute bytes have become a
        // two-byte XF index. ConvertTokens has already put the token size at 20, so the copies
        // must stay below it.
        std::copy(d.begin() + 7, d.begin() + 16, body.begin() + 6);
        Hand(0x0006, std::move(body), false);
        return;
    }
    case 0x0007:
        Hand(0x0207, RebuildString(d, 0, 0, 1, FEncoding, u"STRING"), false);
        return;
    case 0x0206:
    case 0x0406: {
        constexpr std::size_t Tokens = 18, SizeAt = 16;
        CheckBodyHolds(d, 0, Tokens, u"FORMULA");
        TBytes body = ConvertTokens(d, Tokens, Word(d, SizeAt), false, id == 0x0206 ? 3 : 4, FEncoding, true, 22, 20);
        std::copy(d.begin(), d.begin() + 16, body.begin());
        Hand(0x0006, std::move(body), false);
        return;
    }
    case 0x0204:
        Hand(id, RebuildString(d, 6, 6, 2, FEncoding, u"LABEL"), false);
        return;
    case 0x0207:
        Hand(id, RebuildString(d, 0, 0, 2, FEncoding, u"STRING"), false);
        return;
    case 0x0008: {
        CheckBodyHolds(d, 0, 8, u"ROW");
        TBytes body(16);
        std::copy(d.begin(), d.begin() + 8, body.begin());
        Hand(0x0208, std::move(body), false);
        return;
    }
    case 0x0021: {
        constexpr std::size_t Tokens = 8;
        CheckBodyHolds(d, 0, Tokens, u"ARRAY");
        TBytes body = ConvertTokens(d, Tokens, d[7], false, 2, FEncoding, true, 14, 12);
        std::copy(d.begin(), d.begin() + 7, body.begin());
        Hand(0x0221, std::move(body), false);
        return;
    }
    case 0x0221: {
        constexpr std::size_t Tokens = 10;
        CheckBodyHolds(d, 0, Tokens, u"ARRAY");
        TBytes body = ConvertTokens(d, Tokens, Word(d, 8), false, FBiffVersion, FEncoding, true, 14, 12);
        std::copy(d.begin(), d.begin() + 8, body.begin());
        Hand(0x0221, std::move(body), false);
        return;
    }
    case 0x0036:
    case 0x0037: {
        CheckBodyHolds(d, 0, id == 0x0036 ? 12 : 16, u"TABLE");
        TBytes body(16);
        std::copy(d.begin(), d.begin() + 7, body.begin());
        // The one-input form tells row from column input in byte 7, which becomes bit 2 of the
        // options; the two-input form sets bit 3 and brings two cell references instead of one.
        if (id == 0x0036) {
            if (d[7] != 0)
                body[6] |= 0x04;
            std::copy(d.begin() + 8, d.begin() + 12, body.begin() + 8);
        } else {
            body[6] |= 0x08;
            std::copy(d.begin() + 8, d.begin() + 16, body.begin() + 8);
        }
        Hand(0x0236, std::move(body), false);
        return;
    }
    case 0x001C:
        KeepNote(0, d, FEncoding);
        return;
    case TMsObj95::Id:
        KeepObj(record);
        return;
    case TImDataRecord::Id:
        KeepImData(0, record);
        return;
    case 0x0031:
    case 0x0231: {
        // To the BIFF5 FONT: height, options, colour, weight, escapement, underline, family,
        // character set, reserved, then the name with its count.
        const bool biff2 = id == 0x0031;
        // A BIFF2 font has no colour word, so its name starts two bytes earlier; colour 8 is used
        // until a FONTCOLOR replaces it.
        const std::size_t nameAt = biff2 ? 4 : 6;
        CheckBodyHolds(d, 0, nameAt + 1, u"FONT");
        TBytes font(14);
        std::copy(d.begin(), d.begin() + 4, font.begin());
        PutWord(font, 4, biff2 ? 8 : Word(d, 4));
        const int options = Word(d, 2);
        PutWord(font, 6, options & 0x01 ? 700 : 400);
        font[10] = options & 0x04 ? 1 : 0;
        font.insert(font.end(), d.begin() + static_cast<std::ptrdiff_t>(nameAt), d.end());
        if (biff2) {
            FPendingFont = std::move(font);
            return;
        }
        Hand(0x0031, Biff8Font(font, 14), false);
        return;
    }
    case FontColorId:
        if (!FPendingFont.empty() && d.size() >= 2)
            PutWord(FPendingFont, 4, MapSystemColor(Word(d, 0)));
        FlushPendingFont();
        return;
    case 0x001E:
    case 0x041E: {
        // The later layout has two bytes before the text, which are skipped. Formats are numbered
        // in file order from 0 instead.
        std::size_t at = id == 0x001E ? 0 : 2;
        TBytes body(2);
        PutWord(body, 0, FFormatCounter++);
        AppendBytes(body, Biff8String(ReadText(d, at, 1, FEncoding, u"FORMAT"), 2));
        Hand(0x041E, std::move(body), false);
        return;
    }
    case 0x0043:
        // The first record gives a style XF, a default cell XF and its own cell XF, at 0, 1 and 2;
        // the second record lands at 3. Biff2CellHead and COLUMNDEFAULT rely on this shift of two.
        if (FXFCount == 0) {
            AddBiff5XF(ConvertBiff2XF(d, true, true));
            FPendingXFs = {ConvertBiff2XF(d, false, true), ConvertBiff2XF(d, false, false)};
        } else {
            AddBiff5XF(ConvertBiff2XF(d, false, false));
        }
        return;
    case 0x0243:
        AddBiff5XF(ConvertBiff3XF(d));
        return;
    case 0x0443:
        AddBiff5XF(ConvertBiff4XF(d));
        return;
    case 0x00E0:
        CheckBodyHolds(d, 0, 16, u"XF");
        AddBiff5XF(d);
        return;
    case 0x0044:
        CheckBodyHolds(d, 0, 2, u"IXFE");
        FIxfe = Word(d, 0);
        return;
    case 0x0293:
        CheckBodyHolds(d, 0, 4, u"STYLE");
        Hand(id, Word(d, 0) & BuiltInStyle ? std::move(d) : RebuildString(d, 2, 2, FEncoding ? 1 : 2, FEncoding, u"STYLE"), false);
        return;
    case 0x0042:
        CheckBodyHolds(d, 0, 2, u"CODEPAGE");
        ApplyCodePage(Word(d, 0));
        return;
    case 0x0018:
        LoadBiff2Name(d);
        return;
    case 0x0218:
        LoadName(d);
        return;
    case 0x0017: {
        std::size_t at = 0;
        FInFileSheets.Add(ReadText(d, at, 1, FEncoding, u"EXTERNSHEET"));
        return;
    }
    case 0x0092:
        // The palette of a one-sheet file is the workbook's.
        Hand(id, std::move(d), true);
        return;
    case 0x000A:
        // Flags kept from record 0x00AB are applied before the EOF is passed on, while the sheet
        // is still being read.
        ApplyStandardWidthFlags();
        Hand(id, {}, false);
        return;
    case 0x0020: {
        if (FBiffVersion != 2)
            return;
        // COLUMNDEFAULT: first column, last column + 1, then a cell attribute triple per column;
        // a column whose attributes give XF 0 keeps no format of its own.
        CheckBodyHolds(d, 0, 4, u"COLUMNDEFAULT");
        const int first = Word(d, 0), end = Word(d, 2);
        const TBiff8XFMap *map = FGlobals.XFMap();
        std::vector<int> xfs;
        // The end column is exclusive, and columns past 255 are ignored. For first 2 and end 5 the
        // triples at 4, 7 and 10 give the entries of columns 2, 3 and 4.
        for (int col = first; col < end && col <= 255; ++col) {
            const std::size_t at = 4 + 3 * static_cast<std::size_t>(col - first);
            CheckBodyHolds(d, at, 3, u"COLUMNDEFAULT");
            int k = d[at] & 0x3F;
            if (k == 63 && FIxfe > 0)
                k = FIxfe;
            xfs.push_back(k == 0 ? 0 : map ? map->CellXFIndexOf(k + 2) : k + 2);
        }
        Dispatcher().SetColumnFormats(first, xfs);
        return;
    }
    case 0x00AB:
        KeepStandardWidthFlags(std::move(d));
        return;
    case 0x003D: {
        CheckBodyHolds(d, 0, 9, u"WINDOW1");
        TBytes body(18);
        std::copy(d.begin(), d.begin() + 8, body.begin());
        // The hidden bit is kept, and both scroll bars and the sheet tabs are switched on.
        body[8] = (d[8] & 1) | 0x38;
        body[14] = 1;
        PutWord(body, 16, 600);
        Hand(id, std::move(body), false);
        return;
    }
    case 0x003E: {
        CheckBodyHolds(d, 0, 9, u"WINDOW2");
        // The default options with bits 0-4 (formulas, grid lines, headers, frozen, zeros) from the bytes.
        TBytes body = Biff8Window2(TBytes{0xA0, 0x06, 0, 0, 0, 0});
        // The start value has bits 0-4 clear, so OR-ing is enough: bytes 0, 1, 1, 0, 1 add 0x16.
        for (int bit = 0; bit < 5; ++bit)
            if (d[static_cast<std::size_t>(bit)])
                body[0] |= static_cast<std::uint8_t>(1 << bit);
        PutWord(body, 2, Word(d, 5));
        PutWord(body, 4, Word(d, 7));
        Hand(0x023E, std::move(body), false);
        return;
    }
    case 0x023E:
        Hand(id, Biff8Window2(d), false);
        return;
    case 0x0024: {
        CheckBodyHolds(d, 0, 4, u"COLWIDTH");
        TBytes body(12);
        body[0] = d[0];
        body[2] = d[1];
        PutWord(body, 4, Word(d, 2));
        body[8] = 0x02;
        Hand(0x007D, std::move(body), false);
        return;
    }
    case 0x007D:
        CheckBodyHolds(d, 0, 10, u"COLINFO");
        d[8] |= 0x02;
        Hand(id, std::move(d), false);
        return;
    case 0x0025: {
        CheckBodyHolds(d, 0, 2, u"DEFAULTROWHEIGHT");
        TBytes body(4);
        // The top bit is a flag and not part of the height.
        PutWord(body, 2, Word(d, 0) & 0x7FFF);
        Hand(0x0225, std::move(body), false);
        return;
    }
    case 0x001A:
    case 0x001B: {
        // The count comes from the record length, not from its count word, so Biff8PageBreaks
        // finds all it asks for: 8 bytes give 3 breaks, and an odd last byte is dropped.
        const std::size_t count = d.size() >= 2 ? (d.size() - 2) / 2 : 0;
        TBytes counted(2 + 2 * count);
        PutWord(counted, 0, static_cast<int>(count));
        if (count > 0)
            std::copy(d.begin() + 2, d.begin() + 2 + static_cast<std::ptrdiff_t>(2 * count), counted.begin() + 2);
        Hand(id, Biff8PageBreaks(counted), false);
        return;
    }
    case 0x00A1: {
        CheckBodyHolds(d, 0, 12, u"SETUP");
        TBytes body(34);
        std::copy(d.begin(), d.begin() + 10, body.begin());
        // Four option bits are carried over; the fields behind them stay zero.
        PutWord(body, 10, Word(d, 10) & 0x000F);
        Hand(id, std::move(body), false);
        return;
    }
    case 0x0014:
    case 0x0015:
        Hand(id, d.empty() ? TBytes{} : RebuildString(d, 0, 0, 1, FEncoding, u"HEADER"), false);
        return;
    case 0x005C:
        Hand(id, WriteAccessBody(d), false);
        return;
    case 0x005B:
        Hand(id, RebuildString(d, 4, 4, 1, FEncoding, u"FILESHARING"), false);
        return;
    case 0x0201: case 0x0203: case 0x0205: case 0x027E: case 0x0208: case 0x0236: case 0x0041: case 0x001D:
    case 0x00A0: case 0x0080: case 0x0055: case 0x0099: case 0x0225: case 0x0026: case 0x0027: case 0x0028:
    case 0x0029: case 0x002A: case 0x002B: case 0x0081: case 0x0082: case 0x0083: case 0x0084: case 0x000C:
    case 0x000D: case 0x000E: case 0x000F: case 0x0010: case 0x0011: case 0x0022: case 0x0040: case 0x005F:
    case 0x008D: case 0x01B7: case 0x008C: case 0x0012: case 0x0013: case 0x0019: case 0x0063: case 0x00DD:
    case 0x0086: case 0x01AF: case 0x01BC:
        // These bodies go on unchanged.
        Hand(id, std::move(d), false);
        return;
    case 0x0060:
        Hand(id, {}, false);
        return;
    default:
        // BOFs after the first, DIMENSIONS, external names, pictures and the rest are not used.
        return;
    }
}

} // namespace sheet
