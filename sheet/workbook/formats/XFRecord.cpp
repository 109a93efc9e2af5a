// XF records, their BIFF8, BIFF5 and pocket forms, and their extension records.
#include "sheet/workbook/formats/XFRecord.h"

#include <cmath>
#include <cstring>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/formats/records/Gradients.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/ExcelString.h"

namespace sheet {

namespace {

// Turns cell formats into packed record bytes and back. Reading unpacks a 20-byte or 16-byte body,
// puts its border and fill in shared lists and keeps only their indexes; a later extension record
// then replaces rounded colours with exact ones and adds gradients, font data and deep indents.
// Writing goes the other way: the body carries the nearest palette index, and one plan decides
// what must go in an extension. The colour caches link both directions, since applying an
// extension primes them for the next save. Methods here that change a format reset its cached
// hash.
void Put16(TBytes &b, std::size_t o, std::uint32_t v) {
    b[o] = static_cast<std::uint8_t>(v);
    b[o + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Writes the low word first, so 0x12345678 is stored as 78 56 34 12. The buffer must already reach
// o + 4, as nothing here makes it grow.
void Put32(TBytes &b, std::size_t o, std::uint32_t v) {
    Put16(b, o, v & 0xFFFF);
    Put16(b, o + 2, v >> 16);
}

// Copies the bytes with memcpy because the offsets used, such as 4 or 12, need not be aligned for
// a double.
void PutDouble(TBytes &b, std::size_t o, double v) {
    std::memcpy(b.data() + o, &v, 8);
}

// Exact colours need an extension; automatic and indexed ones do not.
bool IsExact(const TExcelColor &c) {
    return c.ColorType == 1 || c.ColorType == 2;
}

// A style's parent field is returned as read, since it does not point to another XF that the map
// could translate. Without a map the file's own number is kept too.
int ParentFrom(int ixfParent, bool isStyle, const TParentMap &xfMap) {
    if (!xfMap || isStyle)
        return ixfParent;
    return xfMap(ixfParent);
}

// Returns a pointer into the caller's border or fill, so it is valid only as long as those objects
// live. The diagonal is the default case, so an unlisted slot also ends there.
TExcelColor *SlotColor(int slot, TZvBorders &borders, TZvFillPattern &fill) {
    switch (slot) {
    case xcFillFore:
        return &fill.FgColor;
    case xcFillBack:
        return &fill.BgColor;
    case xcLeft:
        return &borders.Left.Color;
    case xcTop:
        return &borders.Top.Color;
    case xcRight:
        return &borders.Right.Color;
    case xcBottom:
        return &borders.Bottom.Color;
    default:
        return &borders.Diagonal.Color;
    }
}

// Extension property types by colour slot.
constexpr int SlotExtType[7] = {0x04, 0x05, 0x09, 0x07, 0x0A, 0x08, 0x0B};

} // namespace

// Builds the 16-byte colour form: type at 0, shade at 2, value at 4, with the last eight bytes
// left at their initial value. ColorFromFullColorExt is the inverse. An automatic colour keeps
// type 0 and value 0.
TBytes FullColorExt(const TExcelColor &color) {
    TBytes out(16);
    std::uint32_t value = 0;
    int type = 0;
    switch (color.ColorType) {
    case 1:
        type = 2;
        // Red and blue change places and the alpha byte is forced to 0xFF: a value of 0x00FF8000
        // becomes 0xFF0080FF.
        value = ((color.Value >> 16) & 0xFF) | (color.Value & 0xFF00) | ((color.Value & 0xFF) << 16) | 0xFF000000u;
        break;
    case 2: {
        type = 3;
        int theme = static_cast<int>(color.Value);
        if (theme >= 256)
            theme -= 256;
        // Theme numbers outside 0 to 12 fall back to 0, after numbers from 256 up have been
        // lowered by 256: 260 becomes 4, while 13 becomes 0.
        value = theme < 0 || theme >= 13 ? 0 : static_cast<std::uint32_t>(theme);
        break;
    }
    case 3:
        type = 1;
        // Palette positions count from 1 here but from 8 in the file, hence the 7: position 1 is
        // stored as 8.
        value = color.Value + 7;
        break;
    }
    const double tint = color.Tint;
    // Scales a tint of -1..1 to a signed 16-bit shade. NaN is caught first, because converting it
    // to int is undefined; it and tints above 1 give 32767. A tint of -0.25 gives -8192.
    const int shade = std::isnan(tint) || tint > 1 ? 32767
                      : tint < -1                 ? -32767
                                                  : static_cast<int>(std::nearbyint(tint * 32767));
    Put16(out, 0, static_cast<std::uint32_t>(type));
    Put16(out, 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(shade)));
    Put32(out, 4, value);
    return out;
}

// Needs only the first eight bytes, so a property cut short after the value is still accepted. An
// unknown type gives the automatic colour and its tint is dropped.
TExcelColor ColorFromFullColorExt(std::span<const std::uint8_t> data) {
    CheckBodyHolds(data, 0, 8, u"XFEXT");
    const int type = ReadUInt16LE(data, 0);
    const double tint = ReadInt16LE(data, 2) / 32767.0;
    const std::uint32_t value = ReadUInt32LE(data, 4);
    TExcelColor c;
    switch (type) {
    case 1:
        // Accepts only file indexes 8 to 63, which become positions 1 to 56: 10 gives 3. Outside
        // that range the colour is automatic, though it still receives the tint below.
        c = value >= 8 && value < 64 ? ExcelColorFromIndexUnchecked(static_cast<int>(value) - 7) : TExcelColor::Automatic();
        break;
    case 2:
        c = TExcelColor::FromArgb(0xFF000000u | ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF));
        break;
    case 3:
        c.ColorType = 2;
        c.Value = value;
        break;
    default:
        return TExcelColor::Automatic();
    }
    c.Tint = tint;
    return c;
}

// The fixed part is checked once here, so later code can read the header fields and start on the
// properties at offset 20.
TXFExtRecord::TXFExtRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 20, u"XFEXT");
}

