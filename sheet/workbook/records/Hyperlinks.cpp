// HLINK and HLINKTOOLTIP records and the sheet's hyperlink list.
#include "sheet/workbook/records/Hyperlinks.h"

#include <algorithm>
#include <cstring>

#include "sheet/model/core/Limits.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/biff/RangeGuards.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/Trace.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Turns HLINK bodies into link records and back, and keeps a sheet's links in step with inserted,
// deleted and moved cells. Parsing pulls fields in file order through a bounds-checked cursor;
// writing runs one routine twice, first to measure and then to emit, so the header's size agrees
// with the body. A body that cannot be fully parsed is held raw in KeptData, which takes
// precedence over the parsed fields until SetProperties clears it. THLinkList owns the records,
// and its editing methods set FChanged so that the next LinksAt rebuilds the lookup index.
constexpr std::uint32_t StdLinkClsid[4] = {0x79EAC9D0, 0x11CEBAF9, 0xAA00828C, 0x0BA94B00};
// Moniker ids are held in file byte order, because Matches compares them with memcmp and the
// writer emits them byte by byte.
constexpr std::uint8_t UrlMonikerClsid[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                              0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr std::uint8_t FileMonikerClsid[16] = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
// HasDescription sets two bits on writing, but reading tests just 0x0010: a record with 0x0004
// alone carries no description string to consume.
constexpr std::uint16_t HasMoniker = 0x0001, Absolute = 0x0002, HasLocation = 0x0008, HasDescription = 0x0014,
                        DescriptionRead = 0x0010, HasFrame = 0x0080, MonikerAsString = 0x0100;

// A cursor over a body it does not own, so the bytes must outlive it. Reads go through Take, which
// checks the length before moving, so a failed read leaves the position where it was.
class TReader {
public:
    explicit TReader(std::span<const std::uint8_t> body) : FBody(body) {}
    std::span<const std::uint8_t> Take(std::size_t n) {
        CheckBodyHolds(FBody, FPos, n, u"HLINK");
        auto part = FBody.subspan(FPos, n);
        FPos += n;
        return part;
    }
    std::uint16_t U16() { return ReadUInt16LE(Take(2), 0); }
    std::uint32_t U32() { return ReadUInt32LE(Take(4), 0); }
    // Only peeks: after a match the caller still has to Take the 16 bytes. With fewer than 16 left
    // it answers false instead of raising.
    bool Matches(const std::uint8_t (&clsid)[16]) const {
        return FPos + 16 <= FBody.size() && std::memcmp(FBody.data() + FPos, clsid, 16) == 0;
    }
    // UTF-16 up to its first zero character.
    std::u16string Utf16(std::size_t bytes) {
        // Consumes the full byte count even when a zero ends the text early, so the next field is
        // read from its proper place.
        auto raw = Take(bytes);
        std::u16string text;
        // An odd last byte is ignored: 5 bytes give at most two characters.
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
            const char16_t c = static_cast<char16_t>(raw[i] | raw[i + 1] << 8);
            if (c == 0)
                break;
            text += c;
        }
        return text;
    }
    // The stored count is in characters, the terminating zero included, hence the doubling.
    std::u16string Counted() { return Utf16(std::size_t(U32()) * 2); }

private:
    std::span<const std::uint8_t> FBody;
    std::size_t FPos = 0;
};

// Counts bytes instead of writing them while only measuring.
struct TLinkWriter {
    // Null while measuring. Size grows the same way in both cases, which is what lets a measuring
    // pass predict a writing pass.
    IDataStream *Stream;
    std::int64_t Size = 0;
    void U16(std::uint16_t v) {
        if (Stream)
            Stream->WriteUInt16(v);
        Size += 2;
    }
    void U32(std::uint32_t v) {
        if (Stream)
            Stream->WriteUInt32(v);
        Size += 4;
    }
    void Bytes(const std::uint8_t *data, int n) {
        if (Stream)
            for (int i = 0; i < n; ++i)
                Stream->WriteByte(data[i]);
        Size += n;
    }
    void Utf16(std::u16string_view text) {
        for (char16_t c : text)
            U16(c);
    }
    // Empty text writes nothing, not even a count, matching Flags, which leaves the bit of an
    // empty text clear. "ab" writes count 3 and three units, 10 bytes in all.
    void Counted(std::u16string_view text) {
        if (text.empty())
            return;
        U32(static_cast<std::uint32_t>(text.size() + 1));
        Utf16(text);
        U16(0);
    }
};

