// The screen object body in the screen document: a full object through the compressed stream
// byte for byte, each version gate, the conversions of old documents, and records stored
// disabled.
#include "ScreenFixtures.h"

#include "testing/TempFolder.h"
#include "web/viewer/model/CompressedFile.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/expr/LoadParameters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An object with every record enabled and filled.
std::unique_ptr<TTestShape> FullObject() {
    auto o = std::make_unique<TTestShape>();
    o->FLocal.X = 160;
    o->FLocal.Y = -48;
    o->FLocal.A = 0.5;
    o->FLocal.D = -2;
    o->FLocal.Corners = {TPoint{0, 0}, TPoint{320, 0}, TPoint{320, 160}, TPoint{0, 160}};
    o->FObjectFlag = 1;
    o->FCursorNumber = 7;
    o->FTooltip = "一行目\r\n二行目";
    // Entry 0 keeps its defaults and stays the fallback. The selected index 2 refers to the entry
    // with mode 3, which a loaded object then shows.
    o->FStateList->FEntries.resize(3);
    o->FStateList->FEntries[1] = {2, "[T1]>5", {}};
    o->FStateList->FEntries[2] = {3, "{v}=1", {}};
    o->FStateList->FSelected = 2;
    o->FStateList->FEnabled = 1;
    o->FMoveX->FEnabled = 1;
    o->FMoveX->FExpression = "[X]";
    o->FMoveX->FStartOffset = -10;
    o->FMoveX->FEndOffset = 40;
    o->FMoveX->FMinimumText = "[XMIN]";
    o->FMoveX->FMaximumText = "250";
    o->FScaleY->FEnabled = 1;
    o->FScaleY->FExpression = "[S]*2";
    o->FScaleY->FMinimumScale = 500;
    o->FRotation->FEnabled = 1;
    o->FRotation->FExpression = "[R]";
    o->FRotation->FStartAngle = -90;
    o->FRotation->FEndAngle = 270;
    o->FRotation->FDirection = 1;
    o->FRotation->FExtraTurns = 2;
    ActionData &d = *o->FTouchAction.FData;
    d.FEnabled = 1;
    // One of the two list kinds, whose entries are stored through the target text; the entries
    // below therefore reach the file although no target is set.
    d.FKind = 99;
    d.FEntries = {{1, "[A]", "first"}, {2, "", ""}, {30, "{b}", ""}};
    d.FOptions = {1, 2, 3, 4};
    d.FEnableCondition = "[EN]=1";
    d.FExtra1 = "[E1]";
    d.FExtra1IsExpression = 1;
    d.FExtra2 = "plain";
    d.FMinimumText = "1.5";
    d.FMaximumText = "9";
    o->FTouchAction.FExtension->FEnabled = 1;
    o->FTouchAction.FExtension->FText2 = "GroupA";
    o->FTouchAction.FExtension->FFlag2 = 1;
    o->FIdentity.FNamePart->FEnabled = 1;
    o->FIdentity.FNamePart->FName = "Tank1";
    o->FIdentity.FNamePart->FNumber = 42;
    o->FIdentity.FTextsPart->FEnabled = 1;
    o->FIdentity.FTextsPart->FTexts[3] = "Area1.Level";
    o->FIdentity.FLinkPart->FEnabled = 1;
    o->FIdentity.FLinkPart->FModeFirst = 3;
    o->FIdentity.FLinkPart->FModeSecond = 9;
    o->FIdentity.FLinkPart->FValues = {1, 2, 3, 4};
    o->FIdentity.FLinkPart->FExpressions[1] = "[L2]";
    o->FIdentity.FLinkPart->FLinkName = "Link";
    o->FIdentity.FLinkPart->FLinkNumber = 77;
    o->FMarker->FEnabled = 1;
    o->FMarker->FExpression = "[M]<>0";
    return o;
}

