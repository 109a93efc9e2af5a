// Client data of drawing objects and the shape records around it: OBJ templates and control
// settings, what follows an OBJ in the stream, object and shape ids of new and copied shapes,
// connector rules that go with their shapes, and shape types only the XLSX model knows.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/tests/AdapterError.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/PartsAndRelationships.h"

namespace sheet {
namespace {

// Feeds OBJ records, hand-made record lists and small drawings built through the API to the
// client-data and shape classes, then checks ids, flags, written bytes and error codes.
// TListSource plays the stream behind an OBJ, and ObjBody turns an object into bytes that are
// parsed again. TDrawingFixture builds the tree that shapes need; its two caches are shared by all
// shapes in it and hold the counters, lists and connector rules that adding, copying or removing a
// shape changes. Raw shape pointers from it are good until the shape is removed.
class TListSource : public IClientDataSource {
public:
    explicit TListSource(std::vector<TBiffRecordRead> records) : FRecords(std::move(records)) {}
    // Looks ahead without consuming, so a reader can leave a record for its caller; -1 marks the
    // end.
    int NextRecordId() override { return FAt < FRecords.size() ? FRecords[FAt].Id : -1; }
    // Reading past the end throws std::out_of_range, so code that ignores the -1 above fails its
    // test instead of reading garbage.
    TBiffRecordRead ReadRecord() override { return FRecords.at(FAt++); }
    // The number of records consumed, which shows whether a reader stopped where it should.
    std::size_t Read() const { return FAt; }

private:
    std::vector<TBiffRecordRead> FRecords;
    std::size_t FAt = 0;
};

// The object's body as a stream would carry it, without the four bytes of record id and length.
// Obj must be set.
TBytes ObjBody(const TMsObj &o) {
    TBiffBytesStream out;
    o.Obj->WriteBiff(out, nullptr, 0);
    return TBytes(out.Bytes.begin() + 4, out.Bytes.end());
}

// Each template must give its type and flags, take the next id from the counter passed by
// reference, and survive a round trip through bytes.
TEST(MsObj, TemplatesGiveTypeFlagsAndTheNextId) {
    using TMaker = std::function<std::unique_ptr<TMsObj>(std::int32_t &)>;
    const std::vector<std::tuple<const char *, TMaker, int, int>> cases = {
        {"picture", [](std::int32_t &c) { return TMsObj::CreatePicture(c, nullptr); }, otPicture, 0x6011},
        {"shape", [](std::int32_t &c) { return TMsObj::CreateShape(c, nullptr, false); }, otOfficeArt, 0x6011},
        {"chart", [](std::int32_t &c) { return TMsObj::CreateChart(c, nullptr, false, nullptr); }, otChart, 0x4011},
        {"group", [](std::int32_t &c) { return TMsObj::CreateGroup(c, nullptr, false); }, otGroup, 0x6011},
        {"note", [](std::int32_t &c) { return TMsObj::CreateNote(c, nullptr, false); }, otNote, 0x4011},
        {"drop-down", [](std::int32_t &c) { return TMsObj::CreateAutoFilterDropDown(c); }, otComboBox, 0x2101},
        {"check box", [](std::int32_t &c) { return TMsObj::CreateCheckBox(c, nullptr); }, otCheckBox, 0x0011},
        {"radio", [](std::int32_t &c) { return TMsObj::CreateRadioButton(c, nullptr); }, otRadioButton, 0x0011},
        {"group box", [](std::int32_t &c) { return TMsObj::CreateGroupBox(c, nullptr); }, otGroupBox, 0x0011},
        {"button", [](std::int32_t &c) { return TMsObj::CreateButton(c, nullptr); }, otButton, 0x4001},
        {"combo", [](std::int32_t &c) { return TMsObj::CreateComboBox(c, nullptr); }, otComboBox, 0x0011},
        {"list", [](std::int32_t &c) { return TMsObj::CreateListBox(c, nullptr); }, otListBox, 0x0011},
        {"label", [](std::int32_t &c) { return TMsObj::CreateLabel(c, nullptr); }, otLabel, 0x0011},
        {"spinner", [](std::int32_t &c) { return TMsObj::CreateSpinner(c, nullptr); }, otSpinner, 0x0011},
        {"scroll bar", [](std::int32_t &c) { return TMsObj::CreateScrollBar(c, nullptr); }, otScrollBar, 0x0011},
    };
    // Starting at 6 shows that ids continue from the counter: the picture gets 7, the shape 8 and
    // so on.
    std::int32_t counter = 6;
    for (const auto &[what, make, type, flags] : cases) {
        const std::int32_t before = counter;
        auto o = make(counter);
        EXPECT_EQ(o->ObjType(), type) << what;
        EXPECT_EQ(o->GetObjFlags(), flags) << what;
        EXPECT_EQ(o->GetObjId(), before + 1) << what;
        EXPECT_EQ(counter, before + 1) << what;
        // What is written parses back to the same bytes.
        auto again = TObjRecord::CreateFromBiff(ObjBody(*o));
        // The second write comes from the parsed record, so a subrecord that is read wrongly or
        // dropped shows up as a byte difference.
        TBiffBytesStream out;
        again->WriteBiff(out, nullptr, 0);
        EXPECT_EQ(TBytes(out.Bytes.begin() + 4, out.Bytes.end()), ObjBody(*o)) << what;
    }
}

TEST(MsObj, ObjectFlagsComeFromTheProperties) {
    std::int32_t counter = 0;
    TObjectFlags flags;
    flags.Locked = false;
    flags.Print = false;
    flags.Disabled = true;
    flags.AutoFill = false;
    flags.AutoSize = false;
    // The template's 0x6011 loses 0x0001 (locked), 0x0010 (print) and 0x2000 (auto fill) and gains
    // 0x0080 (disabled), which gives 0x4080; the auto line bit 0x4000 was not switched off.
    auto shape = TMsObj::CreateShape(counter, &flags, true);
    EXPECT_EQ(shape->GetObjFlags(), 0x4080);
    auto picture = TMsObj::CreatePicture(counter, &flags);
    // Auto fill and line stay as the template has them without the switch.
    EXPECT_EQ(picture->GetObjFlags(), 0x6080);
    // AutoSize goes to a flag in another subrecord, so it does not show in the object flags above.
    EXPECT_FALSE(picture->Obj->PioFlag(PioAutoPicture));
    EXPECT_TRUE(picture->IsAutoPictSize()); // read as set without a picture formula
    EXPECT_EQ(counter, 2);
}

TEST(MsObj, NoteTemplateCarriesItsGuid) {
    std::int32_t counter = 0;
    auto note = TMsObj::CreateNote(counter, nullptr, false);
    const TBytes body = ObjBody(*note);
    // 22 bytes of common object data, 26 of note data and 4 of end mark. The note data must
    // directly follow the common part.
    ASSERT_EQ(body.size(), 22u + 26u + 4u);
    EXPECT_EQ(ReadUInt16LE(body, 22), ftNts);
    // The GUID fills bytes 26 to 41, behind the note subrecord's own type and length; its first
    // two bytes and its last are checked.
    EXPECT_EQ(body[26], 0x00);
    EXPECT_EQ(body[27], 0x12);
    EXPECT_EQ(body[41], 0xA3);
    EXPECT_EQ(body[44], 0x10);
}

TEST(MsObj, ControlSettings) {
    std::int32_t counter = 0;
    auto check = TMsObj::CreateCheckBox(counter, nullptr);
    EXPECT_EQ(check->GetCheckState(), 0);
    // A state above 2 is cut to 2, the highest a check box has.
    EXPECT_TRUE(check->SetCheckState(5));
    EXPECT_EQ(check->GetCheckState(), 2);
    EXPECT_FALSE(check->GetShading3D());
    check->SetShading3D(true);
    EXPECT_TRUE(check->GetShading3D());
    EXPECT_TRUE(check->IsFormControl());

    auto spin = TMsObj::CreateSpinner(counter, nullptr);
    // With all numbers zero the orientation reads back as false although true was given; the next
    // call, with real limits, keeps it.
    spin->SetSpinProperties(TSpinProperties::CreateWithOrientation(0, 0, 0, 0, 0, true));
    EXPECT_FALSE(spin->GetSpinProperties().Horizontal);
    spin->SetSpinProperties(TSpinProperties::CreateWithOrientation(-5, 50, 2, 10, 20, true));
    const TSpinProperties p = spin->GetSpinProperties();
    // A negative minimum must come back signed and not as 65531.
    EXPECT_EQ(p.Min, -5);
    EXPECT_EQ(p.Max, 50);
    EXPECT_EQ(p.Increment, 2);
    EXPECT_TRUE(p.Horizontal);
    auto list = TMsObj::CreateListBox(counter, nullptr);
    // The same settings go to a list box, which has no use for limits: the maximum reads as 0 and
    // not as 50.
    list->SetSpinProperties(TSpinProperties::Create(-5, 50, 2, 10, 20));
    EXPECT_EQ(list->GetSpinProperties().Max, 0); // min and max only for spinners and scroll bars
    // A relative area over rows 0 to 9 of column 0, that is A1:A10, in nine bytes of formula
    // tokens.
    const TBytes area{0x25, 0, 0, 9, 0, 0, 0xC0, 0, 0xC0};
    list->SetInputRangeTokens(area, false);
    EXPECT_EQ(list->GetInputRangeTokens(), area);
    // The list data still parses after the formula grew.
    auto reread = TObjRecord::CreateFromBiff(ObjBody(*list));
    EXPECT_EQ(reread->FormulaSubrecordOf(ftLbsData)->Formula.Tokens, area);
    list->SetSelectionType(2);
    list->SetSelectedItem(3);
    EXPECT_EQ(list->GetSelectionType(), 2);
    EXPECT_EQ(list->GetSelectedItem(), 3);

    // An AutoFilter arrow and a combo box share the type otComboBox, yet the arrow is not a form
    // control; code that branches on the type alone would mix them up.
    auto filter = TMsObj::CreateAutoFilterDropDown(counter);
    EXPECT_TRUE(filter->IsAutoFilterDropDown());
    EXPECT_TRUE(filter->IsUiDropDown());
    EXPECT_FALSE(filter->IsFormControl());
    auto combo = TMsObj::CreateComboBox(counter, nullptr);
    EXPECT_TRUE(combo->IsFormControl());
    EXPECT_EQ(combo->GetDropLines(), 8);

    auto radio = TMsObj::CreateRadioButton(counter, nullptr);
    radio->SetFirstInGroup(true);
    radio->SetNextRadioId(7);
    EXPECT_TRUE(radio->GetFirstInGroup());
    EXPECT_EQ(radio->GetNextRadioId(), 7);

    // A single relative cell, row 2 and column 3: D3.
    const TBytes ref{0x24, 2, 0, 3, 0xC0};
    check->SetLinkedCellTokens(ref);
    EXPECT_EQ(check->GetLinkedCellTokens(), ref);
    EXPECT_TRUE(check->Obj->FormulaSubrecordOf(ftCblsFmla));
    // Empty tokens remove the whole subrecord, not just its formula.
    check->SetLinkedCellTokens({});
    EXPECT_FALSE(check->Obj->FormulaSubrecordOf(ftCblsFmla));
    // The subrecord that holds the linked cell depends on the object type, and a picture keeps its
    // link in the picture formula.
    EXPECT_EQ(TMsObj::LinkedCellSubrecord(otScrollBar), ftSbsFmla);
    EXPECT_EQ(TMsObj::LinkedCellSubrecord(otPicture), ftPictFmla);
}

// A list box keeps one selection flag per line exactly while it can choose several items; lines it
// keeps texts for fix its count, a list filled from cells takes the count it is given.
TEST(MsObj, ListSelectionFlagsComeAndGoWithTheSelectionKind) {
    std::int32_t counter = 0;
    auto list = TMsObj::CreateListBox(counter, nullptr);
    // The single-choice bytes are the baseline for the size checks below.
    const TBytes single = ObjBody(*list);
    EXPECT_TRUE(list->GetMultiSelection().empty());
    list->SetMultiSelection({true}); // a single-choice list has no flags
    EXPECT_EQ(ObjBody(*list), single);
    list->SetSelectionType(lstMulti);
    // This list has no texts of its own, so the flags given set the line count to 3.
    list->SetMultiSelection({true, false, true});
    EXPECT_EQ(list->GetListLines(), 3);
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<bool>{true, false, true}));
    const TBytes multi = ObjBody(*list);
    // Each line costs one byte, so three lines add 3.
    EXPECT_EQ(multi.size(), single.size() + 3);
    // The written body reads back with its flags, which end it.
    TMsObj again;
    again.Obj = TObjRecord::CreateFromBiff(multi);
    EXPECT_EQ(again.GetMultiSelection(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(TBytes(multi.end() - 3, multi.end()), (TBytes{1, 0, 1}));
    // Leaving multiple choice drops the flags from the bytes as well, bringing the old size back.
    list->SetSelectionType(lstSingle);
    EXPECT_TRUE(list->GetMultiSelection().empty());
    EXPECT_EQ(ObjBody(*list).size(), single.size());
    // The line count outlives the switch to single choice, so three flags return, but all cleared:
    // the earlier selection is gone.
    list->SetSelectionType(lstExtend);
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<bool>{false, false, false}));

