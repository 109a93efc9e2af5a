/*
 * Converts a differential format to and from the body of its workbook record: an 18-byte header
 * followed by typed, sized properties. Loading walks that list, storing values beside flags that
 * say which ones the format applies. Saving runs one property walk twice, first without a stream
 * to get the length and count the header needs, then to write, so the record must not change in
 * between. Equality and hashing weigh values by the same flags and let the record list find
 * duplicates through a cache of indexes. Further methods overlay the applied parts on a cell's
 * font, borders, fill and number format.
 */
#include "sheet/workbook/condfmt/DXFRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/formats/records/Gradients.h"
#include "sheet/model/values/ColorMath.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/records/SaveData.h"

namespace sheet {

namespace {

// Property types of the XFProps list.
enum : int {
    propFillPattern = 0x00,
    propForeground = 0x01,
    propBackground = 0x02,
    propGradient = 0x03,
    propGradientStop = 0x04,
    propFontColor = 0x05,
    propTopBorder = 0x06,
    propBottomBorder = 0x07,
    propLeftBorder = 0x08,
    propRightBorder = 0x09,
    propDiagonalBorder = 0x0A,
    propVerticalBorder = 0x0B,
    propHorizontalBorder = 0x0C,
    propHorizontalAlign = 0x0F,
    propVerticalAlign = 0x10,
    propRotation = 0x11,
    propIndent = 0x12,
    propReadingOrder = 0x13,
    propWrap = 0x14,
    // Derived on saving from a distributed horizontal alignment; loading has no case for it and
    // skips it by size.
    propJustifyLast = 0x15,
    propShrink = 0x16,
    propFontName = 0x18,
    propWeight = 0x19,
    propUnderline = 0x1A,
    propScript = 0x1B,
    propItalic = 0x1C,  // up to 0x21 extended: style bits 1, 2, 5, 6, 7, 8
    propCharSet = 0x22,
    propFamily = 0x23,
    propSize = 0x24,
    propScheme = 0x25,
    propNumberFormat = 0x26,
    propFormatIndex = 0x29,
    propRelativeIndent = 0x2A,
    propLocked = 0x2B,
    propHidden = 0x2C,
};

// Indexed by property type minus 0x1C, so 0x1E is index 2 and means style bit 5. Bits 0, 3 and 4
// are absent because the weight and script properties carry them.
constexpr int BoolStyleBits[] = {1, 2, 5, 6, 7, 8}; // of properties 0x1C..0x21
// These are masks, unlike the bit numbers in the table above: 1 is bit 0, 8 is bit 3 and 16 is bit
// 4.
constexpr int StyleBold = 1, StyleSuperscript = 8, StyleSubscript = 16;
// Limits in UTF-16 units, enforced on writing; reading takes the length stored in the property.
constexpr int MaxFontName = 32, MaxNumberFormat = 255;
// Equals the sum of the fields WriteRecord emits before the properties, 2+2+4+4+2+2+2; the
// property count is the last of them, at offset 16.
constexpr int HeaderSize = 18;
// 4 bytes of type and size, then 2 of index, 8 of position and 8 of colour. It must match what
// WriteProperties emits for a stop, or the room calculation there goes wrong.
constexpr int GradientStopSize = 22; // a gradient-stop property, type and size included

// The data of one property: every read checked against its cb.
class TPropReader {
public:
    // Keeps a view and no copy, so the bytes must outlive the reader.
    TPropReader(std::span<const std::uint8_t> data) : FData(data) {}
    std::uint8_t U8(std::size_t at) const { return FData[Check(at, 1)]; }
    std::uint16_t U16(std::size_t at) const { return ReadUInt16LE(FData, Check(at, 2)); }
    std::uint32_t U32(std::size_t at) const { return ReadUInt32LE(FData, Check(at, 4)); }
    double F64(std::size_t at) const {
        // Joins two little-endian halves, low one first; each half has its own range check.
        std::uint64_t bits = std::uint64_t(U32(at)) | std::uint64_t(U32(at + 4)) << 32;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A 16-bit character count followed by that many UTF-16 units, without a terminator.
    std::u16string Text() const {
        const std::size_t n = U16(0);
        // Checks the whole text before allocating, so a count larger than the property raises
        // instead of creating a string for it.
        Check(2, n * 2);
        std::u16string out(n, u'\0');
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<char16_t>(ReadUInt16LE(FData, 2 + 2 * i));
        return out;
    }
    TExcelColor Color(std::size_t at) const;

private:
    // Returns the offset unchanged so that it can be used inside a read. The first test keeps the
    // subtraction from wrapping, and subtracting avoids the overflow that at + n could have. With
    // 10 bytes, a 4-byte read at 8 leaves 2 and raises.
    std::size_t Check(std::size_t at, std::size_t n) const {
        if (at > FData.size() || FData.size() - at < n)
            RaiseIndexOutOfBounds();
        return at;
    }
    std::span<const std::uint8_t> FData;
};

// Reads an 8-byte colour: the type in the upper seven bits of byte 0, an index in byte 1, the tint
// in bytes 2 and 3, and red, green and blue from byte 4. The RGB bytes are used for type 2 alone;
// the other types resolve from the index.
TExcelColor TPropReader::Color(std::size_t at) const {
    const int type = U8(at) >> 1, icv = U8(at + 1);
    // The signed 16-bit tint is scaled to -1..1. The lower clamp is for -32768, which would
    // otherwise come out just below -1.
    const double tint = std::max(static_cast<std::int16_t>(U16(at + 2)) / 32767.0, -1.0);
    switch (type) {
    case 0:
    case 1:
        // Indexes from 64 up stand for automatic colours, not palette entries.
        if (icv >= 64)
            return TExcelColor::FromAutomatic(AutomaticKindOfBiffIndex(icv));
        // File indexes run 7 above the in-memory ones, so 8 becomes 1; TPropWriter::Color adds the
        // 7 back.
        return {ctIndexed, static_cast<std::uint32_t>(icv - 7), tint};
    case 2:
        return ExcelColorFromRgbBytes(U8(at + 4), U8(at + 5), U8(at + 6), tint);
    case 3:
        return IsValidThemeColor(icv) ? ExcelColorFromTheme(icv, tint) : TExcelColor::Automatic();
    default:
        return TExcelColor::Automatic();
    }
}

// Takes a bit number, not a mask. The bit is marked as applied even when it is switched off,
// because a format that turns bold off differs from one that says nothing about bold. Bit 3
// switched off clears 8 in Style and sets 8 in StyleMask.
void SetStyleBit(TDXFRecord &r, int bit, bool on) {
    // Must come first: creating the font resets Style and the apply flags, which would wipe a bit
    // set earlier.
    r.EnsureFont();
    r.Font.Style = static_cast<std::uint16_t>(on ? r.Font.Style | 1 << bit : r.Font.Style & ~(1 << bit));
    r.ApplyFont.StyleMask |= static_cast<std::uint16_t>(1 << bit);
}

bool StyleApplied(const TZvApplyFont &a, int bit) {
    return (a.StyleMask >> bit & 1) != 0;
}

// Measures (no stream) or writes one property at a time.
class TPropWriter {
public:
    // A null stream turns the write calls into no-ops while Begin keeps counting; toRgb is
    // consulted only when there is a stream.
    TPropWriter(IDataStream *stream, const TColorToRgb *toRgb) : FStream(stream), FToRgb(toRgb) {}
    int Length = 0, Count = 0;

