// SETUP, PLS and the page setup block.
#include "sheet/workbook/records/PageSetup.h"

#include <algorithm>
#include <cstring>

#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

const std::uint8_t NewSetup[TSetupRecord::Size] = {0x00, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01,
                                                   0x00, 0x04, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00,
                                                   0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x00, 0x00, 0x00,
                                                   0x00, 0x00, 0x00, 0xE0, 0x3F, 0x01, 0x00};

// Both bounds are allowed; the error carries the value, the property's name and the bounds.
void CheckRange(int value, int low, int high, std::u16string_view property) {
    if (value < low || value > high)
        RaiseXlsAdapterError(31, {value, std::u16string(property), low, high});
}

// Copies byte by byte, so the offset needs no alignment, and refuses a write that would run past
// the body.
void PutDouble(TBytes &data, std::size_t offset, double value) {
    if (offset + 8 > data.size())
        throw ERangeError();
    std::memcpy(data.data() + offset, &value, 8);
}

// A header or footer text as a BIFF8 string; adapter error 64 past 255 characters.
TExcelString HeaderText(const std::u16string &text) {
    if (text.size() > static_cast<std::size_t>(MaxHeaderFooterLength))
        RaiseXlsAdapterError(64, {text, MaxHeaderFooterLength});
    TExcelString s;
    s.Init(text, 2);
    return s;
}

// An empty text still gets its record, with a body of zero bytes.
void WriteTextRecord(IDataStream &stream, int id, const std::u16string &text) {
    const TBytes bytes = HeaderOrFooterBody(text);
    stream.WriteRecordHeader(static_cast<std::uint16_t>(id), static_cast<std::uint16_t>(bytes.size()));
    if (!bytes.empty())
        stream.WriteBytes(bytes, static_cast<int>(bytes.size()));
}

void WriteFlagRecord(IDataStream &stream, int id, bool value) {
    stream.WriteRecordHeader(static_cast<std::uint16_t>(id), 2);
    stream.WriteUInt16(value ? 1 : 0);
}

// A negative margin means "not set" and leaves the record out; a large one is cut to
// MaxMarginInches.
void WriteMarginRecord(IDataStream &stream, int id, double inches) {
    if (inches < 0)
        return;
    const double value = std::min(inches, MaxMarginInches);
    stream.WriteRecordHeader(static_cast<std::uint16_t>(id), 8);
    stream.WriteMemory(&value, 8);
}

} // namespace

// A body whose option word marks the printer fields as unset, with one page each way to fit to.
// The first setter that needs those fields fills them through MakePrinterFieldsValid.
TBytes UnsetSetupBody() {
    TBytes body(TSetupRecord::Size, 0);
    body[6] = 1;
    body[8] = 1;
    body[10] = TSetupRecord::NoPrinterFieldsOption;
    return body;
}

// Empty text gives no bytes at all, not a string of length zero; ReadHeaderOrFooterText takes an
// empty body back as empty text.
TBytes HeaderOrFooterBody(const std::u16string &text) {
    const TExcelString s = HeaderText(text);
    return text.empty() ? TBytes() : s.ToBytes();
}

TSetupRecord::TSetupRecord() : TxBaseRecord(SetupRecordId, TBytes(std::begin(NewSetup), std::end(NewSetup))) {}

// The size check here lets the fixed offsets used by the other methods rely on a full body.
TSetupRecord::TSetupRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, Size, u"SETUP");
}

// While the flag is set, the values stored in the printer fields do not count. Clearing it makes
// them count, so they first get defaults: scale 100, paper size 1, portrait, 600 by 600 resolution
// and one copy. When the flag is already clear nothing changes.
void TSetupRecord::MakePrinterFieldsValid() {
    int options = UInt16At(10);
    if (options & NoPrinterFieldsOption) {
        SetUInt16At(2, 100);
        SetUInt16At(0, 1);
        options |= PortraitOption;
        SetUInt16At(12, 600);
        SetUInt16At(14, 600);
        SetUInt16At(32, 1);
    }
    SetUInt16At(10, static_cast<std::uint16_t>(options & ~NoPrinterFieldsOption));
}