// Reads the property at position and moves position to the next one. The stored length includes
// its own 4-byte header, so a length of 20 yields 16 data bytes. Position moves only after both
// checks have passed.
int TXFExtRecord::ReadExtProp(std::size_t &position, TBytes &data) const {
    CheckBodyHolds(Data, position, 4, u"XFEXT");
    const int type = UInt16At(position);
    const std::size_t cb = UInt16At(position + 2);
    // A length under 4 could not cover the header, and a length of 0 would never advance. The
    // value is 0 to 3 here, so one digit is enough for the message.
    if (cb < 4)
        RaiseInvalidFile(u"XFEXT record: property of " + std::u16string(1, char16_t(u'0' + cb)) + u" bytes");
    CheckBodyHolds(Data, position, cb, u"XFEXT");
    data.assign(Data.begin() + position + 4, Data.begin() + position + cb);
    position += cb;
    return type;
}

void TXFRecord::ResetRecord(int recordId) {
    FRecordId = recordId;
    LinkedStyle.InitAll();
    LinkedStyle.FirstFlag = false;
}

// Unpacks the 20-byte body. Border and fill are completed in local values before AddOrFind,
// because the XF stores just the list index that comes back. The bit positions must stay in step
// with EncodeBiff8.
std::unique_ptr<TXFRecord> TXFRecord::CreateFromBiff8(int recordId, std::span<const std::uint8_t> body,
                                                      TBorderList &borders, TPatternList &fills,
                                                      const TParentMap &xfMap) {
    CheckBodyHolds(body, 0, 20, u"XF");
    auto xf = std::make_unique<TXFRecord>();
    xf->ResetRecord(recordId);
    xf->FontIndex = ReadUInt16LE(body, 0);
    xf->FormatIndex = ReadUInt16LE(body, 2);
    const std::uint16_t prot = ReadUInt16LE(body, 4);
    const std::uint8_t align = body[6];
    const std::uint16_t indent = ReadUInt16LE(body, 8);
    const std::uint16_t styles = ReadUInt16LE(body, 10);
    const std::uint16_t colors1 = ReadUInt16LE(body, 12);
    const std::uint32_t colors2 = ReadUInt32LE(body, 14);
    const std::uint16_t fillColors = ReadUInt16LE(body, 18);

    TZvBorders b;
    b.InitDefault();
    // The style word holds four bits per edge in the order left, right, top, bottom, so 0x0021
    // means left style 1 and right style 2. Colours are seven-bit indexes, and each edge takes its
    // own from one of two other words.
    b.Left = TZvOneBorder::Create(styles & 0xF, ExcelColorFromBiffIndex(colors1 & 0x7F));
    b.Right = TZvOneBorder::Create((styles >> 4) & 0xF, ExcelColorFromBiffIndex((colors1 >> 7) & 0x7F));
    b.Top = TZvOneBorder::Create((styles >> 8) & 0xF, ExcelColorFromBiffIndex(colors2 & 0x7F));
    b.Bottom = TZvOneBorder::Create((styles >> 12) & 0xF, ExcelColorFromBiffIndex((colors2 >> 7) & 0x7F));
    b.Diagonal = TZvOneBorder::Create((colors2 >> 21) & 0xF, ExcelColorFromBiffIndex((colors2 >> 14) & 0x7F));
    b.DiagonalStyle = (colors1 >> 14) & 3;
    xf->BorderIndex = borders.AddOrFind(b);

    TZvFillPattern f;
    f.InitDefault();
    // Patterns count from 0 in the file and from 1 in memory, so a stored 0 becomes 1. EncodeBiff8
    // subtracts the 1 again.
    f.Pattern = static_cast<int>((colors2 >> 26) & 0x3F) + 1;
    f.FgColor = ExcelColorFromBiffIndex(fillColors & 0x7F);
    f.BgColor = ExcelColorFromBiffIndex((fillColors >> 7) & 0x7F);
    xf->FillIndex = fills.AddOrFind(f);

    xf->PivotButton = fillColors & 0x4000;
    xf->HAlign = align & 7;
    xf->WrapText = align & 8;
    xf->VAlign = (align >> 4) & 7;
    xf->JustifyLast = align & 0x80;
    xf->Rotation = body[7];
    xf->Locked = prot & 1;
    xf->Hidden = prot & 2;
    xf->IsStyle = prot & 4;
    xf->QuotePrefix = prot & 8;
    xf->Indent = indent & 0xF;
    xf->ShrinkToFit = indent & 0x10;
    xf->Reserved = 0;
    xf->TextDirection = (indent >> 6) & 3;
    // IsStyle must be set before this line, as it decides whether the parent number goes through
    // the map.
    xf->ParentXF = ParentFrom(prot >> 4, xf->IsStyle, xfMap);
    // A set bit in the file means the XF has its own attribute, while a true flag here means it
    // follows the style, hence the negation. The word 0x0412 gives indent 2, shrink to fit, and a
    // number format that is not linked; the other five groups stay linked.
    xf->LinkedStyle.NumberFormat = !(indent & 0x0400);
    xf->LinkedStyle.Font = !(indent & 0x0800);
    xf->LinkedStyle.Alignment = !(indent & 0x1000);
    xf->LinkedStyle.Border = !(indent & 0x2000);
    xf->LinkedStyle.Fill = !(indent & 0x4000);
    xf->LinkedStyle.Protection = !(indent & 0x8000);
    return xf;
}