    // Opens a property. Length grows by the announced dataSize, not by the bytes that follow, so
    // the caller must write exactly that many. The size field includes its own 4-byte head, as
    // LoadFromData expects.
    void Begin(int type, int dataSize) {
        Length += 4 + dataSize;
        ++Count;
        if (FStream) {
            FStream->WriteUInt16(static_cast<std::uint16_t>(type));
            FStream->WriteUInt16(static_cast<std::uint16_t>(4 + dataSize));
        }
    }
    void U8(int v) {
        if (FStream)
            FStream->WriteByte(static_cast<std::uint8_t>(v));
    }
    // Keeps the low 16 bits, so negative tints come out in two's complement: -32767 is written as
    // 0x8001.
    void U16(int v) {
        if (FStream)
            FStream->WriteUInt16(static_cast<std::uint16_t>(v));
    }
    void U32(std::uint32_t v) {
        if (FStream)
            FStream->WriteUInt32(v);
    }
    // Low half first, the order TPropReader::F64 reads.
    void F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<std::uint32_t>(bits));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Byte(int type, int v) {
        Begin(type, 1);
        U8(v);
    }
    void Word(int type, int v) {
        Begin(type, 2);
        U16(v);
    }
    // Cuts the text at max and uses the cut length for both the count and the property size, so
    // the two agree. A 40-character name with a limit of 32 gives 66 bytes of data and a property
    // size of 70.
    void Text(int type, const std::u16string &text, std::size_t max) {
        const std::size_t n = std::min(text.size(), max);
        Begin(type, static_cast<int>(2 + 2 * n));
        U16(static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i)
            U16(text[i]);
    }
    // defaultKind: the automatic kind of a colour that carries none (1 foreground, 2 background).
    void Color(const TExcelColor &c, int defaultKind);
    void ColorProp(int type, const TExcelColor &c, int defaultKind) {
        Begin(type, 8);
        Color(c, defaultKind);
    }
    // 8 bytes of colour and then 2 of style, which is why the loader finds the style at offset 8.
    void Border(int type, const TZvOneBorder &b) {
        Begin(type, 10);
        Color(b.Color, 1);
        U16(b.Style);
    }

private:
    IDataStream *FStream;
    const TColorToRgb *FToRgb;
};

// With a stream, every path through here writes exactly 8 bytes, the share that callers count in
// Begin.
void TPropWriter::Color(const TExcelColor &c, int defaultKind) {
    if (!FStream)
        return;
    // Without a converter the colour becomes eight zero bytes, which keeps the property at its
    // announced size.
    if (!FToRgb) {
        U32(0);
        U32(0);
        return;
    }
    int type = 0, icv = 0;
    switch (c.ColorType) {
    case ctRGB:
        type = 2, icv = 255;
        break;
    case ctTheme: {
        // Theme values from 256 up are brought down by 256 first, so 260 is written as 4. What is
        // still 13 or more falls back to theme colour 0.
        int theme = static_cast<int>(c.Value);
        if (theme >= 256)
            theme -= 256;
        type = 3, icv = theme >= 13 ? 0 : theme;
        break;
    }
    case ctIndexed:
        type = 1, icv = static_cast<int>(c.Value) + 7;
        break;
    default: {
        // An automatic colour. Kind 0 takes its index from defaultKind, but the type byte follows
        // the colour's own kind, so kind 0 is written as type 1 even where the default is 1.
        const int kind = static_cast<int>(c.Value);
        type = kind == 1 ? 0 : 1;
        icv = BiffIndexOfAutomaticKind(kind == 0 ? defaultKind : kind);
        // The index has to fit in one byte; 64 stands in for larger ones and reads back as an
        // automatic colour.
        if (icv >= 255)
            icv = 64;
        break;
    }
    }
    int tint;
    // The comparison is negated so that NaN lands here too, before the conversion to int, which is
    // undefined for it. In range, 0.4 gives 13106.8 and is written as 13107.
    if (!(c.Tint <= 1)) // above 1 or not a number
        tint = 0x7FFF;
    else if (c.Tint < -1)
        tint = -32767;
    else
        tint = static_cast<int>(RoundDigits0(c.Tint * 32767));
    // Resolved for every colour type, although loading uses these bytes for RGB colours alone.
    const std::uint32_t rgb = (*FToRgb)(c);
    // The type sits above the low bit, which is set here and shifted away on reading: type 2 is
    // written as 5.
    U8(2 * type + 1);
    U8(icv);
    U16(tint);
    U8(static_cast<int>(rgb >> 16 & 0xFF));
    U8(static_cast<int>(rgb >> 8 & 0xFF));
    U8(static_cast<int>(rgb & 0xFF));
    U8(type == 0 ? 0 : 0xFF);
}

// Unknown schemes are written as 0xFF, which FontSchemeFromFile turns into fsNone.
int FontSchemeToFile(int scheme) {
    switch (scheme) {
    case fsNone: return 0;
    case fsMajor: return 1;
    case fsMinor: return 2;
    default: return 0xFF;
    }
}

int FontSchemeFromFile(int v) {
    return v == 1 ? fsMajor : v == 2 ? fsMinor : fsNone;
}

// Without FirstFlag the other flags carry no meaning, so a set lacking it counts as empty whatever
// they hold.
bool ApplyFontEmpty(const TZvApplyFont &a) {
    return !a.FirstFlag || a.IsEmpty();
}

bool ApplyBordersEmpty(const TZvApplyBorders &a) {
    return !a.FirstFlag || a.IsEmpty();
}

// A missing object and one without borders are equivalent for comparing and hashing.
bool OutsideEmpty(const std::shared_ptr<TZvOutsideBorders> &o) {
    return !o || o->IsEmpty();
}

} // namespace

// A null or differently typed object gives a null cast and therefore false.
bool TZvOutsideBorders::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TZvOutsideBorders *>(other);
    return o && TZvOneBorder::Equal(Horizontal, o->Horizontal) && HasHorizontal == o->HasHorizontal &&
           TZvOneBorder::Equal(Vertical, o->Vertical) && HasVertical == o->HasVertical;
}

