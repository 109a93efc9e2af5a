// Text objects: TXO records with their characters and runs, and the client text box atom.
#include "sheet/workbook/shapes/TextObject.h"

#include <algorithm>
#include <cassert>

#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int ErrorReadingRecord = 14;
constexpr int RunEntrySize = 8;
// Whole entries only, so WriteObj never splits a run over two records.
constexpr int RunsPerRecord = MaxRecordBody / RunEntrySize;

// Reads bytes across the CONTINUE records of a TXO, record by record.
class TContinueCursor {
public:
    // Keeps only a reference, so the vector must outlive the cursor and must not change while it
    // is in use. AtRecordEnd and Left index the current record directly and therefore need at
    // least one record.
    explicit TContinueCursor(const std::vector<TBytes> &records) : FRecords(records) {}
    std::size_t Record() const { return FRecord; }
    bool AtRecordEnd() const { return FPos >= FRecords[FRecord].size(); }
    // Moves to the start of the next record; adapter error 14 when there is none.
    void NextRecord() {
        if (++FRecord >= FRecords.size())
            RaiseXlsAdapterError(ErrorReadingRecord);
        FPos = 0;
    }
    std::size_t Left() const { return FRecords[FRecord].size() - FPos; }
    std::uint8_t Byte() {
        // A loop rather than a single test, so that empty records are skipped. Reading past the
        // last record ends in the error raised by NextRecord.
        while (AtRecordEnd())
            NextRecord();
        return FRecords[FRecord][FPos++];
    }
    std::uint16_t Word() {
        // The low byte is read in its own statement because C++ does not fix the order in which
        // the operands of | are evaluated. The two bytes may lie in different records.
        const std::uint8_t lo = Byte();
        return static_cast<std::uint16_t>(lo | Byte() << 8);
    }
    void Start(std::size_t record) {
        if (record >= FRecords.size())
            RaiseXlsAdapterError(ErrorReadingRecord);
        FRecord = record;
        FPos = 0;
    }

private:
    const std::vector<TBytes> &FRecords;
    std::size_t FRecord = 0, FPos = 0;
};

TZvFont FontOf(IWorkbookFonts *fonts, int index) { return fonts ? fonts->FontAt(index) : TZvFont::InitDefault(); }

// Stores the low 16 bits of the value, low byte first.
void PutWord(TBytes &bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The cell a one-token reference formula names, 0-based; a reference with a sheet carries the
// sheet's reference index before the cell.
bool SingleCellOf(const TBytes &tokens, int &row, int &column) {
    // The three codes are the same reference token in its three operand classes. Tokens 24 02 00
    // 03 C0 give row 2 and column 3.
    const bool plain = tokens.size() == 5 && (tokens[0] == 0x24 || tokens[0] == 0x44 || tokens[0] == 0x64);
    const bool withSheet = tokens.size() == 7 && (tokens[0] == 0x3A || tokens[0] == 0x5A || tokens[0] == 0x7A);
    if (!plain && !withSheet)
        return false;
    // Skips the token byte, and with a sheet also the two bytes of its index.
    const std::size_t at = withSheet ? 3 : 1;
    row = ReadUInt16LE(tokens, at);
    // The top two bits flag relative row and column and are not part of the column number: 0xC003
    // becomes 3.
    column = ReadUInt16LE(tokens, at + 2) & 0x3FFF;
    return true;
}

} // namespace