// True for paths such as \dir, /dir and C:dir, false for ..\dir. Flags uses it to mark a local
// file as absolute.
bool IsRooted(std::u16string_view path) {
    return (!path.empty() && (path[0] == u'\\' || path[0] == u'/')) ||
           (path.size() >= 2 && path[1] == u':' && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')));
}

// Moves an inclusive span for cells inserted (shift > 0) or removed (shift < 0) at from. With from
// 5 and shift 2, 3..7 becomes 3..9. With shift -3, 3..6 becomes 3..4, while 6..7 becomes 5..4:
// last below first means nothing is left, which DeleteRange tests for.
void ShiftBounds(int &first, int &last, int from, int shift) {
    if (first >= from)
        first = std::max(first + shift, from);
    if (last >= from)
        last = std::max(last + shift, from - 1);
}

// Everything after the cell range; adapter error 4 for a length past the body.
void ReadLinkParts(THLinkRecord &link, TReader &r, std::span<const std::uint8_t> body) {
    // Stays in force when no moniker is flagged or its class is unknown.
    link.Kind = hlCurrentWorkbook;
    // The class id and the number after it are skipped without being compared.
    r.Take(16);
    r.U32();
    const std::uint16_t flags = static_cast<std::uint16_t>(r.U32());
    // The optional parts have no tags of their own, so they must be consumed in this order:
    // description, frame, moniker, location. WriteLinkData emits them in the same order.
    if (flags & DescriptionRead)
        link.Description = r.Counted();
    if (flags & HasFrame)
        link.TargetFrame = r.Counted();
    if ((flags & HasMoniker) && !(flags & MonikerAsString)) {
        if (r.Matches(UrlMonikerClsid)) {
            r.Take(16);
            link.Kind = hlURL;
            // This length counts bytes, not characters as in Counted.
            link.Address = r.Utf16(r.U32());
        } else if (r.Matches(FileMonikerClsid)) {
            r.Take(16);
            link.Kind = hlLocalFile;
            // Number of parent steps, stored apart from the path and turned back into text below:
            // 2 with "a.xls" gives "..\..\a.xls".
            const int up = r.U16();
            const std::uint32_t length = r.U32();
            auto path8 = r.Take(length);
            std::u16string path;
            for (std::uint8_t b : path8) {
                if (b == 0)
                    break;
                path += static_cast<char16_t>(b);
            }
            // Steps over the 4-byte marker and the 20 zero bytes that WriteLinkData puts here.
            r.Take(24);
            // A nonzero size announces a UTF-16 copy of the path, which replaces the one-byte form
            // because that cannot hold characters above 255.
            if (r.U32() != 0) {
                const std::uint32_t bytes = r.U32();
                r.U16();
                path = r.Utf16(bytes);
            }
            std::u16string prefix;
            for (int i = 0; i < up; ++i)
                prefix += u"..\\";
            link.Address = prefix + path;
        } else {
            // A moniker of another kind: its length is its own, so what follows it cannot be
            // found. The link reads as one into the workbook and is written back as it came.
            r.Take(16); // its class id at least
            // The first 8 bytes are the cell range, which lives in R1 to C2 and is written
            // separately, so the link can still be moved while its other bytes stay untouched.
            link.KeptData.assign(body.begin() + 8, body.end());
            return;
        }
    } else if ((flags & HasMoniker) && (flags & MonikerAsString)) {
        // The address is a plain counted string here, with no class id before it.
        link.Kind = hlUNC;
        link.Address = r.Counted();
    }
    if (flags & HasLocation)
        link.Location = r.Counted();
}

} // namespace

