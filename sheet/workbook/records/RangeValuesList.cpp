#include "sheet/workbook/records/RangeValuesList.h"

#include <algorithm>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/RecordChainReader.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

int CheckedAdd(int a, int b) {
    int out;
    if (__builtin_add_overflow(a, b, &out))
        throw EIntOverflow();
    return out;
}

int CheckedMul(int a, int b) {
    int out;
    if (__builtin_mul_overflow(a, b, &out))
        throw EIntOverflow();
    return out;
}

// One axis of a range: the axis being shifted (A) and the one across it (B).
template <bool Rows> struct Axis {
    static int &A1(TExcelRange &r) { return Rows ? r.R1 : r.C1; }
    static int &A2(TExcelRange &r) { return Rows ? r.R2 : r.C2; }
    static int &B1(TExcelRange &r) { return Rows ? r.C1 : r.R1; }
    static int &B2(TExcelRange &r) { return Rows ? r.C2 : r.R2; }
    static int ALow(const TXlsCellRange &a) { return Rows ? a.Top : a.Left; }
    static int ACount(const TXlsCellRange &a) { return Rows ? a.RowCount() : a.ColCount(); }
    static int BLow(const TXlsCellRange &a) { return Rows ? a.Left : a.Top; }
    static int BHigh(const TXlsCellRange &a) { return Rows ? a.Right : a.Bottom; }
    static int AMax() { return Rows ? ActiveMaxRowIndex() : ActiveMaxColIndex(); }

    // False when the range is left empty.
    static bool Shift(TExcelRange &r, const TXlsCellRange &area, int count) {
        const int delta = CheckedMul(count, ACount(area)), low = ALow(area), max = AMax();
        if (A1(r) >= low)
            A1(r) = std::clamp(CheckedAdd(A1(r), delta), low, max);
        // A deletion that runs past the range's end keeps what lies above it.
        if (A2(r) >= low)
            A2(r) = std::clamp(CheckedAdd(A2(r), delta), std::min(std::max(A1(r), low) - 1, max), max);
        return A2(r) >= A1(r);
    }

    // The part across the axis after `at` becomes a new range; the range keeps the rest.
    static std::unique_ptr<TExcelRange> SplitAfter(TExcelRange &r, int at) {
        std::unique_ptr<TExcelRange> piece = r.ShallowCopy();
        B1(*piece) = at + 1;
        B2(r) = at;
        return piece;
    }
};

bool Meets(const TExcelRange &r, const TXlsCellRange &a) {
    return r.IntersectsArea(a.Top, a.Left, a.Bottom, a.Right);
}

bool Inside(const TExcelRange &r, const TXlsCellRange &a) {
    return r.InsideArea(a.Top, a.Left, a.Bottom, a.Right);
}

} // namespace

TRangeValuesList::TRangeValuesList(const TRangeListSettings &settings) : FSettings(settings) {
    FRanges.reserve(4);
}

std::unique_ptr<TRangeValuesList> TRangeValuesList::CreateFromCellRanges(const TRangeListSettings &settings,
                                                                        const std::vector<TXlsCellRange> *ranges,
                                                                        bool oneBased) {
    auto list = std::make_unique<TRangeValuesList>(settings);
    if (ranges)
        for (const TXlsCellRange &r : *ranges)
            list->Add(std::make_unique<TExcelRange>(TExcelRange::FromCellRange(r, oneBased)));
    return list;
}

TExcelRange &TRangeValuesList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FRanges[static_cast<std::size_t>(index)];
}

void TRangeValuesList::Delete(int index) {
    Items(index);
    FRanges.erase(FRanges.begin() + index);
}

void TRangeValuesList::Add(std::unique_ptr<TExcelRange> range) {
    FRanges.push_back(std::move(range));
}