// Uses the same four members as Equals; a member added to one belongs in the other.
int TZvOutsideBorders::GetHashCode() const {
    return HashIntegers({Horizontal.Hash(), HashBoolean(HasHorizontal), Vertical.Hash(), HashBoolean(HasVertical)});
}

std::unique_ptr<TDXFRecord> TDXFRecord::CreateFromData(std::span<const std::uint8_t> data) {
    auto record = std::make_unique<TDXFRecord>();
    record->LoadFromData(data);
    return record;
}

// Takes the record body from the start of its 18-byte header. A truncated or badly sized property
// raises, and the properties read before it have then already been stored in this record.
void TDXFRecord::LoadFromData(std::span<const std::uint8_t> data) {
    const TPropReader header(data);
    const int count = header.U16(16);
    // The pattern in force when the list names none. ApplyFill.Pattern is not set here, so it does
    // not count as a pattern the format applies.
    Fill.Pattern = psSolid;
    // Stops are separate properties, so they are gathered here and attached to the gradient once
    // the list has been walked.
    std::vector<TGradientStop> stops;
    std::u16string formatText;
    // Text and index of the number format also arrive separately; -1 means no index was seen,
    // since 0 is a possible one.
    int formatIndex = -1;
    std::size_t pos = HeaderSize;
    for (int i = 0; i < count; ++i) {
        const int type = header.U16(pos), cb = header.U16(pos + 2);
        // A size below 4 would make cb - 4 wrap and could keep the loop from advancing. The
        // subtraction cannot wrap, because the two reads above have shown that pos + 4 lies within
        // the data.
        if (cb < 4 || data.size() - pos < static_cast<std::size_t>(cb))
            RaiseIndexOutOfBounds();
        // Offsets in the cases below count from the first byte after type and size, and reads
        // cannot run into the next property.
        const TPropReader p(data.subspan(pos + 4, static_cast<std::size_t>(cb - 4)));
        pos += static_cast<std::size_t>(cb);
        switch (type) {
        case propFillPattern:
            // The file numbers patterns one lower than memory does: 0 is read as 1, and
            // WriteProperties subtracts the 1 again.
            Fill.Pattern = p.U8(0) + 1;
            ApplyFill.Pattern = true;
            break;
        case propForeground:
            Fill.FgColor = p.Color(0);
            ApplyFill.FgColor = true;
            break;
        case propBackground:
            Fill.BgColor = p.Color(0);
            ApplyFill.BgColor = true;
            break;
        case propGradient: {
            // The data is 4 bytes of kind, an 8-byte angle at 4 and four 8-byte edges from 12. The
            // low byte of the kind decides which of these fields are read.
            const int kind = p.U32(0) & 0xFF;
            if (kind == 0) {
                auto g = TExcelLinearGradient::CreateGradient();
                g->SetRotationAngle(p.F64(4));
                Fill.Gradient = g;
            } else if (kind == 1) {
                auto g = TExcelRectangularGradient::CreateGradient();
                g->SetLeft(p.F64(12));
                g->SetRight(p.F64(20));
                g->SetTop(p.F64(28));
                g->SetBottom(p.F64(36));
                Fill.Gradient = g;
            } else {
                // An unknown kind keeps the gradient pattern but has no gradient object, and its
                // stops are dropped after the loop.
                Fill.Gradient = nullptr;
            }
            Fill.Pattern = psGradient;
            ApplyFill.Pattern = true;
            break;
        }
        case propGradientStop:
            // The colour follows a 2-byte index and the 8-byte position. The index is not read;
            // stops keep the order they have in the list.
            stops.push_back(TGradientStop::Create(p.Color(10), p.F64(2)));
            break;
        case propFontColor:
            EnsureFont();
            Font.Color = p.Color(0);
            ApplyFont.Color = true;
            break;
        case propTopBorder:
        case propBottomBorder:
        case propLeftBorder:
        case propRightBorder:
        case propDiagonalBorder: {
            EnsureBorders();
            const TZvOneBorder b = TZvOneBorder::Create(p.U16(8), p.Color(0));
            switch (type) {
            case propTopBorder: Borders.Top = b, ApplyBorders.Top = true; break;
            case propBottomBorder: Borders.Bottom = b, ApplyBorders.Bottom = true; break;
            case propLeftBorder: Borders.Left = b, ApplyBorders.Left = true; break;
            case propRightBorder: Borders.Right = b, ApplyBorders.Right = true; break;
            default: Borders.Diagonal = b, ApplyBorders.Diagonal = true; break;
            }
            break;
        }
        case propVerticalBorder:
        case propHorizontalBorder: {
            // Creates OutsideBorders together with Borders; the assignments below dereference it.
            EnsureBorders();
            const TZvOneBorder b = TZvOneBorder::Create(p.U16(8), p.Color(0));
            if (type == propVerticalBorder)
                OutsideBorders->Vertical = b, OutsideBorders->HasVertical = true;
            else
                OutsideBorders->Horizontal = b, OutsideBorders->HasHorizontal = true;
            break;
        }
        case propHorizontalAlign: Alignment.Horizontal = p.U8(0), ApplyAlignment.Horizontal = true; break;
        case propVerticalAlign: Alignment.Vertical = p.U8(0), ApplyAlignment.Vertical = true; break;
        case propRotation: Alignment.Rotation = p.U8(0), ApplyAlignment.Rotation = true; break;
        // The file holds 16 bits, of which the low 8 are kept.
        case propIndent: Alignment.Indent = static_cast<std::uint8_t>(p.U16(0)), ApplyAlignment.Indent = true; break;
        case propReadingOrder: Alignment.ReadingOrder = p.U8(0), ApplyAlignment.ReadingOrder = true; break;
        // As with the other yes/no properties, exactly 1 means true; other values read as false
        // but still count as applied.
        case propWrap: Alignment.Wrap = p.U8(0) == 1, ApplyAlignment.Wrap = true; break;
        case propShrink: Alignment.Shrink = p.U8(0) == 1, ApplyAlignment.Shrink = true; break;
        case propFontName:
            EnsureFont();
            Font.Name = p.Text();
            ApplyFont.Name = true;
            break;
        case propWeight:
            // Exactly 700 sets bold; other weights clear it and mark it as applied.
            SetStyleBit(*this, 0, p.U16(0) == 700);
            break;
        case propUnderline:
            EnsureFont();
            Font.Underline = UnderlineFromFile(p.U16(0));
            ApplyFont.Underline = true;
            break;
        case propScript: {
            const int v = p.U8(0);
            // One property drives two bits. Both are marked as applied, so 0 clears superscript
            // and subscript, and 1 or 2 sets one while clearing the other.
            SetStyleBit(*this, 3, v == 1);
            SetStyleBit(*this, 4, v == 2);
            break;
        }
        case propItalic:
        case propItalic + 1:
        case propItalic + 2:
        case propItalic + 3:
        case propItalic + 4:
        case propItalic + 5:
            // For example, type 0x1F is index 3 in the table, style bit 6.
            SetStyleBit(*this, BoolStyleBits[type - propItalic], p.U8(0) == 1);
            break;
        case propCharSet: EnsureFont(), Font.CharSet = p.U8(0), ApplyFont.CharSet = true; break;
        case propFamily: EnsureFont(), Font.Family = p.U8(0), ApplyFont.Family = true; break;
        case propSize:
            EnsureFont();
            Font.Size20 = static_cast<std::int32_t>(p.U32(0));
            ApplyFont.Size = true;
            break;
        case propScheme:
            EnsureFont();
            Font.Scheme = FontSchemeFromFile(p.U8(0));
            ApplyFont.Scheme = true;
            break;
        case propNumberFormat: formatText = p.Text(); break;
        case propFormatIndex: formatIndex = p.U16(0); break;
        case propRelativeIndent:
            Alignment.RelativeIndent = p.U16(0);
            ApplyAlignment.RelativeIndent = true;
            break;
        case propLocked: Protection.Locked = p.U8(0) == 1, ApplyLocked = true; break;
        case propHidden: Protection.Hidden = p.U8(0) == 1, ApplyHidden = true; break;
        default: break; // not ours: skipped by its size
        }
    }
    // Done after the walk so that stops are found whether they stood before or after the gradient
    // property. A later fill pattern property that replaces psGradient leaves them unused.
    if (Fill.Pattern == psGradient && Fill.Gradient)
        Fill.Gradient->SetStops(std::make_shared<std::vector<TGradientStop>>(std::move(stops)));
    // Both halves are needed to build a format; with one missing, NumberFormat stays as it was.
    if (!formatText.empty() && formatIndex >= 0) {
        auto format = std::make_shared<TFormatRecord>();
        format->FormatString = formatText;
        format->FormatId = formatIndex;
        NumberFormat = std::move(format);
    }
}

