/*
 * Converts a differential format between a TDXFRecord and the binary DXFN block: a flags word, a
 * 16-bit word and optional parts in a fixed order. A set Ninch flag means the attribute is left
 * alone, so a clear one turns on the record's Apply field, while an Atr flag says that a part's
 * bytes are present. On writing, ChooseDxfnParts picks the parts, and the same TDxfnParts value
 * must go to the size and write functions or sizes and bytes disagree. The Dxfn12 form adds a byte
 * count in front and extension properties behind, for full colours, gradients, font scheme and
 * indent. Those are read after the main block because they overwrite values it has set.
 */
#include "sheet/workbook/condfmt/DxfnBlock.h"

#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/Gradients.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/formats/XFRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// The index is cut to 16 bits; the readers below mask it to the width of their own field first.
TExcelColor ColorFromIcv(int icv) {
    return ExcelColorFromBiffIndex(static_cast<std::uint16_t>(icv));
}

namespace {

// Flag bits of the DXFN header.
constexpr std::uint32_t AlchNinch = 1u << 0, AlcvNinch = 1u << 1, WrapNinch = 1u << 2, TrotNinch = 1u << 3,
                        KintoNinch = 1u << 4, CIndentNinch = 1u << 5, ShrinkNinch = 1u << 6, LockedNinch = 1u << 8,
                        HiddenNinch = 1u << 9, GlLeftNinch = 1u << 10, GlRightNinch = 1u << 11,
                        GlTopNinch = 1u << 12, GlBottomNinch = 1u << 13, FlsNinch = 1u << 16, IcvFNinch = 1u << 17,
                        IcvBNinch = 1u << 18, IfmtNinch = 1u << 19, AtrNum = 1u << 25, AtrFnt = 1u << 26,
                        AtrAlc = 1u << 27, AtrBdr = 1u << 28, AtrPat = 1u << 29, AtrProt = 1u << 30,
                        ReadingOrderNinch = 1u << 31;
// The font part has a fixed length with fields at fixed offsets. ReadFont, WriteFont and DxfnSize
// share this constant, so the three must change together.
constexpr int FontPartSize = 118;

// Sets or clears one bit of Font.Style and keeps the others. Bit 0 is bold, 1 italic, 2 strikeout,
// 3 superscript and 4 subscript; ApplyFont.StyleMask uses the same positions, hence its masks 3, 4
// and 24.
void SetStyle(TDXFRecord &dxf, int bit, bool on) {
    if (on)
        dxf.Font.Style = static_cast<std::uint16_t>(dxf.Font.Style | 1 << bit);
    else
        dxf.Font.Style = static_cast<std::uint16_t>(dxf.Font.Style & ~(1 << bit));
}

// Reads one of two layouts: two bytes ending in a built-in format number, or, when user is set, a
// byte count followed by the format string. In both cases the reader ends just past the part, even
// if the format is not applied.
void ReadNumberFormat(TFormatRecordList *formats, TCfReader &r, std::uint32_t flags, bool user, TDXFRecord &dxf) {
    if (!user) {
        r.U8();
        const int ifmt = r.U8();
        const std::u16string text = DxfBuiltinFormatString(ifmt);
        // A number without built-in text leaves NumberFormat unset, as does the Ninch flag.
        if (!text.empty() && !(flags & IfmtNinch))
            dxf.NumberFormat = TFormatRecord::Create(text, {}, false, ifmt);
        return;
    }
    // The count includes its own two bytes, so the end of the part is measured from here, before
    // the count is read.
    const std::size_t start = r.Position();
    const int cb = r.U16();
    // A smaller count would make the subtraction in the final Skip wrap round to a huge value.
    if (cb < 2)
        RaiseInvalidFile(std::u16string(r.Name()) + u" record: number format of " + IntToString(cb) + u" bytes");
    if (!(flags & IfmtNinch) && formats) {
        // The string is read through a second reader so that r stays just after the count, and the
        // Skip below works whether or not the string was decoded.
        TCfReader s(r.Data(), r.Position(), r.Name());
        const std::u16string text = s.String();
        // The second reader is bounded by the record data and not by this part, so a string
        // running into the next part shows up here.
        if (s.Position() > start + static_cast<std::size_t>(cb))
            RaiseInvalidFile(std::u16string(r.Name()) + u" record: number format longer than its part");
        const int index = formats->FormatIndexOf(text);
        if (index >= 0 && index < formats->Count())
            if (const TFormatRecord *record = formats->RecordAt(index)) {
                // The record gets its own copy of the id and text, independent of the entry in the
                // workbook's format list.
                auto copy = std::make_shared<TFormatRecord>();
                copy->FormatId = record->FormatId;
                copy->FormatString = record->FormatString;
                dxf.NumberFormat = std::move(copy);
            }
    }
    // With a count of 20, the 18 bytes after the count are skipped.
    r.Skip(static_cast<std::size_t>(cb) - 2);
}

// Starts from default font values with nothing applied, then turns on what the part sets. Absence
// is marked in three ways: a height or colour of all one bits, a set bit in the word at 88, or a
// nonzero word at 92 or 96. The first 64 bytes are not used.
void ReadFont(TCfReader &r, TDXFRecord &dxf) {
    auto b = r.Bytes(FontPartSize);
    dxf.Font = TZvFont::InitDefault();
    dxf.ApplyFont = TZvApplyFont::InitClear();
    dxf.ApplyFont.FirstFlag = true;
    const std::int32_t height = ReadInt32LE(b, 64);
    const std::uint32_t ts = ReadUInt32LE(b, 68);
    const int bls = ReadUInt16LE(b, 72);
    const int sss = ReadUInt16LE(b, 74);
    const int uls = b[76];
    const std::uint32_t icv = ReadUInt32LE(b, 80);
    const std::uint32_t tsNinch = ReadUInt32LE(b, 88);
    // Height is in twentieths of a point, so 220 is an 11 point font.
    if (height != -1) {
        dxf.Font.Size20 = height;
        dxf.ApplyFont.Size = true;
    }
    // Bold and italic share this one bit, so both become applied together, although bold comes
    // from the weight and italic from the style word.
    if (!(tsNinch & 2)) {
        dxf.ApplyFont.StyleMask |= 3;
        SetStyle(dxf, 1, ts & 2);
        // The threshold splits the weights WriteFont stores: 700 reads as bold and 400 as normal.
        SetStyle(dxf, 0, bls > 600);
    }
    if (!(tsNinch & 0x80)) {
        dxf.ApplyFont.StyleMask |= 4;
        SetStyle(dxf, 2, ts & 0x80);
    }
    // Here zero means applied. Superscript and subscript come from one field, so both mask bits
    // are set and at most one style bit ends up on.
    if (ReadUInt32LE(b, 92) == 0) {
        dxf.ApplyFont.StyleMask |= 24;
        SetStyle(dxf, 3, sss == 1);
        SetStyle(dxf, 4, sss == 2);
    }
    if (ReadUInt32LE(b, 96) == 0) {
        dxf.ApplyFont.Underline = true;
        dxf.Font.Underline = UnderlineFromFile(uls);
    }
    if (icv != 0xFFFFFFFFu) {
        dxf.ApplyFont.Color = true;
        dxf.Font.Color = ColorFromIcv(static_cast<int>(icv & 0xFFFF));
    }
}

// Unpacks eight bytes. Byte 0 holds horizontal in bits 0 to 2, wrap in bit 3 and vertical in bits
// 4 to 6, so 0x2A gives horizontal 2, wrap on and vertical 2. Byte 1 is the rotation, byte 2 holds
// the short indent, shrink and reading order, and bytes 4 to 7 hold the wide indent.
void ReadAlignment(TCfReader &r, std::uint32_t flags, bool zeroInited, TDXFRecord &dxf) {
    auto b = r.Bytes(8);
    dxf.ApplyAlignment.Clear();
    dxf.Alignment = TZvCellAlignment();
    TZvCellAlignment &a = dxf.Alignment;
    TZvApplyCellAlignment &apply = dxf.ApplyAlignment;
    if (!(flags & AlchNinch))
        a.Horizontal = b[0] & 7, apply.Horizontal = true;
    if (!(flags & WrapNinch))
        a.Wrap = b[0] & 8, apply.Wrap = true;
    if (!(flags & AlcvNinch))
        a.Vertical = b[0] >> 4 & 7, apply.Vertical = true;
    // The model keeps no justify-last value; only that the file set it.
    if (!(flags & KintoNinch))
        apply.Unused = true;
    if (!(flags & TrotNinch))
        a.Rotation = b[1], apply.Rotation = true;
    if (!(flags & ShrinkNinch))
        a.Shrink = b[2] & 0x10, apply.Shrink = true;
    // Reading order counts only if bit 15 of the word after the flags is set as well; zeroInited
    // carries that bit.
    if (!(flags & ReadingOrderNinch) && zeroInited)
        a.ReadingOrder = static_cast<std::uint8_t>(b[2] >> 6 & 3), apply.ReadingOrder = true;
    if (!(flags & CIndentNinch)) {
        apply.Indent = true;
        const std::int32_t indent = ReadInt32LE(b, 4);
        // 255 means the wide field is not in use and the indent is the low four bits of byte 2.
        // Other values outside 0 to 250 leave the indent at 0, still marked as applied.
        if (indent == 255)
            a.Indent = b[2] & 0x0F;
        else if (indent >= 0 && indent <= 250)
            a.Indent = static_cast<std::uint8_t>(indent);
    }
}

// Unpacks four styles of 4 bits and four colour indexes of 7 bits. Styles 0x4321 give left 1,
// right 2, top 3 and bottom 4.
void ReadBorders(TCfReader &r, std::uint32_t flags, TDXFRecord &dxf) {
    auto b = r.Bytes(8);
    dxf.ApplyBorders = TZvApplyBorders::InitClear();
    dxf.ApplyBorders.FirstFlag = true;
    dxf.Borders.InitDefault();
    const int styles = ReadUInt16LE(b, 0);
    // The colours are two 16-bit halves read as one number: left and right start at bits 0 and 7,
    // top and bottom at 16 and 23. Bits 14 and 15 are a gap, which is why top does not follow at
    // 14.
    const std::uint32_t colors = ReadUInt32LE(b, 2);
    if (!(flags & GlLeftNinch))
        dxf.Borders.Left = {styles & 15, ColorFromIcv(colors & 0x7F)}, dxf.ApplyBorders.Left = true;
    if (!(flags & GlRightNinch))
        dxf.Borders.Right = {styles >> 4 & 15, ColorFromIcv(colors >> 7 & 0x7F)}, dxf.ApplyBorders.Right = true;
    if (!(flags & GlTopNinch))
        dxf.Borders.Top = {styles >> 8 & 15, ColorFromIcv(colors >> 16 & 0x7F)}, dxf.ApplyBorders.Top = true;
    if (!(flags & GlBottomNinch))
        dxf.Borders.Bottom = {styles >> 12 & 15, ColorFromIcv(colors >> 23 & 0x7F)}, dxf.ApplyBorders.Bottom = true;
}

// Pattern numbers in the file are one below the model's, so a second byte of 4 gives file pattern
// 1 and model pattern 2. The two colours are 7-bit indexes packed in one word.
void ReadPattern(TCfReader &r, std::uint32_t flags, TDXFRecord &dxf) {
    auto b = r.Bytes(4);
    dxf.ApplyFill = TZvApplyFillPattern::Empty();
    dxf.Fill.InitDefault();
    const int colors = ReadUInt16LE(b, 2);
    if (!(flags & FlsNinch))
        dxf.Fill.Pattern = (b[1] >> 2 & 0x3F) + 1, dxf.ApplyFill.Pattern = true;
    if (!(flags & IcvFNinch))
        dxf.Fill.FgColor = ColorFromIcv(colors & 0x7F), dxf.ApplyFill.FgColor = true;
    if (!(flags & IcvBNinch))
        dxf.Fill.BgColor = ColorFromIcv(colors >> 7 & 0x7F), dxf.ApplyFill.BgColor = true;
}

// Both values start false, not at the locked default of TZvProtection, and are then marked as
// applied one by one.
void ReadProtection(TCfReader &r, std::uint32_t flags, TDXFRecord &dxf) {
    const int v = r.U16();
    dxf.Protection.Locked = dxf.Protection.Hidden = false;
    dxf.ApplyLocked = dxf.ApplyHidden = false;
    if (!(flags & LockedNinch))
        dxf.Protection.Locked = v & 1, dxf.ApplyLocked = true;
    if (!(flags & HiddenNinch))
        dxf.Protection.Hidden = v & 2, dxf.ApplyHidden = true;
}

// The gradient of extension property 6 (also that of XFEXT records).
IExcelGradient GradientFromExt(std::span<const std::uint8_t> data, std::u16string_view name) {
    // The fixed head is a 4-byte kind, an 8-byte angle, four 8-byte sides and a 4-byte stop count,
    // 48 bytes in total. An unknown kind gives null, and the caller then keeps the fill as it was.
    CheckBodyHolds(data, 0, 48, name);
    const std::uint32_t kind = ReadUInt32LE(data, 0);
    IExcelGradient gradient;
    if (kind == 1) {
        auto side = [&](std::size_t o) { return std::clamp(ReadDoubleAt(data, o), 0.0, 1.0); };
        auto rect = std::make_shared<TExcelRectangularGradient>();
        rect->SetLeft(side(12));
        rect->SetRight(side(20));
        rect->SetTop(side(28));
        rect->SetBottom(side(36));
        gradient = rect;
    } else if (kind == 0) {
        auto linear = std::make_shared<TExcelLinearGradient>();
        linear->SetRotationAngle(ReadDoubleAt(data, 4));
        gradient = linear;
    } else {
        return nullptr;
    }
    const std::size_t stops = ReadUInt32LE(data, 44);
    // The stop count comes from the data, so the bytes it calls for are checked before the loop
    // reads them. Three stops need 66 bytes after the head.
    CheckBodyHolds(data, 48, 22 * stops, name);
    auto list = std::make_shared<std::vector<TGradientStop>>();
    for (std::size_t s = 0; s < stops; ++s) {
        const std::size_t o = 48 + 22 * s;
        // A stop stores a 2-byte colour type, a 4-byte value, then position and tint as doubles.
        // Type and value are moved to offsets 0 and 4 of a full colour so that the shared decoder
        // can read them.
        TBytes full(16);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(o), 2, full.begin());
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(o + 2), 4, full.begin() + 4);
        TGradientStop stop;
        stop.Color = ColorFromFullColorExt(full);
        // The tint bytes of the rebuilt colour are zero, so the stop's own tint has to be set
        // after decoding, held to -1 to 1.
        stop.Color.Tint = std::max(-1.0, std::min(1.0, ReadDoubleAt(data, o + 14)));
        stop.Position = std::clamp(ReadDoubleAt(data, o + 6), 0.0, 1.0);
        list->push_back(stop);
    }
    gradient->SetStops(list);
    return gradient;
}

