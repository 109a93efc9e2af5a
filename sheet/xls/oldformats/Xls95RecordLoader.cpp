/*
 * Turns BIFF5 records into BIFF8 ones: LoadRecord reads a record, LoadBiff5Record rebuilds its
 * body by id, and Hand passes it on. FHeaderId names the record about to be read and moves on with
 * each ReadRecord, which is why the methods save it first. Texts are decoded with FEncoding, so
 * the CODEPAGE record has to come before them; where it is null, strings are taken in their BIFF8
 * form or as plain bytes. The BOF and page break builders at the top also serve the BIFF2-4
 * loader.
 */
#include "sheet/xls/oldformats/Xls95RecordLoader.h"

#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/document/Sections.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int FilePassId = 0x002F;
constexpr int ObjId = 0x005D;
constexpr int BuiltInStyle = 0x8000;

// A text longer than one record goes on in CONTINUE records, as bare bytes of the same encoding.
TBytes WithContinues(const TOldRecord &record) {
    // The parts are added behind a copy of the data, so offsets into the record, such as 6 for the
    // text of a LABEL, still hold.
    TBytes whole = record.Data;
    for (const TBytes &part : record.Continues)
        whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

} // namespace

// The BOFs made here differ in the type at offset 2 alone; the version and build of the file are
// not carried over.
std::unique_ptr<TBOFRecord> Biff8BofOfType(int type) {
    TBytes body{0x00, 0x06, 0, 0, 0xD3, 0x18, 0xCD, 0x07, 0, 0, 0, 0, 0x06, 0x03, 0, 0};
    PutWord(body, 2, type);
    return std::make_unique<TBOFRecord>(std::move(body));
}

// Each two-byte break grows to six: its position, a first index of 0 and a last index of 255. One
// break at 10, 01 00 0A 00, becomes 01 00 0A 00 00 00 FF 00. The count is checked against the
// length before anything is copied.
TBytes Biff8PageBreaks(const TBytes &data) {
    CheckBodyHolds(data, 0, 2, u"PAGEBREAKS");
    const std::size_t count = ReadUInt16LE(data, 0);
    CheckBodyHolds(data, 2, 2 * count, u"PAGEBREAKS");
    TBytes body(2 + 6 * count);
    PutWord(body, 0, static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
        PutWord(body, 2 + 6 * i, ReadUInt16LE(data, 2 + 2 * i));
        PutWord(body, 6 + 6 * i, 255);
    }
    return body;
}

void TXls95RecordLoader::LoadRecord(bool inGlobals) {
    const int id = FHeaderId;
    // Continuations are collected with the record they belong to, so one standing where a record
    // should start has no owner.
    if (IsContinueRecordId(id))
        RaiseXlsAdapterError(4);
    if (id == FilePassId)
        RaiseXlsAdapterError(54);
    TOldRecord record = ReadRecord();
    if (id != TImDataRecord::Id)
        ReleasePendingObject();
    LoadBiff5Record(record, inGlobals);
    FDispatcher.SetLastRecordId(id);
}

// Keeps the frame of a substream: BOF and EOF go to the list and move the nesting level, and other
// records are read and dropped. A BOF too short to hold a type gets type 0.
void TXls95RecordLoader::CopyRawRecord(TMiscRecordList &list, int &nesting) {
    const int id = FHeaderId;
    TOldRecord record = ReadRecord();
    if (id == BofRecordId) {
        ++nesting;
        list.AddRecord(Biff8BofOfType(record.Data.size() >= 4 ? ReadUInt16LE(record.Data, 2) : 0));
    } else if (id == EofRecordId) {
        --nesting;
        list.AddRecord(std::make_unique<TEOFRecord>());
    }
}