// Measures when stream is null, otherwise writes; length and count are set both ways. Nothing that
// decides which properties appear may depend on the stream, or the header written from the first
// pass would not match the second.
void TDXFRecord::WriteProperties(IDataStream *stream, const TColorToRgb *toRgb, int &length, int &count) const {
    // The properties after the fill, in their order.
    const auto rest = [this](TPropWriter &w) {
        // Properties leave in ascending type order, which is why the font colour stands apart from
        // the other font properties further down.
        const bool font = ApplyFont.FirstFlag;
        if (font && ApplyFont.Color)
            w.ColorProp(propFontColor, Font.Color, 1);
        if (ApplyBorders.FirstFlag) {
            if (ApplyBorders.Top)
                w.Border(propTopBorder, Borders.Top);
            if (ApplyBorders.Bottom)
                w.Border(propBottomBorder, Borders.Bottom);
            if (ApplyBorders.Left)
                w.Border(propLeftBorder, Borders.Left);
            if (ApplyBorders.Right)
                w.Border(propRightBorder, Borders.Right);
            if (ApplyBorders.Diagonal)
                w.Border(propDiagonalBorder, Borders.Diagonal);
        }
        // These carry their own flags and are written whether or not ApplyBorders is in use.
        if (OutsideBorders) {
            if (OutsideBorders->HasVertical)
                w.Border(propVerticalBorder, OutsideBorders->Vertical);
            if (OutsideBorders->HasHorizontal)
                w.Border(propHorizontalBorder, OutsideBorders->Horizontal);
        }
        if (ApplyAlignment.Horizontal)
            w.Byte(propHorizontalAlign, Alignment.Horizontal);
        if (ApplyAlignment.Vertical)
            w.Byte(propVerticalAlign, Alignment.Vertical);
        if (ApplyAlignment.Rotation)
            w.Byte(propRotation, Alignment.Rotation);
        if (ApplyAlignment.Indent)
            w.Word(propIndent, Alignment.Indent);
        if (ApplyAlignment.ReadingOrder)
            w.Byte(propReadingOrder, Alignment.ReadingOrder);
        if (ApplyAlignment.Wrap)
            w.Byte(propWrap, Alignment.Wrap ? 1 : 0);
        if (ApplyAlignment.Horizontal && Alignment.Horizontal == haDistributed)
            w.Byte(propJustifyLast, 1);
        if (ApplyAlignment.Shrink)
            w.Byte(propShrink, Alignment.Shrink ? 1 : 0);
        if (font) {
            if (ApplyFont.Name)
                w.Text(propFontName, Font.Name, MaxFontName);
            if (StyleApplied(ApplyFont, 0))
                w.Word(propWeight, Font.Style & StyleBold ? 700 : 400);
            if (ApplyFont.Underline)
                w.Word(propUnderline, UnderlineToFile(Font.Underline));
            // One property covers both bits. Superscript wins if both are set, and 0 is written
            // when the format applies neither, so that it clears them on loading.
            if (StyleApplied(ApplyFont, 3) || StyleApplied(ApplyFont, 4))
                w.Word(propScript, Font.Style & StyleSuperscript ? 1 : Font.Style & StyleSubscript ? 2 : 0);
            for (int i = 0; i < 6; ++i)
                if (StyleApplied(ApplyFont, BoolStyleBits[i]))
                    w.Byte(propItalic + i, Font.Style >> BoolStyleBits[i] & 1);
            if (ApplyFont.CharSet)
                w.Byte(propCharSet, Font.CharSet);
            if (ApplyFont.Family)
                w.Byte(propFamily, Font.Family);
            if (ApplyFont.Size) {
                w.Begin(propSize, 4);
                w.U32(static_cast<std::uint32_t>(Font.Size20));
            }
            if (ApplyFont.Scheme)
                w.Byte(propScheme, FontSchemeToFile(Font.Scheme));
        }
        // Text and index go out as a pair because loading rebuilds the format only from both.
        if (NumberFormat) {
            w.Text(propNumberFormat, NumberFormat->FormatString, MaxNumberFormat);
            w.Word(propFormatIndex, NumberFormat->FormatId);
        }
        if (ApplyAlignment.RelativeIndent)
            w.Word(propRelativeIndent, Alignment.RelativeIndent);
        if (ApplyLocked)
            w.Byte(propLocked, Protection.Locked ? 1 : 0);
        if (ApplyHidden)
            w.Byte(propHidden, Protection.Hidden ? 1 : 0);
    };
    TPropWriter w(stream, toRgb);
    if (HasFill() && Fill.Pattern == psGradient) {
        const IExcelGradient g = Fill.GetGradient();
        // 4 bytes of kind and five doubles make 44. Fields that do not belong to the gradient's
        // kind are written as zero to keep that size fixed.
        w.Begin(propGradient, 44);
        // The type number is tested before each static_cast, since nothing else would catch a
        // wrong one. With no gradient both pointers stay null and kind 0 is written with zeros.
        const auto *rect = g && g->GradientType() == 1 ? static_cast<const TExcelRectangularGradient *>(g.get()) : nullptr;
        const auto *linear = g && g->GradientType() == 0 ? static_cast<const TExcelLinearGradient *>(g.get()) : nullptr;
        w.U32(rect ? 1 : 0);
        w.F64(linear ? linear->RotationAngle() : 0);
        w.F64(rect ? rect->Left() : 0);
        w.F64(rect ? rect->Right() : 0);
        w.F64(rect ? rect->Top() : 0);
        w.F64(rect ? rect->Bottom() : 0);
        if (g && g->GetStops()) {
            // The record has no CONTINUE: stops that do not fit beside the other properties (beyond
            // several hundred) are left out, so that the file reads back.
            TPropWriter others(nullptr, nullptr);
            // Measures the later properties with a scratch writer, so that w's own totals are
            // untouched.
            rest(others);
            // w.Length is 48 here, the gradient property itself, in both passes, so both arrive at
            // the same number of stops. The lower bound of 0 matters because a negative room would
            // become huge as size_t. A room of 50 takes two stops of 22 bytes.
            const int room = std::max(MaxRecordBody - HeaderSize - w.Length - others.Length, 0);
            const std::size_t stops =
                std::min(g->GetStops()->size(), static_cast<std::size_t>(room / GradientStopSize));
            for (std::size_t i = 0; i < stops; ++i) {
                const TGradientStop &s = (*g->GetStops())[i];
                w.Begin(propGradientStop, 18);
                w.U16(static_cast<int>(i));
                w.F64(s.Position);
                w.Color(s.Color, 2);
            }
        }
    } else {
        // One byte holds patterns 1 to 256 as 0 to 255; a value outside that range is written as
        // 0.
        if (ApplyFill.Pattern)
            w.Byte(propFillPattern, Fill.Pattern >= 1 && Fill.Pattern <= 256 ? Fill.Pattern - 1 : 0);
        if (ApplyFill.FgColor)
            w.ColorProp(propForeground, Fill.FgColor, 1);
        if (ApplyFill.BgColor)
            w.ColorProp(propBackground, Fill.BgColor, 2);
    }
    rest(w);
    length = w.Length;
    count = w.Count;
}