void TRangeValuesList::AddMerged(std::unique_ptr<TExcelRange> range) {
    if (FSettings.MergeOnAdd) {
        const TExcelRange &n = *range;
        for (auto it = FRanges.rbegin(); it != FRanges.rend(); ++it) {
            TExcelRange &c = **it;
            if (c.C1 == n.C1 && c.C2 == n.C2 && c.R2 + 1 >= n.R1 && n.R2 + 1 >= c.R1) {
                c.R1 = std::min(c.R1, n.R1);
                c.R2 = std::max(c.R2, n.R2);
                return;
            }
            if (c.R1 == n.R1 && c.R2 == n.R2 && c.C2 + 1 >= n.C1 && n.C2 + 1 >= c.C1) {
                c.C1 = std::min(c.C1, n.C1);
                c.C2 = std::max(c.C2, n.C2);
                return;
            }
        }
    }
    Add(std::move(range));
}

std::vector<TXlsCellRange> TRangeValuesList::GetCellRanges(bool oneBased) const {
    std::vector<TXlsCellRange> out;
    out.reserve(FRanges.size());
    for (const auto &r : FRanges)
        out.push_back(r->ToCellRange(oneBased));
    return out;
}

void TRangeValuesList::CopyFrom(const TRangeValuesList *other) {
    if (other == this)
        RaiseXlsAdapterError(0);
    if (!other)
        return;
    FRanges.reserve(FRanges.size() + other->FRanges.size());
    for (const auto &r : other->FRanges)
        Add(r->ShallowCopy());
}

void TRangeValuesList::ReadRanges(const TxBaseRecord &record, std::size_t position, std::u16string_view recordName) {
    TRecordChainReader reader(record, position, recordName);
    const int count = reader.ReadUInt16();
    std::uint8_t bytes[8];
    for (int i = 0; i < count; ++i) {
        reader.Read(bytes, 8);
        auto range = std::make_unique<TExcelRange>();
        range->LoadFromBiff8(bytes, FSettings.AdaptFullRanges);
        Add(std::move(range));
    }
}

int TRangeValuesList::RecordCount(int n) const {
    return n <= 0 ? 1 : (n - 1) / FSettings.RangesPerRecord + 1;
}

int TRangeValuesList::RangesInRecord(int record, int n) const {
    const std::int64_t per = FSettings.RangesPerRecord;
    return n >= (record + 1) * per ? static_cast<int>(per) : static_cast<int>(n - record * per);
}

int TRangeValuesList::RecordDataSize(int record, int n, int fixedPart) const {
    return 8 * RangesInRecord(record, n) + fixedPart + 2;
}

std::int64_t TRangeValuesList::StoredSize(int n, int fixedPart) const {
    return std::int64_t(RecordCount(n)) * (fixedPart + 6) + std::int64_t(8) * n;
}

void TRangeValuesList::WriteRange(IDataStream &stream, const TExcelRange &range) const {
    stream.WriteBytes(range.ToBiff8Bytes(FSettings.AdaptFullRanges), 8);
}

void TRangeValuesList::WriteRecordRanges(IDataStream &stream, int record) const {
    const int n = RangesInRecord(record, Count());
    stream.WriteUInt16(static_cast<std::uint16_t>(n));
    const int from = record * FSettings.RangesPerRecord;
    for (int i = from; i < from + n; ++i)
        WriteRange(stream, Items(i));
}

int TRangeValuesList::CountRangesInside(const TXlsCellRange &area) const {
    return static_cast<int>(std::count_if(FRanges.begin(), FRanges.end(), [&](auto &r) { return Inside(*r, area); }));
}

int TRangeValuesList::NextRangeInside(const TXlsCellRange &area, int after) const {
    for (int i = std::max(after + 1, 0); i < Count(); ++i)
        if (Inside(*FRanges[static_cast<std::size_t>(i)], area))
            return i;
    return -1;
}

void TRangeValuesList::WriteRecordRangesInside(IDataStream &stream, int record, const TXlsCellRange &area,
                                               int insideCount) const {
    const int n = RangesInRecord(record, insideCount);
    stream.WriteUInt16(static_cast<std::uint16_t>(n));
    int at = NextRangeInside(area, -1);
    for (int skip = record * FSettings.RangesPerRecord; skip > 0 && at >= 0; --skip)
        at = NextRangeInside(area, at);
    for (int i = 0; i < n && at >= 0; ++i, at = NextRangeInside(area, at))
        WriteRange(stream, Items(at));
}

