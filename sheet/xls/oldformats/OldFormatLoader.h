// What the loaders of the formats older than BIFF8 share: the whole stream in memory with the
// header of the next record in hand, the code page of the file's 8-bit strings, formulas re-tokenised
// as BIFF8, and every record rebuilt in its BIFF8 form before it goes to the dispatcher operation the
// BIFF8 loader uses for that id, so the workbook read is held and saved as any .xls.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/xls/biff8/RecordDispatcher.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/workbook/records/Biff5NoteRecord.h"
#include "sheet/workbook/records/ExternSheetList.h"
#include "sheet/workbook/records/OldObjectRecords.h"
#include "sheet/workbook/document/BaseRecordLoader.h"

namespace sheet {

class TWorkbook;

// A record as read: its id, its body and the bodies of the continuation records behind it.
struct TOldRecord {
    int Id = 0;
    TBytes Data;
    std::vector<TBytes> Continues;
};

// A picture of an IMDATA record with the anchor of its OBJ: PNG bytes for a bitmap, the metafile
// as stored for a metafile (type 1 or 3, as TImDataRecord gives it).
struct TOldPicture {
    int Sheet = 0;
    TClientAnchor Anchor;
    int Type = 0;
    TBytes Data;
};

// What the model keeps no record of and the opener adds through the workbook: the notes, each the
// comment of its cell with a box fitted to its text, by sheet in file order; and the pictures.
struct TOldFormatContent {
    std::map<int, std::vector<TBiff5NoteRecord>> Notes;
    std::vector<TOldPicture> Pictures;
};

class TOldFormatLoader : public TBaseRecordLoader {
public:
    // encoding: the caller's code page for the 8-bit strings (CODEPAGE records are then ignored);
    // none starts with Windows-1252.
    TOldFormatLoader(TBytes stream, TWorkbookGlobals &globals, const TEncoding *encoding);
    ~TOldFormatLoader() override;

    TEncryptionData &EncryptionData() override { return FEncryption; }
    void EnterSheet(TSheet *sheet) override { FDispatcher.EnterSheet(sheet); }
    void LeaveSheet() override { FDispatcher.LeaveSheet(); }
    void FlushConditionalFormats() override { FDispatcher.FlushConditionalFormats(); }
    bool HasBiff8Tokens() const override { return true; }
    // The next BIFF header; an end of stream with fewer than 4 bytes left reads as an EOF.
    void ReadRecordHeader() override;
    int NextRecordId() const override { return FHeaderId; }
    std::int64_t NextRecordPosition() override { return FHeaderPosition; }
    std::u16string RecordLabel(int id) const override;
    bool AtStreamEnd() override { return FPosition + 4 > FStream.size(); }
    // Forward to the stream position of a bound sheet's BOF (a virtual load picks its sheets).
    // Adapter error 4 for a sheet that does not exist or a position past the stream.
    void SeekToSheet(int sheetIndex, const TWorkbookGlobals &globals) override;
    // Steps over the record in hand unread.
    void SkipRecordBody() { SkipRecord(); }
    RecordDispatcher &Dispatcher() { return FDispatcher; }
    int XFCount() const override { return FXFCount; }
    std::uint32_t XFChecksum() const override { return 0; }