// The size without the record header that WriteRecord puts in front.
std::int64_t TDXFRecord::BodySize() const {
    int length = 0, count = 0;
    WriteProperties(nullptr, nullptr, length, count);
    return HeaderSize + length;
}

void TDXFRecord::WriteRecord(IDataStream &stream, const TColorToRgb &toRgb) const {
    int length = 0, count = 0;
    // Measured first because both the length and the count stand ahead of the properties in the
    // stream.
    WriteProperties(nullptr, nullptr, length, count);
    stream.WriteRecordHeader(Id, static_cast<std::uint16_t>(HeaderSize + length));
    // The record id is repeated at the start of the body. From here to the count the fields add up
    // to HeaderSize, which the length above already includes.
    stream.WriteUInt16(Id);
    stream.WriteUInt16(0);
    stream.WriteUInt32(0);
    stream.WriteUInt32(0);
    stream.WriteUInt16(3);
    stream.WriteUInt16(0);
    stream.WriteUInt16(static_cast<std::uint16_t>(count));
    WriteProperties(&stream, &toRgb, length, count);
}

// Accepts a null saveData and a file that is no IFormatsWorkbook. RGB colours then keep their
// value and others get zero RGB bytes, while their index or theme is still written.
void TDXFRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int) {
    const auto *workbook = saveData ? dynamic_cast<const IFormatsWorkbook *>(saveData->File) : nullptr;
    WriteRecord(stream, [workbook](const TExcelColor &c) {
        if (workbook)
            return ExcelColorToRgb(c, workbook).Argb & 0xFFFFFFu;
        return c.ColorType == ctRGB ? c.Value & 0xFFFFFFu : 0u;
    });
}

