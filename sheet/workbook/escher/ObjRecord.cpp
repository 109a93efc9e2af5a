// OBJ records: subrecords read with every length checked, kept in rank order, written back.
#include "sheet/workbook/escher/ObjRecord.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int EndRank = 1000;
constexpr int MaxListBoxCb = 8220;

[[noreturn]] void RaiseDamagedObj(int ft, std::int64_t streamOffset, std::size_t at, std::u16string_view what) {
    std::u16string where = FormatMessageTextInvariant(u"OBJ record, subrecord 0x{0:X2} at ", {ft});
    where += streamOffset >= 0 ? u"offset " + IntToString(streamOffset + 4 + static_cast<std::int64_t>(at))
                               : u"body offset " + IntToString(static_cast<std::int64_t>(at));
    RaiseInvalidFile(where + u": " + std::u16string(what));
}

void NeedUpTo(int ft, std::int64_t streamOffset, std::size_t at, std::size_t end, std::size_t limit) {
    if (end > limit)
        RaiseDamagedObj(ft, streamOffset, at,
                        u"needs " + IntToString(static_cast<std::int64_t>(end - at)) + u" bytes, " +
                            IntToString(static_cast<std::int64_t>(limit > at ? limit - at : 0)) + u" are left");
}

TBytes Slice(const TBytes &body, std::size_t from, std::size_t to) {
    return TBytes(body.begin() + static_cast<std::ptrdiff_t>(from), body.begin() + static_cast<std::ptrdiff_t>(to));
}

int TokenLength(std::uint8_t ptg) {
    switch (ptg < 0x20 ? ptg : (ptg & 0x1F) | 0x20) {
    case 0x24: // ref
    case 0x23: // name
        return 5;
    case 0x25: // area
        return 9;
    case 0x39: // name in another book
    case 0x3A: // 3-D ref
        return 7;
    case 0x3B: // 3-D area
        return 11;
    default:
        return -1;
    }
}

bool IsExternalToken(std::uint8_t ptg) {
    const int base = ptg < 0x20 ? ptg : (ptg & 0x1F) | 0x20;
    return base == 0x39 || base == 0x3A || base == 0x3B || base == 0x3C || base == 0x3D;
}

void WriteAll(IDataStream &stream, const TBytes &bytes) {
    if (!bytes.empty())
        stream.WriteBytes(bytes, static_cast<int>(bytes.size()));
}

} // namespace

int ObjSubrecordRank(int type) {
    switch (type) {
    case ftEnd:
        return EndRank;
    case ftCmo:
        return 0;
    case ftGmo:
        return 1;
    case ftCf:
        return 2;
    case ftPioGrbit:
        return 3;
    case ftCbls:
        return 4;
    case ftRbo:
        return 5;
    case ftSbs:
        return 6;
    case ftNts:
        return 7;
    case ftMacro:
        return 8;
    case ftPictFmla:
        return 9;
    case ftCblsFmla:
        return 10;
    case ftSbsFmla:
        return 11;
    case ftCblsData:
        return 12;
    case ftRboData:
        return 14;
    case ftEdoData:
        return 15;
    case ftLbsData:
        return 16;
    case ftGboData:
        return 17;
    default:
        return -1;
    }
}

TObjFormula TObjFormula::Read(const TBytes &body, std::size_t position, std::size_t end, std::int64_t streamOffset,
                              int ft) {
    TObjFormula f;
    NeedUpTo(ft, streamOffset, position, position + 2, end);
    const std::size_t cbFmla = ReadUInt16LE(body, position);
    if (cbFmla == 0)
        return f;
    NeedUpTo(ft, streamOffset, position, position + 2 + cbFmla, end);
    if (cbFmla < 6)
        RaiseDamagedObj(ft, streamOffset, position, u"object formula of " + IntToString(static_cast<int>(cbFmla)) +
                                                      u" bytes has no room for its token count");
    const std::size_t cce = ReadUInt16LE(body, position + 2) & 0x7FFF;
    if (cce > cbFmla - 6)
        RaiseDamagedObj(ft, streamOffset, position,
                        u"object formula declares " + IntToString(static_cast<int>(cce)) + u" token bytes in " +
                            IntToString(static_cast<int>(cbFmla)));
    f.HasHead = true;
    f.Tokens = Slice(body, position + 8, position + 8 + cce);
    f.Extra = Slice(body, position + 8 + cce, position + 2 + cbFmla);
    return f;
}