// Takes the record by value so that its continuation records can be moved from. They hold the
// characters first, then the runs starting in a fresh record, then whatever else followed, which
// ends up in RemainingData.
std::unique_ptr<TTXO> TTXO::Read(TBiffRecordRead txo, IWorkbookFonts *fonts) {
    const TBytes &b = txo.Body;
    if (b.size() < TxoFixedSize)
        RaiseXlsAdapterError(ErrorReadingRecord);
    auto t = std::make_unique<TTXO>();
    t->Fonts = fonts;
    t->Options = ReadUInt16LE(b, 0);
    t->Rotation = ReadUInt16LE(b, 2);
    t->ControlInfo.assign(b.begin() + 4, b.begin() + 10);
    const int length = ReadUInt16LE(b, 10);
    // The field counts bytes, not entries: 16 means two runs.
    const int runCount = ReadUInt16LE(b, 12) / RunEntrySize;
    std::vector<TBytes> &chain = txo.Continues;
    // Without characters no continuation record is interpreted, whatever the run field says.
    if (length == 0) {
        t->RemainingData = std::move(chain);
    } else {
        if (chain.empty() || chain[0].empty())
            RaiseXlsAdapterError(ErrorReadingRecord);
        TContinueCursor cursor(chain);
        std::u16string text;
        text.reserve(static_cast<std::size_t>(length));
        bool wide = (cursor.Byte() & 1) != 0;
        while (static_cast<int>(text.size()) < length) {
            // Checked before every character because Byte and Word cross into the next record by
            // themselves and would take its width flag for text. In wide mode a single leftover
            // byte is dropped.
            if (cursor.Left() < (wide ? 2u : 1u)) {
                // Each record of characters starts with its own width flag.
                cursor.NextRecord();
                if (cursor.AtRecordEnd())
                    RaiseXlsAdapterError(ErrorReadingRecord);
                wide = (cursor.Byte() & 1) != 0;
                continue;
            }
            text.push_back(wide ? static_cast<char16_t>(cursor.Word()) : static_cast<char16_t>(cursor.Byte()));
        }
        // The cursor moves on only when it needs more data, so this is still the record of the
        // last character even if the text fills it exactly.
        std::size_t lastRecord = cursor.Record();
        std::vector<TRTFRun> runs;
        if (runCount > 0) {
            // Runs begin at a record boundary; bytes left over behind the characters are ignored.
            cursor.Start(lastRecord + 1);
            for (int i = 0; i < runCount; ++i) {
                const int first = cursor.Word();
                const int font = cursor.Word() & 0x3FF;
                // The last four bytes of an entry are not used, but must be consumed to reach the
                // next one.
                cursor.Word();
                cursor.Word();
                runs.push_back(TRTFRun::Create(first, FontOf(fonts, font)));
            }
            lastRecord = cursor.Record();
        }
        // A run past the text formats nothing.
        std::erase_if(runs, [&](const TRTFRun &r) { return r.FirstChar > length; });
        // A run starting exactly at the end of the text is still in the list: with 5 characters,
        // runs at 0, 3 and 5 stay and one at 6 is gone.
        t->Text = TRichString::CreateWithRuns(std::move(text), std::move(runs));
        t->RemainingData.assign(std::make_move_iterator(chain.begin() + static_cast<std::ptrdiff_t>(lastRecord) + 1),
                                std::make_move_iterator(chain.end()));
    }
    t->EmptyFont = fonts ? fonts->FontAt(ReadUInt16LE(b, 14)) : TZvFont();
    // A body that ends after the fixed part, or a zero size word there, means no link formula.
    // WriteObj writes that zero word.
    if (b.size() >= TxoFixedSize + 2 && ReadUInt16LE(b, TxoFixedSize) != 0)
        t->LinkFormula = TObjFormula::Read(b, TxoFixedSize, b.size(), txo.Offset, TxoRecordId);
    return t;
}

// ControlInfo and RemainingData are not carried over; the copy keeps those of a new TTXO.
std::unique_ptr<TBaseClientData> TTXO::CloneObj() const {
    auto copy = std::make_unique<TTXO>();
    copy->Options = Options;
    copy->Rotation = Rotation;
    copy->Text = Text;
    if (!EmptyFont.IsEmpty())
        copy->EmptyFont = EmptyFont;
    copy->LinkFormula = LinkFormula;
    // Set directly instead of through UseFonts: the copy shares the same table, so its fonts are
    // not added again.
    copy->Fonts = Fonts;
    return copy;
}

// Moving to another table adds the run fonts to it. EmptyFont is added only when WriteObj runs.
void TTXO::UseFonts(IWorkbookFonts *fonts) {
    if (fonts == Fonts)
        return;
    Fonts = fonts;
    RegisterFonts();
}

// The results of AddFont are dropped here; WriteObj calls it again for the index it stores.
void TTXO::RegisterFonts() {
    if (!Fonts)
        return;
    for (const TRTFRun &run : Text.Runs)
        Fonts->AddFont(run.Font);
}

void TTXO::SetText(const TRichString &text) {
    Text = text;
    RegisterFonts();
}

// Replaces any earlier formula. Text stays as it is until DisplayText next resolves the link.
void TTXO::SetLinkFormula(TBytes tokens) {
    TObjFormula f;
    f.HasHead = true;
    f.Tokens = std::move(tokens);
    LinkFormula = std::move(f);
}

// Not const: when the link names one cell and its text can be had, that text replaces Text and is
// what gets written later. Otherwise the stored text is returned unchanged.
TRichString TTXO::DisplayText(const IFormatsWorkbook *workbook, int sheet) {
    int row = 0, column = 0;
    TRichString shown;
    if (workbook && HasLinkFormula() && SingleCellOf(LinkFormula->Tokens, row, column) &&
        workbook->FormattedCellText(sheet, row + 1, column + 1, shown)) {
        // The formatting stays that of this object; runs of the cell text are not taken. If the
        // new text has 5 characters, a run at 8 is removed.
        std::vector<TRTFRun> runs = Text.Runs;
        const int length = shown.Length();
        std::erase_if(runs, [&](const TRTFRun &r) { return r.FirstChar > length; });
        Text = TRichString::CreateWithRuns(std::move(shown.Text), std::move(runs));
    }
    return Text;
}