std::unique_ptr<TScreenTipRecord> TScreenTipRecord::FromData(std::span<const std::uint8_t> body) {
    // The 12 bytes are the repeated record id (2), the range (8) and the terminating zero (2), so
    // a 12-byte body gives an empty tip.
    CheckBodyHolds(body, 0, 12, u"HLINKTOOLTIP");
    auto tip = std::make_unique<TScreenTipRecord>(u"");
    tip->R1 = ReadUInt16LE(body, 2);
    tip->R2 = ReadUInt16LE(body, 4);
    tip->C1 = ReadUInt16LE(body, 6);
    tip->C2 = ReadUInt16LE(body, 8);
    const std::size_t end = body.size() - 2; // the terminating zero
    for (std::size_t i = 10; i + 2 <= end; i += 2)
        tip->Text += static_cast<char16_t>(body[i] | body[i + 1] << 8);
    return tip;
}

// Has to cut at MaxTipLength just as WriteBiff does, or the header's size would disagree with the
// body. "abc" gives 3 * 2 + 12 = 18.
std::int64_t TScreenTipRecord::BodySize() const {
    return static_cast<std::int64_t>(std::min<std::size_t>(Text.size(), MaxTipLength)) * 2 + 12;
}

void TScreenTipRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    if (Text.empty())
        return;
    // Bounds are checked before the header goes out, because the casts below would silently wrap a
    // larger value.
    CheckRange0To65535(R1);
    CheckRange0To65535(R2);
    CheckRange0To255(C1);
    CheckRange0To255(C2);
    stream.WriteRecordHeader(ScreenTipRecordId, static_cast<std::uint16_t>(BodySize()));
    stream.WriteUInt16(ScreenTipRecordId);
    for (int v : {R1, R2, C1, C2})
        stream.WriteUInt16(static_cast<std::uint16_t>(v));
    for (std::size_t i = 0; i < std::min<std::size_t>(Text.size(), MaxTipLength); ++i)
        stream.WriteUInt16(Text[i]);
    stream.WriteUInt16(0);
}

// The tip is cloned so that each link owns its own; changing the hint of a copy leaves the source
// alone.
THLinkRecord::THLinkRecord(const THLinkRecord &other)
    : TExcelRange(other), Kind(other.Kind), Description(other.Description), TargetFrame(other.TargetFrame),
      Location(other.Location), Address(other.Address),
      ScreenTip(other.ScreenTip ? std::make_unique<TScreenTipRecord>(*other.ScreenTip) : nullptr),
      KeptData(other.KeptData) {}

std::unique_ptr<THLinkRecord> THLinkRecord::FromData(std::span<const std::uint8_t> body) {
    TReader r(body);
    auto link = std::make_unique<THLinkRecord>();
    // The range is read outside the try: a body under 8 bytes has no cells to attach a link to, so
    // that error goes to the caller, while damage further on is recovered from.
    link->R1 = r.U16();
    link->R2 = r.U16();
    link->C1 = r.U16();
    link->C2 = r.U16();
    try {
        ReadLinkParts(*link, r, body);
    } catch (const EZoduVerXlsAdapterException &e) {
        // The parts the flags announce run past the record: the link keeps what was read, and its
        // bytes go back into the file as they came until it is set anew.
        link->KeptData.assign(body.begin() + 8, body.end());
        // The notice is built just when someone listens. Bounds are zero-based in the record and
        // one-based in the address shown.
        if (TZoduVerTrace::HasListeners())
            TZoduVerTrace::Write(std::make_unique<TRecoveryInvalidHyperlink>(
                FormatXlsAdapterMessage(79),
                TCellAddress(link->R1 + 1, link->C1 + 1).ToString() + u":" +
                    TCellAddress(link->R2 + 1, link->C2 + 1).ToString(),
                e.Message()));
    }
    return link;
}

std::unique_ptr<THLinkRecord> THLinkRecord::FromRange(const TXlsCellRange &range, const THyperLink &link) {
    auto record = std::make_unique<THLinkRecord>();
    record->SetCellRange(range);
    record->SetProperties(link);
    return record;
}

std::unique_ptr<THLinkRecord> THLinkRecord::DeepCopy(const TSheetInfo *) const {
    return std::make_unique<THLinkRecord>(*this);
}

