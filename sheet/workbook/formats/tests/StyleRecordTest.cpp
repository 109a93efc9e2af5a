// Cell styles: built-in names, STYLE and STYLEEX records, and the style list's rules.
#include <gtest/gtest.h>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/formats/StyleRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

// Runs f and hands back the code of the core exception it throws, or -1 when it returns normally,
// so a call that should fail but doesn't shows up as a mismatch. Exceptions of other types pass
// through, which is why the adapter exceptions further down need their own try block.
int CoreCode(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// Lays style XFs out as a saved file would: the first at position 0, the rest from 16 on.
// Positions(3) gives {0, 16, 17}, so style XF 1 is written as 16 and style XF 2 as 17.
TXFSaveState Positions(int count) {
    TXFSaveState state;
    for (int i = 0; i < count; ++i)
        state.StylePositions.push_back(i == 0 ? 0 : 15 + i);
    return state;
}

} // namespace

TEST(BuiltinStyles, NamesAndParsing) {
    // Levels count from 0 in the code but from 1 in the name, so level 6 becomes ColLevel_7 and
    // parsing rowlevel_3 gives level 2.
    EXPECT_EQ(BuiltinStyleName(1, 0), u"RowLevel_1");
    EXPECT_EQ(BuiltinStyleName(2, 6), u"ColLevel_7");
    EXPECT_EQ(BuiltinStyleName(60, 0), u"INTERNAL__60");
    int level = -1;
    EXPECT_EQ(ParseBuiltinStyleName(u"rowlevel_3", level), 1);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(ParseBuiltinStyleName(u"RowLevel_10", level), -1);
    EXPECT_EQ(ParseBuiltinStyleName(u"RowLevel_0", level), -1);
    EXPECT_EQ(ParseBuiltinStyleName(u"ColLevel_9", level), 2); // any one digit from 1
    EXPECT_EQ(level, 8);
    EXPECT_EQ(ParseBuiltinStyleName(u"ColLevel_", level), -1);
    EXPECT_EQ(ParseBuiltinStyleName(u"RowLevel_1", level), 1);
    EXPECT_EQ(level, 0);
    // Parsing ignores case and surrounding spaces. The INTERNAL__ names made for ids outside the
    // table are output only and do not parse back.
    EXPECT_EQ(ParseBuiltinStyleName(u" Heading 1 ", level), 16);
    EXPECT_EQ(ParseBuiltinStyleName(u"nORMAL", level), 0);
    EXPECT_EQ(ParseBuiltinStyleName(u"INTERNAL__60", level), -1);
    EXPECT_EQ(BuiltinStyleCategory(29), 4);
    EXPECT_EQ(BuiltinStyleCategory(99), 0);
    // The last id of the table and the first past it.
    EXPECT_EQ(ParseBuiltinStyleName(u"explanatory text", level), 53);
    EXPECT_EQ(BuiltinStyleCategory(53), 2);
    EXPECT_EQ(BuiltinStyleCategory(54), 0);
    EXPECT_EQ(BuiltinStyleName(53, 0), u"Explanatory Text");
    EXPECT_EQ(BuiltinStyleName(54, 0), u"INTERNAL__54");

    TZvFormat heading;
    BuiltinStyleFormat(16, heading);
    EXPECT_TRUE(heading.IsStyle);
    EXPECT_EQ(heading.Font.Size20, 300);
    EXPECT_EQ(heading.Borders.Bottom.Style, bsThick);
    TZvFormat accent;
    BuiltinStyleFormat(34, accent);
    EXPECT_EQ(accent.FillPattern.Pattern, psSolid);
    EXPECT_EQ(accent.FillPattern.FgColor.Value, 5u);
    EXPECT_DOUBLE_EQ(accent.FillPattern.FgColor.Tint, 0.799981688894314);

    // A name may hold 255 characters. One more gives code 157, and an empty name gives 156 unless
    // the second argument is false, which lets it through unchanged.
    EXPECT_EQ(CheckStyleName(std::u16string(255, u'a'), true).size(), 255u);
    EXPECT_EQ(CoreCode([] { CheckStyleName(std::u16string(256, u'a'), true); }), 157);
    EXPECT_EQ(CoreCode([] { CheckStyleName(u"", true); }), 156);
    EXPECT_EQ(CheckStyleName(u"", false), u"");
}

