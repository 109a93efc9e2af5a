// STYLE and STYLEEX records, the style list and the built-in styles.
#include "sheet/workbook/formats/StyleRecord.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Turns named cell styles into STYLE and STYLEEX record bytes and back, and supplies names,
// categories and formats for built-in ids from one table. On reading, CreateFromBiff makes a style
// from a STYLE body, and ApplyStyleEx later adds what STYLEEX holds, so the style must already be
// in the list. The list finds styles in two ways, by sorted position and through a map keyed on
// the upper-cased name, and both depend on Name, so a rename has to take the record out and put it
// back. On writing, the XF table must have been given its file positions first, because WriteStyle
// translates XFIndex through them.
struct TBuiltinStyle {
    const char16_t *Name;
    int Category;
};

// The array index is the built-in id that files store, so entries must keep their order. Entries 1
// and 2 are only prefixes, completed by a level number.
constexpr TBuiltinStyle BuiltinStyles[54] = {
    {u"Normal", 1},          {u"RowLevel_", 2},       {u"ColLevel_", 2},
    {u"Comma", 5},           {u"Currency", 5},        {u"Percent", 5},
    {u"Comma [0]", 5},       {u"Currency [0]", 5},    {u"Hyperlink", 2},
    {u"Followed Hyperlink", 2}, {u"Note", 2},         {u"Warning Text", 2},
    {u"Emphasis 1 (obsolete)", 4}, {u"Emphasis 2 (obsolete)", 4}, {u"Emphasis 3 (obsolete)", 4},
    {u"Title", 3},           {u"Heading 1", 3},       {u"Heading 2", 3},
    {u"Heading 3", 3},       {u"Heading 4", 3},       {u"Input", 2},
    {u"Output", 2},          {u"Calculation", 2},     {u"Check Cell", 2},
    {u"Linked Cell", 2},     {u"Total", 3},           {u"Good", 1},
    {u"Bad", 1},             {u"Neutral", 1},         {u"Accent1", 4},
    {u"20% - Accent1", 4},   {u"40% - Accent1", 4},   {u"60% - Accent1", 4},
    {u"Accent2", 4},         {u"20% - Accent2", 4},   {u"40% - Accent2", 4},
    {u"60% - Accent2", 4},   {u"Accent3", 4},         {u"20% - Accent3", 4},
    {u"40% - Accent3", 4},   {u"60% - Accent3", 4},   {u"Accent4", 4},
    {u"20% - Accent4", 4},   {u"40% - Accent4", 4},   {u"60% - Accent4", 4},
    {u"Accent5", 4},         {u"20% - Accent5", 4},   {u"40% - Accent5", 4},
    {u"60% - Accent5", 4},   {u"Accent6", 4},         {u"20% - Accent6", 4},
    {u"40% - Accent6", 4},   {u"60% - Accent6", 4},   {u"Explanatory Text", 2},
};

TExcelColor Theme(int index, double tint = 0) {
    return TExcelColor{2, static_cast<std::uint32_t>(index), tint};
}

// Packs an opaque colour: Rgb(255, 204, 153) gives 0xFFFFCC99. Each part must be 0 to 255, or its
// bits spill into the neighbouring part.
TExcelColor Rgb(int r, int g, int b) {
    return TExcelColor::FromArgb(0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b));
}

void AllBorders(TZvFormat &f, int style, const TExcelColor &color) {
    f.Borders.Left = f.Borders.Right = f.Borders.Top = f.Borders.Bottom = TZvOneBorder::Create(style, color);
}

void SolidFill(TZvFormat &f, const TExcelColor &color) {
    f.FillPattern.Pattern = psSolid;
    f.FillPattern.FgColor = color;
}

// Shared by BodySize and WriteStyle, so the size announced for a name and the bytes written for it
// come from the same encoding.
TBytes NameString(const std::u16string &name) {
    TExcelString s;
    s.Init(name, 2);
    return s.ToBytes();
}

} // namespace