// The copy shares what this record holds by shared pointer, such as OutsideBorders, so changing
// such an object in place shows in both.
std::unique_ptr<TBaseRecord> TDXFRecord::ShallowCopy() const {
    return std::make_unique<TDXFRecord>(*this);
}

std::unique_ptr<TDXFRecord> TDXFRecord::DeepCopy() const {
    // Starts as a shallow copy; the steps below then replace the shared parts with copies of their
    // own.
    auto copy = std::make_unique<TDXFRecord>(*this);
    if (NumberFormat) {
        auto format = std::make_shared<TFormatRecord>();
        format->FormatString = NumberFormat->FormatString;
        format->FormatId = NumberFormat->FormatId;
        copy->NumberFormat = std::move(format);
    }
    TZvFillPattern::Copy(Fill, copy->Fill);
    if (OutsideBorders)
        copy->OutsideBorders = OutsideBorders->Copy();
    if (FutureStorage)
        copy->FutureStorage = FutureStorage->Clone();
    return copy;
}

// Gives the record a default font with nothing applied. Call it before setting any font value or
// flag: when there is no font yet, it overwrites both.
void TDXFRecord::EnsureFont() {
    if (HasFont())
        return;
    Font = TZvFont::InitDefault();
    ApplyFont = TZvApplyFont::InitClear();
    ApplyFont.FirstFlag = true;
}

// Returns early once Borders has a value; otherwise it resets the border flags and replaces
// OutsideBorders, so it has to run before any of them is filled.
void TDXFRecord::EnsureBorders() {
    if (Borders.HasValue())
        return;
    Borders.InitDefault();
    ApplyBorders = TZvApplyBorders::InitClear();
    ApplyBorders.FirstFlag = true;
    OutsideBorders = std::make_shared<TZvOutsideBorders>();
}

// Differs from EnsureBorders in testing the flags instead of the borders, and in leaving Borders
// itself alone.
void TDXFRecord::EnsureBorderApply() {
    if (ApplyBorders.FirstFlag)
        return;
    ApplyBorders = TZvApplyBorders::InitClear();
    ApplyBorders.FirstFlag = true;
    OutsideBorders = std::make_shared<TZvOutsideBorders>();
}

void TDXFRecord::SetFill(const TZvFillPattern &fill, const TZvApplyFillPattern &apply) {
    TZvFillPattern::Copy(fill, Fill);
    ApplyFill.Pattern = apply.Pattern;
    ApplyFill.FgColor = apply.FgColor;
    ApplyFill.BgColor = apply.BgColor;
}

void TDXFRecord::AddFutureRecord(std::unique_ptr<TFutureStorageRecord> record) {
    // Appends to a clone and then swaps it in, because shallow copies may share the current
    // storage and must not see the new record.
    std::unique_ptr<TFutureStorage> storage = FutureStorage ? FutureStorage->Clone() : nullptr;
    TFutureStorage::AppendRecord(storage, std::move(record));
    FutureStorage = std::move(storage);
}

bool TDXFRecord::Equals(const TZoduVerObject *other) const {
    const auto *o = dynamic_cast<const TDXFRecord *>(other);
    if (!o)
        return false;
    if (o == this)
        return true;
    // Font: only what this record applies counts.
    if (ApplyFontEmpty(ApplyFont)) {
        // A set without FirstFlag and a set with no flags are treated as the same, hence the
        // helper on both sides.
        if (!ApplyFontEmpty(o->ApplyFont))
            return false;
    } else if (!o->ApplyFont.FirstFlag || !TZvApplyFont::Equal(ApplyFont, o->ApplyFont)) {
        return false;
    }
    if (!HasFont()) {
        if (o->HasFont())
            return false;
    } else if (ApplyFont.FirstFlag) {
        // The flag sets are known to be equal here, so testing this record's flags is enough. Once
        // one style bit is applied the whole Style word is compared, and GetHashCode takes in the
        // whole word likewise.
        const TZvFont &a = Font, &b = o->Font;
        if ((ApplyFont.Name && a.Name != b.Name) || (ApplyFont.Size && a.Size20 != b.Size20) ||
            (ApplyFont.Color && !(a.Color == b.Color)) || (ApplyFont.StyleMask && a.Style != b.Style) ||
            (ApplyFont.Underline && a.Underline != b.Underline) || (ApplyFont.Family && a.Family != b.Family) ||
            (ApplyFont.CharSet && a.CharSet != b.CharSet) || (ApplyFont.Scheme && a.Scheme != b.Scheme))
            return false;
    }
    // Negating both pointers compares their presence: true when exactly one is null.
    if (!NumberFormat != !o->NumberFormat)
        return false;
    if (NumberFormat && !NumberFormat->IsSameFormat(o->NumberFormat.get()))
        return false;
    // Fill.
    if (ApplyFill.Pattern != o->ApplyFill.Pattern || ApplyFill.FgColor != o->ApplyFill.FgColor ||
        ApplyFill.BgColor != o->ApplyFill.BgColor)
        return false;
    bool colors = true;
    if (ApplyFill.Pattern) {
        if (Fill.Pattern != o->Fill.Pattern)
            return false;
        // With an applied pattern of none, colours do not show and must not tell two formats
        // apart. Gradients are compared by their own content and leave through the next branch.
        if (Fill.Pattern == psNone)
            colors = false;
        else if (Fill.Pattern == psGradient)
            return GradientsEqual(Fill.GetGradient(), o->Fill.GetGradient()) && EqualsBeyondFill(*o);
    }
    if (colors) {
        if (ApplyFill.FgColor && !(Fill.FgColor == o->Fill.FgColor))
            return false;
        // A solid cell shows the background of a differential format, so it counts here too.
        if (ApplyFill.BgColor && !(Fill.BgColor == o->Fill.BgColor))
            return false;
    }
    return EqualsBeyondFill(*o);
}