std::int64_t TObjFormula::Size() const {
    if (!HasHead && Tokens.empty() && Extra.empty())
        return 2;
    const auto sum = static_cast<std::int64_t>(6 + Tokens.size() + Extra.size());
    return 2 + sum + (sum % 2);
}

void TObjFormula::Write(IDataStream &stream) const {
    const std::int64_t size = Size();
    if (size - 2 > 0xFFFF || Tokens.size() > 0x7FFF)
        RaiseXlsAdapterError(0);
    stream.WriteUInt16(static_cast<std::uint16_t>(size - 2));
    if (size == 2)
        return;
    stream.WriteUInt16(static_cast<std::uint16_t>(Tokens.size()));
    stream.WriteInt32(0);
    WriteAll(stream, Tokens);
    WriteAll(stream, Extra);
    if ((6 + Tokens.size() + Extra.size()) % 2)
        stream.WriteByte(0);
}

bool TObjFormula::IsOneReference() const {
    return !Tokens.empty() && TokenLength(Tokens[0]) == static_cast<int>(Tokens.size());
}

bool TObjFormula::IsTableObject() const {
    return Tokens.size() == 5 && Tokens[0] == 0x02;
}

void TxObjSubrecord::WriteBiff(IDataStream &stream, std::int64_t) {
    WriteAll(stream, Bytes);
}