// Levels count from 0 but names from 1: id 1 with level 2 gives "RowLevel_3". Other ids ignore the
// level, and an id outside the table gets a made-up name that ParseBuiltinStyleName does not
// recognise.
std::u16string BuiltinStyleName(int id, int level) {
    if (id == 1 || id == 2)
        return std::u16string(BuiltinStyles[id].Name) + IntToString(level + 1);
    if (id >= 0 && id < 54)
        return BuiltinStyles[id].Name;
    return u"INTERNAL__" + IntToString(id);
}

// The inverse of BuiltinStyleName for ids in the table. The level is set to 0 at once, so the
// caller gets a defined value even when the answer is -1.
int ParseBuiltinStyleName(std::u16string_view text, int &level) {
    level = 0;
    const std::u16string name = StrTrim(text);
    if (StrEqualsByMode(name, u"Normal", 5))
        return 0;
    // Starts at 3 because ids 1 and 2 hold bare prefixes, which are not complete style names and
    // are matched with their digit below.
    for (int id = 3; id < 54; ++id)
        if (StrEqualsByMode(name, BuiltinStyles[id].Name, 5))
            return id;
    for (int id = 1; id <= 2; ++id) {
        const std::u16string_view prefix = BuiltinStyles[id].Name;
        // Exactly one digit from 1 to 9 may follow the prefix: "ColLevel_4" gives id 2 and level
        // 3, while "ColLevel_10" is one character too long and "ColLevel_0" is out of range.
        if (name.size() == prefix.size() + 1 && StrStartsWithByMode(name, prefix, 5) && name.back() >= u'1' &&
            name.back() <= u'9') {
            level = name.back() - u'1';
            return id;
        }
    }
    return -1;
}

// Ids outside the table, including the -1 of a user style, give 0. CreateFromXlsx relies on this,
// as it passes its id on unchecked.
int BuiltinStyleCategory(int id) {
    return id >= 0 && id < 54 ? BuiltinStyles[id].Category : 0;
}

