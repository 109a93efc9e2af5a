// The records of the live controls and hosts in the screen document: every class written with
// non-default fields, read back through the compressed document stream and written again byte
// for byte; the field order of the base record against bytes laid out by hand; a disabled
// binding dropped on reading; damaged entry counts.
#include "ControlFixtures.h"

#include "../../model/shapes/tests/ShapeFixtures.h"
#include "testing/TempFolder.h"
#include "web/viewer/controls/CKvCtlCmbBox.h"
#include "web/viewer/controls/CKvCtlEdit.h"
#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/CKvCtlList.h"
#include "web/viewer/controls/CKvCtlPicture.h"
#include "web/viewer/controls/CKvCtlProgress.h"
#include "web/viewer/controls/CKvCtlPush.h"
#include "web/viewer/controls/CKvCtlScroll.h"
#include "web/viewer/controls/HostKinds.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/expr/LoadParameters.h"
#include "web/viewer/model/shapes/CGroup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

void Base(CKvCtl &c) {
    Frame(c, 10, 20, 110, 60);
    c.FFaceName = "ＭＳ ゴシック";
    c.FFontWidth = 6;
    c.FFontHeight = 13;
    c.FBold = 1;
    c.FItalic = 1;
    c.FBorderStyle = 2;
    c.FTextColor = 0x102030;
    c.FBackColor = 0x405060;
    c.FBinding->FExpression = "[Flow]";
    c.FBinding->FEnabled = 1;
    c.FBinding->FSecondFlag = 7;
    c.FBinding->FNumber = 12.5;
}

struct TRecordCase {
    const char *Name;
    std::function<std::unique_ptr<CKvCtl>()> Make;
};