// The range check comes first, so a refused value leaves the record untouched. The defaults must
// come before the store, or they would overwrite it: setting scale 80 on an unset record first
// puts 100 at offset 2, then 80.
void TSetupRecord::SetChecked(std::size_t offset, int value, std::u16string_view property) {
    CheckRange(value, 0, 65535, property);
    MakePrinterFieldsValid();
    SetUInt16At(offset, static_cast<std::uint16_t>(value));
}

void TSetupRecord::SetPaperSize(int value) {
    MakePrinterFieldsValid();
    SetUInt16At(0, static_cast<std::uint16_t>(value));
}

void TSetupRecord::SetScale(int value) {
    SetChecked(2, value, u"PrintScale");
}

// The number counts only while its option bit is set, and is read as signed, so a stored 0xFFFF is
// -1.
std::optional<int> TSetupRecord::FirstPageNumber() const {
    if (!(UInt16At(10) & UsePageStartOption))
        return std::nullopt;
    return Int16At(4);
}

// No value just clears the bit; the old number stays at offset 4 but is no longer reported.
void TSetupRecord::SetFirstPageNumber(std::optional<int> value) {
    if (!value) {
        SetUInt16At(10, static_cast<std::uint16_t>(UInt16At(10) & ~UsePageStartOption));
        return;
    }
    CheckRange(*value, -32768, 32767, u"PageStart");
    SetUInt16At(10, static_cast<std::uint16_t>(UInt16At(10) | UsePageStartOption));
    SetUInt16At(4, static_cast<std::uint16_t>(*value));
}

// The fit fields are not among those MakePrinterFieldsValid fills, so they can be set while the
// printer fields stay unset.
void TSetupRecord::SetFitWidth(int value) {
    CheckRange(value, 0, 65535, u"PrintNumberHorizontalPages");
    SetUInt16At(6, static_cast<std::uint16_t>(value));
}

void TSetupRecord::SetFitHeight(int value) {
    CheckRange(value, 0, 65535, u"PrintNumberVerticalPages");
    SetUInt16At(8, static_cast<std::uint16_t>(value));
}

// The stored bit means portrait, hence the negation. While the printer fields are unset the bit
// says nothing and the caller's default is returned.
bool TSetupRecord::Landscape(bool defaultValue) const {
    return PrinterFieldsUnset() ? defaultValue : !(UInt16At(10) & PortraitOption);
}

void TSetupRecord::SetLandscape(bool value) {
    MakePrinterFieldsValid();
    const int options = UInt16At(10);
    SetUInt16At(10, static_cast<std::uint16_t>(value ? options & ~PortraitOption : options | PortraitOption));
}

void TSetupRecord::SetXResolution(int value) {
    SetChecked(12, value, u"PrintXResolution");
}

void TSetupRecord::SetYResolution(int value) {
    SetChecked(14, value, u"PrintYResolution");
}

double TSetupRecord::HeaderMargin() const {
    return ReadDoubleAt(Data, 16);
}

void TSetupRecord::SetHeaderMargin(double inches) {
    PutDouble(Data, 16, inches);
}

double TSetupRecord::FooterMargin() const {
    return ReadDoubleAt(Data, 24);
}

void TSetupRecord::SetFooterMargin(double inches) {
    PutDouble(Data, 24, inches);
}

void TSetupRecord::SetCopies(int value) {
    SetChecked(32, value, u"PrintCopies");
}

// Not a plain getter: on a record with unset printer fields it changes the record before reading
// the options. The orientation asked for goes only into the returned word and is not stored back.
int TSetupRecord::PrintOptions(bool portraitByDefault) {
    if (!PrinterFieldsUnset())
        return UInt16At(10);
    MakePrinterFieldsValid();
    ResetPrinterFields();
    const int options = UInt16At(10);
    return portraitByDefault ? options | PortraitOption : options & ~PortraitOption;
}

// Sets paper size and resolution alone; the option word, scale and copies keep their values.
void TSetupRecord::SetPrinterDefaults() {
    SetUInt16At(0, 1);
    SetUInt16At(12, 600);
    SetUInt16At(14, 600);
}