    // Item texts "a" and "b" kept in the box, the first chosen.
    TBytes body = {0x15, 0, 0x12, 0, 18, 0, 1, 0, 0x11, 0};
    body.resize(22, 0);
    // The list data says two lines with the first one selected. Each text follows as a two-byte
    // length, an option byte and one letter, then come the flags 1 and 0 and the four zero bytes
    // of the end mark.
    for (int b : {0x13, 0, 0xEE, 0x1F, 0, 0, 2, 0, 1, 0, 0x12, 0, 0, 0, 1, 0, 0, 0x61, 1, 0, 0, 0x62, 1, 0, 0, 0, 0, 0})
        body.push_back(static_cast<std::uint8_t>(b));
    TMsObj kept;
    kept.Obj = TObjRecord::CreateFromBiff(body);
    EXPECT_EQ(kept.GetMultiSelection(), (std::vector<bool>{true, false}));
    // Three flags are offered but the box holds two texts, so the third is ignored and the body
    // keeps its size.
    kept.SetMultiSelection({false, true, true});
    EXPECT_EQ(kept.GetMultiSelection(), (std::vector<bool>{false, true}));
    EXPECT_EQ(ObjBody(kept).size(), body.size());
    // Texts running past the data leave no flags to read.
    body.resize(22 + 16);
    TMsObj cut;
    cut.Obj = TObjRecord::CreateFromBiff(body);
    EXPECT_TRUE(cut.GetMultiSelection().empty());
    // Setting flags on such a body must come back without an exception; there is no result to
    // compare.
    cut.SetMultiSelection({true});
}