// Writes the layout GradientFromExt reads. Whatever the gradient class, 40 bytes must lie between
// kind and stop count, so the fields a class lacks are filled with zeros.
TBytes GradientExt(const TExcelGradient &g) {
    const int stops = g.StopCount();
    TCfWriter w;
    w.U32(static_cast<std::uint32_t>(g.GradientType()));
    if (auto *linear = dynamic_cast<const TExcelLinearGradient *>(&g)) {
        w.Double(linear->RotationAngle());
        w.Zeros(32);
    } else if (auto *rect = dynamic_cast<const TExcelRectangularGradient *>(&g)) {
        w.Zeros(8);
        w.Double(rect->Left());
        w.Double(rect->Right());
        w.Double(rect->Top());
        w.Double(rect->Bottom());
    } else {
        w.Zeros(40);
    }
    w.U32(static_cast<std::uint32_t>(stops));
    for (int i = 0; i < stops; ++i) {
        const TGradientStop &s = (*g.GetStops())[static_cast<std::size_t>(i)];
        const TBytes c = FullColorExt(s.Color);
        // Bytes 2 and 3 of the full colour are left out; the stop has its own tint as a double at
        // its end.
        w.Append(std::span(c).subspan(0, 2));
        w.Append(std::span(c).subspan(4, 4));
        w.Double(s.Position);
        w.Double(s.Color.Tint);
    }
    return std::move(w.Data);
}