// For a link recovered from a damaged body this returns the parts read before the failure.
THyperLink THLinkRecord::GetProperties() const {
    THyperLink link;
    link.LinkType = Kind;
    link.Description = Description;
    link.TargetFrame = TargetFrame;
    link.Text = Address;
    link.TextMark = Location;
    link.Hint = ScreenTip ? ScreenTip->Text : std::u16string();
    return link;
}

void THLinkRecord::SetProperties(const THyperLink &link) {
    // Kept bytes would otherwise still be written in place of the new properties.
    KeptData.clear();
    const THyperLink &value = link;
    Kind = value.LinkType;
    Description = value.Description;
    TargetFrame = value.TargetFrame;
    Address = value.Text;
    Location = value.TextMark;
    if (value.Hint.empty())
        ScreenTip.reset();
    else if (ScreenTip)
        ScreenTip->Text = value.Hint;
    else
        ScreenTip = std::make_unique<TScreenTipRecord>(value.Hint);
}

// Leaves KeptData alone, since those bytes do not include the range.
void THLinkRecord::SetCellRange(const TXlsCellRange &range) {
    R1 = range.Top;
    C1 = range.Left;
    R2 = range.Bottom;
    C2 = range.Right;
}

// Checks no limits; WriteRecord rejects bounds that do not fit the file.
void THLinkRecord::Offset(int rows, int cols) {
    R1 += rows;
    R2 += rows;
    C1 += cols;
    C2 += cols;
}

void THLinkRecord::ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo,
                                      int colCount) {
    // Cells shift just when source and destination are the same valid sheet; in other cases the
    // link stays put.
    if (!sheetInfo || sheetInfo->SourceIndex < 0 || sheetInfo->SourceIndex != sheetInfo->DestIndex)
        return;
    // Rows move only for a link whose columns lie wholly inside the range; one sticking out
    // sideways keeps its place. The count is in multiples of the range: 3 over a 2-row range
    // shifts by 6. DeleteRange passes negative counts.
    if (rowCount != 0 && C1 >= range.Left && C2 <= range.Right)
        ShiftBounds(R1, R2, range.Top, rowCount * range.RowCount());
    if (colCount != 0 && R1 >= range.Top && R2 <= range.Bottom)
        ShiftBounds(C1, C2, range.Left, colCount * range.ColCount());
    // The limits are zero-based, the numbers in the message one-based.
    for (int row : {R1, R2})
        if (row > ActiveMaxRowIndex())
            RaiseXlsAdapterError(49, {row + 1, ActiveMaxRowIndex() + 1});
    for (int col : {C1, C2})
        if (col > ActiveMaxColIndex())
            RaiseXlsAdapterError(50, {col + 1, ActiveMaxColIndex() + 1});
}

// Orders by top row, then left column. Links sharing a top-left corner compare equal, so the
// stable sorts keep them in list order.
int THLinkRecord::CompareWith(const THLinkRecord &other) const {
    if (R1 != other.R1)
        return R1 < other.R1 ? -1 : 1;
    return C1 < other.C1 ? -1 : C1 > other.C1 ? 1 : 0;
}

// Computed from the fields on each call, so it agrees with the parts WriteLinkData emits. A URL
// with a location gives 0x0001 | 0x0002 | 0x0008 = 0x000B.
int THLinkRecord::Flags() const {
    int flags = 0;
    if (Kind != hlCurrentWorkbook)
        flags |= HasMoniker;
    if (Kind == hlURL || Kind == hlUNC || (Kind == hlLocalFile && IsRooted(Address)))
        flags |= Absolute;
    if (!Location.empty())
        flags |= HasLocation;
    if (!Description.empty())
        flags |= HasDescription;
    if (!TargetFrame.empty())
        flags |= HasFrame;
    if (Kind == hlUNC)
        flags |= MonikerAsString;
    return flags;
}