// A block longer than one record body is cut into pieces of at most MaxRecordBody bytes, the first
// in the PLS record and the rest in CONTINUE records. A block one byte over the limit gives a full
// record and a one-byte continuation; an empty block gives a record with an empty body.
std::unique_ptr<TPlsRecord> TPlsRecord::FromBlock(const TBytes &block) {
    const std::size_t first = std::min(block.size(), static_cast<std::size_t>(MaxRecordBody));
    auto pls = std::make_unique<TPlsRecord>(PlsRecordId, TBytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(first)));
    for (std::size_t at = first; at < block.size(); at += MaxRecordBody) {
        const std::size_t n = std::min(block.size() - at, static_cast<std::size_t>(MaxRecordBody));
        TBytes chunk(block.begin() + static_cast<std::ptrdiff_t>(at), block.begin() + static_cast<std::ptrdiff_t>(at + n));
        // Each piece is hung on the last record of the chain, which keeps the pieces in block
        // order.
        TxBaseRecord *last = pls.get();
        while (last->Continue())
            last = last->Continue();
        last->AddContinue(std::make_unique<TContinueRecord>(0x003C, std::move(chunk)));
    }
    return pls;
}

// Setup and PrinterSettings are owned, so they are duplicated and later changes to one page setup
// do not reach the other. A new field has to be added here too, or copies will silently lose it.
std::unique_ptr<TPageSetup> TPageSetup::Copy(const TSheetInfo *) const {
    auto copy = std::make_unique<TPageSetup>();
    copy->Setup = Setup ? std::make_unique<TSetupRecord>(*Setup) : nullptr;
    copy->HeaderAndFooter = HeaderAndFooter;
    copy->ScaleWithDocument = ScaleWithDocument;
    copy->AlignWithMargins = AlignWithMargins;
    copy->CenterHorizontally = CenterHorizontally;
    copy->CenterVertically = CenterVertically;
    copy->LeftMargin = LeftMargin;
    copy->RightMargin = RightMargin;
    copy->TopMargin = TopMargin;
    copy->BottomMargin = BottomMargin;
    copy->PrinterSettings = PrinterSettings ? std::make_unique<TPlsRecord>(*PrinterSettings) : nullptr;
    copy->PrintSize = PrintSize;
    return copy;
}

// False only when odd/even and first-page texts are off, scaling with the document is on and
// aligning with margins is off. The even and first-page texts are then not written either.
bool TPageSetup::WritesHeaderFooterRecord() const {
    return HeaderAndFooter.DifferentOddEven || HeaderAndFooter.DifferentFirst || AlignWithMargins ||
           !ScaleWithDocument;
}

// Setup, PrinterSettings and a PrintSize of -1 stand for records that are absent, and nothing is
// written for them. StoredSize runs this same method, so a record added here is counted there
// without further work.
void TPageSetup::WriteRecords(IDataStream &stream, TSaveData *saveData, const TViewGuid &viewGuid) const {
    WriteTextRecord(stream, HeaderRecordId, HeaderAndFooter.DefaultHeader);
    WriteTextRecord(stream, FooterRecordId, HeaderAndFooter.DefaultFooter);
    WriteFlagRecord(stream, HCenterRecordId, CenterHorizontally);
    WriteFlagRecord(stream, VCenterRecordId, CenterVertically);
    WriteMarginRecord(stream, LeftMarginRecordId, LeftMargin);
    WriteMarginRecord(stream, RightMarginRecordId, RightMargin);
    WriteMarginRecord(stream, TopMarginRecordId, TopMargin);
    WriteMarginRecord(stream, BottomMarginRecordId, BottomMargin);
    if (PrinterSettings)
        PrinterSettings->WriteBiff(stream, saveData, 0);
    if (Setup)
        Setup->WriteBiff(stream, saveData, 0);
    if (PrintSize != -1) {
        stream.WriteRecordHeader(PrintSizeRecordId, 2);
        stream.WriteUInt16(static_cast<std::uint16_t>(PrintSize));
    }
    if (!WritesHeaderFooterRecord())
        return;
    const TBytes body = HeaderFooterBody(viewGuid);
    stream.WriteRecordHeader(HeaderFooterRecordId, static_cast<std::uint16_t>(body.size()));
    stream.WriteBytes(body, static_cast<int>(body.size()));
}