    // The sheets the formulas named become the workbook's references, each at its list position.
    void FinishWorkbookLoad(TWorkbookGlobals &globals);
    const TOldFormatContent &Content() const { return FContent; }
    const TEncoding *Encoding() const { return FEncoding; }

protected:
    // The current record with its continuation records; the header behind it is read. A record
    // that runs past the stream: adapter error 4 naming it.
    TOldRecord ReadRecord();
    void SkipRecord();
    void ReadBytes(std::uint8_t *target, std::size_t count);
    // CODEPAGE: 367 ASCII, 1200 UTF-16LE, 0x8000 Mac Roman, 0x8001 Windows-1252, else that code page.
    void ApplyCodePage(int value);
    // Strings are BIFF8 strings from here on (a BIFF8 BOF met in an old stream).
    void DropCodePage();
    // The string with a count of countWidth bytes at offset, in encoding (a BIFF8 string when the
    // encoding is none); offset moves behind it. Adapter error 4 naming record when it runs past.
    static std::u16string ReadText(const TBytes &data, std::size_t &offset, int countWidth,
                                   const TEncoding *encoding, std::u16string_view record);
    // A BIFF8 string with a count of countWidth bytes: 8-bit characters when every one fits.
    static TBytes Biff8String(const std::u16string &text, int countWidth);
    // head followed by the text at offset (a count of countWidth bytes) as a BIFF8 string with a
    // 16-bit count.
    TBytes RebuildString(const TBytes &data, std::size_t head, std::size_t offset, int countWidth,
                         const TEncoding *encoding, std::u16string_view record) const;
    // The BIFF8 record of a formula: headerSize bytes (filled by the caller), then the converted
    // tokens and their array values; the size of the tokens alone written as a u16 at sizeOffset.
    // name: the tokens of a defined name. Adapter error 10 for a token that cannot be converted.
    TBytes ConvertTokens(const TBytes &data, std::size_t tokenStart, std::size_t tokenCount, bool name, int version,
                         const TEncoding *encoding, bool eightBitStrings, std::size_t headerSize,
                         std::size_t sizeOffset);
    // Hands the BIFF8 record to the dispatcher operation of its id, globals or sheet form.
    void Hand(int biff8Id, TBytes body, bool inGlobals);
    void HandOp(TDispatchOp op, int biff8Id, TBytes body);
    // An XF in the BIFF5 layout (16 bytes) into the workbook's XF map.
    void AddBiff5XF(std::span<const std::uint8_t> body);
    // The code page of the font of a cell's file XF: Far East and other character sets name
    // theirs; every other gives the file's code page.
    const TEncoding *CellEncoding(const TBytes &cellData);
    // A BIFF5 FONT body (14 fixed bytes, then the name with an 8-bit count) in BIFF8 form.
    TBytes Biff8Font(const TBytes &data, std::size_t nameOffset);
    // The 112-byte BIFF8 WRITEACCESS of an old one (the user name with an 8-bit count).
    TBytes WriteAccessBody(const TBytes &data) const;
    void KeepNote(int sheet, std::span<const std::uint8_t> data, const TEncoding *encoding);
    // OBJ: a picture object waits for its IMDATA; the record after it releases it otherwise.
    void KeepObj(const TOldRecord &record);
    void ReleasePendingObject() { FPendingObject.reset(); }
    // IMDATA: with the picture OBJ before it, a metafile or a bitmap (as PNG; one that cannot be
    // decoded is left out) becomes a picture of the sheet.
    void KeepImData(int sheet, TOldRecord &record);
    void RememberFontCharSet(int charSet) { FFontCharSets.push_back(charSet); }
    // GCW waits for the sheet's end, when every COLINFO of the sheet is in, and then clears the
    // custom-width option of the columns it flags.
    void KeepStandardWidthFlags(TBytes body) { FPendingStandardWidthFlags = std::move(body); }
    void ApplyStandardWidthFlags();

    TBytes FStream;
    std::size_t FPosition = 0;
    int FHeaderId = 0;
    int FHeaderSize = 0;
    std::int64_t FHeaderPosition = 0;
    TWorkbookGlobals &FGlobals;
    RecordDispatcher FDispatcher;
    TEncryptionData FEncryption;
    const TEncoding *FEncoding = nullptr;
    std::unique_ptr<TEncoding> FOwnedEncoding;
    bool FEncodingGiven = false;
    bool FBiff8Strings = false;
    TExternSheetList FExternSheets;
    TExternSheetInFileList FInFileSheets;
    int FXFCount = 0;
    // Largest record body the format allows.
    int FMaxRecordSize = 8233;

private:
    void NextHeader();

    TOldFormatContent FContent;
    std::unique_ptr<TMsObj95> FPendingObject;
    TBytes FPendingStandardWidthFlags;
    std::vector<int> FXFFonts;       // font index of each file XF
    std::vector<int> FFontCharSets;  // character set of each font, in file order
    std::map<int, std::unique_ptr<TEncoding>> FCharSetEncodings;
};

// Little-endian word at offset of a body being built; tail appended to target.
void PutWord(TBytes &bytes, std::size_t offset, int value);
void AppendBytes(TBytes &target, const TBytes &tail);
// A BIFF8 string without its count: option byte and characters.
TBytes UncountedString(const std::u16string &text);
// The 18-byte BIFF8 WINDOW2 with the options, top row and left column of an older one.
TBytes Biff8Window2(const TBytes &data);
// The BIFF8 WRITEACCESS body of a user name.
TBytes Biff8WriteAccess(const std::u16string &userName);
// The code page of a font character set, 0 for the sets that take the file's code page.
int CodePageOfCharSet(int charSet);

} // namespace sheet