void TxObjSubrecord::SetWordAt(std::size_t offset, int value) {
    if (offset + 2 > Bytes.size())
        throw ERangeError();
    Bytes[offset] = static_cast<std::uint8_t>(value);
    Bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void TFmlaObjSubrecord::WriteBiff(IDataStream &stream, std::int64_t offsetInBody) {
    CalcBeforeBytes(offsetInBody);
    stream.WriteUInt16(static_cast<std::uint16_t>(Type));
    WriteAll(stream, Before);
    Formula.Write(stream);
    WriteAll(stream, After);
    WriteTrailing(stream);
}

std::int64_t TFmlaObjSubrecord::SubrecordSize() const {
    return 2 + static_cast<std::int64_t>(Before.size()) + Formula.Size() + static_cast<std::int64_t>(After.size()) +
           TrailingSize();
}

bool TFmlaObjSubrecord::HasExternalRefs() const {
    return !Formula.Tokens.empty() && IsExternalToken(Formula.Tokens[0]);
}

bool TPicFmlaObjSubrecord::HasExternalRefs() const {
    for (const TObjFormula *f : {&Formula, &LinkedCell, &ListRange})
        if (!f->Tokens.empty() && IsExternalToken(f->Tokens[0]))
            return true;
    return false;
}

void TPicFmlaObjSubrecord::CalcBeforeBytes(std::int64_t) {
    const std::int64_t cb = Formula.Size() + static_cast<std::int64_t>(After.size()) + TrailingSize();
    if (cb > 0xFFFF)
        RaiseXlsAdapterError(0);
    Before.assign({static_cast<std::uint8_t>(cb), static_cast<std::uint8_t>(cb >> 8)});
}

void TPicFmlaObjSubrecord::WriteTrailing(IDataStream &stream) {
    if (HasControlFormulas) {
        LinkedCell.Write(stream);
        ListRange.Write(stream);
    }
    WriteAll(stream, Tail);
}

std::int64_t TPicFmlaObjSubrecord::TrailingSize() const {
    return (HasControlFormulas ? LinkedCell.Size() + ListRange.Size() : 0) + static_cast<std::int64_t>(Tail.size());
}

void TLbsDataSubrecord::CalcBeforeBytes(std::int64_t offsetInBody) {
    const std::int64_t cb = std::max<std::int64_t>(0, MaxListBoxCb - offsetInBody);
    Before.assign({static_cast<std::uint8_t>(cb), static_cast<std::uint8_t>(cb >> 8)});
}

std::unique_ptr<TObjRecord> TObjRecord::CreateFromBiff(const TBytes &body, std::int64_t streamOffset) {
    auto obj = std::make_unique<TObjRecord>();
    const std::size_t size = body.size();
    std::size_t p = 0;
    while (p < size) {
        if (size - p < 2 || ReadUInt16LE(body, p) == ftEnd) {
            if (size - p < 2 && body[p] != 0)
                RaiseDamagedObj(body[p], streamOffset, p, u"a subrecord of one byte");
            obj->AddLoaded(std::make_unique<TxObjSubrecord>(Slice(body, p, size)));
            break;
        }
        const int ft = ReadUInt16LE(body, p);
        NeedUpTo(ft, streamOffset, p, p + 4, size);
        const std::size_t cb = ReadUInt16LE(body, p + 2), end = p + 4 + cb;
        if (ft != ftLbsData)
            NeedUpTo(ft, streamOffset, p, end, size);
        // The picture formula is read with the options before it; options after it would read
        // it differently once written in order.
        if (ft == ftPioGrbit && !obj->SubrecordOf(ftPioGrbit) && obj->SubrecordOf(ftPictFmla))
            RaiseDamagedObj(ft, streamOffset, p, u"picture options after the picture formula");
        switch (ft) {
        case ftMacro:
        case ftSbsFmla:
        case ftCblsFmla:
            obj->AddLoaded(
                std::make_unique<TFmlaObjSubrecord>(ft, TBytes{}, TObjFormula::Read(body, p + 2, end, streamOffset, ft),
                                                    TBytes{}));
            break;
        case ftPictFmla: {
            TObjFormula main = TObjFormula::Read(body, p + 4, end, streamOffset, ft);
            std::size_t q = p + 4 + static_cast<std::size_t>(main.Size());
            std::size_t after = (main.IsTableObject() ? 4 : 0) + (obj->PioFlag(PioControlStream) ? 4 : 0);
            const bool control = obj->PioFlag(PioControl);
            if (control) {
                NeedUpTo(ft, streamOffset, p, q + after + 4, end);
                after += 4 + ReadUInt32LE(body, q + after);
            }
            NeedUpTo(ft, streamOffset, p, q + after, end);
            auto pic = std::make_unique<TPicFmlaObjSubrecord>(Slice(body, p + 2, p + 4), std::move(main),
                                                              Slice(body, q, q + after));
            q += after;
            if (control) {
                pic->HasControlFormulas = true;
                pic->LinkedCell = TObjFormula::Read(body, q, end, streamOffset, ft);
                q += static_cast<std::size_t>(pic->LinkedCell.Size());
                pic->ListRange = TObjFormula::Read(body, q, end, streamOffset, ft);
                q += static_cast<std::size_t>(pic->ListRange.Size());
            }
            pic->Tail = Slice(body, q, end);
            obj->AddLoaded(std::move(pic));
            break;
        }
        case ftLbsData: {
            TObjFormula formula = TObjFormula::Read(body, p + 4, size, streamOffset, ft);
            const std::size_t q = p + 4 + static_cast<std::size_t>(formula.Size());
            NeedUpTo(ft, streamOffset, p + 4, q, size);
            obj->AddLoaded(
                std::make_unique<TLbsDataSubrecord>(Slice(body, p + 2, p + 4), std::move(formula), Slice(body, q, size)));
            return obj;
        }
        case ftCmo: {
            TBytes raw = Slice(body, p, end);
            // The reserved part is written as zeros.
            if (cb > 6)
                std::fill(raw.begin() + 10, raw.end(), 0);
            obj->AddLoaded(std::make_unique<TxObjSubrecord>(std::move(raw)));
            break;
        }
        default:
            obj->AddLoaded(std::make_unique<TxObjSubrecord>(Slice(body, p, end)));
        }
        p = end;
    }
    return obj;
}

std::unique_ptr<TBaseRecord> TObjRecord::CopyForSheet(const TSheetInfo *) const {
    auto copy = std::make_unique<TObjRecord>();
    for (const auto &s : FSubrecords)
        copy->FSubrecords.push_back(s->CloneFor());
    copy->FIndex = FIndex;
    copy->SaveHeight = SaveHeight;
    return copy;
}

std::int64_t TObjRecord::BodySize() const {
    std::int64_t total = 0;
    for (const auto &s : FSubrecords)
        total += s->SubrecordSize();
    return total;
}

void TObjRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    if (TxObjSubrecord *bar = RawSubrecordOf(ftSbs); bar && bar->Bytes.size() >= 18) {
        int minimum = bar->WordAt(10), maximum = bar->WordAt(12), value = bar->WordAt(8);
        if (minimum > 0x7FFF)
            minimum = 0;
        maximum = std::clamp(maximum, minimum, 0x7FFF);
        value = std::clamp(value, minimum, maximum);
        bar->SetWordAt(8, value);
        bar->SetWordAt(10, minimum);
        bar->SetWordAt(12, maximum);
        if (SaveHeight > 0)
            bar->SetWordAt(16, SaveHeight / 193);
    }
    const std::int64_t size = BodySize();
    if (size > 0xFFFF)
        RaiseXlsAdapterError(0);
    stream.WriteRecordHeader(ObjRecordId, static_cast<std::uint16_t>(size));
    std::int64_t offset = 0;
    for (const auto &s : FSubrecords) {
        s->WriteBiff(stream, offset);
        offset += s->SubrecordSize();
    }
}