std::unique_ptr<TBOFRecord> TXls95RecordLoader::ReadBof() {
    const int id = FHeaderId;
    TOldRecord record = ReadRecord();
    if (id != BofRecordId)
        return nullptr;
    CheckBodyHolds(record.Data, 0, 4, u"BOF");
    const int version = ReadUInt16LE(record.Data, 0), type = ReadUInt16LE(record.Data, 2);
    // The code page is dropped for the BOF of the globals alone; the sheets that follow keep what
    // is in force.
    if (version == Biff8Version && type == GlobalsSubstream)
        DropCodePage();
    return Biff8BofOfType(type);
}

// Expects the chart's BOF as the current header. The level changes before the record is skipped,
// so BOF, BOF, EOF, EOF runs 1, 2, 1, 0 and the chart's own EOF is passed over too, leaving the
// header on the record behind it.
void TXls95RecordLoader::SkipEmbeddedChart() {
    int depth = 0;
    do {
        if (FHeaderId == BofRecordId)
            ++depth;
        else if (FHeaderId == EofRecordId)
            --depth;
        // Nothing is left that could close the open substream, so the loop has to end with an
        // error.
        if (AtStreamEnd() && FHeaderId == EofRecordId && depth > 0)
            RaiseInvalidFile(u"an embedded chart that ends with the stream");
        SkipRecord();
    } while (depth > 0);
}

void TXls95RecordLoader::LoadName(const TOldRecord &record, bool inGlobals) {
    constexpr std::size_t NameOffset = 14, BuiltIn = 0x20;
    const TBytes &d = record.Data;
    CheckBodyHolds(d, 0, NameOffset, u"NAME");
    const int options = ReadUInt16LE(d, 0);
    const std::size_t nameLength = d[3], tokenCount = ReadUInt16LE(d, 4);
    CheckBodyHolds(d, NameOffset, nameLength, u"NAME");
    const std::span<const std::uint8_t> nameBytes = std::span<const std::uint8_t>(d).subspan(NameOffset, nameLength);
    // A built-in name is its one-character code, not text.
    const std::u16string name = (options & BuiltIn) || !FEncoding
                                    ? BytesToCompressedString(nameBytes, 0, nameBytes.size())
                                    : FEncoding->GetString(nameBytes);
    std::size_t at = NameOffset + nameLength;
    TBytes tokens;
    if (at < d.size()) {
        tokens = ConvertTokens(d, at, tokenCount, true, 5, FEncoding, true, 2, 0);
        // The position moves by the token size in the file, not by the converted size, as the
        // texts that follow are read from the old record.
        at += tokenCount;
    }
    TBytes body(d.begin(), d.begin() + NameOffset);
    // Counts are taken again after decoding, since a multi-byte code page can turn six bytes into
    // three characters. The same goes for the four texts below.
    body[3] = static_cast<std::uint8_t>(std::min<std::size_t>(name.size(), 255));
    PutWord(body, 6, 0);
    AppendBytes(body, UncountedString(name));
    const std::size_t tokenSize = tokens.empty() ? 0 : ReadUInt16LE(tokens, 0);
    // Converted tokens can differ in length from those in the file, so the size is written anew.
    PutWord(body, 4, static_cast<int>(tokenSize));
    if (!tokens.empty())
        body.insert(body.end(), tokens.begin() + 2, tokens.end());
    // Menu text, description, help topic and status text, each read while it starts in the record.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t length = d[10 + i];
        std::u16string text;
        if (at < d.size()) {
            // A text that runs past the record is cut at its end; one that would start there is
            // empty and gets count 0.
            const std::size_t n = std::min(length, d.size() - at);
            text = FEncoding ? FEncoding->GetString(std::span<const std::uint8_t>(d).subspan(at, n))
                             : BytesToCompressedString(d, at, n);
            at += n;
        }
        body[10 + i] = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255));
        if (!text.empty())
            AppendBytes(body, UncountedString(text));
    }
    Hand(record.Id, std::move(body), inGlobals);
}

