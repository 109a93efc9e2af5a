// A spatial index of cell ranges: for one cell it gives the ranges that may hold it, and the region
// around the cell for which that answer stays the same, so a renderer walking row by row asks once
// per region. Owners add their ranges and rebuild the index when they change; there is no delete.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sheet {

struct TQuadRect {
    int R1 = 0, C1 = 0, R2 = 0, C2 = 0;

    template <class T> static TQuadRect Of(const T &item) { return {item.R1, item.C1, item.R2, item.C2}; }
    bool Holds(const TQuadRect &o) const { return R1 <= o.R1 && o.R2 <= R2 && C1 <= o.C1 && o.C2 <= C2; }
    bool HoldsCell(int row, int col) const { return R1 <= row && row <= R2 && C1 <= col && col <= C2; }
    bool Meets(const TQuadRect &o) const { return R1 <= o.R2 && o.R1 <= R2 && C1 <= o.C2 && o.C1 <= C2; }
    void Grow(const TQuadRect &o);
    // The smallest power-of-two square on multiples of its side that holds this rectangle.
    TQuadRect Aligned() const;
    int MidRow() const { return static_cast<int>((std::int64_t(R1) + R2 + 1) / 2 - 1); }
    int MidCol() const { return static_cast<int>((std::int64_t(C1) + C2 + 1) / 2 - 1); }
    bool operator==(const TQuadRect &) const = default;
};

// Adapter error 0: a node crossed a midpoint of the parent made for it.
[[noreturn]] void QuadTreeInternalError();