void TRangeValuesList::AppendPiece(std::unique_ptr<TExcelRange> piece) {
    if (!DropsSingle(*piece))
        Add(std::move(piece));
}

template <bool Rows> void TRangeValuesList::ShiftOne(int index, const TXlsCellRange &area, int count) {
    using A = Axis<Rows>;
    TExcelRange &r = Items(index);
    const int low = A::BLow(area), high = A::BHigh(area);
    const bool firstIn = A::B1(r) >= low && A::B1(r) <= high;
    const bool lastIn = A::B2(r) >= low && A::B2(r) <= high;
    auto shiftLast = [&] { // the piece just appended
        TExcelRange &piece = *FRanges.back();
        if (!A::Shift(piece, area, count) || DropsSingle(piece))
            FRanges.pop_back();
    };
    if (firstIn && lastIn) {
        if (!A::Shift(r, area, count) || DropsSingle(r))
            Delete(index);
    } else if (firstIn) {
        AppendPiece(A::SplitAfter(r, high));
        if (!A::Shift(r, area, count) || DropsSingle(r))
            Delete(index);
    } else if (lastIn) {
        Add(A::SplitAfter(r, low - 1));
        if (DropsSingle(r))
            Delete(index);
        shiftLast();
    } else if (A::B1(r) < low && A::B2(r) > high) {
        AppendPiece(A::SplitAfter(r, high));
        Add(A::SplitAfter(r, low - 1));
        if (DropsSingle(r))
            Delete(index);
        shiftLast();
    }
}

void TRangeValuesList::ShiftForInsert(const TXlsCellRange &area, int rowCount, int colCount, const TSheetInfo *) {
    for (int i = Count() - 1; i >= 0; --i) {
        const TExcelRange *range = FRanges[static_cast<std::size_t>(i)].get();
        if (rowCount != 0 && range->R2 >= area.Top) {
            ShiftOne<true>(i, area, rowCount);
            if (i >= Count() || FRanges[static_cast<std::size_t>(i)].get() != range)
                continue; // deleted
        }
        if (colCount != 0 && range->C2 >= area.Left)
            ShiftOne<false>(i, area, colCount);
    }
}

void TRangeValuesList::CutToArea(int index, const TXlsCellRange &area) {
    TExcelRange &r = Items(index);
    r.Flag = 1;
    auto piece = [&](int r1, int c1, int r2, int c2) {
        std::unique_ptr<TExcelRange> p = r.ShallowCopy();
        p->R1 = r1, p->C1 = c1, p->R2 = r2, p->C2 = c2;
        AppendPiece(std::move(p));
    };
    if (r.C2 > area.Right) {
        piece(r.R1, area.Right + 1, r.R2, r.C2);
        r.C2 = area.Right;
    }
    if (r.R2 > area.Bottom) {
        piece(area.Bottom + 1, r.C1, r.R2, r.C2);
        r.R2 = area.Bottom;
    }
    if (r.C1 < area.Left) {
        piece(r.R1, r.C1, r.R2, area.Left - 1);
        r.C1 = area.Left;
    }
    if (r.R1 < area.Top) {
        piece(r.R1, r.C1, area.Top - 1, r.C2);
        r.R1 = area.Top;
    }
}