// Overwrites f completely before adjusting it. A negative id gives the base format without setting
// IsStyle here; other ids start from the normal style, and ids with no case below, such as 0 to 2
// and 12 to 14, keep it unchanged.
void BuiltinStyleFormat(int id, TZvFormat &f) {
    if (id < 0) {
        f.InitBase();
        return;
    }
    f.InitNormalStyle();
    f.IsStyle = true;
    switch (id) {
    case 3:
        // The two adjacent literals join into one, so the format really holds two question marks
        // in a row.
        f.Format = u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?" u"?_);_(@_)";
        break;
    case 4:
        f.Format = u"_(\"$\"\\ * #,##0.00_);_(\"$\"\\ * \\(#,##0.00\\);_(\"$\"\\ * \"-\"?" u"?_);_(@_)";
        break;
    case 5:
        f.Font.Family = 2;
        break;
    case 6:
        f.Format = u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)";
        break;
    case 7:
        f.Format = u"_(\"$\"\\ * #,##0_);_(\"$\"\\ * \\(#,##0\\);_(\"$\"\\ * \"-\"_);_(@_)";
        break;
    case 8:
    case 9:
        f.Font.Color = Theme(id == 8 ? 10 : 11);
        f.Font.Underline = ulSingle;
        f.VAlignment = vaTop;
        f.Locked = false;
        break;
    case 10:
        AllBorders(f, bsThin, Rgb(178, 178, 178));
        SolidFill(f, Rgb(255, 255, 204));
        break;
    case 11:
        f.Font.Color = Rgb(255, 0, 0);
        break;
    case 15:
        f.Font.Name = u"Cambria";
        f.Font.Size20 = 360;
        f.Font.Color = Theme(259);
        f.Font.Style |= FontStyleBold;
        f.Font.Scheme = fsMajor;
        break;
    case 16:
        f.Font.Size20 = 300;
        f.Font.Color = Theme(259);
        f.Font.Style |= FontStyleBold;
        f.Borders.Bottom = TZvOneBorder::Create(bsThick, Theme(4));
        break;
    case 17:
        f.Font.Size20 = 260;
        f.Font.Color = Theme(259);
        f.Font.Style |= FontStyleBold;
        f.Borders.Bottom = TZvOneBorder::Create(bsThick, Theme(4, 0.499984740745262));
        break;
    case 18:
        f.Font.Color = Theme(259);
        f.Font.Style |= FontStyleBold;
        f.Borders.Bottom = TZvOneBorder::Create(bsMedium, Theme(4, 0.399975585192419));
        break;
    case 19:
        f.Font.Color = Theme(259);
        f.Font.Style |= FontStyleBold;
        break;
    case 20:
        f.Font.Color = Rgb(63, 63, 118);
        AllBorders(f, bsThin, Rgb(127, 127, 127));
        SolidFill(f, Rgb(255, 204, 153));
        break;
    case 21:
        f.Font.Color = Rgb(63, 63, 63);
        f.Font.Style |= FontStyleBold;
        AllBorders(f, bsThin, Rgb(63, 63, 63));
        SolidFill(f, Rgb(242, 242, 242));
        break;
    case 22:
        f.Font.Color = Rgb(250, 125, 0);
        f.Font.Style |= FontStyleBold;
        AllBorders(f, bsThin, Rgb(127, 127, 127));
        SolidFill(f, Rgb(242, 242, 242));
        break;
    case 23:
        f.Font.Color = Theme(256);
        f.Font.Style |= FontStyleBold;
        AllBorders(f, bsDouble, Rgb(63, 63, 63));
        SolidFill(f, Rgb(165, 165, 165));
        break;
    case 24:
        f.Font.Color = Rgb(250, 125, 0);
        f.Borders.Bottom = TZvOneBorder::Create(bsDouble, Rgb(255, 128, 1));
        break;
    case 25:
        f.Font.Style |= FontStyleBold;
        f.Borders.Top = TZvOneBorder::Create(bsThin, Theme(4));
        f.Borders.Bottom = TZvOneBorder::Create(bsDouble, Theme(4));
        break;
    case 26:
        f.Font.Color = Rgb(0, 97, 0);
        SolidFill(f, Rgb(198, 239, 206));
        break;
    case 27:
        f.Font.Color = Rgb(156, 0, 6);
        SolidFill(f, Rgb(255, 199, 206));
        break;
    case 28:
        f.Font.Color = Rgb(156, 101, 0);
        SolidFill(f, Rgb(255, 235, 156));
        break;
    case 53:
        f.Font.Color = Rgb(127, 127, 127);
        f.Font.Style |= FontStyleItalic;
        break;
    default:
        // Ids 29 to 52 are six accents of four variants each, in table order: plain, 20%, 40%,
        // 60%. Id 38 gives t = 4 + 9 / 4 = 6 and kind = 1, which is "20% - Accent3". Reordering
        // those table rows would break this arithmetic.
        if (id >= 29 && id <= 52) {
            const int t = 4 + (id - 29) / 4;
            static constexpr double Tints[4] = {0, 0.799981688894314, 0.599993896298105, 0.399975585192419};
            const int kind = (id - 29) % 4;
            // Only the plain and 60% variants change the font colour; the 20% and 40% ones keep
            // that of the normal style.
            if (kind == 0 || kind == 3)
                f.Font.Color = Theme(256);
            SolidFill(f, Theme(t, Tints[kind]));
        }
        break;
    }
}

// Length is counted in UTF-16 units, so a character outside the basic plane counts as two. Without
// strict, an empty or overlong name comes back empty and the caller carries on.
std::u16string CheckStyleName(const std::u16string &name, bool strict) {
    if (!name.empty() && name.size() <= 255)
        return name;
    if (!strict)
        return {};
    if (name.empty())
        RaiseCoreError(156);
    RaiseCoreError(157, {255});
}

TStyleExRecord::TStyleExRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    // The fixed 18 bytes must be checked first, because the second check reads the name length at
    // offset 16. A length of 5 then requires 18 + 10 = 28 bytes. The accessors index Data without
    // further checks and depend on both.
    CheckBodyHolds(Data, 0, 18, u"STYLEEX");
    CheckBodyHolds(Data, 18, 2 * static_cast<std::size_t>(UInt16At(16)), u"STYLEEX");
}