// Compares everything except font, number format and fill. It is separate so that the gradient
// branch of Equals can finish without looking at the fill colours.
bool TDXFRecord::EqualsBeyondFill(const TDXFRecord &o) const {
    if (!(Alignment == o.Alignment) || !(ApplyAlignment == o.ApplyAlignment))
        return false;
    if (ApplyBordersEmpty(ApplyBorders)) {
        if (!ApplyBordersEmpty(o.ApplyBorders))
            return false;
    } else if (!o.ApplyBorders.FirstFlag || !TZvApplyBorders::Equal(ApplyBorders, o.ApplyBorders)) {
        return false;
    }
    if (Borders.IsNull()) {
        if (o.Borders.HasValue())
            return false;
    } else {
        // Borders that are not applied may differ without making the formats unequal.
        const TZvApplyBorders &a = o.ApplyBorders;
        auto same = [](const TZvOneBorder &x, const TZvOneBorder &y) { return TZvOneBorder::Equal(x, y); };
        if ((a.Left && !same(Borders.Left, o.Borders.Left)) || (a.Top && !same(Borders.Top, o.Borders.Top)) ||
            (a.Right && !same(Borders.Right, o.Borders.Right)) ||
            (a.Bottom && !same(Borders.Bottom, o.Borders.Bottom)) ||
            (a.Diagonal && !same(Borders.Diagonal, o.Borders.Diagonal)) ||
            (a.DiagonalStyle && Borders.DiagonalStyle != o.Borders.DiagonalStyle))
            return false;
    }
    if (OutsideEmpty(OutsideBorders) != OutsideEmpty(o.OutsideBorders))
        return false;
    if (!OutsideEmpty(OutsideBorders) && !OutsideBorders->Equals(o.OutsideBorders.get()))
        return false;
    if (!(Protection == o.Protection) || ApplyLocked != o.ApplyLocked || ApplyHidden != o.ApplyHidden)
        return false;
    if (!FutureStorage != !o.FutureStorage)
        return false;
    return !FutureStorage || FutureStorage->Equals(o.FutureStorage.get());
}

// Records that Equals accepts as equal must hash alike, or the cache would miss duplicates. So
// values that are not applied enter as 0, and a change to what Equals ignores has to be made here
// as well.
int TDXFRecord::GetHashCode() const {
    constexpr int Absent = 0x2F1D;
    int font = Absent;
    if (HasFont() && ApplyFont.FirstFlag)
        font = HashArguments({ApplyFont.Name ? Font.Name : std::u16string(), ApplyFont.Size ? Font.Size20 : 0,
                              ApplyFont.Color ? ExcelColorHash(Font.Color) : 0,
                              ApplyFont.StyleMask ? Font.Style : 0, ApplyFont.Underline ? Font.Underline : 0,
                              ApplyFont.Family ? Font.Family : 0, ApplyFont.CharSet ? Font.CharSet : 0,
                              ApplyFont.Scheme ? Font.Scheme : 0});
    const int applyFont = ApplyFontEmpty(ApplyFont) ? Absent : ApplyFont.Hash();
    const int format = NumberFormat ? NumberFormat->FormatHash() : Absent;
    int fill = Absent;
    if (HasFill()) {
        const bool gradient = ApplyFill.Pattern && Fill.Pattern == psGradient;
        // Leaves the fill colours out in the same two cases in which Equals skips them.
        const bool noColors = gradient || (ApplyFill.Pattern && Fill.Pattern == psNone);
        const IExcelGradient g = Fill.GetGradient();
        fill = HashIntegers({ApplyFill.Pattern ? Fill.Pattern : 0, gradient && g ? g->GetHashCode() : 0,
                             !noColors && ApplyFill.FgColor ? ExcelColorHash(Fill.FgColor) : 0,
                             !noColors && ApplyFill.BgColor ? ExcelColorHash(Fill.BgColor) : 0});
    }
    const int applyFill = HashIntegers({ApplyFill.Pattern, ApplyFill.FgColor, ApplyFill.BgColor});
    const int alignment =
        HashIntegers({Alignment.Horizontal, Alignment.Vertical, Alignment.Rotation, Alignment.Wrap, Alignment.Indent,
                      Alignment.Shrink, Alignment.ReadingOrder, Alignment.RelativeIndent});
    const int borders = Borders.HasValue() ? HashIntegers({ApplyBorders.Left ? Borders.Left.Hash() : 0,
                                                           ApplyBorders.Top ? Borders.Top.Hash() : 0,
                                                           ApplyBorders.Right ? Borders.Right.Hash() : 0,
                                                           ApplyBorders.Bottom ? Borders.Bottom.Hash() : 0,
                                                           ApplyBorders.Diagonal ? Borders.Diagonal.Hash() : 0})
                                           : Absent;
    const int applyBorders = ApplyBordersEmpty(ApplyBorders) ? Absent : ApplyBorders.Hash();
    const int outside = OutsideEmpty(OutsideBorders) ? Absent : OutsideBorders->GetHashCode();
    // Future storage adds just its record count. Formats that differ only in its contents share a
    // hash, and Equals separates them.
    return HashIntegers({font, applyFont, format, fill, applyFill, alignment, ApplyAlignment.Hash(), borders,
                         applyBorders, outside, Protection.Locked, Protection.Hidden, ApplyLocked, ApplyHidden,
                         FutureStorage ? FutureStorage->Count() : Absent});
}