TExcelColor ExtColor(std::span<const std::uint8_t> data, std::u16string_view name) {
    CheckBodyHolds(data, 0, 8, name);
    TExcelColor c = ColorFromFullColorExt(data);
    if (c.Tint < -1)
        c.Tint = -1;
    return c;
}

// Reads the counted list of properties that follows the main block. Full colours replace the
// palette colours already read, so this must run after ReadDxfnBlock, which resets fonts, borders
// and fills to defaults.
void ReadExtension(TCfReader &r, TDXFRecord &dxf) {
    r.Skip(6);
    const int count = r.U16();
    for (int i = 0; i < count; ++i) {
        const int type = r.U16();
        const int cb = r.U16();
        // The size includes the 4-byte property header, so a smaller one would wrap in the
        // subtraction below.
        if (cb < 4)
            RaiseInvalidFile(std::u16string(r.Name()) + u" record: extension property of " + IntToString(cb) +
                             u" bytes");
        // The data is taken whole before the type is looked at, so an unknown or ignored property
        // cannot put the reader out of step with the next one.
        auto data = r.Bytes(static_cast<std::size_t>(cb) - 4);
        switch (type) {
        case 4: dxf.Fill.FgColor = ExtColor(data, r.Name()); break;
        case 5: dxf.Fill.BgColor = ExtColor(data, r.Name()); break;
        case 6:
            if (IExcelGradient g = GradientFromExt(data, r.Name()))
                dxf.Fill.SetGradient(g);
            break;
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
            if (dxf.Borders.HasValue()) {
                // The array order must follow property types 7 to 11, and XfExtensionBlock numbers
                // the sides the same way. Type 9, for example, is index 2, the left border.
                TZvOneBorder *b[] = {&dxf.Borders.Top, &dxf.Borders.Bottom, &dxf.Borders.Left, &dxf.Borders.Right,
                                     &dxf.Borders.Diagonal};
                b[type - 7]->Color = ExtColor(data, r.Name());
            }
            break;
        case 13:
            if (dxf.HasFont())
                dxf.Font.Color = ExtColor(data, r.Name());
            break;
        case 14:
            if (dxf.HasFont()) {
                CheckBodyHolds(data, 0, 2, r.Name());
                const int scheme = ReadUInt16LE(data, 0);
                dxf.Font.Scheme = scheme == 1 ? fsMajor : scheme == 2 ? fsMinor : fsNone;
            }
            break;
        case 15: {
            CheckBodyHolds(data, 0, 2, r.Name());
            const int indent = ReadUInt16LE(data, 0);
            if (indent <= 250)
                dxf.Alignment.Indent = static_cast<std::uint8_t>(indent);
            break;
        }
        default: break;
        }
    }
}