// For a built-in style the name is rebuilt from id and level and the stored text is ignored, so it
// matches the name CreateFromBiff or CreateBuiltinStyle gives the same style.
std::u16string TStyleExRecord::StyleName() const {
    if (IsBuiltin())
        return BuiltinStyleName(BuiltinId(), Level());
    const std::size_t n = UInt16At(16);
    std::u16string name(n, u'\0');
    for (std::size_t i = 0; i < n; ++i)
        name[i] = static_cast<char16_t>(UInt16At(18 + 2 * i));
    return name;
}

// Answers whatever follows the name. The subtraction cannot wrap, because the constructor made
// sure that the name fits in the body. A tail that is empty or longer than 6999 bytes counts as no
// properties.
TBytes TStyleExRecord::XFProps() const {
    const std::size_t start = 18 + 2 * static_cast<std::size_t>(UInt16At(16));
    const std::size_t size = Data.size() - start;
    if (size < 1 || size > 6999)
        return {};
    return TBytes(Data.begin() + start, Data.end());
}

// The other factories except CreateFromBiff end here, so their names pass the strict check and a
// bad one raises an error. XFProps, Placeholder and FutureStorage keep their defaults.
std::unique_ptr<TStyleRecord> TStyleRecord::CreateStyle(const std::u16string &name, int category,
                                                        bool customBuiltin, bool hidden, int level, int builtinId,
                                                        int xfIndex) {
    auto r = std::make_unique<TStyleRecord>();
    r->Name = CheckStyleName(name, true);
    r->Category = category;
    r->CustomBuiltin = customBuiltin;
    r->Hidden = hidden;
    r->Level = level;
    r->BuiltinId = builtinId;
    r->XFIndex = xfIndex;
    return r;
}

// The level is kept for the two outline styles only; elsewhere it becomes -1, which FileLevel
// turns into 255.
std::unique_ptr<TStyleRecord> TStyleRecord::CreateBuiltinStyle(int id, int xfIndex, int level) {
    return CreateStyle(BuiltinStyleName(id, level), BuiltinStyleCategory(id), false, false,
                       id == 1 || id == 2 ? level : -1, id, xfIndex);
}

std::unique_ptr<TStyleRecord> TStyleRecord::CreateUserStyle(const std::u16string &name, int xfIndex, bool hidden) {
    return CreateStyle(name, 0, false, hidden, -1, -1, xfIndex);
}

// With a built-in id the given name is ignored in favour of the table's, so lookups by built-in
// name work whatever the package called the style.
std::unique_ptr<TStyleRecord> TStyleRecord::CreateFromXlsx(const std::u16string &name, int xfIndex, int builtinId,
                                                           bool customBuiltin, bool hidden, int level) {
    return CreateStyle(builtinId >= 0 ? BuiltinStyleName(builtinId, level) : name, BuiltinStyleCategory(builtinId),
                       customBuiltin, hidden, level, builtinId, xfIndex);
}

std::unique_ptr<TStyleRecord> TStyleRecord::CreateFromBiff(int, std::span<const std::uint8_t> body,
                                                           const TParentMap &xfMap, const std::u16string *legacyName) {
    CheckBodyHolds(body, 0, 2, u"STYLE");
    auto r = std::make_unique<TStyleRecord>();
    // The low 12 bits hold the XF index and the top bit marks a built-in style: 0x8010 is a
    // built-in style on XF 16. The index goes through xfMap when there is one.
    const std::uint16_t word = ReadUInt16LE(body, 0);
    const int ixfe = word & 0xFFF;
    r->XFIndex = xfMap ? xfMap(ixfe) : ixfe;
    if (word & 0x8000) {
        // The first check covered only the index word, so the id and level bytes need their own.
        CheckBodyHolds(body, 2, 2, u"STYLE");
        r->BuiltinId = body[2];
        // 255 in the file means no level and is held as -1; FileLevel reverses this on writing.
        r->Level = body[3] == 255 ? -1 : body[3];
        r->Name = BuiltinStyleName(r->BuiltinId, r->Level);
        r->Category = BuiltinStyleCategory(r->BuiltinId);
    } else if (legacyName) {
        r->Name = *legacyName;
    } else {
        TExcelString::ReadFrom(body, 2, 2, u"STYLE", r->Name);
    }
    return r;
}