// Unpacks the older 16-byte body, where fill and borders are packed into two 32-bit words. Border
// styles have three bits instead of four, and the bottom edge sits in the fill word. No diagonal
// is read, so that edge keeps what InitDefault gives it.
std::unique_ptr<TXFRecord> TXFRecord::CreateFromBiff5(int recordId, std::span<const std::uint8_t> body,
                                                      TBorderList &borders, TPatternList &fills,
                                                      const TParentMap &xfMap) {
    CheckBodyHolds(body, 0, 16, u"XF");
    auto xf = std::make_unique<TXFRecord>();
    xf->ResetRecord(recordId);
    xf->FontIndex = ReadUInt16LE(body, 0);
    xf->FormatIndex = ReadUInt16LE(body, 2);
    const std::uint16_t prot = ReadUInt16LE(body, 4);
    const std::uint8_t align = body[6], orient = body[7];
    const std::uint32_t fillWord = ReadUInt32LE(body, 8), borderWord = ReadUInt32LE(body, 12);
    xf->Locked = prot & 1;
    xf->Hidden = prot & 2;
    xf->IsStyle = prot & 4;
    xf->ParentXF = ParentFrom(prot >> 4, xf->IsStyle, xfMap);
    xf->HAlign = align & 7;
    xf->WrapText = align & 8;
    xf->VAlign = (align >> 4) & 7;
    // The two orientation bits choose one of four rotations in the BIFF8 coding: 255 is stacked
    // text, 90 is turned up and 180 is turned down by 90 degrees.
    static constexpr std::uint8_t Rotations[4] = {0, 255, 90, 180};
    xf->Rotation = Rotations[orient & 3];
    xf->LinkedStyle.NumberFormat = !(orient & 0x04);
    xf->LinkedStyle.Font = !(orient & 0x08);
    xf->LinkedStyle.Alignment = !(orient & 0x10);
    xf->LinkedStyle.Border = !(orient & 0x20);
    xf->LinkedStyle.Fill = !(orient & 0x40);
    xf->LinkedStyle.Protection = !(orient & 0x80);

    TZvFillPattern f;
    f.InitDefault();
    f.FgColor = ExcelColorFromBiffIndex(fillWord & 0x7F);
    f.BgColor = ExcelColorFromBiffIndex((fillWord >> 7) & 0x7F);
    f.Pattern = static_cast<int>((fillWord >> 16) & 0x3F) + 1;
    xf->FillIndex = fills.AddOrFind(f);

    TZvBorders b;
    b.InitDefault();
    b.Bottom = TZvOneBorder::Create((fillWord >> 22) & 7, ExcelColorFromBiffIndex((fillWord >> 25) & 0x7F));
    b.Top = TZvOneBorder::Create(borderWord & 7, ExcelColorFromBiffIndex((borderWord >> 9) & 0x7F));
    b.Left = TZvOneBorder::Create((borderWord >> 3) & 7, ExcelColorFromBiffIndex((borderWord >> 16) & 0x7F));
    b.Right = TZvOneBorder::Create((borderWord >> 6) & 7, ExcelColorFromBiffIndex((borderWord >> 23) & 0x7F));
    xf->BorderIndex = borders.AddOrFind(b);
    return xf;
}

// Takes ready list indexes and does not look them up or check them. Indent, text direction and
// rotation are cut to eight bits, so an indent of 256 would become 0.
std::unique_ptr<TXFRecord> TXFRecord::CreateFromValues(int fontIndex, const TLinkedStyle &links, bool pivotButton,
                                                       int indent, int textDirection, int rotation, bool quotePrefix,
                                                       bool shrinkToFit, bool wrapText, bool hidden, bool locked,
                                                       int vAlign, int hAlign, int parentXF, bool isStyle,
                                                       int borderIndex, int fillIndex, int formatIndex) {
    auto xf = std::make_unique<TXFRecord>();
    xf->FontIndex = fontIndex;
    xf->LinkedStyle = links;
    xf->LinkedStyle.FirstFlag = false;
    xf->PivotButton = pivotButton;
    xf->Indent = static_cast<std::uint8_t>(indent);
    xf->TextDirection = static_cast<std::uint8_t>(textDirection);
    xf->Rotation = static_cast<std::uint8_t>(rotation);
    // A style never keeps a quote prefix, and below its parent is always StyleParent, whatever the
    // caller passes for either.
    xf->QuotePrefix = isStyle ? false : quotePrefix;
    xf->ShrinkToFit = shrinkToFit;
    xf->WrapText = wrapText;
    xf->Hidden = hidden;
    xf->Locked = locked;
    xf->VAlign = vAlign;
    xf->HAlign = hAlign;
    xf->ParentXF = isStyle ? StyleParent : parentXF;
    xf->IsStyle = isStyle;
    xf->BorderIndex = borderIndex;
    xf->FillIndex = fillIndex;
    xf->FormatIndex = formatIndex;
    return xf;
}