// An object without an OBJ answers queries with 0 and -1, but writing or measuring it is error 4,
// since there are no bytes to produce.
TEST(MsObj, WithoutObjItHasNoIdAndCannotBeWritten) {
    TMsObj o;
    EXPECT_EQ(o.GetObjId(), 0);
    EXPECT_EQ(o.ObjType(), -1);
    TBiffBytesStream out;
    EXPECT_EQ(AdapterError([&] { o.WriteObj(out, nullptr); }), 4);
    EXPECT_EQ(AdapterError([&] { (void)o.ByteSize(); }), 4);
}

TEST(MsObj, PictureKeepsTheImDataAfterItAndChartTakesItsSubstream) {
    std::int32_t counter = 0;
    const TBytes pictureObj = ObjBody(*TMsObj::CreatePicture(counter, nullptr));
    // A picture record with one continuation, then a foreign record that has to stay in the
    // stream; Read() returning 1 below proves it does.
    TListSource pictures({{ImDataRecordId, {1, 2, 3}, -1, {{4, 5}}}, {0x0200, {}, -1, {}}});
    TMsObj picture;
    picture.ReadObj(pictures, TObjRecord::CreateFromBiff(pictureObj), {});
    ASSERT_TRUE(picture.PictureData);
    EXPECT_EQ(pictures.Read(), 1u);
    TBiffBytesStream out;
    picture.WriteObj(out, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), picture.ByteSize());
    // The OBJ with its header, the picture data as 4 + 3 bytes and its continuation as 4 + 2. The
    // pieces are written back separately and not joined, and ByteSize must predict the same total.
    EXPECT_EQ(out.Bytes.size(), 4 + pictureObj.size() + 4 + 3 + 4 + 2);

    const TBytes chartObj = ObjBody(*TMsObj::CreateChart(counter, nullptr, false, nullptr));
    // The inner BOF and EOF pair must not end the chart: reading stops at the EOF that closes the
    // first BOF, after 4 records, and 0x0200 is left alone.
    TListSource chart({{BofRecordId, {0, 6}, -1, {}},
                       {BofRecordId, {0, 6}, -1, {}},
                       {EofRecordId, {}, -1, {}},
                       {EofRecordId, {}, -1, {{9, 9}}},
                       {0x0200, {}, -1, {}}});
    TMsObj embedded;
    embedded.ReadObj(chart, TObjRecord::CreateFromBiff(chartObj), {});
    ASSERT_TRUE(embedded.Chart);
    EXPECT_EQ(embedded.Chart->Records.size(), 4u);
    // The bytes continuing the final EOF do not belong to the chart; they are kept for whoever
    // goes on reading the drawing.
    EXPECT_EQ(embedded.PendingContinuation, (std::vector<TBytes>{{9, 9}}));

    // A chart object must be followed by a BOF, and the substream must be closed before the
    // records run out. Both failures give error 4.
    TListSource noBof({{0x0200, {}, -1, {}}});
    TMsObj broken;
    EXPECT_EQ(AdapterError([&] { broken.ReadObj(noBof, TObjRecord::CreateFromBiff(chartObj), {}); }), 4);
    TListSource endless({{BofRecordId, {0, 6}, -1, {}}});
    EXPECT_EQ(AdapterError([&] { broken.ReadObj(endless, TObjRecord::CreateFromBiff(chartObj), {}); }), 4);
}