void TStyleRecord::WriteBiff(IDataStream &, TSaveData *, int) {
    RaiseCoreError(0);
}

// Lays the body out at the offsets TStyleExRecord reads: flags at 12, category, id and level up to
// 15, name length at 16, name from 18. The first two bytes repeat the record id, low byte first.
TBytes TStyleRecord::StyleExBody() const {
    const std::size_t n = Name.size();
    // Without properties the body still ends in four bytes, which nothing below fills. A
    // 4-character name then gives 18 + 8 + 4 = 30 bytes.
    const std::size_t props = XFProps.empty() ? 4 : XFProps.size();
    TBytes body(18 + 2 * n + props);
    body[0] = StyleExRecordId & 0xFF;
    body[1] = StyleExRecordId >> 8;
    body[12] = static_cast<std::uint8_t>((IsBuiltin() ? 1 : 0) | (Hidden ? 2 : 0) | (CustomBuiltin ? 4 : 0));
    body[13] = static_cast<std::uint8_t>(Category);
    body[14] = static_cast<std::uint8_t>(IsBuiltin() ? BuiltinId : 0xFF);
    body[15] = static_cast<std::uint8_t>(IsBuiltin() ? FileLevel() : 0xFF);
    body[16] = static_cast<std::uint8_t>(n);
    body[17] = static_cast<std::uint8_t>(n >> 8);
    for (std::size_t i = 0; i < n; ++i) {
        body[18 + 2 * i] = static_cast<std::uint8_t>(Name[i]);
        body[19 + 2 * i] = static_cast<std::uint8_t>(Name[i] >> 8);
    }
    if (!XFProps.empty())
        std::copy(XFProps.begin(), XFProps.end(), body.begin() + 18 + 2 * n);
    return body;
}

// Must agree with what WriteStyle emits. The 4 added for STYLEEX is that record's own header,
// while the header of STYLE is added by FullSize. A "Comma" style without XFProps has a body of 4
// and a full size of 8.
std::int64_t TStyleRecord::BodySize() const {
    if (Placeholder)
        return 0;
    std::int64_t size = IsBiff8Builtin() ? 4 : 2 + static_cast<std::int64_t>(NameString(Name).size());
    if (NeedsStyleEx())
        size += static_cast<std::int64_t>(StyleExBody().size()) + 4;
    return size;
}

// Placeholders leave before the position check, so one whose XF has no position raises no error.
void TStyleRecord::WriteStyle(IDataStream &stream, const TXFSaveState &state) const {
    if (Placeholder)
        return;
    const int position =
        XFIndex >= 0 && XFIndex < static_cast<int>(state.StylePositions.size()) ? state.StylePositions[XFIndex] : -1;
    // Covers an XFIndex outside the table as well as an XF without a position. The upper limit
    // also keeps the position within the 12 bits that CreateFromBiff reads back.
    if (position < 0 || position > 4000)
        RaiseXlsAdapterError(74);
    if (IsBiff8Builtin()) {
        stream.WriteRecordHeader(StyleRecordId, 4);
        // Position 16 is written as 0x8010. Only ids 0 to 9 take this short form; later built-in
        // styles are written by name like user styles, and the STYLEEX below carries their id.
        stream.WriteUInt16(static_cast<std::uint16_t>(position | 0x8000));
        stream.WriteByte(static_cast<std::uint8_t>(BuiltinId));
        stream.WriteByte(static_cast<std::uint8_t>(BuiltinId == 1 || BuiltinId == 2 ? FileLevel() : 0xFF));
    } else {
        const TBytes name = NameString(Name);
        stream.WriteRecordHeader(StyleRecordId, static_cast<std::uint16_t>(2 + name.size()));
        stream.WriteUInt16(static_cast<std::uint16_t>(position));
        stream.WriteBytes(name, static_cast<int>(name.size()));
    }
    if (NeedsStyleEx()) {
        const TBytes ex = StyleExBody();
        stream.WriteRecordHeader(StyleExRecordId, static_cast<std::uint16_t>(ex.size()));
        stream.WriteBytes(ex, static_cast<int>(ex.size()));
    }
}