std::vector<TRecordCase> RecordCases() {
    return {
        {"CKvCtlCmbBox",
         [] {
             auto c = std::make_unique<CKvCtlCmbBox>();
             Base(*c);
             c->FComboType = 1;
             c->FSpareFlag = 1;
             c->FItems = "運転\r\n停止";
             c->FListFiles = 1;
             c->FSortItems = 0;
             return c;
         }},
        {"CKvCtlEdit",
         [] {
             auto c = std::make_unique<CKvCtlEdit>();
             Base(*c);
             c->FMaxLength = 20;
             c->FText = "ポンプ";
             c->FLetterCase = 2;
             c->FPassword = 1;
             c->FReadOnly = 1;
             c->FAlignment = 1;
             return c;
         }},
        {"CKvCtlEditNum",
         [] {
             auto c = std::make_unique<CKvCtlEditNum>();
             Base(*c);
             c->FDecimalMode = 0;
             c->FShowSign = 1;
             c->FThousands = 0;
             c->FNoZeroPad = 0;
             c->FReadOnly = 1;
             c->FAlignment = 0;
             c->FValue = -3.25;
             c->FDecimals = 3;
             c->FMaxLength = 12;
             return c;
         }},
        {"CKvCtlList",
         [] {
             auto c = std::make_unique<CKvCtlList>();
             Base(*c);
             c->FHorzScroll = 1;
             c->FVertScroll = 0;
             c->FListOption1 = 5;
             c->FMultiSelect = 1;
             c->FItems = "*.kda";
             c->FDirMode = 1;
             c->FSorted = 0;
             c->FListOption2 = 9;
             c->FDirAttributes = 0x4010;
             return c;
         }},
        {"CKvCtlPush",
         [] {
             auto c = std::make_unique<CKvCtlPush>();
             Base(*c);
             c->FCaption = "起動\\n停止";
             c->FMultiLine = 1;
             c->FButtonType = 1;
             c->FPushLike = 1;
             c->FRadioGroup = 4;
             c->FMomentary = 1;
             c->FOffDelay = 3;
             c->FJumpScreen = "main.kda";
             return c;
         }},
        {"CKvCtlScroll",
         [] {
             auto c = std::make_unique<CKvCtlScroll>();
             Base(*c);
             c->FHorizontal = 0;
             c->FMinimum = -10;
             c->FMaximum = 90;
             c->FLineSize = 2;
             c->FPageSize = 20;
             c->FPosition = 33;
             return c;
         }},
        {"CKvCtlSlider",
         [] {
             auto c = std::make_unique<CKvCtlSlider>();
             Base(*c);
             c->FVertical = 1;
             c->FShowTicks = 0;
             c->FTickSide = 2;
             c->FShowRange = 1;
             c->FLineSize = 3;
             c->FPageSize = 30;
             c->FMinimum = 10;
             c->FMaximum = 110;
             c->FRangeStart = 20;
             c->FRangeEnd = 80;
             c->FTickCount = 5;
             c->FPosition = 50;
             c->FTickColor = 0x0000FF;
             c->FRangeColor = 0x00FF00;
             return c;
         }},
        {"CKvCtlProgress",
         [] {
             auto c = std::make_unique<CKvCtlProgress>();
             Base(*c);
             c->FHorizontal = 0;
             c->FNoTicks = 1;
             c->FReversed = 1;
             c->FValue = 70;
             c->FTickCount = 4;
             c->FMinimum = 50;
             c->FMaximum = 150;
             return c;
         }},
        {"CKvCtlPicture",
         [] {
             auto c = std::make_unique<CKvCtlPicture>();
             Base(*c);
             c->FBorderStyle = 3;
             c->FImageKind = 2;
             c->FImageFile = "/srv/screens/pump.ico";
             c->FJumpScreen = "pump.kda";
             return c;
         }},
        {"CKvCtlTrend",
         [] {
             auto c = std::make_unique<CKvCtlTrend>();
             Base(*c);
             c->FTrendOption1 = "a";
             c->FTrendOption2 = "http://host/";
             c->FHostBackColor = 0x00FFFF;
             c->FEntries = {"", "", "day.kdt", "[Mode]=2", "", "week.kdt"};
             return c;
         }},
        {"CKvCtlPX",
         [] {
             auto c = std::make_unique<CKvCtlPX>();
             Base(*c);
             c->FEntries = {"", "P1", "[Mode]=1", "P2"};
             return c;
         }},
        {"CKvCtlJPG",
         [] {
             auto c = std::make_unique<CKvCtlJPG>();
             Base(*c);
             c->FEntries = {"", "x.jpg"};
             return c;
         }},
        {"CKvCtlBA",
         [] {
             auto c = std::make_unique<CKvCtlBA>();
             Base(*c);
             c->FPointName = "AHU-1";
             c->FPointOption = "X";
             c->FBaText3 = "t3";
             c->FBaText4 = "t4";
             c->FDrawMode = 2;
             c->FBaValue2 = 5;
             c->FBaValue3 = -6;
             return c;
         }},
        {"CKvCtlKv",
         [] {
             auto c = std::make_unique<CKvCtlKv>();
             Base(*c);
             c->FEntries = {"", "preview.bmp", "day.kdt", "P=1", "[Mode]=1", "", "alarm.kgr", ""};
             return c;
         }},
    };
}

TEST(ControlRecords, EveryClassRoundTripsThroughTheDocumentByteForByte) {
    TTempFolder temp;
    // The documents are kept beside the test output: they seed the fuzzing of control records.
    const std::string kept = std::string(KV_BIN_DIR) + "/../tests/controls-kda";
    std::filesystem::create_directories(kept);
    for (const TRecordCase &c : RecordCases()) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<CKvCtl> original = c.Make();
        EXPECT_STREQ(original->GetRuntimeClass()->ClassName, c.Name);
        const std::string path = temp.File(std::string(c.Name) + ".kda");
        WriteDocument(path, 106, {original.get()});
        std::filesystem::copy_file(path, kept + "/" + c.Name + ".kda",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::vector<std::unique_ptr<CData>> read = ReadDocument(path);
        ASSERT_EQ(read.size(), 1u);
        ASSERT_STREQ(read[0]->GetRuntimeClass()->ClassName, c.Name);
        EXPECT_EQ(StoreBody(*read[0], 106), StoreBody(*original, 106));
        auto *control = dynamic_cast<CKvCtl *>(read[0].get());
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->IsBound());
        EXPECT_EQ(control->FFaceName, "ＭＳ ゴシック");
        EXPECT_EQ(control->FBinding->FNumber, 12.5);
        EXPECT_EQ(control->FDesignRect[1].X, 110 * 16);
    }
}