// Returns the byte count of everything after the cell range; with a null stream it measures
// without writing. Both passes must take the same branches, so a new field belongs in TLinkWriter
// calls and not in direct stream writes.
std::int64_t THLinkRecord::WriteLinkData(IDataStream *stream) const {
    TLinkWriter w{stream};
    // Raw bytes replace the whole output, including the class id and flags, and bypass the check
    // of Kind.
    if (!KeptData.empty()) {
        w.Bytes(KeptData.data(), static_cast<int>(KeptData.size()));
        return w.Size;
    }
    if (Kind < hlURL || Kind > hlCurrentWorkbook)
        RaiseXlsAdapterError(80, {Kind});
    for (std::uint32_t v : StdLinkClsid)
        w.U32(v);
    w.U32(2);
    w.U32(static_cast<std::uint32_t>(Flags()));
    w.Counted(Description);
    w.Counted(TargetFrame);
    switch (Kind) {
    case hlURL:
        // An empty address still gets its length, so that what follows reads in its place.
        w.Bytes(UrlMonikerClsid, 16);
        w.U32(static_cast<std::uint32_t>((Address.size() + 1) * 2));
        w.Utf16(Address);
        w.U16(0);
        break;
    case hlLocalFile: {
        w.Bytes(FileMonikerClsid, 16);
        std::u16string_view path = Address;
        int up = 0;
        // Leading parent steps become a count, the reverse of the loop in ReadLinkParts. Steps
        // further inside the path stay as text.
        while (path.substr(0, 3) == u"..\\") {
            path.remove_prefix(3);
            ++up;
        }
        bool wide = false;
        std::string narrow;
        // A character above 255 becomes '?' in the one-byte path and makes the UTF-16 copy
        // necessary.
        for (char16_t c : path) {
            wide = wide || c > 255;
            narrow += c > 255 ? '?' : static_cast<char>(c);
        }
        w.U16(static_cast<std::uint16_t>(up));
        // Counts the terminating zero written after the path: "a.xls" gives 6.
        w.U32(static_cast<std::uint32_t>(narrow.size() + 1));
        w.Bytes(reinterpret_cast<const std::uint8_t *>(narrow.data()), static_cast<int>(narrow.size()));
        const std::uint8_t zero[20] = {};
        w.Bytes(zero, 1);
        w.U32(0xDEADFFFF);
        w.Bytes(zero, 20);
        if (!wide) {
            w.U32(0);
        } else {
            const std::uint32_t bytes = static_cast<std::uint32_t>(path.size() * 2);
            // The outer size also covers the 4-byte length and the 2-byte number that follow it. A
            // 3-character path has 6 bytes, so 12 is written here.
            w.U32(bytes + 6);
            w.U32(bytes);
            w.U16(3);
            // No terminating zero follows; the reader stops at the byte count.
            w.Utf16(path);
        }
        break;
    }
    case hlUNC:
        // Not Counted, which would skip an empty address: the moniker flag is set regardless, so
        // the reader expects a count here.
        w.U32(static_cast<std::uint32_t>(Address.size() + 1));
        w.Utf16(Address);
        w.U16(0);
        break;
    default:
        break;
    }
    w.Counted(Location);
    return w.Size;
}

std::int64_t THLinkRecord::CheckedBodySize() const {
    // The 8 bytes are the four 16-bit bounds.
    const std::int64_t size = 8 + WriteLinkData(nullptr);
    // Bytes kept as read came from a record the reader took.
    if (size <= MaxRecordBody || !KeptData.empty())
        return size;
    // The record holds no CONTINUE: the longest text is named with the length it could have
    // beside the others.
    std::u16string THLinkRecord::*const texts[] = {&THLinkRecord::Address, &THLinkRecord::Description,
                                                   &THLinkRecord::TargetFrame, &THLinkRecord::Location};
    // On a tie the earlier text in the list is named, so the address comes first.
    std::u16string THLinkRecord::*longest = texts[0];
    for (auto text : texts)
        if ((this->*text).size() > (this->*longest).size())
            longest = text;
    // Trims a copy, leaving the link intact. KeptData is empty by now, or changing a text would
    // not alter the measured size.
    THLinkRecord probe(*this);
    std::size_t fits = 0, over = (this->*longest).size();
    // Bisection: over is a length that was too long, fits the longest found to pass, or 0 if none
    // has. It stops when they are neighbours. From 10, a passing 5 leaves 5..10 and tries 7 next.
    while (fits + 1 < over) {
        const std::size_t middle = fits + (over - fits) / 2;
        (probe.*longest).resize(middle);
        (8 + probe.WriteLinkData(nullptr) <= MaxRecordBody ? fits : over) = middle;
    }
    RaiseXlsAdapterError(62, {(this->*longest).substr(0, 40) + u"...", static_cast<int>(fits)});
}

