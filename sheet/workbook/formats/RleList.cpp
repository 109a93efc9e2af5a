// Run-length lists of index ranges and the column items they hold.
#include "sheet/workbook/formats/RleList.h"

#include <algorithm>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

// Maintains sorted, non-overlapping items, each covering an inclusive range of indexes up to
// FMaxIndex, and the data items for columns. ItemCovering finds an item by binary search, which
// depends on that order. Setting, clearing, inserting and deleting cut items at the edges of a
// range with Cut or by splitting, then adjust the items that follow. SetItem also joins neighbours
// whose SameData agrees, which keeps the list short.
TRleItem *TRleList::ItemAtPosition(int position) const {
    if (position < 0 || position >= Count())
        RaiseIndexOutOfBounds();
    return FItems[position].get();
}

// When nothing covers an index in range, position is the item before the gap, or -1 if there is
// none. With items 2-4 and 8-9, index 6 gives null and 0, index 1 gives null and -1. For an index
// out of range, position has no meaning.
TRleItem *TRleList::ItemCovering(int index, int &position) const {
    position = 0;
    if (index < 0 || index > FMaxIndex)
        return nullptr;
    // The last item starting at or before index.
    auto it = std::upper_bound(FItems.begin(), FItems.end(), index,
                               [](int i, const std::unique_ptr<TRleItem> &item) { return i < item->First; });
    position = static_cast<int>(it - FItems.begin()) - 1;
    if (position >= 0 && FItems[position]->Covers(index))
        return FItems[position].get();
    return nullptr;
}

void TRleList::Insert(int position, std::unique_ptr<TRleItem> item) {
    FItems.insert(FItems.begin() + position, std::move(item));
}

// Takes first to last out of an item that covers first, and returns the position of the item left
// before the cut. Cutting 4-6 from 2-9 leaves 2-3 and 7-9 and returns the same position; cutting
// 2-5 leaves 6-9 and returns the one before.
int TRleList::Cut(int position, int first, int last) {
    TRleItem *item = FItems[position].get();
    if (item->First < first) {
        if (item->Last > last) {
            // The tail is copied before the item's Last is shortened, so it keeps the old end.
            auto tail = item->Duplicate();
            tail->First = last + 1;
            Insert(position + 1, std::move(tail));
        }
        item->Last = first - 1;
        return position;
    }
    if (item->Last > last)
        item->First = last + 1;
    else
        Delete(position);
    return position - 1;
}

// Clamps the item to the valid range and drops it if nothing remains. The new data wins over
// whatever the range held before.
void TRleList::SetItem(std::unique_ptr<TRleItem> item) {
    item->First = std::max(item->First, 0);
    item->Last = std::min(item->Last, FMaxIndex);
    if (item->First > item->Last)
        return;
    int p;
    TRleItem *current = ItemCovering(item->First, p);
    auto joins = [&](int position) {
        return position >= 0 && position < Count() && FItems[position]->Last == item->First - 1 &&
               FItems[position]->SameData(item.get());
    };
    // An equal item ending just before the new one is extended instead. If another item starts at
    // the same index, it becomes a follower and is settled by the loop below.
    if (!current && joins(p)) {
        current = FItems[p].get();
    } else if (current && joins(p - 1)) {
        --p;
        current = FItems[p].get();
    }
    if (current && current->SameData(item.get())) {
        current->Last = std::max(current->Last, item->Last);
    } else {
        if (current)
            p = Cut(p, item->First, item->Last);
        ++p;
        // The raw pointer is taken before the move; it stays valid because the list takes over the
        // same object.
        current = item.get();
        Insert(p, std::move(item));
    }
    // Settle what follows the current item.
    const int next = p + 1;
    // Next stays fixed because Delete shifts later items down into it. Items wholly covered go;
    // the first one reaching further is joined, trimmed or left, and ends the loop.
    while (next < Count()) {
        TRleItem *following = FItems[next].get();
        if (following->Last <= current->Last) {
            Delete(next);
            continue;
        }
        if (following->First > current->Last + 1)
            break;
        if (following->SameData(current)) {
            current->Last = following->Last;
            Delete(next);
        } else {
            following->First = current->Last + 1;
        }
        break;
    }
}

void TRleList::SetRange(int first, int last, const TFactory &factory, const TAction &action) {
    first = std::max(first, 0);
    last = std::min(last, FMaxIndex);
    // Pieces are collected first, since SetItem joins and deletes items and would upset the walk.
    // With an item 2-4 and the range 0-6, the pieces are 0-1 from factory, a copy of 2-4, and 5-6
    // from factory.
    std::vector<std::unique_ptr<TRleItem>> pieces;
    for (int index = first; index <= last;) {
        int p;
        if (TRleItem *item = ItemCovering(index, p)) {
            auto piece = item->Duplicate();
            piece->First = index;
            piece->Last = std::min(item->Last, last);
            index = piece->Last + 1;
            pieces.push_back(std::move(piece));
        } else {
            const int end = p + 1 < Count() ? std::min(FItems[p + 1]->First - 1, last) : last;
            pieces.push_back(factory(index, end));
            index = end + 1;
        }
    }
    for (auto &piece : pieces) {
        if (!piece) // the gap needs no item
            continue;
        action(*piece);
        SetItem(std::move(piece));
    }
}