// Defines the order of the list that FindPosition searches, so Name must not change while a record
// stays in place. The cast requires the other record to be a TStyleRecord too.
int TStyleRecord::CompareWith(const TBaseRecord &other) const {
    return StrCompareByMode(Name, static_cast<const TStyleRecord &>(other).Name, 1);
}

TStyleRecordList::TStyleRecordList() = default;

// The map and FNormalStyle hold plain pointers to records that the list owns. A second record
// whose name differs only in case takes over the map entry.
void TStyleRecordList::RecordAdded(TStyleRecord *record, int) {
    if (!record)
        return;
    if (record->XFIndex == 0)
        FNormalStyle = record;
    FByName[Key(record->Name)] = record;
}

void TStyleRecordList::RecordRemoved(TStyleRecord *record, int) {
    if (!record)
        return;
    if (record == FNormalStyle)
        FNormalStyle = nullptr;
    // The entry is erased only if it still points at this record, since a later one with the same
    // key may have replaced it. The key is made from the current Name, so this must run before a
    // rename.
    auto it = FByName.find(Key(record->Name));
    if (it != FByName.end() && it->second == record)
        FByName.erase(it);
}

bool TStyleRecordList::TryFind(const std::u16string &name, TStyleRecord *&record) const {
    auto it = FByName.find(Key(name));
    record = it == FByName.end() ? nullptr : it->second;
    return record != nullptr;
}

void TStyleRecordList::ApplyStyleEx(const TStyleExRecord &ex) {
    const std::u16string name = ex.StyleName();
    TStyleRecord *style;
    // The map ignores case, so the second test insists on the exact spelling. If no such style is
    // listed yet, the STYLEEX data is dropped.
    if (!TryFind(name, style) || style->Name != name)
        return;
    style->Hidden = ex.IsHidden();
    style->CustomBuiltin = ex.IsCustom();
    style->Category = ex.Category();
    // This restores the ids above 9, whose STYLE record was read as a plain named style. Name is
    // left alone, so neither the map nor the sort order needs an update.
    style->BuiltinId = ex.IsBuiltin() ? ex.BuiltinId() : -1;
    style->XFProps = ex.XFProps();
}

std::u16string TStyleRecordList::StyleName(int index) const {
    if (index < 0 || index >= Count())
        RaiseCoreError(158, {index});
    return FRecords[index]->Name;
}

int TStyleRecordList::StyleXFOfIndex(int index) const {
    if (index < 0 || index >= Count())
        RaiseCoreError(158, {index});
    return FRecords[index]->XFIndex;
}

// XF 0 is answered from FNormalStyle without a search. For other indexes the scan runs backwards,
// so when several styles share an XF the last in list order wins; an empty name means none was
// found.
std::u16string TStyleRecordList::StyleNameOfXF(int xfIndex) const {
    if (xfIndex == 0)
        return FNormalStyle ? FNormalStyle->Name : std::u16string();
    // An outline placeholder only holds a binary file's position: the style format at that index
    // in a package read is another style's.
    for (int i = Count() - 1; i >= 0; --i)
        if (FRecords[i] && !FRecords[i]->Placeholder && FRecords[i]->XFIndex == xfIndex)
            return FRecords[i]->Name;
    return {};
}

// Does not raise on an unusable name: an overlong one is looked up as the empty name, and a miss
// gives -1.
int TStyleRecordList::StyleXFOf(const std::u16string &name) const {
    TStyleRecord *style;
    return TryFind(CheckStyleName(name, false), style) ? style->XFIndex : -1;
}

// A miss is encoded as -1 - index, so that insertion at 0 (-1) differs from a hit at 0. Insertion
// at 3 gives -4, and callers recover it with -1 - (-4) = 3.
int TStyleRecordList::FindPosition(const std::u16string &name) {
    TStyleRecord probe;
    probe.Name = name;
    int index;
    return FindRecord(probe, index) ? index : -1 - index;
}