void THLinkRecord::WriteRecord(IDataStream &stream, TSaveData *saveData) const {
    // Measured before the header is written, so an oversized link raises while the stream is still
    // untouched.
    const std::int64_t size = CheckedBodySize();
    CheckRange0To65535(R1);
    CheckRange0To65535(R2);
    CheckRange0To255(C1);
    CheckRange0To255(C2);
    stream.WriteRecordHeader(HLinkRecordId, static_cast<std::uint16_t>(size));
    for (int v : {R1, R2, C1, C2})
        stream.WriteUInt16(static_cast<std::uint16_t>(v));
    WriteLinkData(&stream);
    if (ScreenTip) {
        // Inserts and moves update the link's bounds but not the tip's, so a copy of the tip takes
        // the current range on its way out.
        TScreenTipRecord tip = *ScreenTip;
        tip.R1 = R1;
        tip.R2 = R2;
        tip.C1 = C1;
        tip.C2 = C2;
        tip.WriteBiff(stream, saveData, 0);
    }
}

bool THLinkRecord::Intersects(const TXlsCellRange &range) const {
    return IntersectsArea(range.Top, range.Left, range.Bottom, range.Right);
}

// Partial overlap is enough, and the link is written with its full range, not clipped.
// StoredSizeIfInRange must apply the same test.
void THLinkRecord::WriteIfInRange(IDataStream &stream, TSaveData *saveData, const TXlsCellRange &range) const {
    if (Intersects(range))
        WriteRecord(stream, saveData);
}

std::int64_t THLinkRecord::StoredSizeIfInRange(const TXlsCellRange &range) const {
    return Intersects(range) ? StoredSize() : 0;
}

std::int64_t THLinkRecord::StoredSize() const {
    // The 4 bytes are the record header. Being based on CheckedBodySize, this raises for an
    // oversized link just as writing does.
    return 4 + CheckedBodySize() + (ScreenTip ? ScreenTip->FullSize() : 0);
}

// Holds neither the cell range nor the screen tip.
TBytes THLinkRecord::ToBytes() const {
    MemOle2 out;
    WriteLinkData(&out);
    return out.GetBytes();
}

int THLinkList::AppendLink(std::unique_ptr<THLinkRecord> link) {
    FLinks.push_back(std::move(link));
    FChanged = true;
    return Count() - 1;
}

void THLinkList::DeleteLink(int index) {
    // Called for its bounds check, which raises before anything is erased.
    LinkAt(index);
    FLinks.erase(FLinks.begin() + index);
    FChanged = true;
}

void THLinkList::SortLinks() {
    std::stable_sort(FLinks.begin(), FLinks.end(),
                     [](const auto &a, const auto &b) { return a->CompareWith(*b) < 0; });
    FChanged = true;
}

// Rebuilding is put off until a lookup needs it, so a run of edits costs one rebuild.
void THLinkList::EnsureIndex() {
    if (FChanged) {
        RebuildIndex();
        FChanged = false;
    }
}

// The index and FOrder hold bare pointers to records owned by FLinks. After an erase they may
// dangle, so whatever removes a link has to set FChanged before the next lookup.
void THLinkList::RebuildIndex() {
    FIndex.Clear();
    FOrder.clear();
    for (const auto &link : FLinks) {
        // The map's size before insertion is the link's position in the list: 0, 1, 2 and so on.
        FOrder.emplace(link.get(), static_cast<int>(FOrder.size()));
        FIndex.Add(link.get());
    }
}

std::vector<THLinkRecord *> THLinkList::LinksAt(int row, int col) {
    EnsureIndex();
    std::vector<THLinkRecord *> candidates, found;
    TQuadRect region;
    if (!FIndex.Query(row, col, candidates, region))
        return found;
    // Candidates come from a region of the tree and need not cover the cell itself, so each is
    // tested.
    for (THLinkRecord *link : candidates)
        if (link->Contains(row, col))
            found.push_back(link);
    // The tree gives its candidates in its own order; callers count by the list's.
    std::sort(found.begin(), found.end(),
              [this](THLinkRecord *a, THLinkRecord *b) { return FOrder.at(a) < FOrder.at(b); });
    return found;
}

