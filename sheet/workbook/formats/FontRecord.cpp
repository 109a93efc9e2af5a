// FONT records and the font list.
#include "sheet/workbook/formats/FontRecord.h"

#include <algorithm>

#include "sheet/model/core/Hash.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/SaveData.h"

namespace sheet {

// Turns FONT bodies into font records and back, and keeps a lookup from font value to font index
// so that equal shareable fonts are stored once. Reading and writing both go through TFontDat,
// which only refers to the body, so the bytes must outlive it. The first AddOrFindFont builds the
// lookup. Each record points back to its list, so that a colour or scheme change can drop the
// lookup, which the next AddOrFindFont then builds again.
TFontDat::TFontDat(TBytes &body) : FBody(body) {
    CheckBodyHolds(body, 0, FixedSize, u"FONT");
}

int FontValueHash(const TZvFont &f) {
    return HashIntegers({StrHash(f.Name), f.Size20, ExcelColorHash(f.Color), f.Style, f.Underline, f.Family,
                         f.CharSet, f.Scheme});
}

namespace {

int UnderlineFromByte(std::uint8_t b) {
    switch (b) {
    case 1:
        return ulSingle;
    case 2:
        return ulDouble;
    case 0x21:
        return ulSingleAccounting;
    case 0x22:
        return ulDoubleAccounting;
    // A byte outside these four reads as no underline and is therefore written back as 0.
    default:
        return ulNone;
    }
}

std::uint8_t UnderlineToByte(int u) {
    switch (u) {
    case ulSingle:
        return 1;
    case ulDouble:
        return 2;
    case ulSingleAccounting:
        return 0x21;
    case ulDoubleAccounting:
        return 0x22;
    default:
        return 0;
    }
}

} // namespace

std::unique_ptr<TFontRecord> TFontRecord::CreateFromBiff(int recordId, std::span<const std::uint8_t> body,
                                                         const std::u16string *legacyName) {
    // This has to come first: the copy below takes 14 bytes from the span and would run past the
    // end of a shorter body.
    CheckBodyHolds(body, 0, TFontDat::FixedSize, u"FONT");
    auto r = std::make_unique<TFontRecord>();
    r->FRecordId = recordId;
    if (legacyName)
        r->Name = *legacyName;
    else
        TExcelString::ReadFrom(body, TFontDat::FixedSize, 1, u"FONT", r->Name);
    TBytes fixed(body.begin(), body.begin() + TFontDat::FixedSize);
    TFontDat dat(fixed);
    r->Size20 = dat.Height();
    r->FColor = ExcelColorFromBiffIndex(dat.ColorIndex());
    const std::uint16_t options = dat.Options();
    std::uint16_t style = 0;
    if (dat.Weight() == 700)
        style |= FontStyleBold;
    // The option bits and the style bits are numbered differently, so each is translated by
    // itself: options 0x0A gives italic 2 plus strikeout 4, a style of 6.
    if (options & 0x02)
        style |= FontStyleItalic;
    if (options & 0x08)
        style |= FontStyleStrikeOut;
    if (options & 0x10)
        style |= FontStyleOutline;
    if (options & 0x20)
        style |= FontStyleShadow;
    if (options & 0x40)
        style |= FontStyleCondense;
    if (options & 0x80)
        style |= FontStyleExtend;
    if (dat.Script() == 1)
        style |= FontStyleSuperscript;
    else if (dat.Script() == 2)
        style |= FontStyleSubscript;
    r->Style = style;
    r->Underline = UnderlineFromByte(dat.UnderlineByte());
    r->Family = dat.Family();
    r->CharSet = dat.CharSet();
    // Bit 0 and byte 13 have no place in TZvFont; they are kept only so that BiffBody can write
    // them back.
    r->FlagBit0 = options & 0x01;
    r->Byte13 = dat.Byte13();
    return r;
}

std::unique_ptr<TFontRecord> TFontRecord::CreateFromFont(const TZvFont &font, bool shareable) {
    auto r = std::make_unique<TFontRecord>();
    r->Name = font.Name;
    r->Size20 = font.Size20;
    r->FColor = font.Color;
    r->Style = font.Style;
    r->Underline = font.Underline;
    r->Family = font.Family;
    r->CharSet = font.CharSet;
    r->FScheme = font.Scheme;
    r->Shareable = shareable;
    return r;
}

void TFontRecord::ToFont(TZvFont &font) const {
    font = TZvFont::Create(Name, Size20, FColor, Style, Underline, Family, CharSet, FScheme);
}

bool TFontRecord::SameFont(const TFontRecord &o) const {
    return Name == o.Name && Size20 == o.Size20 && FColor == o.FColor && Style == o.Style &&
           Underline == o.Underline && Family == o.Family && CharSet == o.CharSet && FScheme == o.FScheme;
}

int TFontRecord::FontHash() const {
    return FontValueHash(Font());
}

// The lookup is keyed by font value, so after a change the old key would still lead to this record
// and AddOrFindFont would hand out a font of the wrong colour.
void TFontRecord::SetColor(const TExcelColor &color) {
    FColor = color;
    if (FOwner)
        FOwner->DropLookup();
}

void TFontRecord::SetScheme(int scheme) {
    FScheme = scheme;
    if (FOwner)
        FOwner->DropLookup();
}

// The member-wise copy also takes the owner pointer. The copy is in no list yet, so the pointer is
// cleared; otherwise a SetColor on the copy would reach into the source's list.
std::unique_ptr<TBaseRecord> TFontRecord::ShallowCopy() const {
    auto r = std::make_unique<TFontRecord>(*this);
    r->FOwner = nullptr;
    return r;
}

std::unique_ptr<TBaseRecord> TFontRecord::CopyForSheet(const TSheetInfo *) const {
    auto r = std::make_unique<TFontRecord>(*this);
    r->FOwner = nullptr;
    r->Shareable = true;
    r->CopiedIndex = -1;
    return r;
}

TBytes TFontRecord::BiffBody(const IFormatsWorkbook &colors) {
    // Sized up front at two bytes per UTF-16 unit: "Arial" gives 14 + 2 + 10 = 26 bytes. The name
    // written at offset 14 has to match this, since FullSize reports the same figure plus 4 for
    // the header.
    TBytes body(static_cast<std::size_t>(BodySize()));
    TFontDat dat(body);
    // Heights are twentieths of a point, so this allows 1 to 409 points. Clamping before the cast
    // also keeps a negative size from wrapping to a large one.
    dat.SetHeight(static_cast<std::uint16_t>(std::clamp(Size20, 20, 8180)));
    std::uint16_t options = FlagBit0 & 0x01;
    if (Style & FontStyleItalic)
        options |= 0x02;
    // Set for a plain single underline only. CreateFromBiff ignores this bit and takes the
    // underline from byte 10.
    if (Underline == ulSingle)
        options |= 0x04;
    if (Style & FontStyleStrikeOut)
        options |= 0x08;
    if (Style & FontStyleOutline)
        options |= 0x10;
    if (Style & FontStyleShadow)
        options |= 0x20;
    if (Style & FontStyleCondense)
        options |= 0x40;
    if (Style & FontStyleExtend)
        options |= 0x80;
    dat.SetOptions(options);
    dat.SetColorIndex(static_cast<std::uint16_t>(ExcelColorToBiffIndexCached(FColor, &colors, ackFont, ColorCache)));
    dat.SetWeight((Style & FontStyleBold) ? 700 : 400);
    // The field holds one value, so subscript wins when both style bits are set.
    dat.SetScript((Style & FontStyleSubscript) ? 2 : (Style & FontStyleSuperscript) ? 1 : 0);
    dat.SetUnderlineByte(UnderlineToByte(Underline));
    dat.SetFamily(Family);
    dat.SetCharSet(CharSet);
    dat.SetByte13(Byte13);
    TExcelString name;
    name.Init(Name, 1, true);
    name.WriteTo(body, TFontDat::FixedSize);
    return body;
}

void TFontRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int) {
    // The file being saved resolves theme colours with its own theme; the palette alone knows
    // only the default theme.
    const TPaletteColors palette(FWritePalette ? *FWritePalette : DefaultPalette());
    // Without save data, or with a file that is not an IFormatsWorkbook, the cast yields null and
    // the palette resolves the colours.
    const auto *file = saveData ? dynamic_cast<const IFormatsWorkbook *>(saveData->File) : nullptr;
    TBytes body = BiffBody(file ? *file : static_cast<const IFormatsWorkbook &>(palette));
    stream.WriteRecordHeader(static_cast<std::uint16_t>(FRecordId), static_cast<std::uint16_t>(body.size()));
    stream.WriteBytes(body, static_cast<int>(body.size()));
}