std::unique_ptr<TBaseRecord> TXFRecord::CopyForSheet(const TSheetInfo *) const {
    // The copy keeps its source's link flags.
    auto copy = std::make_unique<TXFRecord>(*this);
    // The cached hash is cleared so that changes made to the copy are not hidden behind its
    // source's value.
    copy->FHashCache = 0;
    return copy;
}

void TXFRecord::WriteBiff(IDataStream &, TSaveData *, int) {
    RaiseCoreError(0);
}

// Each slot uses its own cache entry, the same one that ApplyXFExt primes. The result is cut to
// seven bits because the caller packs it beside other fields, where a wider value would spill into
// its neighbour.
int TXFRecord::ColorCode(const TExcelColor &color, int slot, int automaticKind, const TXFContext &context) {
    const TPaletteColors colors(context.PaletteOrDefault());
    return ExcelColorToBiffIndexCached(color, &colors, automaticKind, ColorCache[slot]) & 0x7F;
}

// Builds the 20-byte body that CreateFromBiff8 reads. It is not const because looking up colours
// goes through the XF's colour caches. The context must supply the border and fill lists.
TBytes TXFRecord::EncodeBiff8(const TXFContext &context, const std::vector<std::int32_t> *parentPositions) {
    TBytes body(20);
    Put16(body, 0, static_cast<std::uint32_t>(FontIndex));
    Put16(body, 2, static_cast<std::uint32_t>(FormatIndex));
    int parent = StyleParent;
    // ParentXF is an index into the XF table, while the file needs the parent's written position.
    // Without positions, or with an index outside them, the parent field gets StyleParent.
    if (!IsStyle && parentPositions && ParentXF >= 0 && ParentXF < static_cast<int>(parentPositions->size()))
        parent = (*parentPositions)[ParentXF];
    Put16(body, 4,
          (Locked ? 1 : 0) | (Hidden ? 2 : 0) | (IsStyle ? 4 : 0) | (QuotePrefix ? 8 : 0) |
              (static_cast<std::uint32_t>(parent & 0xFFF) << 4));
    body[6] = static_cast<std::uint8_t>((HAlign & 7) | (WrapText ? 8 : 0) | ((VAlign & 7) << 4) |
                                        (JustifyLast ? 0x80 : 0));
    body[7] = Rotation;
    // Indents above 15 do not fit in four bits, so 20 is written as 15 here and its real value
    // goes in the extension. The link flags are inverted again, as on reading.
    Put16(body, 8,
          std::min<int>(Indent, 15) | (ShrinkToFit ? 0x10 : 0) | ((Reserved & 1) << 5) | ((TextDirection & 3) << 6) |
              (LinkedStyle.NumberFormat ? 0 : 0x0400) | (LinkedStyle.Font ? 0 : 0x0800) |
              (LinkedStyle.Alignment ? 0 : 0x1000) | (LinkedStyle.Border ? 0 : 0x2000) |
              (LinkedStyle.Fill ? 0 : 0x4000) | (LinkedStyle.Protection ? 0 : 0x8000));

    const TZvBorders b = context.Borders->BorderAt(BorderIndex);
    // A drawn edge must not carry colour index 0, so 64 takes its place; an edge without a style
    // keeps the 0.
    auto border = [&](const TZvOneBorder &edge, int slot) {
        const int code = ColorCode(edge.Color, slot, ackDefaultForeground, context);
        return edge.Style != bsNone && code == 0 ? 64 : code;
    };
    Put16(body, 10,
          (b.Left.Style & 0xF) | ((b.Right.Style & 0xF) << 4) | ((b.Top.Style & 0xF) << 8) |
              ((b.Bottom.Style & 0xF) << 12));
    Put16(body, 12,
          border(b.Left, xcLeft) | (border(b.Right, xcRight) << 7) |
              (static_cast<std::uint32_t>(b.DiagonalStyle & 3) << 14));

    const TZvFillPattern f = context.Fills->PatternAt(FillIndex);
    const bool gradient = f.Pattern == psGradient;
    const int pattern = gradient ? psSolid : f.Pattern;
    const bool solid = pattern == psSolid;
    TExcelColor fore = f.FgColor, back = f.BgColor;
    // The body cannot hold a gradient, so it is written as a solid fill in the colour of the first
    // stop. The gradient itself travels in the extension; a reader that ignores extensions still
    // shows a plain fill.
    if (gradient) {
        back = TExcelColor::Automatic();
        if (f.Gradient && f.Gradient->StopCount() > 0)
            fore = (*f.Gradient->GetStops())[0].Color;
    }
    // For a solid fill the two automatic kinds swap places: the fore colour falls back to the
    // default background and the back colour to the default foreground.
    const int foreCode = ColorCode(fore, xcFillFore, solid ? ackDefaultBackground : ackDefaultForeground, context);
    const int backCode = ColorCode(back, xcFillBack, solid ? ackDefaultForeground : ackDefaultBackground, context);
    // Bit 25 below announces an extension, so this test must agree with what WriteXFExt writes;
    // both rest on PlanXFExt. For styles the bit stays clear.
    const bool hasExt = !IsStyle && NeedsXFExt(context);
    Put32(body, 14,
          static_cast<std::uint32_t>(border(b.Top, xcTop)) | (static_cast<std::uint32_t>(border(b.Bottom, xcBottom)) << 7) |
              (static_cast<std::uint32_t>(border(b.Diagonal, xcDiagonal)) << 14) |
              (static_cast<std::uint32_t>(b.Diagonal.Style & 0xF) << 21) | (hasExt ? 1u << 25 : 0u) |
              (static_cast<std::uint32_t>((pattern - 1) & 0x3F) << 26));
    Put16(body, 18, static_cast<std::uint32_t>(foreCode) | (static_cast<std::uint32_t>(backCode) << 7) |
                        (PivotButton ? 0x4000u : 0u));
    return body;
}