bool StyleApplied(const TZvApplyFont &a, int mask) {
    return (a.StyleMask & mask) != 0;
}

// Both the number and the text must match the built-in table. A record with a built-in number but
// other text is written out as a string, since its number alone would read back as a different
// format.
bool BuiltinFormat(const TDXFRecord &dxf) {
    return dxf.NumberFormat && DxfBuiltinFormatString(dxf.NumberFormat->FormatId) == dxf.NumberFormat->FormatString;
}

// Builds the part in a zeroed buffer and fills in the fixed offsets ReadFont uses. Attributes that
// are not applied still need their marker, because zero at 64, 80, 92 or 96 would read as a real
// value or as applied.
void WriteFont(const TCondFmtContext &file, const TDXFRecord &dxf, TCfWriter &w) {
    TCfWriter b;
    b.Zeros(FontPartSize);
    const TZvApplyFont &a = dxf.ApplyFont;
    // Stores a 32-bit value as two 16-bit halves, low half first.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        b.Put16At(at, v & 0xFFFF);
        b.Put16At(at + 2, v >> 16);
    };
    put32(64, a.Size ? static_cast<std::uint32_t>(dxf.Font.Size20) : 0xFFFFFFFFu);
    std::uint32_t ts = 0;
    if (StyleApplied(a, 3)) {
        if (dxf.Font.Style & 2)
            ts |= 2;
        b.Put16At(72, dxf.Font.Style & 1 ? 700 : 400);
    }
    if (StyleApplied(a, 4) && (dxf.Font.Style & 4))
        ts |= 0x80;
    put32(68, ts);
    if (StyleApplied(a, 24))
        b.Put16At(74, dxf.Font.Style & 16 ? 2 : dxf.Font.Style & 8 ? 1 : 0);
    if (a.Underline)
        b.Data[76] = static_cast<std::uint8_t>(UnderlineToFile(dxf.Font.Underline));
    put32(80, a.Color ? static_cast<std::uint32_t>(file.Icv(dxf.Font.Color, ackFont)) : 0xFFFFFFFFu);
    // Bits 2 and 0x80 are set for what is not applied. A font that applies just strikeout gives
    // 0x18 + 2 = 0x1A, which ReadFont takes as strikeout applied, bold and italic not.
    put32(88, 0x18u + (StyleApplied(a, 3) ? 0 : 2) + (StyleApplied(a, 4) ? 0 : 0x80));
    put32(92, StyleApplied(a, 24) ? 0 : 1);
    put32(96, a.Underline ? 0 : 1);
    b.Put16At(116, 1);
    w.Append(b.Data);
}