void TFontRecord::WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) {
    TBaseRecord::WritePocket(stream, row, saveData);
    const TPaletteRecord &palette = FWritePalette ? *FWritePalette : DefaultPalette();
    const TPaletteColors colors(palette);
    TBytes body = BiffBody(colors);
    // BiffBody has already put a BIFF colour index in bytes 4 and 5. The palette index replaces it
    // here, as one byte with the high byte cleared.
    const int pocket = ExcelColorToPaletteIndex(FColor, &colors);
    body[4] = static_cast<std::uint8_t>(pocket);
    body[5] = 0;
    stream.WriteByte(0x31);
    // Only the fixed part of the body goes out; the name follows as a short string instead of the
    // form BiffBody gave it.
    stream.WriteBytes(body, 0, static_cast<int>(TFontDat::FixedSize));
    stream.WriteShortString(Name);
}

// Runs while the base still holds the records, so that none of them is left pointing at a
// destroyed list.
TFontRecordList::~TFontRecordList() {
    for (auto &r : FRecords)
        if (r)
            r->FOwner = nullptr;
}

// Index 5 gives position 4. Index 4 and indexes out of range fall back to position 0, which an
// empty list does not have either, so callers must check Count first.
int TFontRecordList::PositionOf(int fontIndex) const {
    int position = fontIndex == 4 ? 0 : fontIndex > 4 ? fontIndex - 1 : fontIndex;
    return position < 0 || position >= Count() ? 0 : position;
}