// Adds to the checksum exactly the 20 body bytes written, without the record header. XFs must be
// written in table order with one shared crc, as the result depends on the order.
void TXFRecord::WriteBiff8XF(IDataStream &stream, const TXFContext &context, TXFChecksum &crc,
                             const std::vector<std::int32_t> *parentPositions) {
    TBytes body = EncodeBiff8(context, parentPositions);
    stream.WriteRecordHeader(static_cast<std::uint16_t>(FRecordId), 20);
    stream.WriteBytes(body, 20);
    crc.Add(body);
}

// Writes the pocket form straight to the stream, field by field, so the order of the calls is the
// layout. Its protection bits differ from BIFF8: locked is 2 and hidden is 4.
void TXFRecord::WritePocketXF(TPxlStream &stream, const TXFContext &context) {
    const TPaletteColors colors(context.PaletteOrDefault());
    const TZvBorders b = context.Borders->BorderAt(BorderIndex);
    const TZvFillPattern f = context.Fills->PatternAt(FillIndex);
    stream.WriteByte(0xE0);
    stream.WriteWord(static_cast<std::uint16_t>(FontIndex > 4 ? FontIndex - 1 : FontIndex));
    stream.WriteWord(static_cast<std::uint16_t>(context.Formats->PocketFormatId(context.Formats->FormatString(FormatIndex))));
    for (int i = 0; i < 4; ++i)
        stream.WriteByte(0xFF);
    stream.WriteWord(static_cast<std::uint16_t>((Locked ? 2 : 0) | (Hidden ? 4 : 0) | (QuotePrefix ? 8 : 0)));
    // Marks which edges are drawn, in the order top, left, bottom, right. Top and bottom together
    // give 5, which lands in the high byte of the next word as 0x0500. The edge colours further
    // down follow the same order.
    const int edges = (b.Top.Style != bsNone ? 1 : 0) | (b.Left.Style != bsNone ? 2 : 0) |
                      (b.Bottom.Style != bsNone ? 4 : 0) | (b.Right.Style != bsNone ? 8 : 0);
    stream.WriteWord(
        static_cast<std::uint16_t>((HAlign & 7) | (WrapText ? 8 : 0) | ((((VAlign % 4) + 1) & 7) << 4) | (edges << 8)));
    stream.WriteWord(255);
    // 255 stands for no fill; only the fore colour is written, so the kind of pattern is lost.
    const int fill = f.Pattern != psNone && f.Pattern != 0 ? ExcelColorToPaletteIndex(f.FgColor, &colors) : 255;
    stream.WriteWord(static_cast<std::uint16_t>(fill & 0xFF));
    for (const TZvOneBorder *edge : {&b.Top, &b.Left, &b.Bottom, &b.Right})
        stream.WriteByte(static_cast<std::uint8_t>(ExcelColorToPaletteIndex(edge->Color, &colors)));
    stream.WriteWord(0);
}

// Takes from the style just the groups whose link flag is set and leaves the others alone. Quote
// prefix, pivot button and parent belong to no group and are never copied.
void TXFRecord::CopyLinkedFrom(const TXFRecord &style) {
    if (LinkedStyle.NumberFormat)
        FormatIndex = style.FormatIndex;
    if (LinkedStyle.Font)
        FontIndex = style.FontIndex;
    if (LinkedStyle.Alignment) {
        HAlign = style.HAlign;
        WrapText = style.WrapText;
        VAlign = style.VAlign;
        JustifyLast = style.JustifyLast;
        Rotation = style.Rotation;
        TextDirection = style.TextDirection;
        ShrinkToFit = style.ShrinkToFit;
        Indent = style.Indent;
    }
    if (LinkedStyle.Border)
        BorderIndex = style.BorderIndex;
    if (LinkedStyle.Fill)
        FillIndex = style.FillIndex;
    if (LinkedStyle.Protection) {
        Locked = style.Locked;
        Hidden = style.Hidden;
    }
    FHashCache = 0;
}

// BIFF font numbering skips 4, so index 5 is list position 4. Anything outside the list gives 0,
// even when the list is empty; callers must therefore check the count before using the result.
int TXFRecord::FontListPosition(const TFontRecordList &fonts) const {
    const int p = FontIndex > 3 ? FontIndex - 1 : FontIndex;
    return p < 0 || p >= fonts.Count() ? 0 : p;
}