TEST(StyleRecords, WrittenAsBuiltinOrByNameWithStyleEx) {
    TXFSaveState state = Positions(3);
    TBiffBytesStream normal;
    TStyleRecord::CreateBuiltinStyle(0, 0, -1)->WriteStyle(normal, state);
    // Record id 0x0293 and length 4, both low byte first, then 0x8000: XF position 0 with the top
    // bit marking a built-in style. The last two bytes are built-in id 0 and level -1 stored as
    // 0xFF.
    EXPECT_EQ(normal.Bytes, (TBytes{0x93, 0x02, 4, 0, 0x00, 0x80, 0, 0xFF}));

    TBiffBytesStream heading;
    auto h = TStyleRecord::CreateBuiltinStyle(16, 1, -1);
    h->WriteStyle(heading, state);
    EXPECT_EQ(static_cast<std::int64_t>(heading.Bytes.size()), h->FullSize());
    // This 16 is the file position of style XF 1, not the built-in id, which happens to be 16 too.
    // With the top bit clear the style goes out by name, and the STYLEEX behind it carries the
    // built-in id.
    EXPECT_EQ(ReadUInt16LE(heading.Bytes, 4), 16u); // no fBuiltIn
    // The second record starts behind the first one's 4 header bytes and its declared length.
    const std::size_t ex = 4 + ReadUInt16LE(heading.Bytes, 2);
    EXPECT_EQ(ReadUInt16LE(heading.Bytes, ex), StyleExRecordId);
    TStyleExRecord back(StyleExRecordId, TBytes(heading.Bytes.begin() + ex + 4, heading.Bytes.end()));
    EXPECT_TRUE(back.IsBuiltin());
    EXPECT_EQ(back.BuiltinId(), 16);
    EXPECT_EQ(back.Level(), 0xFF);
    EXPECT_EQ(back.StyleName(), u"Heading 1");
    EXPECT_EQ(back.XFProps(), TBytes(4)); // the empty XFProps block

    auto user = TStyleRecord::CreateUserStyle(u"Mine", 2, false);
    TBiffBytesStream plain;
    user->WriteStyle(plain, state);
    EXPECT_EQ(static_cast<std::int64_t>(plain.Bytes.size()), user->FullSize());
    auto reread = TStyleRecord::CreateFromBiff(StyleRecordId, TBytes(plain.Bytes.begin() + 4, plain.Bytes.end()));
    EXPECT_EQ(reread->Name, u"Mine");
    // Reading keeps the file position as it stands: style XF 2 went out as 17 and comes back as
    // 17, not as a list index.
    EXPECT_EQ(reread->XFIndex, 17);
    user->XFProps = {1, 2, 3, 4, 5, 6};
    TBiffBytesStream withProps;
    user->WriteStyle(withProps, state);
    EXPECT_EQ(TBytes(withProps.Bytes.end() - 6, withProps.Bytes.end()), user->XFProps);

    // An unused outline level takes no room in the file, and FullSize must agree with that or
    // computed sizes would drift from the bytes written.
    auto placeholder = TStyleRecord::CreateBuiltinStyle(1, 1, 0);
    placeholder->Placeholder = true;
    TBiffBytesStream nothing;
    placeholder->WriteStyle(nothing, state);
    EXPECT_TRUE(nothing.Bytes.empty());
    EXPECT_EQ(placeholder->FullSize(), 0);

    // A style XF may sit at file position 4000, not past it.
    TXFSaveState last;
    last.StylePositions = {0, 4000, 4001};
    TBiffBytesStream atLimit;
    TStyleRecord::CreateUserStyle(u"Last", 1, false)->WriteStyle(atLimit, last);
    EXPECT_EQ(ReadUInt16LE(atLimit.Bytes, 4), 4000u);
    // The limit is reported by the adapter's exception type, which CoreCode does not catch, so the
    // code is checked by hand here.
    try {
        TStyleRecord::CreateUserStyle(u"Past", 2, false)->WriteStyle(atLimit, last);
        ADD_FAILURE() << "position 4001 written";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 74);
    }

    // XF 9 has no entry among the three positions, so the write throws instead of inventing a
    // position.
    auto far = TStyleRecord::CreateUserStyle(u"Far", 9, false);
    EXPECT_THROW(far->WriteStyle(nothing, state), EZoduVerException);
    EXPECT_THROW(TStyleRecord::CreateFromBiff(StyleRecordId, TBytes{1}), EZoduVerException);
    TBytes shortName(19);
    shortName[16] = 5; // five characters declared, none present
    EXPECT_THROW(TStyleExRecord(StyleExRecordId, shortName), EZoduVerException);
}