TEST(MsObj, EmbeddedObjectsCannotBeCopied) {
    std::int32_t counter = 0;
    auto control = TMsObj::CreateControl(counter, nullptr, u"Forms.CommandButton.1", {}, {});
    // A control cannot be duplicated from the object alone, so cloning throws 27 instead of
    // returning a partial copy.
    EXPECT_EQ(AdapterError([&] { control->CloneObj(); }), 27);
    auto shape = TMsObj::CreateShape(counter, nullptr, false);
    // A class name on an ordinary shape does not make it an embedded object, so the clone succeeds
    // and carries the name along.
    shape->OleProgId = u"Paint.Picture";
    auto copy = shape->CloneObj();
    // The clone keeps the object id. A fresh one is given when the shape is copied into a drawing,
    // as CopiedShapeGetsIdsOfItsNewDrawing shows.
    EXPECT_EQ(copy->GetObjId(), shape->GetObjId());
    EXPECT_EQ(static_cast<TMsObj &>(*copy).OleProgId, u"Paint.Picture");
}

TEST(MsObj, EmbeddedObjectsOfAPackageKeepTheirSettingsAndPartsAndAreCopiedWithThem) {
    std::int32_t counter = 0;
    TOleObjectSettings settings;
    settings.ProgId = u"Package";
    settings.Link = u"[1]!'!Data'";
    settings.Update = u"OLEUPDATE_ONCALL";
    settings.Icon = true;
    settings.AutoLoad = true;
    settings.Parts = std::make_shared<TPartsAndRelationships>();
    auto object = TMsObj::CreateOleObject(counter, nullptr, settings);
    EXPECT_EQ(object->ObjType(), otPicture);
    EXPECT_TRUE(object->IsOleObject());
    EXPECT_TRUE(object->IsIcon());
    EXPECT_TRUE(object->IsAutoLoad());
    EXPECT_FALSE(object->IsDde());
    EXPECT_FALSE(object->IsControlFlag());
    EXPECT_EQ(object->OleLink, settings.Link);
    EXPECT_EQ(object->OleUpdate, settings.Update);
    // Read back as a binary file writes it: the class name rides in the picture formula.
    const TBytes body = ObjBody(*object);
    const std::string bytes(body.begin(), body.end());
    // The class name can be found as plain one-byte text in the OBJ body.
    EXPECT_NE(bytes.find("Package"), std::string::npos);
    auto copy = object->CloneObj();
    auto &same = static_cast<TMsObj &>(*copy);
    EXPECT_TRUE(same.IsOleObject());
    // Both are shared pointers and compare by address: the copy shares the parts and does not
    // duplicate them.
    EXPECT_EQ(same.EmbeddedParts, settings.Parts);
    EXPECT_EQ(same.OleProgId, u"Package");

    // A DDE link holds no data and is still one; without data or link the object is not.
    settings.Parts.reset();
    settings.Icon = settings.AutoLoad = false;
    // The parts have just been dropped, so here the Dde switch alone makes it an embedded object.
    settings.Dde = true;
    auto link = TMsObj::CreateOleObject(counter, nullptr, settings);
    EXPECT_TRUE(link->IsOleObject());
    EXPECT_TRUE(link->IsDde());
    EXPECT_FALSE(link->IsIcon());
    settings.Dde = false;
    // With neither parts nor Dde the object no longer counts as embedded and cannot be cloned,
    // like the control in the test before.
    auto bare = TMsObj::CreateOleObject(counter, nullptr, settings);
    EXPECT_FALSE(bare->IsOleObject());
    EXPECT_EQ(AdapterError([&] { bare->CloneObj(); }), 27);
    EXPECT_FALSE(TMsObj::CreateControl(counter, nullptr, u"Forms.CommandButton.1", {}, {})->IsOleObject());
    // A class name of 256 characters is refused when the object is created, with error 0, and not
    // cut short.
    settings.ProgId = std::u16string(256, u'x');
    EXPECT_EQ(AdapterError([&] { TMsObj::CreateOleObject(counter, nullptr, settings); }), 0);
}