void TFontRecordList::BuildLookup() {
    FLookup = std::make_unique<TLookup>();
    FLookup->reserve(static_cast<std::size_t>(Count()) + 8);
    // Walking backwards lets the lowest index win among equal fonts: with equals at positions 2
    // and 5, index 6 is entered first and then overwritten by 2.
    for (int i = Count() - 1; i >= 0; --i) {
        const TFontRecord *r = FRecords[i].get();
        if (r && r->Shareable)
            (*FLookup)[r->Font()] = FontIndexOf(i);
    }
}

int TFontRecordList::AddOrFindFont(const TZvFont &font) {
    auto record = TFontRecord::CreateFromFont(font, true);
    if (!FLookup)
        BuildLookup();
    // The key is taken from the record and not from the argument, so it passes through
    // TZvFont::Create just as the stored keys did.
    auto found = FLookup->find(record->Font());
    if (found != FLookup->end())
        return found->second;
    return AddFont(std::move(record));
}

void TFontRecordList::GetFont(int fontIndex, TZvFont &font) const {
    if (Count() == 0) {
        font = TZvFont::InitDefault();
        return;
    }
    FontRecordAt(fontIndex)->ToFont(font);
}

void TFontRecordList::SetFont(int fontIndex, const TZvFont &font) {
    if (fontIndex == 4)
        return;
    // PositionOf is not used here because it turns a bad index into 0, and the first font would be
    // overwritten; a bad index is ignored instead.
    const int position = fontIndex > 4 ? fontIndex - 1 : fontIndex;
    if (position < 0 || position >= Count())
        return;
    const bool shareable = FRecords[position] ? FRecords[position]->Shareable : true;
    SetRecord(position, TFontRecord::CreateFromFont(font, shareable));
}

void TFontRecordList::TakeFontsFrom(TFontRecordList &other) {
    if (other.Count() == 0)
        return;
    // The other list's first font replaces the first one here and the rest are appended. With 3
    // fonts here and 4 there the result has 6, the appended ones at positions 3 to 5, which are
    // font indexes 3, 5 and 6.
    std::unique_ptr<TFontRecord> first = other.DetachRecord(0);
    if (Count() == 0)
        AddRecord(std::move(first));
    else
        SetRecord(0, std::move(first));
    for (int i = 1; i < other.Count(); ++i)
        AddRecord(other.DetachRecord(i));
    other.ClearRecords();
    other.DropLookup();
}

void TFontRecordList::RecordAdded(TFontRecord *record, int position) {
    if (!record)
        return;
    record->FOwner = this;
    if (!FLookup || !record->Shareable)
        return;
    if (position < Count() - 1) {
        // Later fonts moved up one index.
        FLookup.reset();
        return;
    }
    const int index = FontIndexOf(position);
    // An equal font already in the lookup keeps its entry if its index is lower, the same choice
    // BuildLookup makes.
    auto [it, inserted] = FLookup->try_emplace(record->Font(), index);
    if (!inserted && it->second > index)
        it->second = index;
}

void TFontRecordList::RecordRemoved(TFontRecord *record, int position) {
    if (!record)
        return;
    record->FOwner = nullptr;
    if (!FLookup)
        return;
    if (position < Count() - 1) {
        FLookup.reset();
        return;
    }
    if (!record->Shareable)
        return;
    // If the entry names another index, an equal font remains there and the lookup still holds. It
    // is dropped only when it names the font being removed.
    auto it = FLookup->find(record->Font());
    if (it != FLookup->end() && it->second == FontIndexOf(position))
        FLookup.reset();
}

} // namespace sheet
