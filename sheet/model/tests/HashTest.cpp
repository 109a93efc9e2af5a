// MurmurHash3 against the published x86_32 test vectors, and the hash helpers built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/ZoduVerObject.h"

using namespace sheet;

// Rows cover inputs from 0 to 256 bytes, so lengths that fill whole 4-byte blocks and lengths that
// leave a tail of one to three bytes both occur. The same bytes under different seeds must give
// different results.
TEST(MurmurHash3, PublishedVectors) {
    struct Case {
        // A std::string carries its own length, so the rows built as std::string(4, '\0') really
        // hash four zero bytes. A plain literal of zeros would convert to an empty string.
        std::string data;
        std::uint32_t seed, expected;
    } cases[] = {
        {"", 0, 0},
        {"", 1, 0x514E28B7},
        {"", 0xffffffff, 0x81F16F39},
        {std::string("\xff\xff\xff\xff"), 0, 0x76293B50},
        {std::string("\x21\x43\x65\x87"), 0, 0xF55B516B},
        {std::string("\x21\x43\x65\x87"), 0x5082EDEE, 0x2362F9DE},
        {std::string("\x21\x43\x65"), 0, 0x7E4A8634},
        {std::string("\x21\x43"), 0, 0xA0F7B07A},
        {std::string("\x21"), 0, 0x72661CF4},
        {std::string(4, '\0'), 0, 0x2362F9DE},
        {std::string(3, '\0'), 0, 0x85F0B427},
        {std::string(2, '\0'), 0, 0x30F4C306},
        {std::string(1, '\0'), 0, 0x514E28B7},
        {"aaaa", 0x9747b28c, 0x5A97808A},
        {"aaa", 0x9747b28c, 0x283E0130},
        {"aa", 0x9747b28c, 0x5D211726},
        {"a", 0x9747b28c, 0x7FA09EA6},
        {"abcd", 0x9747b28c, 0xF0478627},
        {"abc", 0x9747b28c, 0xC84A62DD},
        {"ab", 0x9747b28c, 0x74875592},
        {"Hello, world!", 0x9747b28c, 0x24884CBA},
        {"\xcf\x80\xcf\x80\xcf\x80\xcf\x80\xcf\x80\xcf\x80\xcf\x80\xcf\x80", 0x9747b28c, 0xD58063C1},
        {std::string(256, 'a'), 0x9747b28c, 0x37405BDC},
        {"abc", 0, 0xB3DD93FA},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 0, 0xEE925B90},
        {"The quick brown fox jumps over the lazy dog", 0x9747b28c, 0x2FA826CD},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MurmurHash3(c.data.data(), c.data.size(), c.seed), c.expected) << c.data;
}

TEST(HashHelpers, TextsHashAsUtf16LittleEndianUnits) {
    // Low byte first, two bytes per character and no terminator, which is why the length below is
    // 6 for three characters.
    const char bytes[] = {'a', 0, 'b', 0, 'c', 0};
    EXPECT_EQ(StrHash(u"abc"), static_cast<int>(MurmurHash3(bytes, 6, 0)));
    EXPECT_EQ(StrHash(u""), 0);
    // Empty input with seed 0 hashes to 0, as in the first vector of the table above.
    EXPECT_EQ(HashBytes({}), 0);
    EXPECT_EQ(StrHashIgnoreCase(u"ABC"), StrHashIgnoreCase(u"abc"));
    // Compared with the plain hash of the lower-case text, so folding must go to lower case;
    // folding to upper case would pass the check before this one and fail here.
    EXPECT_EQ(StrHashIgnoreCase(u"ABC"), StrHash(u"abc"));
}

TEST(HashHelpers, FoldingRules) {
    // 17 is the starting seed, and an empty list hands it back unchanged.
    EXPECT_EQ(HashIntegers({}), 17);
    int v = 5;
    // Each integer is hashed as its four bytes, with the hash so far as the seed. For {5} that is
    // one step from 17.
    EXPECT_EQ(HashIntegers({5}), static_cast<int>(MurmurHash3(&v, 4, 17)));
    EXPECT_EQ(HashCombine(17, 5), HashIntegers({5}));
    // The two zeros compare equal but differ in their sign bit, so hashing the raw bytes would
    // tell them apart.
    EXPECT_EQ(HashDouble(0.0), HashDouble(-0.0));
    EXPECT_NE(HashDouble(1.0), HashDouble(2.0));
    EXPECT_EQ(HashBoolean(true), 1);
    // The value needs more than 32 bits, so dropping the upper half would show. All eight bytes go
    // in at once with seed 0, not 17.
    std::int64_t big = 0x123456789;
    EXPECT_EQ(HashInt64(big), static_cast<int>(MurmurHash3(&big, 8, 0)));
    // Arguments fold their own hashes; wide characters count as 0, one-byte characters as their text.
    EXPECT_EQ(HashArguments({1, u"x", true}), HashIntegers({1, StrHash(u"x"), 1}));
    EXPECT_EQ(HashArguments({char16_t(u'x')}), HashIntegers({0}));
    // A char is hashed like the one-character text, unlike the char16_t above it.
    EXPECT_EQ(HashArguments({'x'}), HashIntegers({StrHash(u"x")}));
    // Floating, 64-bit and object elements fold their own hash; a nil object counts as 0.
    struct Keyed : TZoduVerObject {
        // A fixed, recognisable value that can be found again in the expected list below.
        int GetHashCode() const override { return 4242; }
    } keyed;
    const TZoduVerObject *nil = nullptr;
    EXPECT_EQ(HashArguments({2.5, big, &keyed, nil}), HashIntegers({HashDouble(2.5), HashInt64(big), 4242, 0}));
}
