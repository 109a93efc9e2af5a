// The drawing option table: defaults that remove entries, 16.16 numbers, Boolean sets, texts,
// checked setters, hyperlinks through the installed factory, pictures and equality.
#include <gtest/gtest.h>

#include <cmath>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/shapes/ShapeOptions.h"

using namespace sheet;

namespace {

class TFakeFactory : public THLinkFactory {
public:
    // Skips the first 8 bytes, so the data must have at least that many. The hyperlink test stores
    // just the 4 bytes of "http" and gets them back whole, so the list puts 8 bytes in front
    // before calling here.
    void GetHyperlinkProperties(const TBytes &data, THyperLink &link) const override {
        link = THyperLink();
        link.Text = std::u16string(data.begin() + 8, data.end()); // one byte per character in this stand-in
    }
    int CalcHash(std::u16string_view text) const override { return static_cast<int>(text.size()); }
};

class TFakeStore : public IBlipProvider {
public:
    // Writes back the reference and the fill flag, so the bytes a caller receives show which
    // arguments arrived.
    void WriteBlip(std::int64_t reference, int, bool, bool isFill, int, TStream &stream) const override {
        ++Calls;
        std::uint8_t b[2] = {static_cast<std::uint8_t>(reference), static_cast<std::uint8_t>(isFill)};
        stream.Write(b, 2);
    }
    // Mutable because WriteBlip is const and still has to count.
    mutable int Calls = 0;
};

// Returns -1 when nothing is thrown. An exception of another type is not caught here and fails the
// test.
int CoreErrorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

} // namespace

TEST(ShapeOptions, TableOfIdentifiers) {
    EXPECT_EQ(ShapeOptionName(sofillColor), u"fillColor");
    EXPECT_EQ(ShapeOptionName(1000), u"");
    EXPECT_EQ(ShapeOptionStorageOf(soRotation), stFixed);
    EXPECT_EQ(ShapeOptionStorageOf(sopihlShape), stHyperlink);
    EXPECT_EQ(ShapeOptionStorageOf(1000), stUnknown);
    int bit;
    // An option in a Boolean set is found by the number of its set and a bit within it.
    EXPECT_EQ(BooleanSetOf(sofFilled, bit), 447);
    EXPECT_EQ(bit, 4);
    EXPECT_EQ(BooleanSetOf(sofInsetPen, bit), 505); // not a Boolean set member: itself, bit 0
    EXPECT_EQ(bit, 0);
    EXPECT_EQ(BooleanSetOf(sogtextFReverseRows, bit), 255);
    // Bit 15 is the last one for a value: its use bit is 16 places higher, at bit 31.
    EXPECT_EQ(bit, 15);
    EXPECT_EQ(ShapeOptionValueKindName(3), u"ImageByteArray");
}

TEST(ShapeOptions, NumbersAndDefaults) {
    TShapeOptionListPtr t = NewShapeOptionList();
    t->SetLong(sofillColor, 9, 5);
    EXPECT_EQ(t->GetLong(sofillColor, 7), 9);
    // Equal to the default, so the entry with 9 goes away and the 7 passed to the getter comes
    // back.
    t->SetLong(sofillColor, 5, 5);
    EXPECT_EQ(t->GetLong(sofillColor, 7), 7);
    t->SetFixed(sofillOpacity, 0.5, 1.0);
    // Stored as 16.16, that is times 65536: 0.5 gives 32768 and, below, -1.25 gives -81920.
    EXPECT_EQ(t->TryGetValue(sofillOpacity).Number, 32768);
    EXPECT_EQ(t->GetFixed(sofillOpacity, 1.0), 0.5);
    t->SetFixed(soRotation, -1.25, 0);
    EXPECT_EQ(t->TryGetValue(soRotation).Number, -81920);
    EXPECT_EQ(t->GetFixed(soRotation, 0), -1.25);
    // A value that is no number is not the default either: it is stored, and reads back as 0.
    for (const double odd : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        t->SetFixed(sofillAngle, odd, 1.0);
        EXPECT_TRUE(t->TryGetValue(sofillAngle).IsNumber()) << odd;
        EXPECT_EQ(t->TryGetValue(sofillAngle).Number, 0) << odd;
        EXPECT_EQ(t->GetFixed(sofillAngle, 1.0), 0) << odd;
    }
    t->SetLong(solineWidth, 0xFFFFFFFFLL, 0);
    // The same 32 bits read as signed give -1 and as unsigned 4294967295.
    EXPECT_EQ(t->GetInt(solineWidth, 0), -1);
    EXPECT_EQ(t->GetUInt(solineWidth, 0), 0xFFFFFFFFu);
    t->SetNumberChecked(solineWidth, 12700.9);
    // The fraction is cut off, not rounded.
    EXPECT_EQ(t->GetLong(solineWidth, 0), 12700);
    try {
        // A text option refuses a number, and the message names the option.
        t->SetNumberChecked(sowzName, 1);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 197);
        EXPECT_EQ(e.Message(), u"Value type is invalid for ShapeOption \"wzName\".");
    }
    EXPECT_EQ(CoreErrorOf([&] { t->SetBoolChecked(sofillColor, true); }), 197);
    // Looking up a missing option gives an empty value without an error; asking that value for its
    // number is what throws.
    EXPECT_EQ(CoreErrorOf([&] { t->TryGetValue(999).AsNumber(); }), 193);
    EXPECT_TRUE(t->TryGetValue(999).IsEmpty());
}