// The version is at offset 0 and the compression flag at offset 4, both in the machine's byte
// order. The rest of the header is zero.
std::string DocumentHeader(int32_t version, int32_t compressed) {
    std::string h(CompressedFile::HeaderSize, '\0');
    std::memcpy(h.data(), &version, 4);
    std::memcpy(h.data() + 4, &compressed, 4);
    return h;
}

void WriteDocument(const std::string &path, int32_t version, const std::vector<const CData *> &objects) {
    CompressedFile f;
    f.Open(path, CPlainFile::modeCreate);
    // The header goes through the same archive as the body. The schema has to be set before the
    // first object, because the object bodies choose their fields by it.
    CScreenArchive ar(f, CScreenArchive::store);
    const std::string header = DocumentHeader(version, 1);
    ar.Write(header.data(), header.size());
    ar.SetObjectSchema(version);
    ar.WriteInt32(static_cast<int32_t>(objects.size()));
    for (const CData *o : objects)
        ar.WriteObject(o);
    // The archive buffers its output, so it is flushed while the file is still open.
    ar.Flush();
    f.Close();
}

// Reads in the order WriteDocument writes: header, count, objects. The schema comes from the
// version in the header, and the caller owns the objects returned.
std::vector<std::unique_ptr<CData>> ReadDocument(const std::string &path) {
    CompressedFile f;
    f.Open(path, CPlainFile::modeRead);
    CScreenArchive ar(f, CScreenArchive::load);
    std::string header(CompressedFile::HeaderSize, '\0');
    ar.Read(header.data(), header.size());
    int32_t version;
    std::memcpy(&version, header.data(), 4);
    ar.SetObjectSchema(version);
    std::vector<std::unique_ptr<CData>> objects;
    for (int32_t n = ar.ReadInt32(); n > 0; --n)
        objects.emplace_back(ReadScreenObject(ar));
    f.Close();
    return objects;
}

} // namespace

TEST(CDataSerialize, DocumentRoundTripsByteForByteThroughTheCompressedStream) {
    TTempFolder dir;
    auto full = FullObject();
    TTestShape plain;
    // The second object is left at its defaults, so one document covers both filled records and
    // records stored disabled.
    WriteDocument(dir.File("a.kda"), 500, {full.get(), &plain});
    const std::string first = dir.Read("a.kda");
    EXPECT_TRUE(CompressedFile::HeaderAsksCompression(reinterpret_cast<const unsigned char *>(first.data())));

    auto objects = ReadDocument(dir.File("a.kda"));
    ASSERT_EQ(objects.size(), 2u);
    std::vector<const CData *> back;
    for (const auto &o : objects)
        back.push_back(o.get());
    // Writing the loaded objects again must give the same bytes, which also checks that records
    // dropped on loading are written as their defaults.
    WriteDocument(dir.File("b.kda"), 500, back);
    EXPECT_EQ(dir.Read("b.kda"), first);

    const CData &o = *objects[0];
    EXPECT_EQ(o.FLocal, full->FLocal);
    EXPECT_EQ(o.FTooltip, full->FTooltip);
    // The display mode was not set by hand; it follows from the selected state entry, whose mode
    // is 3.
    EXPECT_EQ(o.FDisplayMode, 3);
    ASSERT_TRUE(o.FStateList);
    EXPECT_EQ(o.FStateList->FEntries[2].FCondition, "{v}=1");
    EXPECT_EQ(o.FMoveX->FMinimumText, "[XMIN]");
    // The numeric limit is taken from the text 250 on loading, before any expression is bound.
    EXPECT_EQ(o.FMoveX->FMaximum, 250);
    // FullObject left this record disabled, so loading releases it. Code that uses a loaded object
    // has to expect null records.
    EXPECT_FALSE(o.FMoveY);
    EXPECT_FALSE(o.FScaleX);
    EXPECT_EQ(o.FScaleY->FMinimumScale, 500);
    EXPECT_EQ(o.FRotation->FStartAngle, -90);
    ASSERT_TRUE(o.FTouchAction.FData);
    const ActionData &d = *o.FTouchAction.FData;
    ASSERT_EQ(d.FEntries.size(), 3u);
    // The second entry has two empty texts and must still keep its place and number between its
    // neighbours.
    EXPECT_EQ(d.FEntries[1].FNumber, 2);
    EXPECT_EQ(d.FEntries[1].FText1, "");
    EXPECT_EQ(d.FEntries[2].FText1, "{b}");
    EXPECT_EQ(d.FExtra1IsExpression, 1);
    EXPECT_EQ(d.FExtra2IsExpression, 0);
    EXPECT_EQ(d.FMinimum, 1.5);
    EXPECT_EQ(o.FIdentity.FClassCode, 0);
    EXPECT_EQ(o.FIdentity.FNamePart->FName, "Tank1");
    EXPECT_EQ(o.FIdentity.FLinkPart->FModeFirst, 3);
    EXPECT_EQ(o.FIdentity.FLinkPart->FModeSecond, 9);
    EXPECT_EQ(o.FIdentity.FLinkPart->FExpressions[0], "\"\"");
    EXPECT_EQ(o.FIdentity.FLinkPart->FExpressions[1], "[L2]");
    EXPECT_EQ(o.FIdentity.FLinkPart->FLinkNumber, 77);
    EXPECT_EQ(o.FMarker->FExpression, "[M]<>0");
    // A plain object keeps no enabled records and shows the default display mode.
    EXPECT_FALSE(objects[1]->FStateList);
    EXPECT_FALSE(objects[1]->FTouchAction.FData);
    EXPECT_EQ(objects[1]->FDisplayMode, 1);
}