// One character above 0xFF makes WriteObj store the whole text with two bytes per character.
bool TTXO::WideText() const {
    return std::any_of(Text.Text.begin(), Text.Text.end(), [](char16_t c) { return c > 0xFF; });
}

// Builds the list as stored: at least two entries, the first at 0 and the last at the text length.
// "Hello" with one run at 2 gives 0, 2 and 5; without runs it gives 0 and 5. Trimming from the
// back relies on runs sorted by FirstChar.
std::vector<TRTFRun> TTXO::RunEntries() const {
    const int length = Text.Length();
    std::vector<TRTFRun> runs = Text.Runs;
    while (!runs.empty() && runs.back().FirstChar > length)
        runs.pop_back();
    // Added entries carry no font: they are written with font 0.
    if (runs.empty() || runs.front().FirstChar != 0)
        runs.insert(runs.begin(), TRTFRun::Create(0, TZvFont()));
    // The size test matters for empty text, where the entry at 0 already equals the length but a
    // closing entry is still added.
    if (runs.size() == 1 || runs.back().FirstChar != length)
        runs.push_back(TRTFRun::Create(length, TZvFont()));
    return runs;
}

// Must agree with what WriteObj emits, so change both together.
std::int64_t TTXO::ByteSize() const {
    const std::int64_t formula = LinkFormula ? LinkFormula->Size() : 2;
    std::int64_t total = 4 + TxoFixedSize + formula;
    if (Text.Text.empty())
        return total;
    const std::int64_t chars = CharBytes();
    // Each character record costs 5 bytes extra, a 4-byte header and the width flag. The division
    // rounds up: one byte more than TxoCharsPerRecord counts as two records, 10 bytes.
    total += chars + 5 * ((chars + TxoCharsPerRecord - 1) / TxoCharsPerRecord);
    const auto entries = static_cast<std::int64_t>(RunEntries().size());
    return total + entries * RunEntrySize + 4 * ((entries + RunsPerRecord - 1) / RunsPerRecord);
}

void TTXO::WriteObj(IDataStream &stream, TSaveData *) {
    assert(ControlInfo.size() == 6);
    const std::u16string &text = Text.Text;
    // The count fields are 16-bit: a longer text cannot be stored.
    if (text.size() > 0xFFFF)
        RaiseXlsAdapterError(0);
    const std::vector<TRTFRun> entries = RunEntries();
    const std::int64_t formula = LinkFormula ? LinkFormula->Size() : 2;
    stream.WriteRecordHeader(TxoRecordId, static_cast<std::uint16_t>(TxoFixedSize + formula));
    stream.WriteUInt16(Options);
    stream.WriteUInt16(Rotation);
    stream.WriteBytes(ControlInfo, 6);
    stream.WriteUInt16(static_cast<std::uint16_t>(text.size()));
    stream.WriteUInt16(static_cast<std::uint16_t>(text.empty() ? 0 : std::min<std::size_t>(entries.size() * 8, 0xFFFF)));
    // The index is taken from the table at write time; without a table or a font it is 0.
    stream.WriteUInt16(static_cast<std::uint16_t>(Fonts && !EmptyFont.IsEmpty() ? Fonts->AddFont(EmptyFont) : 0));
    if (LinkFormula)
        LinkFormula->Write(stream);
    else
        stream.WriteUInt16(0);
    // Empty text has no continuation records, and its run size was written as 0 although
    // RunEntries is never empty.
    if (text.empty())
        return;
    const bool wide = WideText();
    // TxoCharsPerRecord is a limit in bytes, so wide text fits half as many characters.
    const std::size_t perRecord = TxoCharsPerRecord / (wide ? 2 : 1);
    for (std::size_t at = 0; at < text.size(); at += perRecord) {
        const std::size_t n = std::min(perRecord, text.size() - at);
        TBytes chunk;
        chunk.reserve(1 + n * (wide ? 2 : 1));
        chunk.push_back(wide ? 1 : 0);
        for (std::size_t i = at; i < at + n; ++i) {
            chunk.push_back(static_cast<std::uint8_t>(text[i]));
            if (wide)
                chunk.push_back(static_cast<std::uint8_t>(text[i] >> 8));
        }
        stream.WriteRecordHeader(ContinueId, static_cast<std::uint16_t>(chunk.size()));
        stream.WriteBytes(chunk, static_cast<int>(chunk.size()));
    }
    for (std::size_t at = 0; at < entries.size(); at += RunsPerRecord) {
        const std::size_t n = std::min<std::size_t>(RunsPerRecord, entries.size() - at);
        // Zero-filled, which leaves the four unused bytes at the end of each entry as 0.
        TBytes runs(n * RunEntrySize, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const TRTFRun &r = entries[at + i];
            PutWord(runs, i * RunEntrySize, r.FirstChar);
            PutWord(runs, i * RunEntrySize + 2, Fonts && !r.Font.IsEmpty() ? Fonts->AddFont(r.Font) : 0);
        }
        stream.WriteRecordHeader(ContinueId, static_cast<std::uint16_t>(runs.size()));
        stream.WriteBytes(runs, static_cast<int>(runs.size()));
    }
}