// Future data counts as equal when both share one object or have none, which avoids the deep
// comparison; if only one XF has it, they differ. The record id and the caches play no part.
bool TXFRecord::IsSameXF(const TXFRecord &o) const {
    return FontIndex == o.FontIndex && FormatIndex == o.FormatIndex && HAlign == o.HAlign && VAlign == o.VAlign &&
           Locked == o.Locked && Hidden == o.Hidden && WrapText == o.WrapText && ShrinkToFit == o.ShrinkToFit &&
           QuotePrefix == o.QuotePrefix && Rotation == o.Rotation && JustifyLast == o.JustifyLast &&
           TextDirection == o.TextDirection && Reserved == o.Reserved && Indent == o.Indent &&
           PivotButton == o.PivotButton && IsStyle == o.IsStyle && ParentXF == o.ParentXF &&
           FillIndex == o.FillIndex && TLinkedStyle::EqualAll(LinkedStyle, o.LinkedStyle) &&
           BorderIndex == o.BorderIndex &&
           (FFutureStorage == o.FFutureStorage ||
            (FFutureStorage && o.FFutureStorage && FFutureStorage->Equals(o.FFutureStorage.get())));
}

void TXFRecord::AddFutureData(std::unique_ptr<TFutureStorageRecord> record) {
    TFutureStorage::AppendShared(FFutureStorage, std::move(record));
    FHashCache = 0;
}

int TFillParts::PartsHash() const {
    return HashArguments({Pattern, Foreground, Background});
}

// 0 means not computed yet, so code that changes a hashed field must reset the cache or lookups
// will use the old hash. Future data is left out: XFs that differ only there share a hash, and
// IsSameXF tells them apart.
int TXFRecord::XFHash() const {
    if (FHashCache != 0)
        return FHashCache;
    FHashCache = HashArguments({FontIndex, BorderIndex, FormatIndex, HAlign, VAlign, Locked, Hidden, WrapText,
                                ShrinkToFit, QuotePrefix, int(Rotation), JustifyLast, int(TextDirection),
                                int(Reserved), int(Indent), PivotButton, FillIndex, LinkedStyle.Hash(), IsStyle,
                                ParentXF});
    return FHashCache;
}

// Besides the wrap flag, justified and distributed alignment (5 and 7 across, 3 and 4 down) also
// break text into lines.
bool TXFRecord::NeedsWrapLayout() const {
    return WrapText || HAlign == 5 || HAlign == 7 || VAlign == 3 || VAlign == 4;
}

// Single source for what the extension holds: NeedsXFExt, XFExtSize and WriteXFExt all call it, so
// flag, size and bytes agree. An empty plan means no record, which is always the case for
// Biff8Only.
std::vector<TXFRecord::TPlannedProp> TXFRecord::PlanXFExt(const TXFContext &context) const {
    std::vector<TPlannedProp> plan;
    if (context.Biff8Only)
        return plan;
    TZvBorders b = context.Borders->BorderAt(BorderIndex);
    TZvFillPattern f = context.Fills->PatternAt(FillIndex);
    auto color = [&](int type, const TExcelColor &c) {
        if (IsExact(c))
            plan.push_back({type, FullColorExt(c)});
    };
    if (f.Pattern == psGradient && f.Gradient) {
        const IExcelGradient &g = f.Gradient;
        const int stops = g->StopCount();
        // A gradient takes a 48-byte head plus 22 bytes per stop, so two stops need 92 bytes. The
        // head has room for both an angle and four sides; just the part that fits the gradient's
        // class is filled in.
        TBytes data(48 + 22 * static_cast<std::size_t>(stops));
        Put32(data, 0, static_cast<std::uint32_t>(g->GradientType()));
        if (auto *linear = dynamic_cast<const TExcelLinearGradient *>(g.get())) {
            PutDouble(data, 4, linear->RotationAngle());
        } else if (auto *rect = dynamic_cast<const TExcelRectangularGradient *>(g.get())) {
            PutDouble(data, 12, rect->Left());
            PutDouble(data, 20, rect->Right());
            PutDouble(data, 28, rect->Top());
            PutDouble(data, 36, rect->Bottom());
        }
        Put32(data, 44, static_cast<std::uint32_t>(stops));
        for (int i = 0; i < stops; ++i) {
            const TGradientStop &s = (*g->GetStops())[i];
            const TBytes c = FullColorExt(s.Color);
            const std::size_t o = 48 + 22 * static_cast<std::size_t>(i);
            // A stop is the colour type (2 bytes), its value (4), the position (8) and the tint
            // (8). The 16-bit shade from FullColorExt is skipped, since the tint is stored here as
            // a full double.
            std::memcpy(data.data() + o, c.data(), 2);
            std::memcpy(data.data() + o + 2, c.data() + 4, 4);
            PutDouble(data, o + 6, s.Position);
            PutDouble(data, o + 14, s.Color.Tint);
        }
        color(0x04, f.FgColor);
        color(0x05, f.BgColor);
        plan.push_back({0x06, std::move(data)});
    } else if (f.Pattern != psGradient) {
        color(0x04, f.FgColor);
        color(0x05, f.BgColor);
    }
    color(0x07, b.Top.Color);
    color(0x08, b.Bottom.Color);
    color(0x09, b.Left.Color);
    color(0x0A, b.Right.Color);
    color(0x0B, b.Diagonal.Color);
    // Font colour and scheme go out with each XF that uses the font. The count check is needed
    // because FontListPosition returns 0 for an empty list too.
    if (context.Fonts && context.Fonts->Count() > 0) {
        const TFontRecord *font = context.Fonts->ItemAt(FontListPosition(*context.Fonts));
        color(0x0D, font->Color());
        if (font->Scheme() != fsNone)
            plan.push_back({0x0E, TBytes{static_cast<std::uint8_t>(font->Scheme() == fsMinor ? 2 : 1)}});
    }
    // Only indents the body's four bits cannot hold need this property. The value is capped at
    // 250.
    if (Indent > 15) {
        TBytes data(2);
        Put16(data, 0, std::min<int>(Indent, 250));
        plan.push_back({0x0F, std::move(data)});
    }
    // The record has no CONTINUE: a gradient keeps the stops that fit beside the other properties
    // (all but beyond several hundred), so that the file reads back.
    std::size_t size = 20;
    for (const auto &p : plan)
        size += 4 + p.Data.size();
    for (auto &p : plan)
        if (p.Type == 0x06 && size > static_cast<std::size_t>(MaxRecordBody)) {
            // Rounds up to whole stops: 1 to 22 bytes too many drop one stop, 23 drop two. The
            // stop count in the head must be rewritten as well, or a reader would look for stops
            // beyond the data.
            const std::size_t drop = (size - MaxRecordBody + 21) / 22;
            const std::uint32_t stops = static_cast<std::uint32_t>((p.Data.size() - 48) / 22 - drop);
            p.Data.resize(48 + 22 * static_cast<std::size_t>(stops));
            Put32(p.Data, 44, stops);
        }
    return plan;
}