void TRleList::ClearRange(int first, int last) {
    int p;
    if (ItemCovering(first, p))
        p = Cut(p, first, last);
    // Holds in both cases: p is the item before the cleared range, whether Cut returned it or
    // ItemCovering found only a gap.
    const int next = p + 1;
    while (next < Count() && FItems[next]->First <= last) {
        if (FItems[next]->Last <= last) {
            Delete(next);
        } else {
            FItems[next]->First = last + 1;
            break;
        }
    }
}

void TRleList::InsertIndices(int index, int count) {
    if (count <= 0)
        return;
    int p;
    TRleItem *item = ItemCovering(index, p);
    // An item spanning the insertion point is split so that only its tail moves. Inserting 3 at 4
    // turns 2-5 into 2-3 and 7-8, leaving 4-6 without an item.
    if (item && item->First < index) {
        auto tail = item->Duplicate();
        tail->First = index;
        item->Last = index - 1;
        Insert(p + 1, std::move(tail));
    }
    // Going backwards lets items be deleted without skipping any, and the sort order allows
    // stopping at the first one before index.
    for (int i = Count() - 1; i >= 0; --i) {
        TRleItem *r = FItems[i].get();
        if (r->First < index)
            break;
        r->First += count;
        r->Last = std::min(r->Last + count, FMaxIndex);
        // Pushed past the last index: off the sheet.
        if (r->First > FMaxIndex)
            Delete(i);
    }
}

void TRleList::DeleteIndices(int index, int count) {
    if (count <= 0)
        return;
    const int end = index + count - 1;
    int p;
    if (ItemCovering(index, p))
        p = Cut(p, index, end);
    for (int i = p + 1; i < Count();) {
        TRleItem *r = FItems[i].get();
        if (r->Last <= end) {
            Delete(i);
            continue;
        }
        if (r->First <= FMaxIndex)
            r->First = std::max(r->First - count, index);
        if (r->Last < FMaxIndex - 1)
            r->Last -= count;
        ++i;
    }
    // The items on both sides of the deleted block may now touch. Deleting 4-6 from 2-9 leaves 2-3
    // and 4-6 with the same data, which become 2-6.
    if (p >= 0 && p + 1 < Count() && FItems[p]->Last + 1 == FItems[p + 1]->First &&
        FItems[p]->SameData(FItems[p + 1].get())) {
        FItems[p]->Last = FItems[p + 1]->Last;
        Delete(p + 1);
    }
}

void TRleList::CopyIndex(int from, int to) {
    if (to < 0 || to > FMaxIndex)
        return;
    if (TRleItem *item = ItemCovering(from)) {
        // Copied first because SetItem may cut or delete the source item. A source without an item
        // clears the target instead.
        auto copy = item->Duplicate();
        copy->First = copy->Last = to;
        SetItem(std::move(copy));
    } else {
        ClearRange(to, to);
    }
}

void TRleList::MoveIndex(int from, int to) {
    if (TRleItem *item = ItemCovering(from)) {
        auto copy = item->Duplicate();
        copy->First = copy->Last = to;
        // The source is cleared before the target is set, so moving an index onto itself keeps its
        // item.
        ClearRange(from, from);
        SetItem(std::move(copy));
    } else {
        ClearRange(to, to);
    }
}

// Neither sorts nor joins, so the copied items must lie after those already here, and other must
// be a different list.
void TRleList::AppendDuplicatesFrom(const TRleList &other) {
    for (const auto &item : other.FItems)
        FItems.push_back(item->Duplicate());
}

TColInfo::TColInfo(int first, int last, int width, int xf, int options, bool widthIsAutomatic)
    : TRleItem(first, last), Width(width), XF(xf), Options(widthIsAutomatic ? options : options | 2) {}

// Options takes part, so a fixed and an automatic column of equal width are not joined. Null or
// another item type compares as different.
bool TColInfo::SameData(const TRleItem *other) const {
    auto *o = dynamic_cast<const TColInfo *>(other);
    return o && o->Width == Width && o->XF == XF && o->Options == Options;
}

// Bit 2 of Options marks a width that is no longer automatic. Once set, later calls do nothing; a
// call with apply false sets it and keeps the present width.
void TColInfo::ApplyAutomaticWidth(int width, bool apply) {
    if (Options & 2)
        return;
    if (apply)
        Width = width;
    else
        Options |= 2;
}

bool TColAutofitInfo::SameData(const TRleItem *other) const {
    auto *o = dynamic_cast<const TColAutofitInfo *>(other);
    return o && o->Setting1 == Setting1 && o->Setting2 == Setting2 && o->Adjustment == Adjustment &&
           o->Setting3 == Setting3 && o->Setting4 == Setting4 && o->Setting5 == Setting5;
}

bool TKeepTogetherInfo::SameData(const TRleItem *other) const {
    auto *o = dynamic_cast<const TKeepTogetherInfo *>(other);
    return o && o->Level == Level;
}

} // namespace sheet