TEST(CDataSerialize, VersionGatesOfTheBody) {
    struct TCase {
        int Version;
        bool Marker, LimitTexts;
    };
    // The marker is stored from version 108 and the limit texts from 500. Version 0 is treated
    // like the newest format, not like the oldest.
    const TCase cases[] = {{106, false, false}, {107, false, false}, {108, true, false},
                           {499, true, false},  {500, true, true},   {0, true, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Version);
        auto full = FullObject();
        // A limit that is a plain number in text form, to set against the expression in the X
        // move.
        full->FScaleY->FMinimumText = "-5";
        const std::string bytes = StoreObject(*full, c.Version);
        auto o = LoadObject<TTestShape>(bytes, c.Version);
        EXPECT_EQ(o->FObjectFlag, 1);
        EXPECT_EQ(o->FCursorNumber, 7);
        EXPECT_EQ(o->FTooltip, full->FTooltip);
        EXPECT_TRUE(o->FIdentity.FNamePart);
        EXPECT_EQ(o->HasMarkerExpression(), c.Marker);
        // Limit texts that are expressions survive only from 500; before, their numbers do.
        EXPECT_EQ(o->FMoveX->FMinimumText, c.LimitTexts ? "[XMIN]" : "0.000000");
        EXPECT_EQ(o->FMoveX->FMaximumText, c.LimitTexts ? "250" : "250.000000");
        EXPECT_EQ(o->FScaleY->FMinimumText, c.LimitTexts ? "-5" : "-5.000000");
        EXPECT_EQ(o->FTouchAction.FData->FMinimumText, c.LimitTexts ? "1.5" : "1.500000");
        EXPECT_EQ(o->FIdentity.FLinkPart->FLinkNumber, c.LimitTexts ? 77 : 0);
        // The first extra text is missing at 106 and present from 107 on.
        EXPECT_EQ(o->FTouchAction.FData->FExtra1, c.Version == 106 ? "" : "[E1]");
        // Written again at the same version, the body is the same.
        EXPECT_EQ(StoreObject(*o, c.Version), bytes);
    }
}