// Overlays size, style, underline and colour. Name, family, character set and scheme are left as
// the cell has them, even if applied here.
void TDXFRecord::ApplyFontTo(TZvFont &font) const {
    if (!ApplyFont.FirstFlag)
        return;
    if (ApplyFont.Size)
        font.Size20 = Font.Size20;
    // Takes the masked bits from this record and the rest from the target: with 5 in the target, 2
    // here and mask 3, the result is 4 | 2 = 6. The masks below cover bits 0 and 1, bit 2, and
    // bits 3 and 4.
    auto copyBits = [&](int bits) { font.Style = static_cast<std::uint16_t>((font.Style & ~bits) | (Font.Style & bits)); };
    if (ApplyFont.StyleBits01())
        copyBits(3);
    if (ApplyFont.StyleBit2())
        copyBits(4);
    if (ApplyFont.StyleBits34())
        copyBits(24);
    if (ApplyFont.Underline)
        font.Underline = Font.Underline;
    if (ApplyFont.Color)
        font.Color = Font.Color;
}

// Covers the four sides; diagonal, inner vertical and inner horizontal borders are not carried
// over.
void TDXFRecord::ApplyBordersTo(TZvBorders &borders) const {
    if (!ApplyBorders.FirstFlag)
        return;
    if (ApplyBorders.Left)
        borders.Left = Borders.Left;
    if (ApplyBorders.Top)
        borders.Top = Borders.Top;
    if (ApplyBorders.Right)
        borders.Right = Borders.Right;
    if (ApplyBorders.Bottom)
        borders.Bottom = Borders.Bottom;
}

void TDXFRecord::ApplyFillTo(TZvFillPattern &fill) const {
    if (!HasFill())
        return;
    if (ApplyFill.Pattern) {
        fill.Pattern = Fill.Pattern;
        if (Fill.Pattern == psGradient) {
            // The target gets its own copy, so later changes to one gradient do not reach the
            // other. Colours play no part in a gradient, hence the return.
            fill.SetGradient(Fill.GetGradient() ? Fill.GetGradient()->CopyGradient() : nullptr);
            return;
        }
    }
    // fill.Pattern is already the applied one if there was any. A cell's own gradient counts as
    // solid when the format brings no pattern, so that the format's colours can replace it.
    if (fill.Pattern == psSolid || fill.Pattern == psNone || (fill.Pattern == psGradient && !ApplyFill.Pattern)) {
        // A solid cell shows its foreground: the rule's background colour lands there.
        if (ApplyFill.BgColor)
            fill.FgColor = Fill.BgColor;
        // The counterpart of the swap above: the format's foreground goes to the cell's
        // background.
        if (ApplyFill.FgColor)
            fill.BgColor = Fill.FgColor;
        // A single applied colour is enough to turn an unfilled or gradient cell solid; without
        // one the pattern stays as it is.
        if (ApplyFill.BgColor || ApplyFill.FgColor) {
            fill.Pattern = psSolid;
            fill.Gradient = nullptr;
        }
        return;
    }
    // For other patterns the colours are not swapped.
    if (ApplyFill.FgColor)
        fill.FgColor = Fill.FgColor;
    if (ApplyFill.BgColor)
        fill.BgColor = Fill.BgColor;
}

void TDXFRecord::ApplyNumberFormatTo(std::u16string &format) const {
    if (NumberFormat)
        format = NumberFormat->FormatString;
}

// If an equal record is cached, its index is returned and the caller keeps record; otherwise
// ownership moves to the list. present tells which of the two happened.
int TDXFRecordList::FindOrAdd(std::unique_ptr<TDXFRecord> &record, bool &present) {
    const auto it = FCache.find(record.get());
    present = it != FCache.end();
    if (present)
        return it->second;
    return AddRecord(std::move(record));
}

// Changes the stored indexes in place; the keys are untouched, so nothing has to be rehashed.
void TDXFRecordList::ShiftIndexes(int from, int delta) {
    for (auto &entry : FCache)
        if (entry.second >= from)
            entry.second += delta;
}

void TDXFRecordList::RecordAdded(TDXFRecord *record, int position) {
    // Count() already includes the new record, so the last position is a plain append. Inserting
    // at 2 among five records moves the entries 2 to 4 up to 3 to 5. The shift comes before the
    // new entry is stored, or that entry would move too.
    if (position < Count() - 1)
        ShiftIndexes(position, 1);
    // emplace does not replace an existing key, so an equal entry is removed first; the cache then
    // points to the record added last.
    FCache.erase(record);
    FCache.emplace(record, position);
}

// Expects the record to be still in FRecords at position, as the loop below skips that slot and
// lowers the indexes after it.
void TDXFRecordList::RecordRemoved(TDXFRecord *record, int position) {
    if (FCache.empty())
        return;
    // Starts one past the removed position, so the record's own entry keeps its index and can be
    // recognised below.
    ShiftIndexes(position + 1, -1);
    const auto it = FCache.find(record);
    // The entry may belong to an equal record elsewhere in the list; it is then still valid and
    // stays.
    if (it == FCache.end() || it->second != position)
        return;
    FCache.erase(it);
    for (int i = 0; i < Count(); ++i) {
        TDXFRecord *other = FRecords[static_cast<std::size_t>(i)].get();
        // The first remaining equal record takes over the entry, so duplicates can still be found.
        // When position 2 goes and an equal one sits at 5, it is cached as 4.
        if (i != position && other && other->Equals(record)) {
            FCache.emplace(other, i > position ? i - 1 : i);
            return;
        }
    }
}

// Codes without a counterpart read as 0.
int UnderlineFromFile(int v) {
    switch (v) {
    case 1: return 1;
    case 2: return 2;
    case 0x21: return 3;
    case 0x22: return 4;
    default: return 0;
    }
}

int UnderlineToFile(int v) {
    // Indexed by the in-memory value, the inverse of UnderlineFromFile: 3 is written as 0x21.
    // Values outside 0 to 4 are written as 0.
    static constexpr int codes[] = {0, 1, 2, 0x21, 0x22};
    return v >= 0 && v <= 4 ? codes[v] : 0;
}

} // namespace sheet
