// The point model: field codec, state texts, group documents, the settings text, icon strips.
#include "building/viewer/model/BaCodec.h"
#include "building/viewer/model/GroupDocuments.h"
#include "building/viewer/model/IconStrip.h"
#include "building/viewer/model/MemIniFile2.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Each case pairs a text length with the head bytes expected before the text. Lengths up to 254
// fit in one byte; from 255 on the head is FF and the length in two bytes, low byte first, so 300
// (0x012C) becomes FF 2C 01. The heads are built with an explicit count because some of them
// contain zero bytes.
TEST(BaCodec, StringLengthForms) {
    struct {
        size_t Length;
        std::string Head;
    } cases[] = {{0, std::string(1, '\0')},
                 {254, std::string(1, char(254))},
                 {255, std::string("\xFF\xFF\x00", 3)},
                 {300, std::string("\xFF\x2C\x01", 3)},
                 {32767, std::string("\xFF\xFF\x7F", 3)}}; // the longest length that reads back positive
    for (const auto &c : cases) {
        TBaWriter w;
        w.WriteBaString(std::string(c.Length, 'a'));
        EXPECT_EQ(w.Bytes.substr(0, c.Head.size()), std::string(c.Head.data(), c.Head.size())) << c.Length;
        EXPECT_EQ(w.Bytes.size(), c.Head.size() + c.Length);
        TBaReader r(w.Bytes);
        EXPECT_EQ(r.ReadBaString(), std::string(c.Length, 'a'));
        // Nothing left over shows that the reader took exactly the head and the text, so a field
        // written behind it would start at the right place.
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(BaCodec, NegativeLengthIsEmptyAndShortInputRaises) {
    // After the first FF the length bytes FF FF read as -1 in signed 16 bits. The literal is split
    // because "abc" are hex digits and would otherwise be drawn into the last escape.
    const std::string negativeBytes("\xFF\xFF\xFF" "abc", 6);
    TBaReader negative(negativeBytes);
    EXPECT_EQ(negative.ReadBaString(), "");
    // Only the three head bytes are consumed; "abc" stays unread for the next field.
    EXPECT_EQ(negative.Position(), 3u);
    // One input for each way to run short: five bytes announced and two present, a long form with
    // only one of its two length bytes, and two bytes announced with one present.
    const std::string shortInputs[] = {std::string("\x05" "ab", 3), std::string("\xFF\x10", 2), std::string("\x02\x41", 2)};
    for (const std::string &bytes : shortInputs) {
        TBaReader r(bytes);
        EXPECT_THROW(r.ReadBaString(), EBaFormat);
    }
    const std::string three("\x01\x02\x03", 3);
    // Three bytes are one too few for a 32-bit number, and position 4 lies beyond the end at 3.
    TBaReader r(three);
    EXPECT_THROW(r.ReadInt32(), EBaFormat);
    EXPECT_THROW(r.Seek(4), EBaFormat);
}

TEST(BaCodec, TooLongTextIsRefusedAndJapaneseTravelsInShiftJis) {
    TBaWriter w;
    // 32768 is the first length that would read back as negative. The refusal must come before
    // anything is written: the next check expects the same writer to hold the bytes of the second
    // text alone.
    EXPECT_THROW(w.WriteBaString(std::string(32768, 'x')), EBaFormat);
    w.WriteBaString("運転");
    // The length counts encoded bytes, not characters: two characters make four bytes in
    // Shift-JIS, hence the head 04.
    EXPECT_EQ(w.Bytes, std::string("\x04\x89\x5E\x93\x5D"));
    TBaReader r(w.Bytes);
    EXPECT_EQ(r.ReadBaString(), "運転");
    TBaWriter numbers;
    numbers.WriteInt32(-2);
    numbers.WriteDouble(1.5);
    numbers.WriteByte(2);
    // Values come back only in the order and with the types they were written in, so the reads
    // mirror the three writes above.
    TBaReader n(numbers.Bytes);
    EXPECT_EQ(n.ReadInt32(), -2);
    EXPECT_EQ(n.ReadDouble(), 1.5);
    EXPECT_FALSE(n.ReadBool()); // only 1 is true
}

// Builds a point whose captions all differ, so that a resulting text tells which field it came
// from. Everything after the run state defaults to 0, and a case names only what it is about.
TPointInfo1 Point(int kind, int run, int mode = 0, int inspection = 0, int alarm = 0, int unavailable = 0) {
    TPointInfo1 p;
    p.Kind = uint8_t(kind);
    p.RunState = run;
    p.RunMode = mode;
    p.Inspection = inspection;
    p.AlarmKind = alarm;
    p.AlarmText = "異常";
    p.Unavailable = unavailable;
    p.OnCaption = "運転";
    p.OffCaption = "停止";
    p.MvStateText = "中";
    return p;
}

// The cases fix the precedence of the state text. An inspection hides an alarm (1 and 2 give 点検中),
// an alarm hides the run captions, and an unavailable point has no text at all. An alarm kind of
// -1 counts as no alarm. The mode text appears only for a running point: mode 4 with run state 0
// gives "".
TEST(PointTexts, StateModeAndKind) {
    struct {
        TPointInfo1 P;
        const char *State, *Mode;
        bool Applies;
    } cases[] = {
        {Point(0, 1, 512), "運転", "自動", true},    {Point(0, 1, 1), "運転", "送風", false},
        {Point(0, 0, 4), "停止", "", false},         {Point(0, 1, 0, 1, 2), "点検中", "", false},
        {Point(0, 1, 0, 0, 2), "異常", "", false},   {Point(2, 1), "", "", false},
        {Point(10, 1), "中", "", false},             {Point(1, 1, 2), "運転", "全熱交", false},
        {Point(0, 1, 2, 0, 0, 1), "", "", false},    {Point(3, 2), "", "", false},
        {Point(0, 1, 2, 0, 1), "異常", "", false},   {Point(0, 1, 2, 0, -1), "運転", "暖房", true},
    };
    for (const auto &c : cases) {
        // Both strings start empty in each round, because a text left from the previous case could
        // pass for a result.
        std::string state, mode;
        PointStateText(c.P, state);
        PointModeText(c.P, mode);
        EXPECT_EQ(state, c.State) << int(c.P.Kind) << "/" << c.P.RunState;
        EXPECT_EQ(mode, c.Mode) << int(c.P.Kind) << "/" << c.P.RunMode;
        EXPECT_EQ(PointModeApplies(c.P), c.Applies) << int(c.P.Kind) << "/" << c.P.RunMode;
    }
    // KindName writes only for kinds it knows. 11 leaves the caller's text alone, while 99 is
    // known although it lies outside 0 to 10.
    std::string text = "kept";
    KindName(11, text);
    EXPECT_EQ(text, "kept");
    KindName(99, text);
    EXPECT_EQ(text, "制御グループ");
    // PointKindText differs here: for the unknown kind 11 it empties the text, which still holds
    // the name of kind 99 when the call is made.
    TPointInfo1 odd = Point(11, 0);
    PointKindText(odd, text);
    EXPECT_EQ(text, "");
}

// Each kind's state text and name, each run-mode text of kinds 0 and 1, the modes in which a set
// temperature applies, and the totals texts at 0.
TEST(PointTexts, EveryKindAndRunMode) {
    // The position in this array is the kind number, so the order of the names matters.
    const char *const names[] = {"室内機", "全熱交", "室外機", "DIO", "DI", "DO", "AI", "AO", "PI", "照明", "MV"};
    for (int kind = 0; kind <= 10; ++kind) {
        std::string name, state;
        KindName(kind, name);
        EXPECT_EQ(name, names[kind]) << kind;
        PointStateText(Point(kind, 1), state);
        // These kinds show no state even with run state 1. Kind 10 takes its own state text, and
        // the remaining ones the "on" caption.
        const bool stateless = kind == 2 || kind == 6 || kind == 7 || kind == 8;
        EXPECT_EQ(state, stateless ? "" : kind == 10 ? "中" : "運転") << kind;
    }
    // Mode values are single bits, and their meaning depends on the kind: 2 is 暖房 for kind 0 but
    // 全熱交 for kind 1. 256 and 512 share one text, and 8 and 128 have none. Having a text does not
    // imply a set temperature, as 1, 32 and 64 show.
    const struct {
        int Kind, Mode;
        const char *Text;
        bool Applies;
    } modes[] = {
        {0, 1, "送風", false},  {0, 2, "暖房", true},  {0, 4, "冷房", true},    {0, 8, "", false},
        {0, 16, "温調", true},  {0, 32, "換気", false}, {0, 64, "ドライ", false}, {0, 128, "", false},
        {0, 256, "自動", true}, {0, 512, "自動", true}, {1, 1, "自動", false},    {1, 2, "全熱交", false},
        {1, 4, "普通", false},  {1, 16, "", false},     {3, 2, "", false},
    };
    for (const auto &m : modes) {
        std::string text;
        PointModeText(Point(m.Kind, 1, m.Mode), text);
        EXPECT_EQ(text, m.Text) << m.Kind << "/" << m.Mode;
        EXPECT_EQ(PointModeApplies(Point(m.Kind, 1, m.Mode)), m.Applies) << m.Kind << "/" << m.Mode;
    }
    // Zero is a real count and is shown, with -1 as the blank value; for a limit, 0 itself is
    // blank.
    EXPECT_EQ(TotalsCountText(0), "0");
    EXPECT_EQ(TotalsCountText(-1), "");
    EXPECT_EQ(TotalsLimitText(0), "");
    EXPECT_EQ(TotalsLimitText(1), "1");
}

TEST(GroupDocuments, ControlGroupLinesAreExact) {
    std::vector<std::unique_ptr<TCGroup1>> groups;
    // An empty list still yields a complete document, with the root closed in its own tag.
    EXPECT_EQ(SaveControlGroups(groups), "<?xml version=\"1.0\"?>\r\n<ControlGroups/>\r\n");
    groups.push_back(std::make_unique<TCGroup1>());
    groups[0]->Name = "1F";
    groups[0]->ShortName = "F1";
    groups[0]->GroupId = "C_0001";
    groups[0]->Icon = 3;
    groups[0]->Delay1 = 5;
    // The whole text is compared, so attribute order, tabs and CRLF line ends are all part of the
    // format. A group without members still writes its POINTS element.
    EXPECT_EQ(SaveControlGroups(groups), "<?xml version=\"1.0\"?>\r\n<ControlGroups>\r\n"
                                         "\t<GROUP NAME=\"1F\" SNAME=\"F1\" POINT=\"C_0001\" ICON=\"3\" DELAY1=\"5\" "
                                         "DELAY2=\"0\">\r\n\t\t<POINTS/>\r\n\t</GROUP>\r\n</ControlGroups>\r\n");
    groups[0]->Members = {"A", "B"};
    // The name holds characters that XML reserves in an attribute, so the round trip below passes
    // only if they are escaped on writing and restored on reading.
    groups[0]->Name = "a<b&\"c\"";
    std::string doc = SaveControlGroups(groups);
    EXPECT_NE(doc.find("\t\t<POINTS>\r\n\t\t\t<POINT NAME=\"A\"/>\r\n\t\t\t<POINT NAME=\"B\"/>\r\n\t\t</POINTS>\r\n"),
              std::string::npos);
    std::vector<std::unique_ptr<TCGroup1>> back;
    LoadControlGroups(back, doc);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->Name, "a<b&\"c\"");
    EXPECT_EQ(back[0]->Members, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(back[0]->Delay1, 5);
    // Saving the loaded groups again also covers the attributes that have no check of their own,
    // such as ICON and POINT.
    EXPECT_EQ(SaveControlGroups(back), doc);
}

TEST(GroupDocuments, ReaderIgnoresMisplacedElementsAndKeepsGroupsOnEmptyOrDamaged) {
    std::vector<std::unique_ptr<TCGroup1>> groups;
    // A document with another root is well-formed, so it raises nothing; its GROUP is simply not
    // taken.
    LoadControlGroups(groups, "<Other><GROUP NAME=\"x\"/></Other>");
    EXPECT_TRUE(groups.empty());
    // A POINT counts only directly under the POINTS of a group: "no" sits one level too high and
    // "deep" one level too low. The icon text "12abc" is read up to its first non-digit.
    LoadControlGroups(groups, "<ControlGroups><GROUP NAME=\"g\" ICON=\"12abc\" POINT=\"G\"><POINT NAME=\"no\"/>"
                              "<POINTS><POINT NAME=\"yes\"/><X><POINT NAME=\"deep\"/></X></POINTS></GROUP>"
                              "</ControlGroups>");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->Icon, 12);
    EXPECT_EQ(groups[0]->Members, (std::vector<std::string>{"yes"}));
    // An empty document is no error and leaves the list as it was, unlike the management groups,
    // which go back to a default root.
    LoadControlGroups(groups, "");
    EXPECT_EQ(groups.size(), 1u);
    // The exception is caught by hand because its message is checked as well as its type.
    try {
        LoadControlGroups(groups, "<ControlGroups><GROUP NAME=\"h\"></ControlGroups>");
        FAIL() << "a damaged document was taken";
    } catch (const EBaDocument &e) {
        EXPECT_NE(std::string(e.what()).find("control-group document is not well-formed"), std::string::npos);
    }
    // Group "h" had already been opened when the error came, yet "g" is still there: a load may
    // replace the list only once the whole document has been read.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->Name, "g");
}

TEST(GroupDocuments, TreeLinesTabsAndEmptyRoot) {
    TMGroupManager root;
    root.Name = "ROOT";
    root.Icon = 1;
    EXPECT_EQ(SaveManagementGroups(root), "<?xml version=\"1.0\"?>\r\n<ManagementGroups>\r\n"
                                          "\t<Group Name=\"ROOT\" ICON=\"1\">\r\n\t\t<Groups/>\r\n\t\t<Items/>\r\n"
                                          "\t</Group>\r\n</ManagementGroups>\r\n");
    root.Children.push_back(std::make_unique<TMGroupManager>());
    root.Children[0]->Name = "1F";
    root.Children[0]->Icon = 4;
    // The tab has to be written as a character reference, because an XML parser turns a raw tab in
    // an attribute value into a space.
    root.Children[0]->Items = {"a.kda\tArg"};
    std::string doc = SaveManagementGroups(root);
    EXPECT_NE(doc.find("\t\t\t<Group Name=\"1F\" ICON=\"4\">\r\n\t\t\t\t<Groups/>\r\n\t\t\t\t<Items>\r\n"
                       "\t\t\t\t\t<Item POINTID=\"a.kda&#9;Arg\"/>\r\n"),
              std::string::npos);
    TMGroupManager back;
    LoadManagementGroups(back, doc);
    EXPECT_EQ(SaveManagementGroups(back), doc);
    ASSERT_EQ(back.Children.size(), 1u);
    EXPECT_EQ(back.Children[0]->Items[0], "a.kda\tArg");
    // A raw tab, as older servers write it: back as a tab in an item, as "@@" in a name.
    LoadManagementGroups(back, "<ManagementGroups><Group Name=\"R\tX\" ICON=\"2\"><Items><Item POINTID=\"p\tq\"/>"
                               "</Items></Group></ManagementGroups>");
    EXPECT_EQ(back.Name, "R@@X");
    EXPECT_EQ(back.Items, (std::vector<std::string>{"p\tq"}));
    // An empty document resets the tree to a root named ROOT with icon 1 and no items, so nothing
    // of the previous load remains.
    LoadManagementGroups(back, "");
    EXPECT_EQ(back.Name, "ROOT");
    EXPECT_EQ(back.Icon, 1);
    EXPECT_TRUE(back.Items.empty());
    // A name that no document contains makes it visible if the truncated document below changed
    // the tree before failing.
    back.Name = "kept";
    EXPECT_THROW(LoadManagementGroups(back, "<ManagementGroups><Group"), EBaDocument);
    EXPECT_EQ(back.Name, "kept");
}

TEST(MemIniFile2, ReadsAsTheServerWritesIt) {
    // The text mixes CRLF, LF and a lone CR as line ends, and holds a key before any section,
    // blanks around a key and its value, a comment, an unclosed bracket, a line without "=" and a
    // repeated section.
    TMemIniFile2 ini("LOST=1\r\n[SERVER]\r\nON_STR   = 入 \r\n;note\r\nHEX=0x1F\nDOL=$10\rTWO=2\nWORD=abc\n"
                     "[half\nBARE\n[SERVER]\nON_STR=second\n");
    // Names are matched without regard to case, and the first of two sections with the same name
    // wins, so the value is not "second".
    EXPECT_EQ(ini.ReadString("server", "on_str", "d"), "入");
    EXPECT_EQ(ini.ReadString("", "LOST", "d"), "d");
    // Both hexadecimal spellings are numbers: 0x1F is 31 and $10 is 16.
    EXPECT_EQ(ini.ReadInteger("SERVER", "HEX", 0), 31);
    EXPECT_EQ(ini.ReadInteger("SERVER", "DOL", 0), 16);
    // Any number other than 0 is meant to read as true, here 2; a word is no number and gives back
    // the default, whichever it is.
    EXPECT_TRUE(ini.ReadBool("SERVER", "TWO", false));
    EXPECT_TRUE(ini.ReadBool("SERVER", "WORD", true));
    EXPECT_FALSE(ini.ReadBool("SERVER", "WORD", false));
    // The unclosed "[half" and the bare word are listed as keys of the current section, while the
    // comment line is dropped.
    EXPECT_EQ(ini.ReadSection("SERVER"),
              (std::vector<std::string>{"ON_STR", "HEX", "DOL", "TWO", "WORD", "[half", "BARE"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"SERVER", "SERVER"}));
    // Writing to an unknown section creates it.
    ini.WriteString("NEW", "K", "v");
    EXPECT_EQ(ini.ReadString("new", "k", ""), "v");
    ini.DeleteKey("SERVER", "HEX");
    EXPECT_EQ(ini.ReadInteger("SERVER", "HEX", 7), 7);
    ini.EraseSection("NEW");
    EXPECT_EQ(ini.ReadString("NEW", "K", "gone"), "gone");
}

// Returns the PNG bytes of a plain opaque picture. With alpha, the one pixel at (0, 0) gets alpha
// 100, which lies below the mask limit of 128.
std::string PngOf(int width, int height, bool alpha) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    if (alpha)
        image.setPixelColor(0, 0, QColor(0, 0, 0, 100));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(IconStrip, KindsWithoutImageStayBlankAndBadPngsAreSkipped) {
    std::string body;
    // The stream carries 205 entries, each a size and its PNG bytes: 200 kinds, then the alarm
    // strips. Entries count from 1 here and the results from 0, so the empty entry 7 is index 6
    // and the unreadable entry 8 is index 7.
    for (int kind = 1; kind <= 205; ++kind) {
        std::string png = kind == 7 ? "" : kind == 8 ? std::string("not a png") : PngOf(24 * 7, 24, kind == 1);
        AppendBaInt32(body, int32_t(png.size()));
        body += png;
    }
    std::string stream;
    // The leading total counts its own four bytes too.
    AppendBaInt32(stream, int32_t(body.size() + 4));
    stream += body;
    TBaImageList kinds = BuildKindIcons(stream);
    ASSERT_EQ(kinds.Images.size(), 200u);
    // A kind without a picture keeps a blank image in its place; leaving it out would shift the
    // index of every later kind.
    EXPECT_EQ(kinds.Images[6].pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(kinds.Images[1].pixelColor(5, 5).alpha(), 255);
    EXPECT_EQ(kinds.Images[0].pixelColor(0, 0).alpha(), 0); // alpha below 128 is transparent
    TBaIconLists lists = BuildIconLists(stream, 24);
    // The icon lists mark both the empty and the unreadable entry with a null list, so a user of
    // the lists has to test before access.
    EXPECT_FALSE(lists[6]);
    EXPECT_FALSE(lists[7]);
    ASSERT_TRUE(lists[0]);
    EXPECT_EQ(lists[0]->Images.size(), 7u);
    EXPECT_EQ(lists[200]->Images.size(), 7u); // an alarm strip 168 wide: seven frames
    std::string lying = stream.substr(0, 8) + std::string("\xFF\xFF\xFF\x7F", 4);
    EXPECT_THROW(BuildKindIcons(lying), EBaFormat);
}

// The mask: alpha 127 is transparent, 128 opaque. Widening takes a wider picture's width; without
// it the strip keeps the width asked for.
TEST(IconStrip, TheMaskLimitAndWidening) {
    QImage image(50, 24, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    // The two pixels lie on either side of the mask limit. The result knows only 0 and 255, so
    // alpha 128 comes back as 255.
    image.setPixelColor(0, 0, QColor(0, 0, 0, 127));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const std::string png = bytes.toStdString();
    const QImage narrow = DecodeIconStrip(png, 24, false, 24);
    EXPECT_EQ(narrow.width(), 24);
    EXPECT_EQ(narrow.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(narrow.pixelColor(1, 0).alpha(), 255);
    const QImage wide = DecodeIconStrip(png, 24, true, 24);
    EXPECT_EQ(wide.width(), 50);
    EXPECT_EQ(wide.pixelColor(49, 5).alpha(), 255) << "the widened part holds the picture";
    EXPECT_EQ(DecodeIconStrip(png, 60, true, 24).width(), 60) << "a narrower picture does not narrow the strip";
}

} // namespace