// Packs the sides as ReadBorders unpacks them, with the last word zero to fill eight bytes. A
// diagonal border has no bits here; XfExtensionBlock carries its colour.
void WriteBorders(const TCondFmtContext &file, const TDXFRecord &dxf, TCfWriter &w) {
    const TZvApplyBorders &a = dxf.ApplyBorders;
    const TZvBorders &b = dxf.Borders;
    auto icv = [&](const TZvOneBorder &one) { return file.Icv(one.Color, ackDefaultForeground) & 0x7F; };
    unsigned styles = 0, lr = 0, tb = 0;
    if (a.Left)
        styles |= b.Left.Style & 15, lr |= icv(b.Left);
    if (a.Right)
        styles |= (b.Right.Style & 15) << 4, lr |= icv(b.Right) << 7;
    if (a.Top)
        styles |= (b.Top.Style & 15) << 8, tb |= icv(b.Top);
    if (a.Bottom)
        styles |= (b.Bottom.Style & 15) << 12, tb |= icv(b.Bottom) << 7;
    w.U16(styles);
    w.U16(lr);
    w.U16(tb);
    w.U16(0);
}

void WritePattern(const TCondFmtContext &file, const TDXFRecord &dxf, TCfWriter &w) {
    const TZvApplyFillPattern &a = dxf.ApplyFill;
    int pattern = dxf.Fill.Pattern;
    TExcelColor fore = dxf.Fill.FgColor, back = dxf.Fill.BgColor;
    if (pattern == psGradient) {
        // A reader of palette colours sees a gradient as a solid fill of its first colour.
        pattern = psSolid;
        if (dxf.Fill.Gradient && dxf.Fill.Gradient->StopCount() > 0)
            fore = (*dxf.Fill.Gradient->GetStops())[0].Color;
        // The gradient itself travels in extension property 6, and a reader of that property gets
        // it back in place of this solid fill.
        back = TExcelColor::Automatic();
    }
    w.U8(0);
    // Inverse of ReadPattern: model pattern 2 becomes 1 and is stored as 4. The lower bound of 0
    // keeps a model pattern of 0 from going negative.
    w.U8(a.Pattern ? static_cast<unsigned>(std::max(pattern - 1, 0)) * 4 & 0xFC : 0);
    unsigned colors = 0;
    if (a.FgColor)
        colors |= file.Icv(fore, ackDefaultForeground) & 0x7F;
    if (a.BgColor)
        colors |= (file.Icv(back, ackDefaultBackground) & 0x7F) << 7;
    w.U16(colors);
}

} // namespace

