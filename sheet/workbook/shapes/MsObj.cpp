// Client data of drawing objects: reading, writing, templates, ids and control settings.
#include "sheet/workbook/shapes/MsObj.h"

#include <algorithm>
#include <limits>
#include <string>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/drawing/DrawingObject.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Substreams inside an embedded chart nest only a few levels in real files.
constexpr int MaxChartNesting = 8;

// Appends the low 16 bits, low byte first: 0x1FEE becomes EE 1F. Higher bits are dropped, so a
// word has to fit before it gets here.
void PutWord(TBytes &b, int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Four bytes of head and 0x12 bytes of data: type at offset 4, id at 6, flags at 8, then 12 zero
// bytes. FromTemplate patches the flags at offset 8, so this layout must not shift. The id 1 only
// holds the place until AssignNextObjId sets the real one.
TBytes Cmo(int type, int flags) {
    TBytes b;
    PutWord(b, ftCmo);
    PutWord(b, 0x12);
    PutWord(b, type);
    PutWord(b, 1);
    PutWord(b, flags);
    b.resize(b.size() + 12, 0);
    return b;
}

// The length field counts the data bytes without the four-byte head: one word gives a length of 2
// and 6 bytes in all.
TBytes Sub(int ft, std::initializer_list<int> words) {
    TBytes b;
    PutWord(b, ft);
    PutWord(b, static_cast<int>(words.size() * 2));
    for (int w : words)
        PutWord(b, w);
    return b;
}

// After the head and two zero words the value sits at offset 8, min at 10, max at 12, increment at
// 14, page at 16, horizontal at 18, width at 20 and flags at 22. The scroll and spin accessors
// below use these same offsets.
TBytes Sbs(int value, int min, int max, int inc, int page, int horiz, int width, int flags) {
    TBytes b = Sub(ftSbs, {0, 0, value, min, max, inc, page, horiz, width, flags});
    return b;
}

// List box data ends the OBJ: its length field does not count what follows.
TBytes Lbs(int lines, int selected, int flags, bool dropData, int style, int dropLines, int minWidth) {
    TBytes b;
    PutWord(b, ftLbsData);
    PutWord(b, 0x1FEE);
    PutWord(b, 0); // no formula
    // From this word on the bytes match the offsets that the list accessors apply to After: lines
    // at 0, selected item at 2, flags at 4 and, with drop data, drop lines at 10.
    PutWord(b, lines);
    PutWord(b, selected);
    PutWord(b, flags);
    PutWord(b, 0); // edit id
    // Without drop data the fixed part is 8 bytes long, and a list box's item texts or selection
    // flags start right there.
    if (dropData) {
        PutWord(b, style);
        PutWord(b, dropLines);
        PutWord(b, minWidth);
        PutWord(b, 0); // empty text
        b.push_back(0);
        b.push_back(0); // pad to an even length
    }
    return b;
}

TBytes Cat(std::initializer_list<TBytes> parts) {
    TBytes out;
    for (const TBytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An empty subrecord, type 0 and length 0, that closes a template. Templates finishing with Lbs
// leave it out.
const TBytes End{0, 0, 0, 0};

TBytes CheckBoxData() { return Sub(ftCblsData, {0, 0, 0, 0x0003}); }

void SetBit(int &flags, int mask, bool on) { flags = on ? flags | mask : flags & ~mask; }

} // namespace

// Keeps the split between body and continuations as it was read. Nothing is divided here, so each
// piece must already fit the 16-bit length field.
void WriteBiffRecord(IDataStream &stream, const TBiffRecordRead &record) {
    stream.WriteRecordHeader(static_cast<std::uint16_t>(record.Id), static_cast<std::uint16_t>(record.Body.size()));
    // The BOF of an embedded chart stays plain in an encrypted stream, like every BOF.
    if (record.Id == BofRecordId)
        stream.WritePlainBytes(record.Body, static_cast<int>(record.Body.size()));
    else
        stream.WriteBytes(record.Body, static_cast<int>(record.Body.size()));
    for (const TBytes &c : record.Continues) {
        stream.WriteRecordHeader(ContinueId, static_cast<std::uint16_t>(c.size()));
        stream.WriteBytes(c, static_cast<int>(c.size()));
    }
}

// Has to agree with WriteBiffRecord: a four-byte header for the body and for each continuation. A
// body of 10 bytes with one continuation of 6 counts 14 + 10 = 24.
std::int64_t BiffRecordSize(const TBiffRecordRead &record) {
    std::int64_t n = 4 + static_cast<std::int64_t>(record.Body.size());
    for (const TBytes &c : record.Continues)
        n += 4 + static_cast<std::int64_t>(c.size());
    return n;
}

// Takes over after the caller has read the opening BOF, hence the starting depth of 1. Nested BOF
// and EOF records raise and lower the depth, and every record up to the matching EOF is kept: BOF,
// BOF, EOF, EOF runs through depths 1, 2, 1, 0. Running out of records before that raises error 4.
std::unique_ptr<TEmbeddedChart> TEmbeddedChart::Load(IClientDataSource &source, TBiffRecordRead bof) {
    auto chart = std::make_unique<TEmbeddedChart>();
    int depth = 1;
    chart->Records.push_back(std::move(bof));
    while (depth > 0) {
        if (source.NextRecordId() < 0)
            RaiseXlsAdapterError(4);
        TBiffRecordRead r = source.ReadRecord();
        // The depth only changes when the record is a BOF, as the test short-circuits. Depth 8 is
        // still accepted, 9 is not.
        if (r.Id == BofRecordId && ++depth > MaxChartNesting)
            RaiseXlsAdapterError(4);
        // Continuations behind the outermost EOF belong to the object rather than to the chart, so
        // they are moved aside for ReadObj and Write does not repeat them. Those of inner EOF
        // records stay in place.
        if (r.Id == EofRecordId && --depth == 0)
            chart->EofContinues = std::move(r.Continues);
        chart->Records.push_back(std::move(r));
    }
    return chart;
}

void TEmbeddedChart::Write(IDataStream &stream) const {
    for (const TBiffRecordRead &r : Records)
        WriteBiffRecord(stream, r);
}

// Counts what Write puts out, which is why EofContinues is not included.
std::int64_t TEmbeddedChart::ByteSize() const {
    std::int64_t n = 0;
    for (const TBiffRecordRead &r : Records)
        n += BiffRecordSize(r);
    return n;
}

// Records are copied by value, while the two owned parts are duplicated through their own clone
// methods and stay null when they are null here.
std::unique_ptr<TEmbeddedChart> TEmbeddedChart::Clone() const {
    auto copy = std::make_unique<TEmbeddedChart>();
    copy->Records = Records;
    copy->EofContinues = EofContinues;
    if (XlsxSpace)
        copy->XlsxSpace = XlsxSpace->CloneSpace();
    if (Props)
        copy->Props = Props->Clone();
    return copy;
}

// The counter holds the last id handed out, so it is raised first: from 0 the first object gets 1.
// The limit is tested before the increment because signed overflow is undefined, and a throw
// leaves both counter and object as they were.
void TMsObj::AssignNextObjId(std::int32_t &counter) {
    if (counter == std::numeric_limits<std::int32_t>::max())
        throw EIntOverflow();
    ++counter;
    SetObjId(counter);
}

// Drops what an earlier read left, then takes the records that follow the OBJ from the source. Obj
// is stored last, so if the chart fails to load the object stays without one, and WriteObj and
// ByteSize then raise error 4.
void TMsObj::ReadObj(IClientDataSource &source, std::unique_ptr<TObjRecord> obj, std::vector<TBytes> objContinues) {
    Obj.reset();
    Chart.reset();
    PictureData.reset();
    PendingContinuation.clear();
    // A chart object must be followed by its substream, whereas the image data of a picture is
    // optional and is only consumed when it comes next.
    if (obj->ObjType() == otChart) {
        if (source.NextRecordId() != BofRecordId)
            RaiseXlsAdapterError(4);
        Chart = TEmbeddedChart::Load(source, source.ReadRecord());
    } else if (obj->ObjType() == otPicture && source.NextRecordId() == ImDataRecordId) {
        PictureData = std::make_unique<TBiffRecordRead>(source.ReadRecord());
    }
    // The OBJ's own continuations win; those found behind the chart's EOF are used only when the
    // OBJ had none. Either way the chart is left with an empty EofContinues.
    PendingContinuation = std::move(objContinues);
    if (Chart && PendingContinuation.empty())
        PendingContinuation = std::move(Chart->EofContinues);
    if (Chart)
        Chart->EofContinues.clear();
    Obj = std::move(obj);
}

// 0x0010 is the bit that FromTemplate sets from flags->Print. A named extension of a known kind
// overrides it.
bool TMsObj::IsPrinted() const {
    return (GetObjFlags() & 0x0010) != 0 && !HasNamedExtension();
}

bool TMsObj::HasNamedExtension() const {
    return Extension && !Extension->Xml.empty() && Extension->Kind != etUnknown;
}

std::unique_ptr<TBaseClientData> TMsObj::CloneObj() const {
    // Embedded objects of a binary file carry their data in storages this model does not hold.
    if (HasPictureFormula() && !EmbeddedParts)
        RaiseXlsAdapterError(27);
    auto copy = std::make_unique<TMsObj>();
    // CopyForSheet returns a more general pointer, so ownership is released and taken up again as
    // TObjRecord. The static_cast relies on the copy having that type.
    if (Obj)
        copy->Obj.reset(static_cast<TObjRecord *>(Obj->CopyForSheet(nullptr).release()));
    if (Chart)
        copy->Chart = Chart->Clone();
    if (PictureData)
        copy->PictureData = std::make_unique<TBiffRecordRead>(*PictureData);
    if (Extension)
        copy->Extension = Extension->Duplicate();
    copy->OleProgId = OleProgId;
    copy->OleLink = OleLink;
    copy->OleUpdate = OleUpdate;
    copy->EmbeddedParts = EmbeddedParts;
    return copy;
}

// Writes in the order ReadObj expects: the OBJ first, then the image data or the chart substream.
void TMsObj::WriteObj(IDataStream &stream, TSaveData *saveData) {
    if (!Obj)
        RaiseXlsAdapterError(4);
    Obj->WriteBiff(stream, saveData, 0);
    if (PictureData)
        WriteBiffRecord(stream, *PictureData);
    if (Chart)
        Chart->Write(stream);
}

// Adds up the same three parts that WriteObj writes, so a part added to one has to be added to the
// other.
std::int64_t TMsObj::ByteSize() const {
    if (!Obj)
        RaiseXlsAdapterError(4);
    return Obj->FullSize() + (PictureData ? BiffRecordSize(*PictureData) : 0) + (Chart ? Chart->ByteSize() : 0);
}

bool TMsObj::RefersOutside() const {
    if (!Obj)
        return false;
    for (int i = 0; i < Obj->SubrecordCount(); ++i)
        if (Obj->SubrecordAt(i)->HasExternalRefs())
            return true;
    return false;
}

// Turns template bytes into an object with a fresh id. The bytes must begin with a Cmo block,
// since the flags word is patched at offset 8. Null flags leave the template's own word as it is.
// With autoFlags false, the 0x2000 and 0x4000 bits also keep their template values.
std::unique_ptr<TMsObj> TMsObj::FromTemplate(std::int32_t &counter, TBytes bytes, const TObjectFlags *flags,
                                             bool autoFlags) {
    if (flags) {
        // The word is taken apart and put back low byte first. For a template word of 0x0011 with
        // only Print set in flags, the 0x0001 bit is cleared and 0x0010 is stored.
        int f = bytes[8] | bytes[9] << 8;
        SetBit(f, 0x0001, flags->Locked);
        SetBit(f, 0x0004, flags->DefaultSize);
        SetBit(f, 0x0008, flags->Published);
        SetBit(f, 0x0010, flags->Print);
        SetBit(f, 0x0080, flags->Disabled);
        if (autoFlags) {
            SetBit(f, 0x2000, flags->AutoFill);
            SetBit(f, 0x4000, flags->AutoLine);
        }
        bytes[8] = static_cast<std::uint8_t>(f);
        bytes[9] = static_cast<std::uint8_t>(f >> 8);
    }
    auto o = std::make_unique<TMsObj>();
    o->Obj = TObjRecord::CreateFromBiff(bytes);
    // Only templates with a ftPioGrbit subrecord have a place for AutoSize; for the others it is
    // ignored.
    if (flags && o->Obj->RawSubrecordOf(ftPioGrbit))
        o->Obj->SetAutoPicture(flags->AutoSize);
    // Comes after parsing, so a template that fails to parse uses up no id.
    o->AssignNextObjId(counter);
    return o;
}

std::unique_ptr<TMsObj> TMsObj::CreatePicture(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(counter, Cat({Cmo(otPicture, 0x6011), Sub(ftCf, {0xFFFF}), Sub(ftPioGrbit, {0x0001}), End}),
                        flags, false);
}

// The formula is added to the parsed record instead of the template bytes, which leaves its
// subrecord to TObjRecord.
std::unique_ptr<TMsObj> TMsObj::CreateLinkedPicture(std::int32_t &counter, const TObjectFlags *flags,
                                                    TBytes formula) {
    auto o = FromTemplate(counter, Cat({Cmo(otPicture, 0x6011), Sub(ftCf, {0xFFFF}), Sub(ftPioGrbit, {0}), End}),
                          flags, false);
    o->Obj->SetFormula(ftPictFmla, std::move(formula));
    return o;
}

std::unique_ptr<TMsObj> TMsObj::CreateControl(std::int32_t &counter, const TObjectFlags *flags,
                                              const std::u16string &className, TBytes linkedCell, TBytes listRange) {
    auto o = FromTemplate(counter, Cat({Cmo(otPicture, 0x2015), Sub(ftCf, {0x0002}), Sub(ftPioGrbit, {0x0031}), End}),
                          flags, false);
    o->Obj->AddEmbeddedControl(className, std::move(linkedCell), std::move(listRange));
    return o;
}

// Starts as an ordinary picture, so flags and id are handled as there, and is then given its
// embedded object. The ProgId is kept twice, in the record and in OleProgId, while link, update
// mode and parts are stored on the object alone. CloneObj needs EmbeddedParts to be able to copy
// such an object.
std::unique_ptr<TMsObj> TMsObj::CreateOleObject(std::int32_t &counter, const TObjectFlags *flags,
                                                const TOleObjectSettings &settings) {
    std::unique_ptr<TMsObj> o = CreatePicture(counter, flags);
    o->Obj->SetPioFlag(PioIcon, settings.Icon);
    o->Obj->SetPioFlag(PioDde, settings.Dde);
    o->Obj->SetPioFlag(PioAutoLoad, settings.AutoLoad);
    o->Obj->AddEmbeddedObject(settings.ProgId);
    o->OleProgId = settings.ProgId;
    o->OleLink = settings.Link;
    o->OleUpdate = settings.Update;
    o->EmbeddedParts = settings.Parts;
    return o;
}

std::unique_ptr<TMsObj> TMsObj::CreateShape(std::int32_t &counter, const TObjectFlags *flags, bool autoFlags,
                                            int objType) {
    return FromTemplate(counter, Cat({Cmo(objType, 0x6011), End}), flags, autoFlags);
}

// The chart should not be null: WriteObj would then write a chart OBJ with no BOF behind it, which
// ReadObj rejects.
std::unique_ptr<TMsObj> TMsObj::CreateChart(std::int32_t &counter, const TObjectFlags *flags, bool autoFlags,
                                            std::unique_ptr<TEmbeddedChart> chart) {
    auto o = FromTemplate(counter, Cat({Cmo(otChart, 0x4011), End}), flags, autoFlags);
    o->Chart = std::move(chart);
    return o;
}

std::unique_ptr<TMsObj> TMsObj::CreateGroup(std::int32_t &counter, const TObjectFlags *flags, bool autoFlags) {
    return FromTemplate(counter, Cat({Cmo(otGroup, 0x6011), Sub(ftGmo, {0}), End}), flags, autoFlags);
}

std::unique_ptr<TMsObj> TMsObj::CreateNote(std::int32_t &counter, const TObjectFlags *flags, bool autoFlags) {
    static const TBytes guid{0x00, 0x12, 0x23, 0x8C, 0x6C, 0x50, 0x8B, 0x4D,
                             0xA8, 0xC5, 0x7B, 0x64, 0xFF, 0xA8, 0xC5, 0xA3};
    TBytes nts;
    PutWord(nts, ftNts);
    // 0x16 is 22 bytes: 16 for the guid, 2 for the shared word and 4 for the closing bytes.
    PutWord(nts, 0x16);
    nts.insert(nts.end(), guid.begin(), guid.end());
    PutWord(nts, 0); // not shared
    nts.insert(nts.end(), {0x10, 0, 0, 0});
    return FromTemplate(counter, Cat({Cmo(otNote, 0x4011), nts, End}), flags, autoFlags);
}

// The list flags 0x0301 make IsUiDropDown true, so this combo box does not count as a form
// control. No flags are passed, hence the template's 0x2101 stands.
std::unique_ptr<TMsObj> TMsObj::CreateAutoFilterDropDown(std::int32_t &counter) {
    return FromTemplate(counter,
                        Cat({Cmo(otComboBox, 0x2101), Sbs(0, 0, 100, 1, 10, 0, 16, 0x0001),
                             Lbs(0, 4, 0x0301, true, 2, 8, 108)}),
                        nullptr, false);
}

std::unique_ptr<TMsObj> TMsObj::CreateCheckBox(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(counter, Cat({Cmo(otCheckBox, 0x0011), Sub(ftCbls, {0, 0, 0, 0, 0, 0}), CheckBoxData(), End}),
                        flags, false);
}

// The two ftRboData words are the next radio id at offset 4 and the first-in-group mark at offset
// 6, both zero until the setters fill them.
std::unique_ptr<TMsObj> TMsObj::CreateRadioButton(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(counter,
                        Cat({Cmo(otRadioButton, 0x0011), Sub(ftCbls, {0, 0, 0, 0, 0, 0}), Sub(ftRbo, {0, 0, 0}),
                             CheckBoxData(), Sub(ftRboData, {0, 0}), End}),
                        flags, false);
}

std::unique_ptr<TMsObj> TMsObj::CreateGroupBox(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(counter, Cat({Cmo(otGroupBox, 0x0011), Sub(ftGboData, {0, 0, 0}), End}), flags, false);
}

std::unique_ptr<TMsObj> TMsObj::CreateButton(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(counter, Cat({Cmo(otButton, 0x4001), End}), flags, false);
}

// List flags of 0x0008 have bit 0 clear, which keeps this box a form control, unlike the filter
// drop-down. It shows 8 drop lines at first.
std::unique_ptr<TMsObj> TMsObj::CreateComboBox(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(
        counter, Cat({Cmo(otComboBox, 0x0011), Sbs(0, 0, 0, 1, 1, 0, 16, 0x0001), Lbs(0, 0, 0x0008, true, 0, 8, 0)}),
        flags, false);
}

// Built without drop data and with no lines, so its selection flags would begin at offset 8 of
// After, which is also its end.
std::unique_ptr<TMsObj> TMsObj::CreateListBox(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(
        counter, Cat({Cmo(otListBox, 0x0011), Sbs(0, 0, 0, 1, 1, 0, 16, 0x0001), Lbs(0, 0, 0x0008, false, 0, 0, 0)}),
        flags, false);
}

std::unique_ptr<TMsObj> TMsObj::CreateLabel(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(counter, Cat({Cmo(otLabel, 0x0011), End}), flags, false);
}

std::unique_ptr<TMsObj> TMsObj::CreateSpinner(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(counter, Cat({Cmo(otSpinner, 0x0011), Sbs(0, 0, 100, 1, 1, 0, 16, 0x0001), End}), flags,
                        false);
}

std::unique_ptr<TMsObj> TMsObj::CreateScrollBar(std::int32_t &counter, const TObjectFlags *flags) {
    return FromTemplate(counter, Cat({Cmo(otScrollBar, 0x0011), Sbs(0, 0, 100, 1, 1, 0, 16, 0x0001), End}), flags,
                        false);
}

// Null when there is no record or no list data. ListWord and SetListWord accept null, so callers
// may pass the result straight on.
TLbsDataSubrecord *TMsObj::ListData() const {
    return Obj ? dynamic_cast<TLbsDataSubrecord *>(Obj->SubrecordOf(ftLbsData)) : nullptr;
}

namespace {

constexpr std::size_t SelectedOffset = 2, ListFlagsOffset = 4, DropLinesOffset = 10;

// Reads 0 when the list data is missing or too short: offset 10 needs 12 bytes, so an 8-byte After
// gives 0.
int ListWord(const TLbsDataSubrecord *lbs, std::size_t at) {
    return lbs && lbs->After.size() >= at + 2 ? ReadUInt16LE(lbs->After, at) : 0;
}

// Never lengthens the data; a word that does not fit entirely is left unwritten.
void SetListWord(TLbsDataSubrecord *lbs, std::size_t at, int value) {
    if (!lbs || lbs->After.size() < at + 2)
        return;
    lbs->After[at] = static_cast<std::uint8_t>(value);
    lbs->After[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

// Needs bit 0 and something in the high byte: 0x0301 qualifies, while the 0x0008 of an ordinary
// combo box does not.
bool TMsObj::IsUiDropDown() const {
    const int flags = ListWord(ListData(), ListFlagsOffset);
    return (flags & 0x0001) != 0 && (flags >> 8) != 0;
}

bool TMsObj::IsFormControl() const {
    switch (ObjType()) {
    case otButton:
    case otCheckBox:
    case otRadioButton:
    case otLabel:
    case otSpinner:
    case otScrollBar:
    case otListBox:
    case otGroupBox:
        return true;
    case otComboBox:
        return !IsUiDropDown();
    default:
        return false;
    }
}

bool TMsObj::GetFirstInGroup() const {
    const TxObjSubrecord *r = Raw(ftRboData);
    return r && (r->WordAt(6) & 1) != 0;
}

// Offsets count from the subrecord's head, so the word at 6 needs 8 bytes. A shorter or missing
// subrecord is left alone.
void TMsObj::SetFirstInGroup(bool first) {
    if (TxObjSubrecord *r = Raw(ftRboData); r && r->Bytes.size() >= 8)
        r->SetWordAt(6, first ? 1 : 0);
}

int TMsObj::GetNextRadioId() const {
    const TxObjSubrecord *r = Raw(ftRboData);
    return r ? r->WordAt(4) : 0;
}

void TMsObj::SetNextRadioId(int id) {
    if (TxObjSubrecord *r = Raw(ftRboData); r && r->Bytes.size() >= 6)
        r->SetWordAt(4, id);
}

// Min and max are signed words, so a stored 0xFFFF reads as -1. Without a ftSbs subrecord the
// defaults of TSpinProperties come back.
TSpinProperties TMsObj::GetSpinProperties() const {
    TSpinProperties p;
    if (const TxObjSubrecord *s = Raw(ftSbs)) {
        p.Min = static_cast<std::int16_t>(s->WordAt(10));
        p.Max = static_cast<std::int16_t>(s->WordAt(12));
        p.Increment = s->WordAt(14);
        p.Page = s->WordAt(16);
        p.Horizontal = s->WordAt(18) != 0;
        p.Dx = s->WordAt(20);
    }
    return p;
}

void TMsObj::SetSpinProperties(const TSpinProperties &p) {
    TxObjSubrecord *s = Raw(ftSbs);
    // 22 bytes reach just past the last word written here, the width at offset 20, so one test
    // covers all the writes.
    if (!s || s->Bytes.size() < 22)
        return;
    // Empty properties mean no change; they do not reset the stored values.
    if (p.IsEmpty())
        return;
    s->SetWordAt(14, p.Increment);
    s->SetWordAt(16, p.Page);
    s->SetWordAt(18, p.Horizontal ? 1 : 0);
    s->SetWordAt(20, p.Dx);
    // Other types with a ftSbs subrecord, such as list and combo boxes, keep their stored range.
    if (ObjType() == otSpinner || ObjType() == otScrollBar) {
        s->SetWordAt(10, p.Min);
        s->SetWordAt(12, p.Max);
    }
}

// Signed like the range limits, and 0 when the object has no scroll data.
int TMsObj::GetScrollValue() const {
    const TxObjSubrecord *s = Raw(ftSbs);
    return s ? static_cast<std::int16_t>(s->WordAt(8)) : 0;
}

void TMsObj::SetScrollValue(int value) {
    if (TxObjSubrecord *s = Raw(ftSbs); s && s->Bytes.size() >= 10)
        s->SetWordAt(8, value);
}

int TMsObj::GetSelectedItem() const { return ListWord(ListData(), SelectedOffset); }
void TMsObj::SetSelectedItem(int item) { SetListWord(ListData(), SelectedOffset, item); }
// The type is held in bits 4 and 5: flags of 0x0018 give 1.
int TMsObj::GetSelectionType() const { return (ListWord(ListData(), ListFlagsOffset) >> 4) & 3; }

namespace {

// Both count from the start of After. The first item follows four words: lines, selected item,
// flags and edit id.
constexpr std::size_t LinesOffset = 0, FirstLineOffset = 8;
constexpr int ValidPlexFlag = 0x0002;

// Where a list box's selection flags start: after the item texts when the box keeps them; npos
// when those texts run past the data.
std::size_t SelectionFlagsOffset(const TLbsDataSubrecord &lbs) {
    const TBytes &b = lbs.After;
    std::size_t at = FirstLineOffset;
    if (b.size() < at)
        return std::string::npos;
    if (ListWord(&lbs, ListFlagsOffset) & ValidPlexFlag)
        for (int line = 0, lines = ListWord(&lbs, LinesOffset); line < lines; ++line) {
            // Each text starts with a two-byte character count and a byte whose lowest bit says
            // that characters take two bytes.
            if (b.size() < at + 3)
                return std::string::npos;
            const std::size_t chars = ReadUInt16LE(b, at);
            // A text of 5 characters at offset 8 moves on to 16 with single bytes, or to 21 with
            // double ones. The step may pass the end of the data; the check for the next line or
            // the final one catches that.
            at += 3 + chars * ((b[at + 2] & 1) ? 2 : 1);
        }
    // An offset equal to the size is valid and means that no flag bytes are present.
    return at <= b.size() ? at : std::string::npos;
}

} // namespace

int TMsObj::GetListLines() const {
    return ListWord(ListData(), LinesOffset);
}

std::vector<bool> TMsObj::GetMultiSelection() const {
    const TLbsDataSubrecord *lbs = ListData();
    // A single-select list stores no flag per line, so an empty result also stands for lists of
    // that kind.
    if (!lbs || ObjType() != otListBox || GetSelectionType() == lstSingle)
        return {};
    const std::size_t at = SelectionFlagsOffset(*lbs);
    if (at == std::string::npos)
        return {};
    // A damaged list keeps the flags that are there.
    const std::size_t lines = std::min<std::size_t>(ListWord(lbs, LinesOffset), lbs->After.size() - at);
    std::vector<bool> selected(lines);
    for (std::size_t i = 0; i < lines; ++i)
        selected[i] = lbs->After[at + i] != 0;
    return selected;
}

void TMsObj::SetMultiSelection(const std::vector<bool> &selected) {
    TLbsDataSubrecord *lbs = ListData();
    if (!lbs || ObjType() != otListBox || GetSelectionType() == lstSingle)
        return;
    const std::size_t at = SelectionFlagsOffset(*lbs);
    if (at == std::string::npos)
        return;
    TBytes &b = lbs->After;
    // The number of flag bytes really there, which is less than the line count when the data is
    // cut short. Erasing more would run past the end.
    const std::size_t old = std::min<std::size_t>(ListWord(lbs, LinesOffset), b.size() - at);
    // Item texts kept in the box fix its line count; a list filled from cells takes the new one.
    std::size_t lines = std::min<std::size_t>(selected.size(), 0xFFFF);
    if (ListWord(lbs, ListFlagsOffset) & ValidPlexFlag)
        lines = ListWord(lbs, LinesOffset);
    // Lines beyond the given selection become unselected, and surplus entries are ignored. With 5
    // lines fixed by their texts and 3 entries given, the last two flags are 0.
    TBytes flags(lines, 0);
    for (std::size_t i = 0; i < lines && i < selected.size(); ++i)
        flags[i] = selected[i] ? 1 : 0;
    // Only the old flags are replaced, so bytes after them survive. For a list filled from cells,
    // going from 5 lines to 3 erases five bytes and inserts three.
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + old));
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), flags.begin(), flags.end());
    // The count must match the flags just inserted, because readers take that many bytes as flags.
    SetListWord(lbs, LinesOffset, static_cast<int>(lines));
}

// Only a change to or from single selection alters the layout. Switching between the other types
// rewrites the two type bits and keeps the current selection.
void TMsObj::SetSelectionType(int type) {
    TLbsDataSubrecord *lbs = ListData();
    const int flags = ListWord(lbs, ListFlagsOffset);
    const bool wasSingle = ((flags >> 4) & 3) == lstSingle, single = (type & 3) == lstSingle;
    // A list box keeps one selection flag per line exactly while it is not single-select.
    if (lbs && ObjType() == otListBox && wasSingle != single)
        if (const std::size_t at = SelectionFlagsOffset(*lbs); at != std::string::npos) {
            TBytes &b = lbs->After;
            const auto lines = static_cast<std::size_t>(ListWord(lbs, LinesOffset));
            const auto start = b.begin() + static_cast<std::ptrdiff_t>(at);
            // Leaving single selection inserts a zero byte for every line, so nothing is selected
            // at first. Returning to it removes the flags, at most as many as the data holds.
            if (single)
                b.erase(start, start + static_cast<std::ptrdiff_t>(std::min(lines, b.size() - at)));
            else
                b.insert(start, lines, 0);
        }
    // Replaces bits 4 and 5 alone: 0x0008 with type 1 becomes 0x0018. With no list data this does
    // nothing.
    SetListWord(lbs, ListFlagsOffset, (flags & ~0x0030) | (type & 3) << 4);
}

// Only combo boxes are asked, because in a list box offset 10 already lies among the item texts or
// selection flags.
int TMsObj::GetDropLines() const {
    return ObjType() == otComboBox ? ListWord(ListData(), DropLinesOffset) : 0;
}

void TMsObj::SetDropLines(int lines) {
    if (ObjType() == otComboBox)
        SetListWord(ListData(), DropLinesOffset, lines);
}

// Names the subrecord that holds the linked cell for an object type. The setter and getter both go
// through it, so they agree on the place. Types not listed, check boxes among them, fall to
// ftCblsFmla.
int TMsObj::LinkedCellSubrecord(int objType) {
    switch (objType) {
    case otPicture:
        return ftPictFmla;
    case otSpinner:
    case otScrollBar:
    case otListBox:
    case otComboBox:
        return ftSbsFmla;
    default:
        return ftCblsFmla;
    }
}

void TMsObj::SetLinkedCellTokens(TBytes tokens) {
    if (!Obj)
        return;
    const int type = LinkedCellSubrecord(ObjType());
    // A picture-type control keeps its linked cell inside the picture formula, next to its list
    // range. The false picks the linked cell; SetInputRangeTokens passes true for the range.
    if (type == ftPictFmla) {
        if (tokens.empty())
            Obj->ClearControlFormula(false);
        else
            Obj->SetControlFormula(std::move(tokens), false);
    } else if (tokens.empty()) {
        Obj->RemoveFormula(type);
    } else {
        Obj->SetFormula(type, std::move(tokens));
    }
}

TBytes TMsObj::GetLinkedCellTokens() const {
    if (!Obj)
        return {};
    const int type = LinkedCellSubrecord(ObjType());
    // Pictures have three cases: a control answers its linked cell, a linked picture its source
    // formula, and any other picture nothing.
    if (type == ftPictFmla) {
        if (IsControlFlag())
            return Obj->PictureFormula()->LinkedCell.Tokens;
        return IsLinkedPicture() ? Obj->PictureFormula()->Formula.Tokens : TBytes{};
    }
    const TFmlaObjSubrecord *f = Obj->FormulaSubrecordOf(type);
    return f ? f->Formula.Tokens : TBytes{};
}

void TMsObj::SetInputRangeTokens(TBytes tokens, bool forControl) {
    if (!Obj)
        return;
    if (forControl) {
        if (tokens.empty())
            Obj->ClearControlFormula(true);
        else
            Obj->SetControlFormula(std::move(tokens), true);
    } else if (TFmlaObjSubrecord *list = Obj->FormulaSubrecordOf(ftLbsData)) {
        // The range is part of the list data itself, so it is changed in place and emptied rather
        // than removed, as removal would take the list along. HasHead is true only while there are
        // tokens.
        list->Formula.Tokens = std::move(tokens);
        list->Formula.HasHead = !list->Formula.Tokens.empty();
    }
}

TBytes TMsObj::GetInputRangeTokens() const {
    if (IsControlFlag())
        return Obj->PictureFormula()->ListRange.Tokens;
    const TFmlaObjSubrecord *list = Obj ? Obj->FormulaSubrecordOf(ftLbsData) : nullptr;
    return list ? list->Formula.Tokens : TBytes{};
}

// Empty tokens remove the macro subrecord, so no empty formula stays behind.
void TMsObj::SetMacroFormula(TBytes tokens) {
    if (!Obj)
        return;
    if (tokens.empty())
        Obj->RemoveFormula(ftMacro);
    else
        Obj->SetFormula(ftMacro, std::move(tokens));
}

TBytes TMsObj::GetMacroTokens() const {
    const TFmlaObjSubrecord *f = Obj ? Obj->FormulaSubrecordOf(ftMacro) : nullptr;
    return f ? f->Formula.Tokens : TBytes{};
}

// Moves the formula to other when one is given, otherwise just drops it. The copy has to come
// before the removal, which ends the subrecord it reads from. If this object has no such formula,
// other keeps what it had.
void TMsObj::RemoveSubrecordFormula(int type, TMsObj *other) {
    if (!Obj)
        return;
    if (other && other->Obj)
        if (const TFmlaObjSubrecord *f = Obj->FormulaSubrecordOf(type))
            other->Obj->SetFormula(type, f->Formula.Tokens);
    Obj->RemoveFormula(type);
}

} // namespace sheet