// The base record after the object's own: rectangles, face, font sizes, three bytes, two
// colours, then the binding's text, two bytes and number.
TEST(ControlRecords, BaseFieldsFollowTheObjectInTheirOrder) {
    CKvCtlEdit edit;
    std::string bytes;
    {
        TBytesStream stream;
        CScreenArchive ar(stream, CScreenArchive::store);
        ar.SetObjectSchema(106);
        edit.CData::Serialize(ar);
        for (int v : {16, 32, 1600, 800, 1, 2, 100, 50})
            ar.WriteInt32(v);
        ar.WriteString("IPAGothic");
        ar.WriteInt16(0);
        ar.WriteInt16(15);
        ar.WriteByte(1);
        ar.WriteByte(0);
        ar.WriteByte(3);
        ar.WriteInt32(0x0000FF);
        ar.WriteInt32(0xFFFFFF);
        ar.WriteString("[Level]");
        ar.WriteByte(1);
        ar.WriteByte(0);
        ar.WriteDouble(4.0);
        ar.WriteInt32(8);
        ar.WriteString("abc");
        for (uint8_t b : {1, 0, 1, 2})
            ar.WriteByte(b);
        ar.Flush();
        bytes = stream.Bytes();
    }
    auto read = LoadBody<CKvCtlEdit>(bytes, 106);
    EXPECT_EQ(read->FDesignRect[0], (TPoint{16, 32}));
    EXPECT_EQ(read->FDesignRect[1], (TPoint{1600, 800}));
    EXPECT_EQ(read->FScreenRect[1], (TPoint{100, 50}));
    EXPECT_EQ(read->FFaceName, "IPAGothic");
    EXPECT_EQ(read->FFontHeight, 15);
    EXPECT_EQ(read->FBold, 1);
    EXPECT_EQ(read->FBorderStyle, 3);
    EXPECT_EQ(read->FTextColor, 0x0000FF);
    ASSERT_TRUE(read->IsBound());
    EXPECT_EQ(read->FBinding->FExpression, "[Level]");
    EXPECT_EQ(read->FBinding->FNumber, 4.0);
    EXPECT_EQ(read->FMaxLength, 8);
    EXPECT_EQ(read->FText, "abc");
    EXPECT_EQ(read->FLetterCase, 1);
    EXPECT_EQ(read->FReadOnly, 1);
    EXPECT_EQ(read->FAlignment, 2);
    EXPECT_EQ(StoreBody(*read, 106), bytes);
}

TEST(ControlRecords, ADisabledBindingIsDroppedOnReading) {
    CKvCtlEdit edit;
    edit.FBinding->FExpression = "[Flow]";
    edit.FBinding->FEnabled = 0;
    auto read = LoadBody<CKvCtlEdit>(StoreBody(edit, 106), 106);
    EXPECT_EQ(read->FBinding, nullptr);
    EXPECT_FALSE(read->IsBound());
    std::vector<std::string> texts;
    read->CollectExpressionTexts(texts);
    EXPECT_TRUE(texts.empty());
    TBoundTags tags;
    tags.Bind(*read);
    EXPECT_EQ(tags.Tags.Find("Flow"), nullptr) << "a dropped binding registers no tag";

    // A binding set disabled is compiled only when forced, and never listed.
    CKvCtlEdit set;
    ControlBinding off;
    off.FExpression = "[Level]";
    set.SetBinding(off);
    EXPECT_FALSE(set.IsBound());
    texts.clear();
    set.CollectExpressionTexts(texts);
    EXPECT_TRUE(texts.empty());
    TBoundTags unforced;
    set.BindExpressions(unforced.Tags, unforced.Variables, 0, 1, 0);
    EXPECT_EQ(unforced.Tags.Find("Level"), nullptr);
    TBoundTags forced;
    set.BindExpressions(forced.Tags, forced.Variables, 1, 1, 0);
    EXPECT_NE(forced.Tags.Find("Level"), nullptr) << "force compiles a disabled binding";
}