// A null record has no parts. Font and border flags count only once FirstFlag is set, and
// withNumberFormat lets the caller leave the number format out.
TDxfnParts ChooseDxfnParts(const TDXFRecord *dxf, bool withNumberFormat) {
    TDxfnParts p;
    if (!dxf)
        return p;
    const TZvApplyFont &f = dxf->ApplyFont;
    p.Font = f.FirstFlag && (f.Name || f.Size || f.Color || f.StyleMask || f.Underline || f.Family || f.CharSet ||
                             f.Scheme);
    const TZvApplyBorders &b = dxf->ApplyBorders;
    p.Borders = b.FirstFlag && (b.Left || b.Right || b.Top || b.Bottom || b.Diagonal || b.DiagonalStyle);
    p.Pattern = dxf->ApplyFill.Pattern || dxf->ApplyFill.FgColor || dxf->ApplyFill.BgColor;
    p.NumberFormat = withNumberFormat && dxf->NumberFormat;
    return p;
}

// The order of the parts is fixed by the format and nothing marks where one starts, so each read
// must use up exactly its part. Bit 0 of the word selects the string form of the number format,
// bit 15 the use of reading order.
void ReadDxfnBlock(TFormatRecordList *formats, TCfReader &r, TDXFRecord &dxf) {
    const std::uint32_t flags = r.U32();
    const int word = r.U16();
    if (flags & AtrNum)
        ReadNumberFormat(formats, r, flags, word & 1, dxf);
    if (flags & AtrFnt)
        ReadFont(r, dxf);
    if (flags & AtrAlc)
        ReadAlignment(r, flags, word & 0x8000, dxf);
    if (flags & AtrBdr)
        ReadBorders(r, flags, dxf);
    if (flags & AtrPat)
        ReadPattern(r, flags, dxf);
    if (flags & AtrProt)
        ReadProtection(r, flags, dxf);
}

std::unique_ptr<TDXFRecord> ReadDxf(TFormatRecordList *formats, TCfReader &r) {
    auto dxf = std::make_unique<TDXFRecord>();
    ReadDxfnBlock(formats, r, *dxf);
    return dxf;
}