// A drawing of n shapes under the patriarch, each with a client-data atom, built through the API.
struct TDrawingFixture {
    TDrawingFixture() {
        // The drawing group comes first because it hands out the drawing id and the first shape id
        // that the drawing record needs.
        Dgg = TEscherDggRecord::CreateNew(&Group, nullptr);
        int id = 0, first = 0;
        Dgg->NewDrawing(id, first);
        TEscherRecordHeader h;
        h.Pre = 0xF;
        h.Id = EscherDgContainerId;
        Root = std::make_unique<TEscherContainerRecord>(h, &Group, &Cache, nullptr);
        // The cache has to know the root, and the drawing record has to exist, before AddShape can
        // ask Cache.Dg for an id.
        Cache.Root = Root.get();
        Root->Children.Add(TEscherDgRecord::CreateNew(id, &Group, &Cache, Root.get(), first, 0));
        h.Id = EscherSpgrContainerId;
        auto patriarch = std::make_unique<TEscherContainerRecord>(h, &Group, &Cache, Root.get());
        Patriarch = patriarch.get();
        Root->Children.Add(std::move(patriarch));
    }
    ~TDrawingFixture() {
        // Removing shapes normally updates counts, lists and connector rules in the cache. The
        // flag is raised before the tree goes, because then the whole drawing is ending and not a
        // single shape.
        Cache.Destroying = true;
        Root.reset();
    }
    // Adds a complete shape: shape record, property table, and a client-data atom with its object.
    // The patriarch owns it; the pointer returned is for the tests and dangles once the shape is
    // removed.
    TEscherSpContainerRecord *AddShape() {
        TEscherRecordHeader h;
        h.Pre = 0xF;
        h.Id = EscherSpContainerId;
        auto c = std::make_unique<TEscherSpContainerRecord>(h, &Group, &Cache, Patriarch);
        auto *raw = c.get();
        // The shape id comes from the drawing, so it follows the last one given out there.
        const auto shapeId = static_cast<std::uint32_t>(Cache.Dg->NextShapeId());
        c->Children.Add(TEscherSpRecord::CreateNew(1, SpHasAnchor | SpHasShapeType, raw, &Cache, &Group, shapeId));
        c->Children.Add(TEscherOPTRecord::CreateEmpty(&Group, &Cache, raw));
        auto atom = TEscherClientDataRecord::CreateNew(&Group, raw, &Cache);
        // HighestObjId is passed by reference and raised by the call, which numbers the objects 1,
        // 2, 3 in order of creation.
        atom->AttachClientData(TMsObj::CreateShape(Cache.HighestObjId, nullptr, false));
        c->Children.Add(std::move(atom));
        Patriarch->Children.Add(std::move(c));
        return raw;
    }
    // The caches are declared before the records so that they are destroyed after them.
    TEscherDwgGroupCache Group;
    TEscherDwgCache Cache;
    std::unique_ptr<TEscherDggRecord> Dgg;
    std::unique_ptr<TEscherContainerRecord> Root;
    TEscherContainerRecord *Patriarch = nullptr;
};

TEST(ShapeRecords, NewShapesTakeFreshShapeAndObjectIdsAndDeletedIdsStayUsed) {
    TDrawingFixture d;
    auto *a = d.AddShape();
    auto *b = d.AddShape();
    EXPECT_EQ(a->Sp->GetShapeId() + 1, b->Sp->GetShapeId());
    EXPECT_EQ(a->ClientData()->ObjId(), 1);
    EXPECT_EQ(b->ClientData()->ObjId(), 2);
    // The table has no id of its own; it finds the shape record through the container they share.
    EXPECT_EQ(b->Opt->ShapeId(), b->Sp->GetShapeId());
    EXPECT_EQ(d.Cache.Dg->ShapeCount(), 2);
    EXPECT_EQ(d.Cache.Shapes.size(), 2u);
    // Remove destroys b, so its id is saved before the call.
    const std::uint32_t last = b->Sp->GetShapeId();
    d.Patriarch->Children.Remove(b);
    EXPECT_EQ(d.Cache.Dg->ShapeCount(), 1);
    EXPECT_EQ(d.Cache.Shapes.size(), 1u);
    EXPECT_EQ(d.Cache.Objects.size(), 1u);
    auto *c = d.AddShape();
    // The new shape follows the highest id ever given, not the count of living shapes: object ids
    // 1 and 3 remain, and 2 is not handed out again.
    EXPECT_EQ(c->Sp->GetShapeId(), last + 1);
    EXPECT_EQ(c->ClientData()->ObjId(), 3);
}