TEST(StyleLists, FindRenameSetAndDelete) {
    TStyleRecordList styles;
    // Setting the XF of an unknown name adds the style; for a name already in the list it repoints
    // that style, as RowLevel_1 shows below.
    styles.SetStyleXF(u"Normal", 0);
    styles.SetStyleXF(u"Mine", 1);
    styles.SetStyleXF(u"Good", 2);
    EXPECT_EQ(styles.StyleXFOf(u"mine"), 1);
    EXPECT_EQ(styles.StyleXFOf(u"Absent"), -1);
    EXPECT_EQ(styles.StyleNameOfXF(0), u"Normal");
    EXPECT_EQ(styles.StyleNameOfXF(2), u"Good");
    EXPECT_EQ(CoreCode([&] { styles.StyleName(9); }), 158);

    // Code 160 guards built-in names in both directions: a user style may not take one, and a
    // built-in style may not give its own up.
    EXPECT_EQ(CoreCode([&] { styles.RenameStyle(u"Mine", u"Title"); }), 160);
    EXPECT_EQ(CoreCode([&] { styles.RenameStyle(u"Good", u"Fine"); }), 160);
    // "good" is both in use and a built-in name. Getting 159 and not 160 shows that the test for a
    // taken name comes first and ignores case.
    EXPECT_EQ(CoreCode([&] { styles.RenameStyle(u"Mine", u"good"); }), 159);
    EXPECT_EQ(CoreCode([&] { styles.RenameStyle(u"Nope", u"Other"); }), 158);
    styles.RenameStyle(u"Mine", u"Zebra");
    EXPECT_EQ(styles.StyleXFOf(u"Zebra"), 1);
    EXPECT_EQ(styles.StyleXFOf(u"Mine"), -1);
    // Index-based access follows name order once the list is sorted, which puts Zebra behind Good
    // and Normal.
    styles.EnsureSorted();
    EXPECT_EQ(styles.StyleName(styles.Count() - 1), u"Zebra");

    TXFRecordList cells;
    auto cell = std::make_unique<TXFRecord>();
    // The cell hangs on style XF 1, the one Zebra owns, so deleting Zebra has to move it to XF 0.
    cell->ParentXF = 1;
    cells.AddRecord(std::move(cell));
    EXPECT_EQ(CoreCode([&] { styles.DeleteStyle(u"Good", cells); }), 161);
    styles.DeleteStyle(u"Zebra", cells);
    EXPECT_EQ(cells[0]->ParentXF, 0);
    EXPECT_EQ(styles.StyleXFOf(u"Zebra"), -1);

    styles.AddOutlinePlaceholders();
    EXPECT_EQ(styles.StyleXFOf(u"ColLevel_7"), 14);
    EXPECT_EQ(styles.OutlineStyles()(1, 0), 1);
    // Giving a placeholder an XF turns it into a real style, which from then on is written.
    styles.SetStyleXF(u"RowLevel_1", 5);
    TStyleRecord *row;
    ASSERT_TRUE(styles.TryFind(u"RowLevel_1", row));
    EXPECT_FALSE(row->Placeholder);
    EXPECT_EQ(row->XFIndex, 5);
}

TEST(StyleLists, StyleExAppliesToTheStyleOfItsName) {
    TStyleRecordList styles;
    styles.SetStyleXF(u"Mine", 1);
    // 18 fixed bytes and four two-byte characters. Byte 12 holds the flags, 13 the category, 14
    // and 15 the built-in id and level (0xFF here), and 16 the character count. Nothing follows
    // the name, so XFProps stays empty.
    TBytes body(18 + 8);
    body[12] = 2 | 4;
    body[13] = 3;
    body[14] = 0xFF;
    body[15] = 0xFF;
    body[16] = 4;
    const char16_t *name = u"Mine";
    for (int i = 0; i < 4; ++i)
        body[18 + 2 * i] = static_cast<std::uint8_t>(name[i]);
    styles.ApplyStyleEx(TStyleExRecord(StyleExRecordId, body));
    TStyleRecord *style;
    ASSERT_TRUE(styles.TryFind(u"Mine", style));
    EXPECT_TRUE(style->Hidden);
    EXPECT_TRUE(style->CustomBuiltin);
    EXPECT_EQ(style->Category, 3);
    EXPECT_TRUE(style->XFProps.empty());
    body[18] = 'm';
    styles.ApplyStyleEx(TStyleExRecord(StyleExRecordId, body)); // "mine": not exactly the name
    EXPECT_EQ(style->Category, 3);
}