bool TXFRecord::NeedsXFExt(const TXFContext &context) const {
    return !PlanXFExt(context).empty();
}

// Gives the body size alone, without the record header, and 0 when no record is written. The sum
// must match the one in WriteXFExt.
int TXFRecord::XFExtSize(const TXFContext &context) const {
    const auto plan = PlanXFExt(context);
    if (plan.empty())
        return 0;
    int size = 20;
    for (const auto &p : plan)
        size += 4 + static_cast<int>(p.Data.size());
    return size;
}

void TXFRecord::WriteXFExt(int biff8Index, IDataStream &stream, const TXFContext &context) const {
    const auto plan = PlanXFExt(context);
    if (plan.empty())
        return;
    std::size_t size = 20;
    for (const auto &p : plan)
        size += 4 + p.Data.size();
    TBytes body(size);
    Put16(body, 0, XFExtRecordId);
    // Ties the extension to its XF by position in the written table, so the caller must pass the
    // index the XF has in the file, not the one in memory.
    Put16(body, 14, static_cast<std::uint32_t>(biff8Index));
    Put16(body, 18, static_cast<std::uint32_t>(plan.size()));
    std::size_t o = 20;
    for (const auto &p : plan) {
        Put16(body, o, static_cast<std::uint32_t>(p.Type));
        // The stored length counts the 4-byte property header too, as ReadExtProp expects.
        Put16(body, o + 2, static_cast<std::uint32_t>(4 + p.Data.size()));
        std::memcpy(body.data() + o + 4, p.Data.data(), p.Data.size());
        o += 4 + p.Data.size();
    }
    stream.WriteRecordHeader(XFExtRecordId, static_cast<std::uint16_t>(size));
    stream.WriteBytes(body, static_cast<int>(size));
}