TEST(ShapeRecords, CopiedShapeGetsIdsOfItsNewDrawing) {
    TDrawingFixture source, target;
    // Two shapes in the target bring its highest object id to 2. The source shape has id 1, so a
    // copy that kept its own id would clash.
    target.AddShape();
    target.AddShape();
    auto *shape = source.AddShape();
    TSheetInfo info(0, 0, 1, nullptr, nullptr, nullptr, nullptr, false);
    TEscherRecordPtr copy = shape->CopyForSheet(0, 0, &info, &target.Group, &target.Cache);
    auto *c = static_cast<TEscherSpContainerRecord *>(copy.get());
    ASSERT_NE(c->Sp, nullptr);
    ASSERT_NE(c->Opt, nullptr);
    EXPECT_EQ(c->ClientData()->ObjId(), 3);
    EXPECT_EQ(target.Cache.HighestObjId, 3);
    EXPECT_EQ(static_cast<int>(c->Sp->GetShapeId()), target.Cache.Dg->LastShapeId());
    // The copy is counted in the new drawing as soon as it is made, before it is put into the tree
    // below.
    EXPECT_EQ(target.Cache.Dg->ShapeCount(), 3);
    EXPECT_EQ(c->Opt->ShapeId(), c->Sp->GetShapeId());
    // The parent is set through c because the move empties copy; from then on the patriarch owns
    // the record.
    c->SetParent(target.Patriarch);
    target.Patriarch->Children.Add(std::move(copy));
}

TEST(ShapeRecords, DeletingAConnectedShapeClearsItsEndAndDeletingTheConnectorDropsItsRule) {
    TDrawingFixture d;
    auto *a = d.AddShape();
    auto *b = d.AddShape();
    auto *connector = d.AddShape();
    TEscherRecordHeader h;
    h.Pre = 0xF;
    h.Id = EscherSolverContainerId;
    auto solver = std::make_unique<TEscherSolverContainerRecord>(h, &d.Group, &d.Cache, d.Root.get());
    // The solver container enters itself in the cache when built, and a drawing may have just one,
    // so a second is refused with 24.
    EXPECT_EQ(d.Cache.Solver, solver.get());
    EXPECT_EQ(AdapterError([&] { TEscherSolverContainerRecord second(h, &d.Group, &d.Cache, d.Root.get()); }), 24);
    // Builds a connector rule from bytes: four little-endian words for the rule id, the shapes at
    // both ends and the connector itself, with the last 8 of the 24 bytes left zero.
    auto rule = [&](std::uint32_t ruleId, std::uint32_t sa, std::uint32_t sb, std::uint32_t sc) {
        TEscherRecordHeader r;
        r.Pre = 1;
        r.Id = EscherConnectorRuleId;
        r.Size = 24;
        auto rec = std::make_unique<TEscherConnectorRuleRecord>(r, &d.Group, &d.Cache, solver.get());
        TBytes body(24, 0);
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t v[4] = {ruleId, sa, sb, sc};
            for (int k = 0; k < 4; ++k)
                body[4 * i + k] = static_cast<std::uint8_t>(v[i] >> (8 * k));
        }
        rec->ReadBody(body.data(), 24);
        return rec;
    };
    solver->Children.Add(rule(2, a->Sp->GetShapeId(), b->Sp->GetShapeId(), connector->Sp->GetShapeId()));
    // Both ends of this rule are b, and its connector 9999 is no shape of this drawing, so no
    // removal below can take the rule along with its connector.
    solver->Children.Add(rule(4, b->Sp->GetShapeId(), b->Sp->GetShapeId(), 9999));
    // The rules were added directly, so the solver has to be told the highest id in use. Ids go up
    // by two: after 4 comes 6.
    solver->NoteRuleId(4);
    EXPECT_EQ(connector->Opt->ConnectorRule(), solver->Children.ItemAt(0));
    EXPECT_EQ(solver->NextRuleId(), 6);
    // The solver is moved into the tree next, so a plain pointer is kept for the checks.
    auto *solverRaw = solver.get();
    d.Root->Children.Add(std::move(solver));
    const std::uint32_t bId = b->Sp->GetShapeId();
    // Removing a connected shape keeps the rule and zeroes the end that named it, at offset 4; the
    // other end, at offset 8, still names b.
    d.Patriarch->Children.Remove(a);
    ASSERT_EQ(solverRaw->Children.ItemCount(), 2);
    auto *kept = static_cast<TRuleRecord *>(solverRaw->Children.ItemAt(0));
    EXPECT_EQ(ReadUInt32LE(kept->Body, 4), 0u);
    EXPECT_EQ(ReadUInt32LE(kept->Body, 8), bId);
    EXPECT_EQ(connector->Opt->ConnectorRule(), kept);
    // Removing the connector takes its rule away, since a rule without its connector joins
    // nothing; rule 4 moves up to first place.
    d.Patriarch->Children.Remove(connector);
    ASSERT_EQ(solverRaw->Children.ItemCount(), 1);
    EXPECT_EQ(static_cast<TRuleRecord *>(solverRaw->Children.ItemAt(0))->RuleId(), 4u);
    // An arc rule read but not yet resolved knows its shape only by id, and goes with it.
    TEscherRecordHeader arcHeader;
    arcHeader.Id = EscherArcRuleId;
    arcHeader.Size = 8;
    auto arc = std::make_unique<TEscherArcRuleRecord>(arcHeader, &d.Group, &d.Cache, solverRaw);
    // Rule id 6, then the shape id of b in little-endian order.
    const TBytes arcBody = {6, 0, 0, 0, static_cast<std::uint8_t>(bId), static_cast<std::uint8_t>(bId >> 8),
                            static_cast<std::uint8_t>(bId >> 16), static_cast<std::uint8_t>(bId >> 24)};
    arc->ReadBody(arcBody.data(), 8);
    solverRaw->Children.Add(std::move(arc));
    // The other rule lost both ends at b and stays, as its connector still exists elsewhere.
    d.Patriarch->Children.Remove(b);
    // One rule is left of two: the arc rule went with b, and the connector rule stayed with its
    // ends cleared.
    ASSERT_EQ(solverRaw->Children.ItemCount(), 1);
    EXPECT_EQ(ReadUInt32LE(static_cast<TRuleRecord *>(solverRaw->Children.ItemAt(0))->Body, 4), 0u);
}