// Both list kinds keep their entries through the file; they travel in the target text.
TEST(CDataSerialize, BothListKindsCarryTheirEntries) {
    // The braces give the list elements the type of the kind field, since plain numbers would be
    // deduced as int.
    for (uint8_t kind : {uint8_t{99}, uint8_t{102}}) {
        TTestShape shape;
        ActionData &d = *shape.FTouchAction.FData;
        d.FEnabled = 1;
        d.FKind = kind;
        d.FEntries = {{1, "[A]", "x"}, {2, "", "{b}"}};
        auto o = LoadObject<TTestShape>(StoreObject(shape, 500), 500);
        ASSERT_TRUE(o->FTouchAction.FData) << int(kind);
        const std::vector<ActionEntry> &entries = o->FTouchAction.FData->FEntries;
        ASSERT_EQ(entries.size(), 2u) << int(kind);
        EXPECT_EQ(entries[0].FText1, "[A]") << int(kind);
        EXPECT_EQ(entries[1].FNumber, 2) << int(kind);
        EXPECT_EQ(entries[1].FText2, "{b}") << int(kind);
    }
}

TEST(CDataSerialize, RecordsStoredDisabledAreDroppedAndWrittenAsDefaults) {
    TTestShape withDisabled;
    // The records are filled but not enabled. Their contents are given up on storing, so nothing
    // of them may turn up after loading.
    withDisabled.FMoveX->FExpression = "[lost]";
    withDisabled.FMoveX->FStartOffset = 5;
    withDisabled.FMarker->FExpression = "[lost]";
    withDisabled.FTouchAction.FData->FTarget = "[lost]";
    const std::string bytes = StoreObject(withDisabled, 500);
    auto o = LoadObject<TTestShape>(bytes, 500);
    EXPECT_FALSE(o->FMoveX);
    EXPECT_FALSE(o->FMarker);
    EXPECT_FALSE(o->FTouchAction.FData);
    EXPECT_FALSE(o->FIdentity.FNamePart);
    EXPECT_FALSE(o->HasMoveX());
    EXPECT_FALSE(o->HasTouchAction());
    TTestShape fresh;
    // An object without the records and a new one with disabled records produce the same bytes, so
    // dropping them on loading does not change the document.
    EXPECT_EQ(StoreObject(*o, 500), StoreObject(fresh, 500));
}