void TObjRecord::Reindex() {
    FIndex.clear();
    for (int i = 0; i < SubrecordCount(); ++i)
        FIndex.emplace(FSubrecords[i]->SubrecordType(), i);
}

void TObjRecord::AddLoaded(std::unique_ptr<TObjSubrecord> subrecord) {
    // Some writers repeat a type (LibreOffice writes a check box's data as a second 0x0A); the
    // repeat keeps its place in the file and the index names the first one.
    if (FIndex.count(subrecord->SubrecordType())) {
        auto at = FSubrecords.end();
        if (!FSubrecords.empty() && FSubrecords.back()->SubrecordType() == ftEnd)
            --at;
        FSubrecords.insert(at, std::move(subrecord));
        Reindex();
        return;
    }
    AddSubrecord(std::move(subrecord));
}

void TObjRecord::AddSubrecord(std::unique_ptr<TObjSubrecord> subrecord) {
    const int type = subrecord->SubrecordType();
    if (FIndex.count(type))
        RaiseXlsAdapterError(0);
    const int rank = ObjSubrecordRank(type);
    auto follows = [&](const TObjSubrecord &existing) {
        const int existingRank = ObjSubrecordRank(existing.SubrecordType());
        if (existingRank == EndRank)
            return false;
        if (rank == EndRank || rank < 0 || existingRank < 0)
            return true;
        return rank > existingRank;
    };
    auto at = std::find_if(FSubrecords.begin(), FSubrecords.end(), [&](const auto &s) { return !follows(*s); });
    FSubrecords.insert(at, std::move(subrecord));
    Reindex();
}

TObjSubrecord *TObjRecord::SubrecordOf(int type) const {
    auto it = FIndex.find(type);
    return it == FIndex.end() ? nullptr : FSubrecords[it->second].get();
}

TxObjSubrecord *TObjRecord::RawSubrecordOf(int type) const {
    return dynamic_cast<TxObjSubrecord *>(SubrecordOf(type));
}

TFmlaObjSubrecord *TObjRecord::FormulaSubrecordOf(int type) const {
    return dynamic_cast<TFmlaObjSubrecord *>(SubrecordOf(type));
}

TPicFmlaObjSubrecord *TObjRecord::PictureFormula() const {
    return dynamic_cast<TPicFmlaObjSubrecord *>(SubrecordOf(ftPictFmla));
}

int TObjRecord::ObjType() const {
    const TxObjSubrecord *c = CommonData();
    return c ? c->WordAt(4) : 0;
}

int TObjRecord::ObjId() const {
    const TxObjSubrecord *c = CommonData();
    return c ? c->WordAt(6) : 0;
}

void TObjRecord::SetObjId(int id) {
    if (TxObjSubrecord *c = CommonData(); c && c->Bytes.size() >= 8)
        c->SetWordAt(6, id);
}

int TObjRecord::ObjFlags() const {
    const TxObjSubrecord *c = CommonData();
    return c ? c->WordAt(8) : 0;
}

bool TObjRecord::PioFlag(int mask) const {
    const TxObjSubrecord *pio = RawSubrecordOf(ftPioGrbit);
    return pio && (pio->WordAt(4) & mask) != 0;
}

void TObjRecord::SetPioFlag(int mask, bool on) {
    TxObjSubrecord *pio = RawSubrecordOf(ftPioGrbit);
    if (!pio) {
        AddSubrecord(std::make_unique<TxObjSubrecord>(TBytes{ftPioGrbit, 0, 2, 0, 0, 0}));
        pio = RawSubrecordOf(ftPioGrbit);
    }
    if (pio->Bytes.size() < 6)
        return;
    const int flags = pio->WordAt(4);
    pio->SetWordAt(4, on ? flags | mask : flags & ~mask);
}