// A type known only to XLSX is replaced while writing, and the record in memory must not change,
// or a later XLSX save would lose the real shape.
TEST(ShapeRecords, XlsxOnlyShapeTypesAreWrittenAsBinaryTypesAndComeBack) {
    // Each row gives type and flags, then both as written. 1047 becomes 8 and gains 0x80, 1021
    // becomes 13 with its flags as they were, 1500 becomes 0, and 202 is a binary type already and
    // passes unchanged.
    const std::vector<std::tuple<int, std::uint32_t, int, std::uint32_t>> cases = {
        {1047, 0x0A00, 8, 0x0A80}, {1021, 0x0A00, 13, 0x0A00}, {1500, 0x0A80, 0, 0x0A80}, {202, 0x0A00, 202, 0x0A00}};
    for (const auto &[type, flags, written, writtenFlags] : cases) {
        auto sp = TEscherSpRecord::CreateNew(type, flags, nullptr, nullptr, nullptr, 1025);
        TBiffBytesStream out;
        TBreakList breaks = PlanEscherBreaks(*sp, nullptr, MsoDrawingId, 0);
        sp->WriteBiff(out, nullptr, breaks);
        // The stream starts with 4 bytes of BIFF header. The word behind it is the Escher record's
        // first, whose upper twelve bits hold the shape type.
        EXPECT_EQ(ReadUInt16LE(out.Bytes, 4) >> 4, written) << type;
        // Past the BIFF header (4), the Escher header (8) and the shape id (4) come the flags.
        EXPECT_EQ(ReadUInt32LE(out.Bytes, 16), writtenFlags) << type;
        EXPECT_EQ(sp->ShapeType(), type);
        EXPECT_EQ(sp->GetShapeFlags(), flags);
    }
}

// A table without a parent has no shape record to ask, so the shape queries answer with neutral
// values and do not fail.
TEST(ShapeRecords, PropertyTableWithoutShapeRecord) {
    auto opt = TEscherOPTRecord::CreateEmpty(nullptr, nullptr, nullptr);
    EXPECT_EQ(opt->ShapeType(), MissingShapeType);
    EXPECT_EQ(opt->ShapeId(), -1);
    EXPECT_FALSE(opt->IsConnector());
    EXPECT_EQ(opt->OwnerObject(), nullptr);
    std::vector<std::int64_t> rect;
    EXPECT_TRUE(opt->GetAnchor(rect).IsNull());
}

TEST(ShapeRecords, MembersOfAGroupAreAnchoredInItsRectangle) {
    TDrawingFixture d;
    d.AddShape(); // the group's own shape comes first
    TEscherSpContainerRecord *member = d.AddShape();
    // The member starts at 10, 20 and is 50 wide and 20 high in the group's own units.
    member->Children.Add(TEscherChildAnchorRecord::NewChildAnchor(&d.Group, &d.Cache, member, 0, 50, 20, 10, 20));
    // The anchor is the member's rectangle as fractions of the group's: left (10 - 0) / 100 = 0.1
    // and right (10 + 50) / 100 = 0.6. They are not limited to 1: in a group one wide the same
    // member runs from 10 to 60. A width of zero or less would divide by zero or mirror the
    // member, so no place is given.
    struct Case {
        const char *Name;
        std::vector<std::int64_t> Group;
        bool Placed;
        double Left = 0, Top = 0, Right = 0, Bottom = 0;
    } cases[] = {
        {"a group of 100 by 100", {0, 0, 100, 100}, true, 0.1, 0.2, 0.6, 0.4},
        {"a group one wide", {0, 0, 1, 100}, true, 10, 0.2, 60, 0.4},
        {"a zero-width group", {0, 0, 0, 100}, false},
        {"a group of negative width", {10, 0, 9, 100}, false},
        {"no group rectangle", {}, false},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TClientAnchor a = member->Opt->GetAnchor(c.Group);
        ASSERT_EQ(a.Child.HasValue(), c.Placed);
        if (!c.Placed)
            continue;
        EXPECT_DOUBLE_EQ(a.Child.Dx1, c.Left);
        EXPECT_DOUBLE_EQ(a.Child.Dy1, c.Top);
        EXPECT_DOUBLE_EQ(a.Child.Dx2, c.Right);
        EXPECT_DOUBLE_EQ(a.Child.Dy2, c.Bottom);
    }
    std::vector<std::int64_t> three{0, 0, 100};
    // An empty rectangle means there is no group and is accepted; one with three of its four
    // numbers is an error.
    EXPECT_THROW(member->Opt->GetAnchor(three), ERangeError);
}