void THLinkList::Clear() {
    FLinks.clear();
    FChanged = true;
}

void THLinkList::CopyLinksFrom(const THLinkList &source, const TSheetInfo *sheetInfo) {
    // Appending to the list being walked would invalidate the loop's iterators.
    if (&source == this)
        RaiseXlsAdapterError(0);
    for (const auto &link : source.FLinks)
        FLinks.push_back(link->DeepCopy(sheetInfo));
    FChanged = true;
}

THLinkRecord &THLinkList::LinkAt(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FLinks[static_cast<std::size_t>(index)];
}

// A range changed directly through LinkAt would leave the index out of date; this way it gets
// rebuilt.
void THLinkList::SetLinkRange(int index, const TXlsCellRange &range) {
    LinkAt(index).SetCellRange(range);
    FChanged = true;
}

void THLinkList::DeleteLinksInRange(const TXlsCellRange &range) {
    // Runs backwards so that an erase does not shift the links still to be visited. Links that
    // merely overlap the range stay.
    for (int i = Count() - 1; i >= 0; --i)
        if (FLinks[static_cast<std::size_t>(i)]->InsideArea(range.Top, range.Left, range.Bottom, range.Right))
            FLinks.erase(FLinks.begin() + i);
    FChanged = true;
}

void THLinkList::CopyObjectsFrom(THLinkList &destination, THLinkList *source, const TXlsCellRange &sourceRange,
                                 const TSheetInfo *sheetInfo, int rowOffset, int colOffset) {
    if (!source)
        return;
    source->EnsureIndex();
    // The count is fixed beforehand, so copies appended to the same list are not copied again.
    const int count = source->Count();
    for (int i = 0; i < count; ++i) {
        const THLinkRecord &link = source->LinkAt(i);
        if (!link.InsideArea(sourceRange.Top, sourceRange.Left, sourceRange.Bottom, sourceRange.Right))
            continue;
        auto copy = link.DeepCopy(sheetInfo);
        copy->Offset(rowOffset, colOffset);
        destination.AppendLink(std::move(copy));
    }
}

void THLinkList::InsertAndCopyRange(const TXlsCellRange &sourceRange, int insertMode, const TSheetInfo *sheetInfo,
                                    int copyMode, int colCount, int rowCount, int destCol, int destRow) {
    const int height = sourceRange.RowCount(), width = sourceRange.ColCount();
    // The area of one inserted copy, as large as the source. ArrangeInsertRange multiplies its
    // height or width by the counts.
    TXlsCellRange block = TXlsCellRange::Create(destRow, destCol, destRow + height - 1, destCol + width - 1);
    if (insertMode == 3)
        block.Top = 0;
    if (insertMode == 2)
        block.Left = 0;
    for (auto &link : FLinks)
        link->ArrangeInsertRange(block, rowCount, sheetInfo, colCount);
    FChanged = true;
    if (copyMode == 2 || (rowCount <= 0 && colCount <= 0))
        return;
    // The insertion may have pushed the source itself away. Source rows 5..6 with destination row
    // 3 and rowCount 2 move by 4, so the originals are now at 9..10.
    TXlsCellRange shifted = sourceRange;
    if (shifted.Top >= destRow) {
        shifted.Top += height * rowCount;
        shifted.Bottom += height * rowCount;
    }
    if (shifted.Left >= destCol) {
        shifted.Left += width * colCount;
        shifted.Right += width * colCount;
    }
    std::vector<const THLinkRecord *> inside;
    for (const auto &link : FLinks)
        if (link->InsideArea(shifted.Top, shifted.Left, shifted.Bottom, shifted.Right))
            inside.push_back(link.get());
    // Copies are gathered apart and appended at the end, so FLinks does not grow while its links
    // are being picked.
    std::vector<std::unique_ptr<THLinkRecord>> copies;
    for (const THLinkRecord *link : inside) {
        for (int i = 0; i < rowCount; ++i) {
            auto copy = link->DeepCopy(sheetInfo);
            // Continuing that example, copy i = 1 is offset by 3 - 9 + 1 * 2 = -4, which takes row
            // 9 to row 5, the start of the second inserted block.
            copy->Offset(destRow - shifted.Top + i * height, destCol - shifted.Left);
            copies.push_back(std::move(copy));
        }
        for (int j = 0; j < colCount; ++j) {
            auto copy = link->DeepCopy(sheetInfo);
            copy->Offset(destRow - shifted.Top, destCol - shifted.Left + j * width);
            copies.push_back(std::move(copy));
        }
    }
    for (auto &copy : copies)
        FLinks.push_back(std::move(copy));
}