bool TObjRecord::IsEmbeddedObject() const {
    return HasPictureFormula() && !IsLinkedPicture() && RawSubrecordOf(ftPioGrbit) && !PioFlag(PioControl);
}

bool TObjRecord::IsLinkedPicture() const {
    const TPicFmlaObjSubrecord *pic = PictureFormula();
    return pic && !PioFlag(PioDde) && !PioFlag(PioControl) && pic->Formula.IsOneReference();
}

int TObjRecord::CheckState() const {
    // Some writers keep the state only in the first word of the otherwise unused ftCbls.
    const TxObjSubrecord *data = RawSubrecordOf(ftCblsData);
    if (!data)
        data = RawSubrecordOf(ftCbls);
    return data && data->Bytes.size() >= 6 ? data->WordAt(4) : 2;
}

bool TObjRecord::SetCheckState(int state) {
    const int value = state == 0 || state == 1 ? state : 2;
    if (CheckState() == value)
        return false;
    // Readers that take the state from ftCbls see it there too.
    bool set = false;
    for (int type : {ftCblsData, ftCbls})
        if (TxObjSubrecord *data = RawSubrecordOf(type); data && data->Bytes.size() >= 6) {
            data->SetWordAt(4, value);
            set = true;
        }
    return set;
}

namespace {

constexpr std::size_t ListFlagsOffset = 4; // in the bytes after the list box formula

int ListFlags(const TLbsDataSubrecord *lbs) {
    return lbs && lbs->After.size() >= ListFlagsOffset + 2 ? ReadUInt16LE(lbs->After, ListFlagsOffset) : 0;
}

} // namespace

bool TObjRecord::Is3D() const {
    if (const TxObjSubrecord *s = RawSubrecordOf(ftCblsData))
        return (s->WordAt(10) & 0x0001) == 0;
    if (const TxObjSubrecord *s = RawSubrecordOf(ftGboData))
        return (s->WordAt(8) & 0x0001) == 0;
    if (const auto *lbs = dynamic_cast<TLbsDataSubrecord *>(SubrecordOf(ftLbsData)))
        return (ListFlags(lbs) & 0x0008) == 0;
    if (const TxObjSubrecord *s = RawSubrecordOf(ftSbs))
        return s->Bytes.size() <= 22 || (s->Bytes[22] & 0x08) == 0;
    return true;
}

void TObjRecord::SetIs3D(bool on) {
    auto setWord = [on](TxObjSubrecord *s, std::size_t at) {
        if (s && s->Bytes.size() >= at + 2)
            s->SetWordAt(at, on ? s->WordAt(at) & ~0x0001 : s->WordAt(at) | 0x0001);
    };
    setWord(RawSubrecordOf(ftCblsData), 10);
    setWord(RawSubrecordOf(ftGboData), 8);
    if (auto *lbs = dynamic_cast<TLbsDataSubrecord *>(SubrecordOf(ftLbsData));
        lbs && lbs->After.size() >= ListFlagsOffset + 2) {
        const int flags = on ? ListFlags(lbs) & ~0x0008 : ListFlags(lbs) | 0x0008;
        lbs->After[ListFlagsOffset] = static_cast<std::uint8_t>(flags);
        lbs->After[ListFlagsOffset + 1] = static_cast<std::uint8_t>(flags >> 8);
    }
    if (TxObjSubrecord *s = RawSubrecordOf(ftSbs); s && s->Bytes.size() > 22)
        s->Bytes[22] = static_cast<std::uint8_t>(on ? s->Bytes[22] & ~0x08 : s->Bytes[22] | 0x08);
}

bool TObjRecord::IsDropDown() const {
    return (ListFlags(dynamic_cast<TLbsDataSubrecord *>(SubrecordOf(ftLbsData))) & 0x0001) != 0;
}

bool TObjRecord::IsAutoFilterDropDown() const {
    const int flags = ListFlags(dynamic_cast<TLbsDataSubrecord *>(SubrecordOf(ftLbsData)));
    return (flags & 0x0001) != 0 && (flags >> 8) == 3;
}

