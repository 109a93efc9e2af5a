// The screen archive: string length forms, the 8-bit form in the system code page, string lists
// and tagged objects with their class tags, and the errors of damaged archives.
#include "ScreenFixtures.h"

#include "web/viewer/model/CStrObject.h"
#include "web/viewer/model/ListCount.h"
#include "web/viewer/model/ScreenError.h"

#include <gtest/gtest.h>

namespace {

// Runs the writer on a storing archive and answers the bytes. Flush comes before they are taken,
// since output still buffered in the archive would be missing from them.
std::string Stored(const std::function<void(CScreenArchive &)> &write) {
    TMemoryStream stream;
    CScreenArchive ar(stream, CScreenArchive::store);
    write(ar);
    ar.Flush();
    return stream.Bytes();
}

// Lower-case hex of at most count bytes; a shorter input simply ends earlier.
std::string Hex(const std::string &bytes, size_t count) {
    static const char *digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count && i < bytes.size(); ++i) {
        // Without the cast a byte from 0x80 up could be negative where char is signed and index
        // before the digits. The low half needs no cast, as the mask leaves 0..15.
        out += digits[(unsigned char)bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

} // namespace

// Up to 254 the length is one byte. From 255 an ff leads to a 16-bit length, low byte first, and
// from 65534 ff ffff leads to a 32-bit one. In the 16-bit form 65534 would read ff fe ff, the same
// bytes as the Unicode marker, so the longer form begins there.
TEST(ScreenArchive, StringLengthFormsRoundTrip) {
    struct TCase {
        size_t Length;
        std::string Prefix; // after the Unicode marker ff feff
    };
    const TCase cases[] = {{0, "00"}, {254, "fe"}, {255, "ffff00"}, {65533, "fffdff"}, {65534, "fffffffeff0000"}};
    for (const TCase &c : cases) {
        const std::string text(c.Length, 'x');
        const std::string bytes = Stored([&](CScreenArchive &ar) { ar.WriteString(text); });
        // Marker, prefix and one byte more. For the empty text the stream ends sooner, and Hex
        // stops with it.
        const std::string head = Hex(bytes, 3 + c.Prefix.size() / 2 + 1);
        EXPECT_EQ(head.substr(0, 6), "fffeff") << c.Length;
        EXPECT_EQ(head.substr(6, c.Prefix.size()), c.Prefix.substr(0, c.Prefix.size())) << c.Length;
        TMemoryStream in(bytes);
        CScreenArchive ar(in, CScreenArchive::load);
        EXPECT_EQ(ar.ReadString(), text) << c.Length;
    }
}

TEST(ScreenArchive, UnicodeAndCodePageTexts) {
    const std::string text = "タンク1 [T.1]";
    const std::string bytes = Stored([&](CScreenArchive &ar) { ar.WriteString(text); });
    TMemoryStream in(bytes);
    CScreenArchive ar(in, CScreenArchive::load);
    EXPECT_EQ(ar.ReadString(), text);

    // The 8-bit form: a length byte, then Shift_JIS bytes.
    TMemoryStream ansi(std::string("\x04\x83\x5e\x83\x93", 5));
    // The length 4 counts bytes: two characters of two bytes each.
    CScreenArchive old(ansi, CScreenArchive::load);
    EXPECT_EQ(old.ReadString(), "タン");
}

TEST(ScreenArchive, BadStringFormsAreErrors) {
    // A second marker where the length should follow. The explicit sizes here and below keep zero
    // bytes from ending the literals early.
    const std::string doubleMarker("\xff\xfe\xff\xff\xfe\xff", 6);
    // Announces five characters but holds only one 16-bit unit.
    const std::string cut("\xff\xfe\xff\x05\x41\x00", 6);
    for (const std::string &bytes : {doubleMarker, cut}) {
        TMemoryStream in(bytes);
        CScreenArchive ar(in, CScreenArchive::load);
        EXPECT_THROW(ar.ReadString(), EScreenFormat);
    }
}

// A list count is 0 or more; older documents have 16 entries and no count.
TEST(ScreenArchive, ListCountsAreNeverNegative) {
    // Schemas 101 and 102 lie on either side of the change: the same stored -1 is refused at 102
    // and gives the fixed 16 at 101.
    struct {
        int32_t Count;
        int Schema;
        bool Throws;
        size_t Read;
    } cases[] = {{0, 102, false, 0}, {7, 500, false, 7}, {-1, 102, true, 0}, {-1, 101, false, 16}};
    for (const auto &c : cases) {
        // The stream gets the count's own four bytes from memory, so the test relies on the host
        // storing integers low byte first, as the archive does.
        TMemoryStream in(std::string(reinterpret_cast<const char *>(&c.Count), 4));
        CScreenArchive ar(in, CScreenArchive::load);
        ar.SetObjectSchema(c.Schema);
        if (c.Throws) {
            EXPECT_THROW(ReadListCount(ar), EScreenFormat) << c.Count;
        } else {
            EXPECT_EQ(ReadListCount(ar), c.Read) << c.Count << " at " << c.Schema;
        }
    }
}

// The body is written and read directly, without a class tag. The empty string in the middle must
// keep its place in the list.
TEST(ScreenArchive, StringListsAndNamedLists) {
    CStrObject members;
    members.FName = "Group1";
    members.FStrings = {"A", "", "ポンプ"};
    const std::string bytes = Stored([&](CScreenArchive &ar) { members.Serialize(ar); });
    TMemoryStream in(bytes);
    CScreenArchive ar(in, CScreenArchive::load);
    CStrObject back;
    back.Serialize(ar);
    EXPECT_EQ(back.FName, "Group1");
    EXPECT_EQ(back.FStrings, members.FStrings);
}

TEST(ScreenArchive, TaggedObjectsNameTheirClassOnce) {
    TTestShape a, b;
    a.FLocal.X = 11;
    b.FLocal.X = 22;
    const std::string bytes = Stored([&](CScreenArchive &ar) {
        ar.WriteObject(&a);
        ar.WriteObject(nullptr);
        ar.WriteObject(&b);
    });
    // New class tag, schema 100, the name; the second object refers to class index 1.
    EXPECT_EQ(Hex(bytes, 6), "ffff64000a00");
    EXPECT_EQ(bytes.substr(6, 10), "TTestShape");
    // Two tags in a row: 0000 for the null object, then 8001, where the high bit marks a reference
    // to a known class and 1 is its index.
    EXPECT_NE(bytes.find(std::string("\x00\x00\x01\x80", 4)), std::string::npos);

    TMemoryStream in(bytes);
    CScreenArchive ar(in, CScreenArchive::load);
    auto first = ar.ReadObject();
    auto none = ar.ReadObject();
    auto second = ar.ReadObject();
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(none);
    EXPECT_EQ(first->GetRuntimeClass(), &TTestShape::classTTestShape);
    EXPECT_EQ(static_cast<CData &>(*first).FLocal.X, 11);
    EXPECT_EQ(static_cast<CData &>(*second).FLocal.X, 22);
}

// A shape passes because its class derives from CData. The string list is a registered class and
// reads well as an object, so it is ReadScreenObject that refuses it, naming the class.
TEST(ScreenArchive, AScreenObjectIsTakenByWhatItIsAndAStringListIsRefused) {
    TTestShape shape;
    CStrObject list;
    list.FName = "Group1";
    const std::string bytes = Stored([&](CScreenArchive &ar) {
        ar.WriteObject(&shape);
        ar.WriteObject(&list);
    });
    TMemoryStream in(bytes);
    CScreenArchive ar(in, CScreenArchive::load);
    EXPECT_NE(ReadScreenObject(ar), nullptr);
    try {
        ReadScreenObject(ar);
        ADD_FAILURE() << "a string list read as a screen object";
    } catch (const EScreenFormat &e) {
        EXPECT_STREQ(e.what(), "an object of class \"CStrObject\" stands where a screen object was expected");
    }
}

TEST(ScreenArchive, ForeignClassesAndSchemasAreRefused) {
    // Builds the head of a new class by hand: ffff, the schema, the name length, both low byte
    // first, and the name. The high length byte is fixed at 0, so names must stay below 256
    // characters.
    const auto classTag = [](uint16_t schema, const std::string &name) {
        std::string s("\xff\xff", 2);
        s += char(schema & 0xFF);
        s += char(schema >> 8);
        s += char(name.size());
        s += '\0';
        return s + name;
    };
    struct TCase {
        std::string Bytes;
        const char *Message;
    };
    // The first two cases fail on the name and on the schema of a known name. The third refers to
    // class 5 before any class was read, and the last has the high bit clear, which makes 3 a
    // reference to an earlier object.
    const TCase cases[] = {
        {classTag(100, "CNoSuchShape"), "unknown screen object class \"CNoSuchShape\""},
        {classTag(7, "TTestShape"), "screen object class \"TTestShape\" has schema 7, expected 100"},
        {std::string("\x05\x80", 2), "bad class reference 5 in the screen document"},
        {std::string("\x03\x00", 2), "shared object references are not used in screen documents"},
    };
    for (const TCase &c : cases) {
        TMemoryStream in(c.Bytes);
        CScreenArchive ar(in, CScreenArchive::load);
        try {
            ar.ReadObject();
            ADD_FAILURE() << c.Message;
        } catch (const EScreenFormat &e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}