void ReadDxfn12Block(TFormatRecordList *formats, TCfReader &r, TDXFRecord *dxf) {
    const std::uint32_t cb = r.U32();
    // An empty block is a zero count followed by two more bytes, six in all.
    if (cb == 0) {
        r.Skip(2);
        return;
    }
    r.Need(cb);
    const std::size_t end = r.Position() + cb;
    // A caller that does not want the format still has to get past its bytes.
    if (!dxf) {
        r.Skip(cb);
        return;
    }
    // This reader stops at the end of the block, so a part that is too long cannot run into the
    // data behind it. The span still starts at 0, which keeps positions the same in both readers.
    TCfReader block(r.Data().subspan(0, end), r.Position(), r.Name());
    ReadDxfnBlock(formats, block, *dxf);
    if (block.Left() > 0)
        ReadExtension(block, *dxf);
    // r has not moved while the inner reader worked, so it skips the full count, including bytes
    // the inner reader left unread.
    r.Skip(cb);
}

// Starts with attributes marked as not applied and adds the rest from the record. A fill with just
// a background colour sets AtrPat, FlsNinch and IcvFNinch and leaves IcvBNinch clear, so
// ReadPattern applies the background alone.
std::uint32_t DxfnFlags(const TDXFRecord &dxf, const TDxfnParts &parts) {
    // The low ten bits and bit 31 cover alignment and protection, which are never written as parts
    // here; AtrAlc and AtrProt stay clear to match.
    std::uint32_t flags = 0x3FF | 1u << 14 | 1u << 15 | 1u << 20 | 1u << 21 | 1u << 31;
    const TZvApplyBorders &b = dxf.ApplyBorders;
    const bool init = b.FirstFlag;
    if (!init || !b.Left)
        flags |= GlLeftNinch;
    if (!init || !b.Right)
        flags |= GlRightNinch;
    if (!init || !b.Top)
        flags |= GlTopNinch;
    if (!init || !b.Bottom)
        flags |= GlBottomNinch;
    if (!dxf.ApplyFill.Pattern)
        flags |= FlsNinch;
    if (!dxf.ApplyFill.FgColor)
        flags |= IcvFNinch;
    if (!dxf.ApplyFill.BgColor)
        flags |= IcvBNinch;
    if (parts.NumberFormat)
        flags |= AtrNum;
    else
        flags |= IfmtNinch;
    if (parts.Font)
        flags |= AtrFnt;
    if (parts.Borders)
        flags |= AtrBdr;
    if (parts.Pattern)
        flags |= AtrPat;
    return flags;
}

// Two bytes hold the number of a built-in format. Otherwise it is the encoded string plus the
// 2-byte count, and it must equal what WriteDxfnBlock writes, because this value is stored as that
// count.
int NumberFormatPartSize(const TDXFRecord &dxf) {
    if (!dxf.NumberFormat || BuiltinFormat(dxf))
        return 2;
    TExcelString s;
    s.Init(dxf.NumberFormat->FormatString, 2);
    return s.TotalSize() + 2;
}

// The 6 is the flags and the word after them. A font and a pattern, for example, take 6 + 118 + 4
// = 128 bytes.
int DxfnSize(const TDXFRecord *dxf, const TDxfnParts &parts) {
    int size = 6;
    if (dxf && parts.NumberFormat)
        size += NumberFormatPartSize(*dxf);
    size += (parts.Font ? FontPartSize : 0) + (parts.Borders ? 8 : 0) + (parts.Pattern ? 4 : 0);
    return size;
}

// The parts must come in the order ReadDxfnBlock expects. A null record is written as an empty
// one, which is valid only with no parts chosen.
void WriteDxfnBlock(const TCondFmtContext &file, const TDXFRecord *dxf, const TDxfnParts &parts, TCfWriter &w) {
    static const TDXFRecord Empty;
    const TDXFRecord &d = dxf ? *dxf : Empty;
    w.U32(DxfnFlags(d, parts));
    const bool user = parts.NumberFormat && !BuiltinFormat(d);
    w.U16(0x8000u | (user ? 1 : 0));
    if (parts.NumberFormat) {
        if (user) {
            w.U16(static_cast<unsigned>(NumberFormatPartSize(d)));
            w.String(d.NumberFormat->FormatString);
        } else {
            w.U8(0);
            w.U8(static_cast<unsigned>(d.NumberFormat->FormatId));
        }
    }
    if (parts.Font)
        WriteFont(file, d, w);
    if (parts.Borders)
        WriteBorders(file, d, w);
    if (parts.Pattern)
        WritePattern(file, d, w);
}