namespace {

// Builds the body of an object as a document of an old version stored it.
class TOldBody {
public:
    // The archive refers to the stream, which is therefore declared and constructed before it. The
    // schema is set here, ahead of any field.
    explicit TOldBody(int version) : FVersion(version), FArchive(FStream, CScreenArchive::store) {
        FArchive.SetObjectSchema(version);
    }
    CScreenArchive &Ar() { return FArchive; }
    // Writes origin, width and height, an identity matrix and the four corners of a square of 10
    // pixels.
    void Block(int x, int y) {
        FArchive.WriteInt32(x);
        FArchive.WriteInt32(y);
        FArchive.WriteInt32(3000);
        FArchive.WriteInt32(3000);
        for (double v : {1.0, 0.0, 0.0, 1.0})
            FArchive.WriteDouble(v);
        for (TPoint p : {TPoint{0, 0}, TPoint{160, 0}, TPoint{160, 160}, TPoint{0, 160}})
            FArchive.WritePoint(p);
    }
    // A state list as documents older than 106 store it: modes and ranges, then the tag name.
    void RangeStates(int count, const std::string &tag, uint8_t selected, uint8_t enabled) {
        // The count is stored from version 102 on. Older documents have a fixed number of 16
        // states, so the caller must pass 16 for them.
        if (FVersion >= 102)
            FArchive.WriteInt32(count);
        for (int i = 0; i < count; ++i) {
            // Entry i gets mode 10 + i and the range from i up to i + 0.5, so a test can tell from
            // the mode which entry was taken.
            FArchive.WriteByte(static_cast<uint8_t>(10 + i));
            FArchive.WriteDouble(i);
            FArchive.WriteDouble(i + 0.5);
        }
        // One tag serves the whole list, and loading has to build it into the condition of each
        // ranged entry.
        FArchive.WriteString(tag);
        FArchive.WriteByte(selected);
        FArchive.WriteByte(enabled);
    }
    // Two moves, two scales and a rotation, in the order they are stored. Each record ends with
    // its enabled byte, which is 0 here, so the fields before it are still read but the record is
    // not kept.
    void DisabledDynamics() {
        for (int i = 0; i < 2; ++i) {
            FArchive.WriteInt32(0);
            FArchive.WriteInt32(0);
            FArchive.WriteDouble(0);
            FArchive.WriteDouble(100);
            FArchive.WriteString("");
            FArchive.WriteByte(0);
        }
        for (int i = 0; i < 2; ++i) {
            // Scale limits are stored as thousandths, so 1000 is the neutral factor 1.
            FArchive.WriteUInt16(1000);
            FArchive.WriteUInt16(1000);
            FArchive.WriteDouble(0);
            FArchive.WriteDouble(100);
            FArchive.WriteString("");
            FArchive.WriteByte(0);
        }
        FArchive.WriteInt16(0);
        FArchive.WriteInt16(0);
        FArchive.WriteInt32(0);
        FArchive.WriteInt32(0);
        FArchive.WriteDouble(0);
        FArchive.WriteDouble(100);
        FArchive.WriteByte(0);
        FArchive.WriteByte(0);
        FArchive.WriteString("");
        FArchive.WriteByte(0);
    }
    // A touch action of a document older than 106 with the old kind.
    void OldAction(uint8_t kind, uint8_t legacy, const std::string &text1, const std::string &target,
                   const std::string &label) {
        FArchive.WriteByte(1);
        FArchive.WriteByte(kind);
        FArchive.WriteByte(legacy);
        FArchive.WriteByte(0);
        FArchive.WriteByte(0);
        FArchive.WriteString(text1);
        FArchive.WriteString("");
        FArchive.WriteString("");
        // The limits are numbers in these versions and become the texts 2.000000 and 8.000000 on
        // loading.
        FArchive.WriteDouble(2);
        FArchive.WriteDouble(8);
        // Target, label and the byte after them are absent at version 100 and below.
        if (FVersion > 100) {
            FArchive.WriteString(target);
            FArchive.WriteString(label);
            FArchive.WriteByte(5);
        }
        FArchive.WriteByte(1); // extension
        FArchive.WriteByte(1); // its legacy flag
        FArchive.WriteString("");
        FArchive.WriteString("G");
        FArchive.WriteString("M");
    }
    std::string Bytes() {
        // Bytes still in the archive's buffer would be missing from the result without this.
        FArchive.Flush();
        return FStream.Bytes();
    }

private:
    int FVersion;
    TMemoryStream FStream;
    CScreenArchive FArchive;
};

} // namespace