TEST(ControlRecords, ADamagedEntryCountEndsTheLoadAtTheEndOfTheData) {
    CKvCtlPX px;
    px.FEntries = {"", "a"};
    std::string bytes = StoreBody(px, 106);
    // The count is the int32 before the two strings "" and "a" (one-byte lengths).
    const size_t at = bytes.size() - 4 - 1 - 2;
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(&bytes[at], &huge, 4);
    EXPECT_THROW(LoadBody<CKvCtlPX>(bytes, 106), EScreenFormat);
}

TEST(ControlRecords, TheDocumentHostRenamesTagsInTheParametersItReads) {
    CKvCtlKv kv;
    kv.FEntries = {"[Plant1.Run]=1", "", "sub.kda", "A=Plant1;"};
    const std::string bytes = StoreBody(kv, 106);
    LoadParameterSet parameters;
    parameters.FPairs.push_back({"[Plant2", "[Plant1"});
    LoadParameterSet *previous = SetCurrentLoadParameters(&parameters);
    auto read = LoadBody<CKvCtlKv>(bytes, 106);
    SetCurrentLoadParameters(previous);
    EXPECT_EQ(read->FEntries[3], "[A=[Plant2;");
    EXPECT_EQ(read->FEntries[0], "[Plant1.Run]=1") << "only the parameters are rewritten";
}

TEST(ControlRecords, AScrollBarWhoseClassRecordNamesCObjectIsReadAsAGroupMember) {
    EXPECT_EQ(CKvCtlScroll::classCKvCtlScroll.BaseClass, &CObject::classCObject);
    EXPECT_FALSE(CKvCtlScroll().IsKindOf(&CKvCtl::classCKvCtl));
    EXPECT_TRUE(CKvCtlSlider().IsKindOf(&CKvCtl::classCKvCtl));
    CGroup group;
    for (const TRecordCase &c : RecordCases())
        if (std::string(c.Name) == "CKvCtlScroll")
            group.InsertMember(c.Make(), -1);
    ASSERT_EQ(group.MemberCount(), 1);
    const std::unique_ptr<CData> read = ThroughObjectTable(group, 106);
    auto *g = dynamic_cast<CGroup *>(read.get());
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->MemberCount(), 1);
    auto *scroll = dynamic_cast<CKvCtlScroll *>(g->Member(0));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->FPosition, 33);
    EXPECT_EQ(scroll->GetControlKind(), 3);
}

TEST(ControlRecords, ClassCodesOfTheControls) {
    EXPECT_EQ(CKvCtlList().ClassCode(), 14);
    EXPECT_EQ(CKvCtlPush().ClassCode(), 15);
    EXPECT_EQ(CKvCtlCmbBox().ClassCode(), 16);
    EXPECT_EQ(CKvCtlScroll().ClassCode(), 17);
    EXPECT_EQ(CKvCtlSlider().ClassCode(), 18);
    EXPECT_EQ(CKvCtlPicture().ClassCode(), 19);
    EXPECT_EQ(CKvCtlEdit().ClassCode(), 20);
    EXPECT_EQ(CKvCtlEditNum().ClassCode(), 21);
    EXPECT_EQ(CKvCtlProgress().ClassCode(), 22);
    EXPECT_EQ(CKvCtlTrend().ClassCode(), 24);
    EXPECT_EQ(CKvCtlKv().ClassCode(), 25);
    EXPECT_EQ(CKvCtlPX().ClassCode(), 26);
    EXPECT_EQ(CKvCtlJPG().ClassCode(), 27);
    EXPECT_EQ(CKvCtlBA().ClassCode(), 28);
}

} // namespace