namespace {

// The fixed colours below palette entry 8 have no full-colour form (it reads back as automatic); the
// colour index of the block holds them.
bool NeedsFullColor(const TExcelColor &color) {
    return !(color.ColorType == ctIndexed && static_cast<std::int32_t>(color.Value) + 7 < 8);
}

} // namespace

// Collects the properties that apply and writes them behind an 8-byte head, six fixed bytes and
// the count, as ReadExtension expects. With none to write the result is empty, without a head, and
// Dxfn12Size relies on that.
TBytes XfExtensionBlock(const TDXFRecord *dxf) {
    if (!dxf)
        return {};
    std::vector<std::pair<int, TBytes>> props;
    const TDXFRecord &d = *dxf;
    if (d.ApplyFill.FgColor && NeedsFullColor(d.Fill.FgColor))
        props.emplace_back(4, FullColorExt(d.Fill.FgColor));
    if (d.ApplyFill.BgColor && NeedsFullColor(d.Fill.BgColor))
        props.emplace_back(5, FullColorExt(d.Fill.BgColor));
    if (d.ApplyFill.Pattern && d.Fill.Pattern == psGradient && d.Fill.Gradient)
        props.emplace_back(6, GradientExt(*d.Fill.Gradient));
    const TZvApplyBorders &b = d.ApplyBorders;
    if (b.FirstFlag) {
        const std::pair<bool, const TZvOneBorder *> sides[] = {{b.Top, &d.Borders.Top},
                                                               {b.Bottom, &d.Borders.Bottom},
                                                               {b.Left, &d.Borders.Left},
                                                               {b.Right, &d.Borders.Right},
                                                               {b.Diagonal, &d.Borders.Diagonal}};
        for (int i = 0; i < 5; ++i)
            if (sides[i].first && NeedsFullColor(sides[i].second->Color))
                props.emplace_back(7 + i, FullColorExt(sides[i].second->Color));
    }
    // A colour applied without a font name is written as automatic, since such a record counts as
    // having no font.
    if (d.ApplyFont.FirstFlag && d.ApplyFont.Color && (!d.HasFont() || NeedsFullColor(d.Font.Color)))
        props.emplace_back(13, FullColorExt(d.HasFont() ? d.Font.Color : TExcelColor::Automatic()));
    if (d.ApplyFont.FirstFlag && d.ApplyFont.Scheme) {
        const int scheme = !d.HasFont() ? 0 : d.Font.Scheme == fsMajor ? 1 : d.Font.Scheme == fsMinor ? 2 : 0;
        props.emplace_back(14, TBytes{static_cast<std::uint8_t>(scheme), 0});
    }
    // The main block never carries alignment, so an applied indent is written here alone.
    if (d.ApplyAlignment.Indent)
        props.emplace_back(15, TBytes{d.Alignment.Indent, 0});
    if (props.empty())
        return {};
    TCfWriter w;
    w.U16(0);
    w.U16(0xFFFF);
    w.U16(0);
    w.U16(static_cast<unsigned>(props.size()));
    for (const auto &[type, data] : props) {
        w.U16(static_cast<unsigned>(type));
        w.U16(static_cast<unsigned>(data.size() + 4));
        w.Append(data);
    }
    return std::move(w.Data);
}

// Six bytes is the empty form. Otherwise it is the 4-byte count, the main block and the extension:
// an indent alone gives 4 + 6 + 14 = 24.
int Dxfn12Size(const TDXFRecord *dxf, const TDxfnParts &parts) {
    const int ext = static_cast<int>(XfExtensionBlock(dxf).size());
    if (!parts.Any() && ext == 0)
        return 6;
    return 10 + DxfnSize(dxf, parts) - 6 + ext;
}

void WriteDxfn12Block(const TCondFmtContext &file, const TDXFRecord *dxf, const TDxfnParts &parts, TCfWriter &w) {
    const int size = Dxfn12Size(dxf, parts);
    if (size < 7) {
        w.U32(0);
        w.U16(0);
        return;
    }
    // The count does not include its own four bytes, so a 24-byte block stores 20, and
    // ReadDxfn12Block skips that many after reading it.
    w.U32(static_cast<std::uint32_t>(size - 4));
    WriteDxfnBlock(file, dxf, parts, w);
    w.Append(XfExtensionBlock(dxf));
}

} // namespace sheet