// Until its object arrives an atom must report that it is incomplete and depends on something
// outside the Escher tree.
TEST(ShapeRecords, AtomWithoutClientDataRefersOutside) {
    auto atom = TEscherClientDataRecord::CreateNew(nullptr, nullptr, nullptr);
    EXPECT_TRUE(atom->HasExternalRefs());
    EXPECT_TRUE(atom->AwaitsClientData());
}

TEST(SheetDrawing, AtomFollowedByTheWrongRecordIsRefused) {
    TDrawingFixture d;
    d.AddShape();
    TBiffBytesStream out;
    TBreakList breaks = PlanEscherBreaks(*d.Root, nullptr, MsoDrawingId, 0);
    d.Root->WriteBiff(out, nullptr, breaks);
    // The MSODRAWING that ends with the client-data atom, then a TXO.
    const std::size_t first = ReadUInt16LE(out.Bytes, 2);
    TBiffRecordRead drawing{MsoDrawingId, TBytes(out.Bytes.begin() + 4, out.Bytes.begin() + 4 + first), 0, {}};
    TEscherDwgGroupCache group;
    TDrawing sheet(&group, nullptr);
    // The atom needs an OBJ next. A text record in its place is refused with error 30 instead of
    // being attached to the wrong shape.
    TListSource wrong({{TxoRecordId, TBytes(18, 0), -1, {}}});
    EXPECT_EQ(AdapterError([&] { sheet.LoadRecord(drawing, wrong); }), 30);
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

TEST(ShapeRecords, ObjectIdIndexTakesInLaterAtomsAndKeepsTheEarliestOfEqualIds) {
    TEscherDwgCache cache;
    std::vector<std::unique_ptr<TEscherClientDataRecord>> atoms;
    // The atoms have no parent and reach the cache through the pointer they are built with.
    const auto add = [&](int id) {
        atoms.push_back(TEscherClientDataRecord::CreateNew(nullptr, nullptr, &cache));
        // The template raises the counter before using it, so starting at id - 1 gives the object
        // exactly the id asked for.
        std::int32_t counter = id - 1;
        atoms.back()->AttachClientData(TMsObj::CreatePicture(counter, nullptr));
        return atoms.back().get();
    };
    TEscherClientDataRecord *first = add(3);
    TEscherClientDataRecord *twin = add(3);
    TEscherClientDataRecord *other = add(5);
    // Two atoms have id 3, and the one added first must win, whatever order the index is built in.
    EXPECT_EQ(FindByObjId(cache, 3), first);
    EXPECT_EQ(FindByObjId(cache, 5), other);
    EXPECT_EQ(FindByObjId(cache, 4), nullptr);
    // Atoms added after the index was built are found at the next lookup.
    TEscherClientDataRecord *later = add(9);
    EXPECT_EQ(FindByObjId(cache, 9), later);
    // An atom that goes takes its own entry, not that of another atom with the same id.
    atoms.erase(atoms.begin() + 1);
    EXPECT_EQ(FindByObjId(cache, 3), first);
    atoms.erase(atoms.begin());
    // The twin has gone already, so removing the first atom leaves nobody with id 3, while 5 and
    // its atom are untouched.
    EXPECT_EQ(FindByObjId(cache, 3), nullptr);
    EXPECT_EQ(FindByObjId(cache, 5), other);
    (void)twin;
}

// Embedded chart substreams nest eight deep; a ninth BOF inside them is refused.
TEST(MsObj, ChartSubstreamsNestEightDeep) {
    std::int32_t counter = 0;
    const TBytes chartObj = ObjBody(*TMsObj::CreateChart(counter, nullptr, false, nullptr));
    // Makes a balanced substream with the given number of BOF records and as many EOF records, so
    // a refusal can come only from the depth.
    const auto nested = [](int depth) {
        std::vector<TBiffRecordRead> records;
        for (int i = 0; i < depth; ++i)
            records.push_back({BofRecordId, {0, 6}, -1, {}});
        for (int i = 0; i < depth; ++i)
            records.push_back({EofRecordId, {}, -1, {}});
        return records;
    };
    TListSource eight(nested(8));
    TMsObj deep;
    deep.ReadObj(eight, TObjRecord::CreateFromBiff(chartObj), {});
    ASSERT_TRUE(deep.Chart);
    // Eight BOF and eight EOF records are kept in the chart, the outer pair included.
    EXPECT_EQ(deep.Chart->Records.size(), 16u);
    TListSource nine(nested(9));
    TMsObj tooDeep;
    // One level more ends in error 4, the code also given for a missing BOF or EOF, so nesting in
    // a file cannot grow without bound.
    EXPECT_EQ(AdapterError([&] { tooDeep.ReadObj(nine, TObjRecord::CreateFromBiff(chartObj), {}); }), 4);
}

} // namespace
} // namespace sheet