// The fixed part is 38 bytes: the record id at 0, the view id at 12 to 27, the flags at 28 and
// four character counts from 30. The texts follow in the order even header, even footer, first
// header, first footer. Odd/even together with scaling gives flags 1 + 4 = 5.
TBytes TPageSetup::HeaderFooterBody(const TViewGuid &viewGuid) const {
    const THeaderAndFooter &hf = HeaderAndFooter;
    const TExcelString texts[4] = {HeaderText(hf.EvenHeader), HeaderText(hf.EvenFooter), HeaderText(hf.FirstHeader),
                                   HeaderText(hf.FirstFooter)};
    TBytes body(38, 0);
    body[0] = static_cast<std::uint8_t>(HeaderFooterRecordId);
    body[1] = static_cast<std::uint8_t>(HeaderFooterRecordId >> 8);
    std::copy(viewGuid.begin(), viewGuid.end(), body.begin() + 12);
    body[28] = static_cast<std::uint8_t>((hf.DifferentOddEven ? 1 : 0) | (hf.DifferentFirst ? 2 : 0) |
                                         (ScaleWithDocument ? 4 : 0) | (AlignWithMargins ? 8 : 0));
    for (int i = 0; i < 4; ++i) {
        const std::size_t n = texts[i].Text.size();
        body[30 + 2 * i] = static_cast<std::uint8_t>(n);
        body[31 + 2 * i] = static_cast<std::uint8_t>(n >> 8);
        // An empty text is shown by its zero count alone and adds no bytes, which is why
        // ReadHeaderFooter skips it without moving on.
        if (n > 0) {
            const TBytes bytes = texts[i].ToBytes();
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
    }
    return body;
}

// Writes everything into a counting stream and takes its size. The view id fills a fixed 16 bytes,
// so its value does not affect the result.
std::int64_t TPageSetup::StoredSize() const {
    MemOle2 counter;
    WriteRecords(counter, nullptr, TViewGuid{});
    return counter.Size();
}

// A body under 30 bytes changes nothing. One of 30 to 38 bytes has room for the flags but no
// texts, so just the four flags are taken over.
void TPageSetup::ReadHeaderFooter(std::span<const std::uint8_t> body) {
    if (body.size() < 30)
        return;
    THeaderAndFooter &hf = HeaderAndFooter;
    const std::uint8_t flags = body[28];
    hf.DifferentOddEven = flags & 1;
    hf.DifferentFirst = flags & 2;
    ScaleWithDocument = flags & 4;
    AlignWithMargins = flags & 8;
    if (body.size() <= 38)
        return;
    std::size_t at = 38;
    std::u16string *targets[4] = {&hf.EvenHeader, &hf.EvenFooter, &hf.FirstHeader, &hf.FirstFooter};
    for (int i = 0; i < 4; ++i) {
        if (ReadUInt16LE(body, 30 + 2 * static_cast<std::size_t>(i)) == 0)
            continue;
        std::u16string text;
        // The offset advances by the bytes each text took up, so every text with a nonzero count
        // must be read in order.
        at += TExcelString::ReadFrom(body, at, 2, u"HEADERFOOTER", text);
        // Texts that the flags do not use are passed over, so the later ones are found.
        if (i < 2 ? hf.DifferentOddEven : hf.DifferentFirst)
            *targets[i] = std::move(text);
    }
}

std::u16string ReadHeaderOrFooterText(std::span<const std::uint8_t> body, std::u16string_view recordName) {
    std::u16string text;
    if (!body.empty())
        TExcelString::ReadFrom(body, 0, 2, recordName, text);
    return text;
}

// Only the value 1 counts as on; a short body or another number reads as off.
bool ReadPageFlag(std::span<const std::uint8_t> body) {
    return body.size() >= 2 && ReadUInt16LE(body, 0) == 1;
}

// A body too short for a double reads as a margin of 0.
double ReadMargin(std::span<const std::uint8_t> body) {
    return body.size() >= 8 ? ReadDoubleAt(body, 0) : 0;
}

// Asks for the same 30 bytes as ReadHeaderFooter, although the id ends at byte 27. On false, guid
// is left as it was.
bool HeaderFooterViewGuid(std::span<const std::uint8_t> body, TViewGuid &guid) {
    if (body.size() < 30)
        return false;
    std::copy(body.begin() + 12, body.begin() + 28, guid.begin());
    return true;
}

} // namespace sheet