void TXls95RecordLoader::LoadBiff5Record(TOldRecord &record, bool inGlobals) {
    TBytes &d = record.Data;
    const int id = record.Id;
    switch (id) {
    case 0x0006:
    case 0x0406: {
        constexpr std::size_t Head = 22, SizeAt = 20;
        CheckBodyHolds(d, 0, Head, u"FORMULA");
        // The head has the same length before and after. ConvertTokens leaves room for it and
        // writes the new size at SizeAt, so the copy below stops just short of that offset.
        TBytes body = ConvertTokens(d, Head, ReadUInt16LE(d, SizeAt), false, 5, CellEncoding(d), true, Head, SizeAt);
        std::copy(d.begin(), d.begin() + SizeAt, body.begin());
        Hand(0x0006, std::move(body), inGlobals);
        return;
    }
    case 0x0021:
    case 0x0221: {
        constexpr std::size_t Head = 14, SizeAt = 12;
        CheckBodyHolds(d, 0, Head, u"ARRAY");
        TBytes body = ConvertTokens(d, Head, ReadUInt16LE(d, SizeAt), false, 5, FEncoding, true, Head, SizeAt);
        std::copy(d.begin(), d.begin() + SizeAt, body.begin());
        Hand(0x0221, std::move(body), inGlobals);
        return;
    }
    case 0x04BC: {
        constexpr std::size_t Head = 10, SizeAt = 8;
        CheckBodyHolds(d, 0, Head, u"SHRFMLA");
        TBytes body = ConvertTokens(d, Head, ReadUInt16LE(d, SizeAt), false, 5, CellEncoding(d), true, Head, SizeAt);
        std::copy(d.begin(), d.begin() + SizeAt, body.begin());
        Hand(id, std::move(body), inGlobals);
        return;
    }
    case 0x000A:
        // The kept flags must reach the sheet before its EOF does; in the globals there is no
        // sheet to apply them to.
        if (!inGlobals)
            ApplyStandardWidthFlags();
        Hand(id, {}, inGlobals);
        return;
    case 0x00AB:
        if (!inGlobals)
            KeepStandardWidthFlags(std::move(d));
        return;
    case 0x000C: case 0x000D: case 0x000E: case 0x000F: case 0x0010: case 0x0011: case 0x0012: case 0x0013:
    case 0x0019: case 0x001D: case 0x0022: case 0x0026: case 0x0027: case 0x0028: case 0x0029: case 0x002A:
    case 0x002B: case 0x003D: case 0x0040: case 0x0041: case 0x0055: case 0x005F: case 0x0063: case 0x0080:
    case 0x0081: case 0x0082: case 0x0083: case 0x0084: case 0x0086: case 0x008C: case 0x008D: case 0x0092:
    case 0x0099: case 0x00A0: case 0x00A1: case 0x00BD: case 0x00BE: case 0x00DA: case 0x00DD: case 0x00E5:
    case 0x01AF: case 0x01B7: case 0x01BC: case 0x0201: case 0x0203: case 0x0205: case 0x0208: case 0x0225:
    case 0x0236: case 0x027E: case 0x087C: case 0x087D: case 0x0892: case 0x1001:
        Hand(id, std::move(d), inGlobals);
        return;
    case 0x0060:
    case 0x0061:
        Hand(id, {}, inGlobals);
        return;
    case 0x0014:
    case 0x0015:
        // An empty record has no count to read and is passed on empty.
        Hand(id, d.empty() ? TBytes{} : RebuildString(d, 0, 0, 1, FEncoding, u"HEADER"), inGlobals);
        return;
    case 0x0018:
        LoadName(record, inGlobals);
        return;
    case 0x001A:
    case 0x001B:
        Hand(id, Biff8PageBreaks(d), inGlobals);
        return;
    case 0x001C:
        // A note is kept under its sheet, so one met outside any sheet is dropped.
        if (CurrentSheetIndex >= 0)
            KeepNote(CurrentSheetIndex, d, FEncoding);
        return;
    case 0x0031:
        Hand(id, Biff8Font(d, 14), inGlobals);
        return;
    case 0x0042:
        CheckBodyHolds(d, 0, 2, u"CODEPAGE");
        ApplyCodePage(ReadUInt16LE(d, 0));
        return;
    case 0x005B:
        Hand(id, RebuildString(d, 4, 4, 1, FEncoding, u"FILESHARING"), inGlobals);
        return;
    case 0x005C:
        Hand(id, WriteAccessBody(d), inGlobals);
        return;
    case ObjId:
        KeepObj(record);
        if (d.size() >= 6 && ReadUInt16LE(d, 4) == TMsObj95::ChartObject) {
            // A chart object brings its chart as the substream right behind it.
            if (FHeaderId != BofRecordId)
                RaiseInvalidFile(u"a chart object without its chart substream");
            SkipEmbeddedChart();
        }
        return;
    case TImDataRecord::Id:
        KeepImData(CurrentSheetIndex, record);
        return;
    case 0x007D:
        CheckBodyHolds(d, 0, 10, u"COLINFO");
        d[8] |= 0x02;
        Hand(id, std::move(d), inGlobals);
        return;
    case 0x0085: {
        CheckBodyHolds(d, 0, 6, u"BOUNDSHEET");
        TBytes body(d.begin(), d.begin() + 6);
        std::size_t at = 6;
        // The name keeps its 8-bit count; the six bytes before it are unchanged.
        AppendBytes(body, Biff8String(ReadText(d, at, 1, FEncoding, u"BOUNDSHEET"), 1));
        Hand(id, std::move(body), inGlobals);
        return;
    }
    case 0x00D6: {
        const TEncoding *encoding = CellEncoding(d);
        CheckBodyHolds(d, 0, 8, u"RSTRING");
        TBytes body(d.begin(), d.begin() + 6);
        std::size_t at = 6;
        AppendBytes(body, Biff8String(ReadText(d, at, 2, encoding, u"RSTRING"), 2));
        CheckBodyHolds(d, at, 1, u"RSTRING");
        // The run count grows from a byte to a word and each run from two bytes to four: character
        // 5 with font 7 becomes 05 00 07 00. All runs are checked to be there before the loop
        // reads them.
        const std::size_t runs = d[at++];
        CheckBodyHolds(d, at, 2 * runs, u"RSTRING");
        body.push_back(static_cast<std::uint8_t>(runs));
        body.push_back(0);
        for (std::size_t i = 0; i < runs; ++i, at += 2) {
            body.insert(body.end(), {d[at], 0, d[at + 1], 0});
        }
        Hand(id, std::move(body), inGlobals);
        return;
    }
    case 0x00E0:
        AddBiff5XF(d);
        return;
    case 0x0204:
        // The text may go on in CONTINUE records, so the joined bytes are read, while the encoding
        // is found from the cell itself.
        Hand(id, RebuildString(WithContinues(record), 6, 6, 2, CellEncoding(d), u"LABEL"), inGlobals);
        return;
    case 0x0207:
        Hand(id, RebuildString(WithContinues(record), 0, 0, 2, FEncoding, u"STRING"), inGlobals);
        return;
    case 0x023E:
        Hand(id, Biff8Window2(d), inGlobals);
        return;
    case 0x0293: {
        CheckBodyHolds(d, 0, 4, u"STYLE");
        // A built-in style is a code without a name, so there is no text to rebuild.
        if (ReadUInt16LE(d, 0) & BuiltInStyle) {
            Hand(id, std::move(d), inGlobals);
            return;
        }
        // After a BIFF8 BOF the name is a BIFF8 string with a 16-bit count.
        Hand(id, RebuildString(d, 2, 2, FEncoding ? 1 : 2, FEncoding, u"STYLE"), inGlobals);
        return;
    }
    case 0x041E:
        // Without a code page the format text is in BIFF8 form already.
        if (!FEncoding) {
            Hand(id, std::move(d), inGlobals);
            return;
        }
        Hand(id, RebuildString(d, 2, 2, 1, FEncoding, u"FORMAT"), inGlobals);
        return;
    default:
        // Records the model does not use (EXTERNSHEET, IMDATA, chart records, ...) are dropped.
        return;
    }
}

} // namespace sheet