TEST(ShapeOptions, BooleanSets) {
    TShapeOptionListPtr t = NewShapeOptionList();
    t->SetBool(sofFilled, false);
    // 1048576 is 1 << 20, the use bit of bit 4 (4 + 16). Bit 4 itself stays clear, which records
    // an explicit false as opposed to no entry.
    EXPECT_EQ(t->TryGetValue(447).Number, 1048576);
    EXPECT_FALSE(t->GetBool(sofFilled, true));
    EXPECT_TRUE(t->GetBool(sofHitTestFill, true)); // its use bit is not set
    t->SetBoolChecked(sofHitTestFill, false);
    EXPECT_FALSE(t->GetBool(sofHitTestFill, true));
    EXPECT_FALSE(t->GetBool(sofFilled, true)); // the other bit of the set is kept
    // Belongs to no set, so it is stored under its own number.
    t->SetBool(sofInsetPen, true);
    EXPECT_TRUE(t->GetBool(sofInsetPen, false));
}

TEST(ShapeOptions, TextsBytesAndPictures) {
    TShapeOptionListPtr t = NewShapeOptionList();
    t->SetString(sowzName, u"Box");
    // Two bytes per character and a closing zero: (3 + 1) * 2 = 8.
    EXPECT_EQ(t->TryGetValue(sowzName).Bytes->size(), 8u);
    EXPECT_EQ(t->GetString(sowzName, u""), u"Box");
    t->SetString(sogtextRTF, u"{rtf}");
    // This option holds one byte per character here: 5 + 1 = 6.
    EXPECT_EQ(t->TryGetValue(sogtextRTF).Bytes->size(), 6u);
    EXPECT_EQ(t->GetString(sogtextRTF, u""), u"{rtf}");
    t->SetStringChecked(sowzEquationXML, u"<m>\u00E9</m>");
    // UTF-8: seven ASCII characters, two bytes for the accented one and a closing zero make 10.
    EXPECT_EQ(t->TryGetValue(sowzEquationXML).Bytes->size(), 10u);
    EXPECT_EQ(t->GetString(sowzEquationXML, u""), u"<m>\u00E9</m>");
    // Setting an empty text removes the entry, so the caller's default comes back.
    t->SetString(sowzName, u"");
    EXPECT_EQ(t->GetString(sowzName, u"none"), u"none");
    t->SetDataChecked(sopVertices, TBytes{1, 2});
    EXPECT_EQ(t->GetBytes(sopVertices), (TBytes{1, 2}));
    t->SetBytes(sopVertices, {}, false);
    EXPECT_TRUE(t->GetBytes(sopVertices).empty());
    TFakeStore store;
    // Number 0 means no picture, and the store must not be asked.
    t->SetValue(sofillBlip, TShapeOptionValue::FromBlipNumber(true, 0));
    EXPECT_TRUE(t->GetBlipData(&store, 0, sofillBlip).empty());
    EXPECT_EQ(store.Calls, 0);
    t->SetValue(sofillBlip, TShapeOptionValue::FromBlipNumber(true, 3));
    // Reference 3, and 1 because this option is a fill.
    EXPECT_EQ(t->GetBlipData(&store, 0, sofillBlip), (TBytes{3, 1}));
    t->SetBlipChecked(sopib, TBytes{9});
    EXPECT_TRUE(t->GetBlipData(&store, 0, sopib).empty()); // an image block is not a picture reference
    t->SetExtraShadeData(TBytes{4, 5});
    EXPECT_EQ(t->GetExtraShadeData(), (TBytes{4, 5}));
}

TEST(ShapeOptions, HyperlinksAndEquality) {
    TShapeOptionListPtr t = NewShapeOptionList();
    t->SetBytes(sopihlShape, TBytes{'h', 't', 't', 'p'}, false);
    SetHLinkFactory(nullptr);
    // The bytes are decoded when the link is read, so the missing factory shows up here and not in
    // SetBytes.
    EXPECT_THROW(t->GetHyperlink(sopihlShape, {}), Exception);
    SetHLinkFactory(std::make_unique<TFakeFactory>());
    EXPECT_EQ(t->GetHyperlink(sopihlShape, {}).Target, u"http");
    t->SetHyperlinkChecked(sopihlShape, TDrawingHyperlink::Create(u"http://own", u"", u"", u"", false, true, false));
    // A link set on the list takes precedence over the stored bytes.
    EXPECT_EQ(t->GetHyperlink(sopihlShape, {}).Target, u"http://own");
    EXPECT_EQ(CoreErrorOf([&] { t->SetHyperlinkChecked(sofillColor, {}); }), 197);
    // Removes the shared factory, so the cloning and comparing below have to work without one.
    SetHLinkFactory(nullptr);
    // A clone keeps the shape's link and shares the blocks, so it equals the original.
    TShapeOptionListPtr copy = t->Clone();
    EXPECT_TRUE(copy->Equals(t.get()));
    EXPECT_EQ(copy->GetKeys(), t->GetKeys());
    TShapeOptionListPtr other = NewShapeOptionList();
    other->SetBytes(sopihlShape, TBytes{'h', 't', 't', 'p'}, false);
    other->SetHyperlink(TDrawingHyperlink::Create(u"http://own", u"", u"", u"", false, true, false));
    EXPECT_FALSE(other->Equals(t.get())); // same bytes, another block
    TShapeOptionListPtr a = NewShapeOptionList(), b = NewShapeOptionList();
    a->SetValue(5, TShapeOptionValue());
    b->SetValue(5, TShapeOptionValue());
    // Empty values do not count as equal, even under the same key.
    EXPECT_FALSE(a->Equals(b.get()));
}