// The alignment sits in bits 1 to 3 of Options. Stored 4 is reported as 5, and unknown codes as 1.
int TTXO::HAlign() const {
    switch ((Options >> 1) & 7) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 5;
    case 7: return 7;
    default: return 1;
    }
}

void TTXO::SetHAlign(int align) {
    int value = 1;
    switch (align) {
    case 2: value = 2; break;
    case 3: value = 3; break;
    case 5: value = 4; break;
    case 7: value = 7; break;
    default: break;
    }
    // Only bits 1 to 3 change: align 5 turns 0x0212 into 0x0218.
    Options = static_cast<std::uint16_t>((Options & ~0x000E) | value << 1);
}

// Bits 4 to 6 of Options, numbered from 0 for the caller; unknown codes read as 0.
int TTXO::VAlign() const {
    switch ((Options >> 4) & 7) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 7: return 4;
    default: return 0;
    }
}

void TTXO::SetVAlign(int align) {
    int value = 1;
    switch (align) {
    case 1: value = 2; break;
    case 2: value = 3; break;
    case 3: value = 4; break;
    case 4: value = 7; break;
    default: break;
    }
    // Only bits 4 to 6 change: align 4 is stored as 7 and turns 0x0212 into 0x0272.
    Options = static_cast<std::uint16_t>((Options & ~0x0070) | value << 4);
}

// Renumbers the result of HAlign, not the stored bits: stored 4 gives HAlign 5 and then 3 here.
int TTXO::ParagraphAlignment() const {
    switch (HAlign()) {
    case 2: case 6: return 1;
    case 3: return 2;
    case 4: case 7: return 5;
    case 5: return 3;
    default: return 0;
    }
}

int TTXO::TextRotation() const {
    switch (Rotation) {
    case 2: return 1;
    case 3: return 2;
    case 1: return 3;
    default: return 0;
    }
}

void TTXO::SetTextRotation(int rotation) {
    // Inverse of TextRotation, indexed by the caller's value: 1 is stored as 2 and read back as 1.
    // Values outside 0 to 3 leave Rotation unchanged, unlike the alignment setters, which fall
    // back to a default.
    static constexpr std::uint16_t Codes[] = {0, 2, 3, 1};
    if (rotation >= 0 && rotation <= 3)
        Rotation = Codes[rotation];
}

void TTXO::SetTextLocked(bool locked) {
    Options = static_cast<std::uint16_t>(locked ? Options | 0x0200 : Options & ~0x0200);
}

// No TTXO is attached here; EnsureTxo adds one when a setter first needs it.
std::unique_ptr<TEscherClientTextBoxRecord>
TEscherClientTextBoxRecord::CreateEmpty(TEscherDwgGroupCache *groupCache, TEscherContainerRecord *parent,
                                        TEscherDwgCache *dwgCache) {
    TEscherRecordHeader h;
    h.Id = EscherClientTextboxId;
    return std::make_unique<TEscherClientTextBoxRecord>(h, groupCache, dwgCache, parent);
}

TEscherRecordPtr TEscherClientTextBoxRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherClientTextBoxRecord(*this));
}

TTXO &TEscherClientTextBoxRecord::EnsureTxo() {
    if (!Txo())
        AttachClientData(std::make_unique<TTXO>());
    return *Txo();
}

// Reading does not create a TTXO; without one the result is an empty string. Although const, the
// call can refresh the stored text through DisplayText.
TRichString TEscherClientTextBoxRecord::GetText(const IFormatsWorkbook *workbook, int sheet) const {
    return Txo() ? Txo()->DisplayText(workbook, sheet) : TRichString();
}

// This and the setters below create the TTXO on demand, so they also work on a record from
// CreateEmpty.
void TEscherClientTextBoxRecord::SetText(const TRichString &text) { EnsureTxo().SetText(text); }
void TEscherClientTextBoxRecord::SetTextLocked(bool locked) { EnsureTxo().SetTextLocked(locked); }
void TEscherClientTextBoxRecord::SetHAlign(int align) { EnsureTxo().SetHAlign(align); }
void TEscherClientTextBoxRecord::SetVAlign(int align) { EnsureTxo().SetVAlign(align); }
void TEscherClientTextBoxRecord::SetTextRotation(int rotation) { EnsureTxo().SetTextRotation(rotation); }

} // namespace sheet