void TRangeValuesList::ShiftForMove(const TXlsCellRange &area, int destRow, int destCol, const TSheetInfo *info) {
    if (info && info->SourceIndex != info->DestIndex)
        return;
    const int dRow = CheckedAdd(destRow, -area.Top), dCol = CheckedAdd(destCol, -area.Left);
    for (int i = Count() - 1; i >= 0; --i) {
        TExcelRange &r = Items(i);
        r.Flag = 0;
        if (!Meets(r, area))
            continue;
        CutToArea(i, area);
        r.R1 = CheckedAdd(r.R1, dRow), r.R2 = CheckedAdd(r.R2, dRow);
        r.C1 = CheckedAdd(r.C1, dCol), r.C2 = CheckedAdd(r.C2, dCol);
        if (DropsSingle(r))
            Delete(i);
    }
    const TXlsCellRange dest = area.OffsetTo(destRow, destCol);
    for (int i = Count() - 1; i >= 0; --i) {
        TExcelRange &r = Items(i);
        if (r.Flag || !Meets(r, dest))
            continue;
        CutToArea(i, dest);
        Delete(i);
    }
}

bool TRangeValuesList::ClearArea(const TXlsCellRange &area) {
    bool met = false;
    for (int i = Count() - 1; i >= 0; --i) {
        if (!Meets(Items(i), area))
            continue;
        met = true;
        CutToArea(i, area);
        Delete(i);
    }
    return met;
}

template <bool Rows>
void TRangeValuesList::CopyAlong(const TXlsCellRange &source, int destRow, int destCol, int count, bool stretch,
                                 int existing, std::vector<std::unique_ptr<TExcelRange>> &copies) {
    using A = Axis<Rows>;
    const int destA = Rows ? destRow : destCol, destB = Rows ? destCol : destRow;
    const int size = A::ACount(source), height = CheckedMul(count, size);
    const int low = A::ALow(source), high = Rows ? source.Bottom : source.Right;
    const int lowAfter = low >= destA ? CheckedAdd(low, height) : low;
    const int highAfter = high >= destA ? CheckedAdd(high, height) : high;
    const int bLow = A::BLow(source), bHigh = A::BHigh(source), width = bHigh - bLow + 1;
    const bool aligned = destB == bLow;
    for (int i = 0; i < existing; ++i) {
        TExcelRange &r = Items(i);
        if (A::A2(r) < lowAfter || A::A1(r) > highAfter || A::B2(r) < bLow || A::B1(r) > bHigh)
            continue;
        if (stretch && aligned) {
            if (low < destA) {
                if (A::A2(r) >= destA)
                    continue; // the insertion stretched it already
                if (A::A2(r) == destA - 1 && A::A1(r) <= lowAfter) {
                    A::A2(r) = CheckedAdd(A::A2(r), height);
                    continue;
                }
            } else {
                if (A::A1(r) < CheckedAdd(destA, height))
                    continue;
                if (A::A1(r) == destA + height && A::A2(r) >= highAfter) {
                    A::A1(r) -= height;
                    continue;
                }
            }
        }
        // Across the axis the copies keep their place in the source, within its width.
        const int b1 = std::max(destB + (A::B1(r) - bLow), destB), b2 = std::min(destB + (A::B2(r) - bLow), destB + width - 1);
        auto add = [&](int a1, int a2) {
            auto copy = std::make_unique<TExcelRange>();
            A::A1(*copy) = a1, A::A2(*copy) = a2, A::B1(*copy) = b1, A::B2(*copy) = b2;
            copies.push_back(std::move(copy));
        };
        if (A::A1(r) <= lowAfter && A::A2(r) >= highAfter) {
            add(destA, CheckedAdd(destA, height) - 1);
            continue;
        }
        for (int k = 0; k < count; ++k) {
            const int start = CheckedAdd(destA, CheckedMul(k, size));
            add(start + std::max(A::A1(r) - lowAfter, 0), start + size - 1 - std::max(highAfter - A::A2(r), 0));
        }
    }
}