TEST(CDataSerialize, Version101CarriesTheWorldBlockAndSixteenStates) {
    TOldBody body(101);
    body.Block(32, 48);
    // The origin differs on purpose from what the local block would give, to show that the stored
    // world block is read and not computed.
    body.Block(1000, 2000); // world block
    body.Ar().WriteRect({1, 2, 3, 4});
    for (int i = 0; i < 8; ++i)
        body.Ar().WritePoint({i, -i});
    // Sixteen entries without a stored count. The selected index 3 has mode 10 + 3 = 13, the
    // display mode expected below.
    body.RangeStates(16, "[Level]", 3, 1);
    body.DisabledDynamics();
    body.OldAction(8, 0, "", "[T]", "label");
    auto o = LoadObject<TTestShape>(body.Bytes(), 101);
    EXPECT_EQ(o->FLocal.X, 32);
    EXPECT_EQ(o->FWorld.X, 1000);
    EXPECT_EQ(o->FBounds, (TRect{1, 2, 3, 4}));
    EXPECT_EQ(o->FHandles[7], (TPoint{7, -7}));
    EXPECT_EQ(o->FObjectFlag, 0);
    EXPECT_TRUE(o->FTooltip.empty());
    ASSERT_TRUE(o->FStateList);
    ASSERT_EQ(o->FStateList->FEntries.size(), 16u);
    EXPECT_EQ(o->FStateList->FEntries[0].FCondition, "");
    // The range 15 to 15.5 becomes a condition that includes the lower limit and excludes the
    // upper one. Entry 0 gets no condition, as it is the fallback.
    EXPECT_EQ(o->FStateList->FEntries[15].FCondition, "(([Level])>=15.000000) AND (([Level]) <15.500000) ");
    EXPECT_EQ(o->FDisplayMode, 13);
    // Old kind 8 is kind 1 now, its option 3 set (old kinds 7 to 14): cursor 8.
    ASSERT_TRUE(o->FTouchAction.FData);
    EXPECT_EQ(o->FTouchAction.FData->FKind, 1);
    EXPECT_EQ(o->FTouchAction.FData->FOptions[3], 1);
    EXPECT_EQ(o->FCursorNumber, 8);
    EXPECT_EQ(o->FTouchAction.FExtension->FFlag2, 1);
    // The world block is recomputed once the object has been placed.
    o->RecalcGeometry();
    // With no parent the world origin equals the local one, and the stored 1000 is gone.
    EXPECT_EQ(o->FWorld.X, 32);
}

TEST(CDataSerialize, Version105ConvertsRangesAndOldActions) {
    struct TCase {
        uint8_t OldKind;
        uint8_t Legacy;
        const char *Text1;
        uint8_t Kind;
        uint8_t Option1, Option2, Option3;
        const char *Enable;
        const char *Label;
    };
    // Old kinds map to new ones by table, and option 3 is set for old kinds 7 to 14. Kind 11 turns
    // its target into a negated enabling condition, 9 and 10 become the constants 1 and 0, and 13
    // and 14 use the old label as condition and receive the default label. The legacy flag sets
    // option 2 for kind 5, and the first text sets option 1 for kind 6 but not for 0 or 1.
    const TCase cases[] = {
        {3, 0, "", 8, 0, 0, 0, "", "old label"},
        {11, 0, "", 0, 0, 0, 1, "Not [T] ", "old label"},
        {5, 1, "", 0, 0, 1, 0, "", "old label"},
        {6, 0, "text", 3, 1, 0, 0, "", "old label"},
        {9, 0, "", 0, 0, 0, 1, "1", "old label"},
        {10, 0, "", 0, 0, 0, 1, "0", "old label"},
        {13, 0, "", 0, 0, 0, 1, "old label", DefaultActionLabel},
        {12, 0, "", 10, 0, 0, 1, "", "old label"},
        {0, 0, "text", 0, 0, 0, 0, "", "old label"},
        {1, 0, "text", 6, 0, 0, 0, "", "old label"},
        {2, 0, "", 7, 0, 0, 0, "", "old label"},
        {4, 0, "", 9, 0, 0, 0, "", "old label"},
        {7, 0, "", 2, 0, 0, 1, "", "old label"},
        {8, 0, "", 1, 0, 0, 1, "", "old label"},
        {14, 0, "", 0, 0, 0, 1, "old label", DefaultActionLabel},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.OldKind));
        TOldBody body(105);
        body.Block(0, 0);
        body.Ar().WriteByte(1);   // object flag
        body.Ar().WriteUInt16(3); // cursor
        body.Ar().WriteString("tip");
        body.RangeStates(3, "[Tank]", 0, 1);
        body.DisabledDynamics();
        body.OldAction(c.OldKind, c.Legacy, c.Text1, "[T]", "old label");
        // Identity: name part enabled, class code stored, no link part below 500.
        body.Ar().WriteByte(1);
        body.Ar().WriteInt32(99);
        body.Ar().WriteString("N");
        body.Ar().WriteInt32(5);
        body.Ar().WriteByte(0);
        for (int i = 0; i < 10; ++i)
            body.Ar().WriteString("");
        auto o = LoadObject<TTestShape>(body.Bytes(), 105);
        ASSERT_TRUE(o->FStateList);
        EXPECT_EQ(o->FStateList->FEntries[0].FCondition, "");
        EXPECT_EQ(o->FStateList->FEntries[1].FCondition, "(([Tank])>=1.000000) AND (([Tank]) <1.500000) ");
        // This version stores the cursor, so 3 is kept for each of the old kinds and not derived
        // from the action.
        EXPECT_EQ(o->FCursorNumber, 3);
        EXPECT_EQ(o->FIdentity.FClassCode, 99) << "codes outside the table stay as stored";
        EXPECT_FALSE(o->FIdentity.FTextsPart);
        const ActionData &d = *o->FTouchAction.FData;
        EXPECT_EQ(d.FKind, c.Kind);
        EXPECT_EQ(d.FOptions[1], c.Option1);
        EXPECT_EQ(d.FOptions[2], c.Option2);
        EXPECT_EQ(d.FOptions[3], c.Option3);
        EXPECT_EQ(d.FEnableCondition, c.Enable);
        EXPECT_EQ(d.FLabel, c.Label);
        EXPECT_EQ(d.FMinimumText, "2.000000");
    }
}