void TStyleRecordList::RenameStyle(const std::u16string &oldName, const std::u16string &newName) {
    CheckStyleName(oldName, true);
    CheckStyleName(newName, true);
    TStyleRecord *style;
    // The lookup ignores case, so a new name that differs from the old one only in case also
    // counts as taken.
    if (TryFind(newName, style))
        RaiseCoreError(159, {newName});
    if (!TryFind(oldName, style))
        RaiseCoreError(158, {oldName});
    int level;
    if (ParseBuiltinStyleName(newName, level) >= 0)
        RaiseCoreError(160, {newName});
    if (style->IsBuiltin())
        RaiseCoreError(160, {oldName});
    // Name is the sort key, so the record is taken out, renamed and inserted at its new place.
    // RecordRemoved comes before the new name is set because it derives the map key from Name.
    const int position = FindPosition(style->Name);
    std::unique_ptr<TStyleRecord> record = DetachRecord(position);
    FRecords.erase(FRecords.begin() + position);
    RecordRemoved(record.get(), position);
    record->Name = newName;
    const int at = FindPosition(newName);
    InsertRecord(at < 0 ? -1 - at : at, std::move(record));
}

void TStyleRecordList::SetStyleXF(const std::u16string &name, int xfIndex) {
    CheckStyleName(name, true);
    const int position = FindPosition(name);
    if (position >= 0) {
        TStyleRecord *style = FRecords[position].get();
        style->XFIndex = xfIndex;
        // The kept properties came with the former format, so they are dropped. Clearing
        // Placeholder makes WriteStyle write the style from now on.
        style->XFProps.clear();
        style->Placeholder = false;
        // An in-place change does not pass through RecordAdded, so the normal style is noted here.
        if (xfIndex == 0)
            FNormalStyle = style;
        return;
    }
    int level;
    // A name that parses as built-in creates that style: "RowLevel_3" becomes id 1 with level 2.
    // Other names become user styles.
    const int id = ParseBuiltinStyleName(name, level);
    InsertRecord(-1 - position, id >= 0 ? TStyleRecord::CreateBuiltinStyle(id, xfIndex, level)
                                        : TStyleRecord::CreateUserStyle(name, xfIndex, false));
}

void TStyleRecordList::DeleteStyle(const std::u16string &name, TXFRecordList &cellXFs) {
    CheckStyleName(name, true);
    TStyleRecord *style;
    if (!TryFind(name, style))
        RaiseCoreError(158, {name});
    if (style->IsBuiltin())
        RaiseCoreError(161, {name});
    // Saved first, because the record must not be read once it is deleted, and the call at the end
    // still needs the index.
    const int xfIndex = style->XFIndex;
    for (int i = 0; i < Count(); ++i)
        if (FRecords[i].get() == style) {
            DeleteRecord(i);
            break;
        }
    cellXFs.UpdateChangedStyleInCellXF(xfIndex, TXFRecord(), true);
}

// Fills XF indexes 1 to 14 with row and column levels in turn: 1 is RowLevel_1, 2 is ColLevel_1, 3
// is RowLevel_2 and 14 is ColLevel_7. Outline styles already in the list are left as they are.
void TStyleRecordList::AddOutlinePlaceholders() {
    for (int i = 1; i <= 14; ++i) {
        const int id = i % 2 == 1 ? 1 : 2, level = (i - 1) / 2;
        TStyleRecord *style;
        if (TryFind(BuiltinStyleName(id, level), style))
            continue;
        auto record = TStyleRecord::CreateBuiltinStyle(id, i, level);
        record->Placeholder = true;
        AddRecord(std::move(record));
    }
}

TOutlineStyleLookup TStyleRecordList::OutlineStyles() const {
    // The lambda captures this list by pointer, so the list must outlive it. It searches at call
    // time and therefore sees later changes; an absent style gives -1.
    return [this](int id, int level) {
        TStyleRecord *style;
        return TryFind(BuiltinStyleName(id, level), style) ? style->XFIndex : -1;
    };
}

void TStyleRecordList::WriteStyles(IDataStream &stream, const TXFSaveState &state) const {
    for (const auto &r : FRecords)
        if (r)
            r->WriteStyle(stream, state);
}

} // namespace sheet