// Works on local copies of border and fill and puts them back in the lists at the end. An
// exception on a damaged property therefore leaves the XF's border and fill indexes as they were,
// but font and indent changes already made remain.
void TXFRecord::ApplyXFExt(const TXFExtRecord &ext, const TXFContext &context) {
    FHashCache = 0;
    TZvBorders b = context.Borders->BorderAt(BorderIndex);
    TZvFillPattern f = context.Fills->PatternAt(FillIndex);
    const TPaletteColors colors(context.PaletteOrDefault());
    // Ties the exact colour to the palette index the body gave, so that a later save can write
    // that index again instead of searching for the nearest one. Position 1 goes back to file
    // index 8, hence the 7. Colours that were not indexed have nothing to keep.
    auto prime = [&](TBiffIndexCache &cache, const TExcelColor &old, const TExcelColor &now) {
        if (old.ColorType == ctIndexed)
            PrimeBiffIndexCache(cache, now, &colors, static_cast<std::int32_t>(old.Value) + 7);
    };
    std::size_t position = 20;
    TBytes data;
    for (int i = 0; i < ext.PropCount(); ++i) {
        const int type = ext.ReadExtProp(position, data);
        switch (type) {
        case 0x04:
        case 0x05:
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x0B: {
            // The loop needs no bound because the case labels above are exactly the seven entries
            // of the table. Type 0x09, for example, stops at slot 2.
            int slot = 0;
            while (SlotExtType[slot] != type)
                ++slot;
            TExcelColor *target = SlotColor(slot, b, f);
            const TExcelColor color = ColorFromFullColorExt(data);
            // Must run before the assignment below, since it reads the old colour through target.
            prime(ColorCache[slot], *target, color);
            *target = color;
            break;
        }
        case 0x06: {
            CheckBodyHolds(data, 0, 48, u"XFEXT");
            const int kind = static_cast<int>(ReadUInt32LE(data, 0));
            IExcelGradient gradient;
            if (kind == 1) {
                // Sides out of 0..1 in a damaged file are clamped, not refused.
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
            }
            // For a kind other than 0 or 1 the fill stays as it is. ReadExtProp has already moved
            // past the data, so the next property is still read correctly.
            if (!gradient)
                break;
            const std::size_t stops = ReadUInt16LE(data, 44);
            // Checks room for all stops before the loop, so the raw copies inside cannot run past
            // the data.
            CheckBodyHolds(data, 48, 22 * stops, u"XFEXT");
            auto list = std::make_shared<std::vector<TGradientStop>>();
            for (std::size_t s = 0; s < stops; ++s) {
                const std::size_t o = 48 + 22 * s;
                // Rebuilds the form ColorFromFullColorExt takes, with the value moved from offset
                // 2 to 4. The shade is not filled in, as the double tint replaces the result just
                // after.
                TBytes full(16);
                std::memcpy(full.data(), data.data() + o, 2);
                std::memcpy(full.data() + 4, data.data() + o + 2, 4);
                TExcelColor c = ColorFromFullColorExt(full);
                c.Tint = ReadDoubleAt(data, o + 14);
                TGradientStop stop;
                stop.Color = c;
                stop.Position = std::clamp(ReadDoubleAt(data, o + 6), 0.0, 1.0);
                list->push_back(stop);
            }
            gradient->SetStops(list);
            // The body was written with the first stop as its solid colour, so the fore slot is
            // primed with that stop.
            if (!list->empty())
                prime(ColorCache[xcFillFore], f.FgColor, (*list)[0].Color);
            f.Pattern = psGradient;
            f.SetGradient(gradient);
            break;
        }
        case 0x0D:
            if (context.Fonts && context.Fonts->Count() > 0) {
                // The font record is shared, so its new colour shows in each XF that uses this
                // font. The cache primed is the font's own, not one of the XF's slots.
                TFontRecord *font = context.Fonts->ItemAt(FontListPosition(*context.Fonts));
                const TExcelColor color = ColorFromFullColorExt(data);
                prime(font->ColorCache, font->Color(), color);
                font->SetColor(color);
            }
            break;
        case 0x0E:
            // Empty data is ignored. Otherwise 1 is the major scheme, 2 the minor, and other
            // values clear it.
            if (context.Fonts && context.Fonts->Count() > 0 && !data.empty())
                context.Fonts->ItemAt(FontListPosition(*context.Fonts))
                    ->SetScheme(data[0] == 1 ? fsMajor : data[0] == 2 ? fsMinor : fsNone);
            break;
        case 0x0F:
            CheckBodyHolds(data, 0, 2, u"XFEXT");
            // Replaces the body's indent, which stops at 15. One byte is enough, as PlanXFExt
            // writes at most 250.
            Indent = data[0];
            break;
        default:
            break;
        }
    }
    BorderIndex = context.Borders->Replace(BorderIndex, b);
    FillIndex = context.Fills->Replace(FillIndex, f);
}

// Reports the colours this XF really shows: edges without a style and fills without a pattern are
// passed over. Without usedColors only the flags are set.
void TXFRecord::CollectUsedColors(std::vector<bool> &usedFlags, const TXFContext &context,
                                  TUsedColorDictionary *usedColors) const {
    const TPaletteRecord &palette = context.PaletteOrDefault();
    auto visit = [&](const TExcelColor &c) {
        const int index = static_cast<std::int32_t>(c.Value);
        // Positions count from 1, so usedFlags needs one entry more than the palette to cover the
        // last one; entries it lacks are skipped. Theme and automatic colours are neither flagged
        // nor marked.
        const bool indexed = c.ColorType == 3 && index >= 1 && index <= PaletteColorCount;
        if (usedColors && (c.ColorType == 1 || indexed))
            usedColors->MarkColor(indexed ? palette.PaletteUIColor(index - 1).Argb & 0xFFFFFF : c.Value & 0xFFFFFF,
                                  indexed);
        if (indexed && static_cast<std::size_t>(index) < usedFlags.size())
            usedFlags[index] = true;
    };
    const TZvBorders b = context.Borders->BorderAt(BorderIndex);
    for (const TZvOneBorder *edge : {&b.Left, &b.Right, &b.Top, &b.Bottom, &b.Diagonal})
        if (edge->Style != bsNone)
            visit(edge->Color);
    const TZvFillPattern f = context.Fills->PatternAt(FillIndex);
    // Just the first stop counts for a gradient, the same one EncodeBiff8 writes as the fill
    // colour.
    if (f.Pattern == psGradient) {
        if (f.Gradient && f.Gradient->StopCount() > 0)
            visit((*f.Gradient->GetStops())[0].Color);
    } else if (f.Pattern != psNone) {
        visit(f.FgColor);
        // A solid fill covers the cell with its fore colour, so its back colour does not count as
        // used.
        if (f.Pattern != psSolid)
            visit(f.BgColor);
    }
    if (context.Fonts && context.Fonts->Count() > 0)
        visit(context.Fonts->ItemAt(FontListPosition(*context.Fonts))->Color());
}

} // namespace sheet