TEST(CDataSerialize, Version104HasTheFlagButNoCursorTooltipOrIdentity) {
    TOldBody body(104);
    body.Block(0, 0);
    body.Ar().WriteByte(1); // object flag
    // The list is stored disabled but with entry 1 selected, whose mode is 11.
    body.RangeStates(2, "[S]", 1, 0);
    body.DisabledDynamics();
    body.OldAction(4, 0, "", "[T]", "label"); // old kind 4 is kind 9 now: cursor 4
    auto o = LoadObject<TTestShape>(body.Bytes(), 104);
    EXPECT_TRUE(o->IsObjectFlagSet());
    EXPECT_TRUE(o->FTooltip.empty());
    // No cursor is stored at this version, so it is derived from the converted action kind.
    EXPECT_EQ(o->FCursorNumber, 4);
    EXPECT_FALSE(o->HasIdentityName());
    EXPECT_FALSE(o->FStateList) << "stored disabled";
    EXPECT_EQ(o->FDisplayMode, 11) << "taken from the selected entry before the list was dropped";
    EXPECT_EQ(o->FIdentity.FClassCode, 0);
}

TEST(CDataSerialize, IdentityTextsFollowTheLoadParameters) {
    auto full = FullObject();
    const std::string bytes = StoreObject(*full, 500);
    LoadParameterSet parameters;
    ParseLoadParameters("Area1=Area2", parameters.FPairs, parameters.FPrecision);
    // The parameters are reached through a global pointer to this local object. The previous
    // pointer is put back right after the load, before the checks, so that later loads do not use
    // a set that has gone out of scope.
    LoadParameterSet *previous = SetCurrentLoadParameters(&parameters);
    auto o = LoadObject<TTestShape>(bytes, 500);
    SetCurrentLoadParameters(previous);
    // The replacement works on a part of the text: Area1 is exchanged and the rest, .Level, stays.
    EXPECT_EQ(o->FIdentity.FTextsPart->FTexts[3], "Area2.Level");
    EXPECT_EQ(o->FIdentity.FTextsPart->FTexts[0], "");
}

TEST(CDataSerialize, TruncatedBodiesEndTheLoad) {
    // The cuts fall near the start, in the middle and one byte before the end. Even the loss of
    // the last byte has to end in the format error and not in a partly filled object.
    const std::string bytes = StoreObject(*FullObject(), 500);
    for (size_t cut : {size_t(10), bytes.size() / 2, bytes.size() - 1})
        EXPECT_THROW(LoadObject<TTestShape>(bytes.substr(0, cut), 500), EScreenFormat) << cut;
}