void THLinkList::DeleteRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount) {
    // A count of 0 means no shift along that axis, but the block still spans the range once. Rows
    // 2..3 with rowCount 2 give a block of rows 2..5.
    const int rows = std::max(rowCount, 1), cols = std::max(colCount, 1);
    const TXlsCellRange block = TXlsCellRange::Create(range.Top, range.Left, range.Bottom + (rows - 1) * range.RowCount(),
                                                      range.Right + (cols - 1) * range.ColCount());
    for (int i = Count() - 1; i >= 0; --i) {
        THLinkRecord &link = *FLinks[static_cast<std::size_t>(i)];
        if (link.InsideArea(block.Top, block.Left, block.Bottom, block.Right)) {
            FLinks.erase(FLinks.begin() + i);
            // The reference died with the erase, so the link must not be touched again.
            continue;
        }
        link.ArrangeInsertRange(range, -rowCount, sheetInfo, -colCount);
        // Crossed bounds are how ShiftBounds reports a span that was removed entirely.
        if (link.R2 < link.R1 || link.C2 < link.C1)
            FLinks.erase(FLinks.begin() + i);
    }
    FChanged = true;
}

void THLinkList::MoveRange(const TXlsCellRange &range, int destRow, const TSheetInfo *sheetInfo, int destCol) {
    if (!sheetInfo || sheetInfo->SourceIndex < 0 || sheetInfo->SourceIndex != sheetInfo->DestIndex)
        return;
    const int rows = destRow - range.Top, cols = destCol - range.Left;
    const TXlsCellRange target = TXlsCellRange::Create(destRow, destCol, destRow + range.RowCount() - 1,
                                                       destCol + range.ColCount() - 1);
    for (int i = Count() - 1; i >= 0; --i) {
        THLinkRecord &link = *FLinks[static_cast<std::size_t>(i)];
        // The source test comes first because the two areas may overlap. Moving rows 2..3 to row
        // 3, a link on row 3 lies in both and must move to row 4, not be erased as overwritten.
        // Each link is visited once, so a moved one is not tested again.
        if (link.InsideArea(range.Top, range.Left, range.Bottom, range.Right))
            link.Offset(rows, cols);
        else if (link.InsideArea(target.Top, target.Left, target.Bottom, target.Right))
            FLinks.erase(FLinks.begin() + i);
    }
    FChanged = true;
}

void THLinkList::WriteRecords(IDataStream &stream, TSaveData *saveData, const TXlsCellRange *range) const {
    // Sorts pointers, so the file gets its order while the list, and the indexes callers hold,
    // stay as they are.
    std::vector<const THLinkRecord *> sorted;
    for (const auto &link : FLinks)
        sorted.push_back(link.get());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto *a, const auto *b) { return a->CompareWith(*b) < 0; });
    for (const THLinkRecord *link : sorted) {
        if (range)
            link->WriteIfInRange(stream, saveData, *range);
        else
            link->WriteRecord(stream, saveData);
    }
}

std::int64_t THLinkList::StoredSize(const TXlsCellRange *range) const {
    std::int64_t total = 0;
    // Has to pick the same links as WriteRecords; their order makes no difference to the sum.
    for (const auto &link : FLinks)
        total += range ? link->StoredSizeIfInRange(*range) : link->StoredSize();
    return total;
}

} // namespace sheet