void TObjRecord::SetFormula(int type, TBytes tokens) {
    if (TFmlaObjSubrecord *f = FormulaSubrecordOf(type)) {
        f->Formula.Tokens = std::move(tokens);
        f->Formula.HasHead = !f->Formula.Tokens.empty();
        return;
    }
    TObjFormula formula;
    formula.Tokens = std::move(tokens);
    formula.HasHead = !formula.Tokens.empty();
    switch (type) {
    case ftPictFmla:
        AddSubrecord(std::make_unique<TPicFmlaObjSubrecord>(TBytes{0, 0}, std::move(formula), TBytes{}));
        break;
    case ftLbsData:
        AddSubrecord(std::make_unique<TLbsDataSubrecord>(
            TBytes{0xEE, 0x1F}, std::move(formula), TBytes{0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 8, 0, 0, 0}));
        break;
    case ftMacro:
    case ftSbsFmla:
    case ftCblsFmla:
        AddSubrecord(std::make_unique<TFmlaObjSubrecord>(type, TBytes{}, std::move(formula), TBytes{}));
        break;
    default:
        throw ERangeError();
    }
}

void TObjRecord::RemoveFormula(int type) {
    TFmlaObjSubrecord *f = FormulaSubrecordOf(type);
    if (!f)
        return;
    if (f->Before.empty() && f->After.empty()) {
        FSubrecords.erase(FSubrecords.begin() + FIndex[type]);
        Reindex();
    } else {
        f->Formula = TObjFormula();
    }
}

void TObjRecord::SetControlFormula(TBytes tokens, bool listRange) {
    TPicFmlaObjSubrecord *pic = PictureFormula();
    if (!pic) {
        SetFormula(ftPictFmla, {});
        pic = PictureFormula();
    }
    pic->HasControlFormulas = true;
    SetPioFlag(PioControl, true);
    TObjFormula &f = listRange ? pic->ListRange : pic->LinkedCell;
    f.Tokens = std::move(tokens);
    f.Extra.clear();
    f.HasHead = !f.Tokens.empty();
}

void TObjRecord::ClearControlFormula(bool listRange) {
    if (TPicFmlaObjSubrecord *pic = PictureFormula())
        (listRange ? pic->ListRange : pic->LinkedCell) = TObjFormula();
}

namespace {

// A picture formula naming the class of an embedded object or control: a table token, then the
// embedding information with the class name, padded to an even length.
TObjFormula EmbeddedClassFormula(const std::u16string &className) {
    const bool wide = std::any_of(className.begin(), className.end(), [](char16_t c) { return c > 0xFF; });
    const std::size_t nameBytes = className.size() * (wide ? 2 : 1);
    if (nameBytes > 255)
        RaiseXlsAdapterError(0);
    TObjFormula main;
    main.HasHead = true;
    main.Tokens = {0x02, 0, 0, 0, 0};
    main.Extra = {0x03, static_cast<std::uint8_t>(nameBytes), 0, static_cast<std::uint8_t>(wide ? 1 : 0)};
    for (char16_t c : className) {
        main.Extra.push_back(static_cast<std::uint8_t>(c));
        if (wide)
            main.Extra.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (main.Extra.size() % 2)
        main.Extra.push_back(0);
    return main;
}

} // namespace

void TObjRecord::AddEmbeddedControl(const std::u16string &className, TBytes linkedCell, TBytes listRange) {
    TObjFormula main = EmbeddedClassFormula(className);
    if (SubrecordOf(ftPictFmla))
        RaiseXlsAdapterError(0);
    SetPioFlag(PioControl | PioControlStream, true);
    auto pic = std::make_unique<TPicFmlaObjSubrecord>(TBytes{0, 0}, std::move(main), TBytes(12, 0));
    pic->HasControlFormulas = true;
    AddSubrecord(std::move(pic));
    SetControlFormula(std::move(linkedCell), false);
    SetControlFormula(std::move(listRange), true);
}

void TObjRecord::AddEmbeddedObject(const std::u16string &className) {
    TObjFormula main = EmbeddedClassFormula(className);
    if (SubrecordOf(ftPictFmla))
        RaiseXlsAdapterError(0);
    AddSubrecord(std::make_unique<TPicFmlaObjSubrecord>(TBytes{0, 0}, std::move(main), TBytes{}));
}

void TObjRecord::AddPictureFormula(TBytes tokens) {
    SetFormula(ftPictFmla, std::move(tokens));
}

} // namespace sheet