// T is a range with R1, C1, R2, C2 (0-based, inclusive).
template <class T> class TQuadTree {
public:
    explicit TQuadTree(bool ownsItems = false) : OwnsItems(ownsItems) {}
    TQuadTree(const TQuadTree &) = delete;
    TQuadTree &operator=(const TQuadTree &) = delete;
    ~TQuadTree() { Clear(); }

    void Add(T *item) {
        if (!Root) {
            Root = std::make_unique<Node>(TQuadRect::Of(*item), OwnsItems);
            Root->Leaf[Root->LeafCount++] = item;
            return;
        }
        Root = Node::Add(std::move(Root), item);
    }

    // Candidates that may hold the cell (the caller tests each) and the region for whose every cell
    // the same list is the answer; false, with nothing, outside the indexed rectangle.
    bool Query(int row, int col, std::vector<T *> &items, TQuadRect &region) const {
        items.clear();
        if (!Root || !Root->Rect.HoldsCell(row, col))
            return false;
        region = Root->Rect;
        for (const Node *node = Root.get(); node;) {
            items.insert(items.end(), node->Straddlers.begin(), node->Straddlers.end());
            if (node->IsLeaf) {
                items.insert(items.end(), node->Leaf.begin(), node->Leaf.begin() + node->LeafCount);
                break;
            }
            const int midRow = node->Rect.MidRow(), midCol = node->Rect.MidCol();
            const bool bottom = row > midRow, right = col > midCol;
            if (bottom)
                region.R1 = midRow + 1;
            else
                region.R2 = midRow;
            if (right)
                region.C1 = midCol + 1;
            else
                region.C2 = midCol;
            node = node->Children[(bottom ? 2 : 0) + (right ? 1 : 0)].get();
        }
        return true;
    }

    // Every item meeting the area (or, with inside, lying wholly in it), each once.
    void Search(const TQuadRect &area, bool inside, const std::function<void(T *)> &found) const {
        if (Root)
            Root->Search(area, inside, found);
    }

    void Clear() { Root.reset(); }
    bool IsEmpty() const { return !Root; }
    const TQuadRect *RootRect() const { return Root ? &Root->Rect : nullptr; }
    bool RootIsLeaf() const { return Root && Root->IsLeaf; }

private:
    static constexpr int LeafSlots = 10;

    struct Node {
        Node(const TQuadRect &rect, bool owns) : Rect(rect), OwnsItems(owns) {}
        Node(const Node &) = delete;
        ~Node() {
            if (!OwnsItems)
                return;
            for (T *item : Straddlers)
                delete item;
            for (int i = 0; i < LeafCount; ++i)
                delete Leaf[i];
        }

        // The node that takes this one's place: itself, or a new parent when the item lies outside.
        static std::unique_ptr<Node> Add(std::unique_ptr<Node> node, T *item) {
            const TQuadRect rect = TQuadRect::Of(*item);
            if (node->IsLeaf) {
                node->Leaf[node->LeafCount++] = item;
                node->Rect.Grow(rect);
                if (node->LeafCount == LeafSlots)
                    node->Split();
                return node;
            }
            if (!node->Rect.Holds(rect))
                return NewParent(std::move(node), item);
            node->Place(item);
            return node;
        }

        static std::unique_ptr<Node> NewParent(std::unique_ptr<Node> child, T *item) {
            TQuadRect rect = TQuadRect::Of(*item);
            rect.Grow(child->Rect);
            auto parent = std::make_unique<Node>(rect.Aligned(), child->OwnsItems);
            parent->IsLeaf = false;
            parent->Straddlers.push_back(item);
            const int quadrant = parent->QuadrantOf(child->Rect);
            if (quadrant < 0)
                QuadTreeInternalError();
            parent->Children[quadrant] = std::move(child);
            return parent;
        }

        void Split() {
            Rect = Rect.Aligned();
            IsLeaf = false;
            const int count = LeafCount;
            LeafCount = 0;
            for (int i = 0; i < count; ++i)
                Place(Leaf[i]);
        }

        // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; -1 when it crosses a midpoint or
        // the node is one cell high or wide.
        int QuadrantOf(const TQuadRect &r) const {
            if (Rect.R1 >= Rect.R2 || Rect.C1 >= Rect.C2)
                return -1;
            const int midRow = Rect.MidRow(), midCol = Rect.MidCol();
            int quadrant = 0;
            if (r.R1 > midRow)
                quadrant += 2;
            else if (r.R2 > midRow)
                return -1;
            if (r.C1 > midCol)
                quadrant += 1;
            else if (r.C2 > midCol)
                return -1;
            return quadrant;
        }

        TQuadRect QuadrantRect(int quadrant) const {
            TQuadRect q = Rect;
            const int midRow = Rect.MidRow(), midCol = Rect.MidCol();
            if (quadrant & 2)
                q.R1 = midRow + 1;
            else
                q.R2 = midRow;
            if (quadrant & 1)
                q.C1 = midCol + 1;
            else
                q.C2 = midCol;
            return q;
        }

        void Place(T *item) {
            const TQuadRect rect = TQuadRect::Of(*item);
            const int quadrant = QuadrantOf(rect);
            if (quadrant < 0) {
                Straddlers.push_back(item);
                return;
            }
            auto &child = Children[quadrant];
            if (!child) {
                child = std::make_unique<Node>(QuadrantRect(quadrant), OwnsItems);
                child->Leaf[child->LeafCount++] = item;
            } else if (child->Rect.Holds(rect)) {
                child = Add(std::move(child), item);
            } else {
                child = NewParent(std::move(child), item);
            }
        }

        void Search(const TQuadRect &area, bool inside, const std::function<void(T *)> &found) const {
            auto report = [&](T *item) {
                const TQuadRect r = TQuadRect::Of(*item);
                if (inside ? area.Holds(r) : area.Meets(r))
                    found(item);
            };
            for (T *item : Straddlers)
                report(item);
            for (int i = 0; i < LeafCount; ++i)
                report(Leaf[i]);
            for (const auto &child : Children)
                if (child && child->Rect.Meets(area))
                    child->Search(area, inside, found);
        }

        TQuadRect Rect;
        bool OwnsItems;
        bool IsLeaf = true;
        int LeafCount = 0;
        std::array<T *, LeafSlots> Leaf{};
        std::vector<T *> Straddlers;
        std::array<std::unique_ptr<Node>, 4> Children;
    };

    bool OwnsItems;
    std::unique_ptr<Node> Root;
};

} // namespace sheet