TXlsCellRange TRangeValuesList::InsertCopies(const TXlsCellRange &source, int destRow, int destCol, int rowCount,
                                             int colCount) {
    std::vector<std::unique_ptr<TExcelRange>> copies;
    TXlsCellRange bounds;
    bounds.Clear();
    auto place = [&] {
        for (auto &copy : copies) {
            if (bounds.IsNull())
                bounds = TXlsCellRange::Create(copy->R1, copy->C1, copy->R2, copy->C2);
            bounds.Top = std::min(bounds.Top, copy->R1), bounds.Left = std::min(bounds.Left, copy->C1);
            bounds.Bottom = std::max(bounds.Bottom, copy->R2), bounds.Right = std::max(bounds.Right, copy->C2);
            AddMerged(std::move(copy));
        }
        copies.clear();
    };
    const int existing = Count();
    if (rowCount > 0) {
        CopyAlong<true>(source, destRow, destCol, rowCount, true, existing, copies);
        if (!FSettings.GatherCopies)
            place();
    }
    if (colCount > 0) {
        CopyAlong<false>(source, destRow, destCol, colCount, true, existing, copies);
        if (!FSettings.GatherCopies)
            place();
    }
    place();
    return bounds;
}

void TRangeValuesList::ReplaceWithCopies(const TXlsCellRange &source, int destRow, int destCol, int rowCount,
                                         int colCount) {
    std::vector<std::unique_ptr<TExcelRange>> copies;
    if (rowCount > 0)
        CopyAlong<true>(source, destRow, destCol, rowCount, false, Count(), copies);
    if (colCount > 0)
        CopyAlong<false>(source, destRow, destCol, colCount, false, Count(), copies);
    FRanges.clear();
    for (auto &copy : copies)
        AddMerged(std::move(copy));
}

void TRangeValuesList::AddOffsetCopy(const TExcelRange &range, int rows, int cols) {
    std::unique_ptr<TExcelRange> copy = range.ShallowCopy();
    auto checked = [](int value, int delta, int max, int error) {
        const int v = CheckedAdd(value, delta);
        if (v < 0 || v > max)
            RaiseXlsAdapterError(error, {v + 1, max + 1});
        return v;
    };
    copy->R1 = checked(range.R1, rows, ActiveMaxRowIndex(), 49);
    copy->R2 = checked(range.R2, rows, ActiveMaxRowIndex(), 49);
    copy->C1 = checked(range.C1, cols, ActiveMaxColIndex(), 50);
    copy->C2 = checked(range.C2, cols, ActiveMaxColIndex(), 50);
    AddMerged(std::move(copy));
}

void TRangeValuesList::CopyContainedRanges(const TXlsCellRange &area, int destRow, int destCol, int rowCount,
                                           int colCount) {
    const int height = area.RowCount(), width = area.ColCount();
    TXlsCellRange after = area;
    if (area.Top >= destRow)
        after.Top = CheckedAdd(after.Top, CheckedMul(rowCount, height));
    if (area.Bottom >= destRow)
        after.Bottom = CheckedAdd(after.Bottom, CheckedMul(rowCount, height));
    if (area.Left >= destCol)
        after.Left = CheckedAdd(after.Left, CheckedMul(colCount, width));
    if (area.Right >= destCol)
        after.Right = CheckedAdd(after.Right, CheckedMul(colCount, width));
    const int dRow = destRow - area.Top, dCol = destCol - area.Left;
    const int existing = Count();
    for (int i = 0; i < existing; ++i) {
        const TExcelRange &r = Items(i);
        if (!Inside(r, after))
            continue;
        for (int k = 0; k < rowCount; ++k) {
            const int m = area.Top < destRow ? k : -k - 1;
            AddOffsetCopy(r, CheckedAdd(CheckedMul(m, height), dRow), dCol);
        }
        for (int k = 0; k < colCount; ++k) {
            const int m = area.Left < destCol ? k : -k - 1;
            AddOffsetCopy(r, dRow, CheckedAdd(CheckedMul(m, width), dCol));
        }
    }
}

TCellAddress TRangeValuesList::AnchorCell() const {
    if (FRanges.empty())
        return {};
    int row = FRanges[0]->R1, col = FRanges[0]->C1;
    for (std::size_t i = 1; i < FRanges.size(); ++i)
        if (FRanges[i]->C1 < col || FRanges[i]->R1 < row) {
            row = FRanges[i]->R1;
            col = FRanges[i]->C1;
        }
    return TCellAddress(row, col);
}

} // namespace sheet
