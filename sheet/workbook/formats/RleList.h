// Settings of ranges of consecutive indexes (columns) as a sorted list of non-overlapping items,
// adjacent items with equal data merged. Setting a range splits, trims and merges its neighbours;
// inserting and deleting indexes moves the items after them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TRleItem : public TZoduVerObject {
public:
    TRleItem(int first, int last) : First(first), Last(last) {}
    std::u16string ClassName() const override { return u"TRleItem"; }
    // Same class and equal data fields; First and Last take no part.
    virtual bool SameData(const TRleItem *other) const = 0;
    virtual std::unique_ptr<TRleItem> Duplicate() const = 0;
    bool Covers(int index) const { return First <= index && index <= Last; }

    int First, Last;
};

class TRleList : public TZoduVerObject {
public:
    using TFactory = std::function<std::unique_ptr<TRleItem>(int first, int last)>;
    using TAction = std::function<void(TRleItem &)>;

    explicit TRleList(int maxIndex) : FMaxIndex(maxIndex) {}
    std::u16string ClassName() const override { return u"TRleList"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    int MaxIndex() const { return FMaxIndex; }
    TRleItem *ItemAtPosition(int position) const;
    void ClearItems() { FItems.clear(); }
    // Null in a gap or outside 0..MaxIndex; position is that of the item before (or -1).
    TRleItem *ItemCovering(int index, int &position) const;
    TRleItem *ItemCovering(int index) const {
        int p;
        return ItemCovering(index, p);
    }
    void SetItem(std::unique_ptr<TRleItem> item);
    // Existing items are cut to the range and changed; a gap gets the factory's item, none when
    // it gives null.
    void SetRange(int first, int last, const TFactory &factory, const TAction &action);
    void ClearRange(int first, int last);
    void InsertIndices(int index, int count);
    void DeleteIndices(int index, int count);
    void CopyIndex(int from, int to);
    void MoveIndex(int from, int to);
    void AppendDuplicatesFrom(const TRleList &other);

private:
    // Removes first..last from the item at position; answers the position of the last item before
    // the range.
    int Cut(int position, int first, int last);
    void Insert(int position, std::unique_ptr<TRleItem> item);
    void Delete(int position) { FItems.erase(FItems.begin() + position); }

    std::vector<std::unique_ptr<TRleItem>> FItems;
    int FMaxIndex;
};

constexpr int DefaultColumnWidth = 2340;

class TColInfo : public TRleItem {
public:
    TColInfo(int first, int last, int width, int xf, int options, bool widthIsAutomatic);
    std::u16string ClassName() const override { return u"TColInfo"; }
    bool SameData(const TRleItem *other) const override;
    std::unique_ptr<TRleItem> Duplicate() const override { return std::make_unique<TColInfo>(*this); }
    bool IsDefaultWidth() const { return !(Options & 2) && Width == DefaultColumnWidth; }
    int OutlineLevel() const { return (Options >> 8) & 7; }
    void SetOutlineLevel(int level) { Options = (Options & ~0x700) | ((level & 7) << 8); }
    bool IsHidden() const { return Options & 1; }
    void ApplyAutomaticWidth(int width, bool apply);

    int Width, XF, Options;
};

class TColAutofitInfo : public TRleItem {
public:
    TColAutofitInfo(int first, int last, std::uint8_t setting1, std::uint8_t setting2, double adjustment,
                    int setting3, int setting4, int setting5)
        : TRleItem(first, last), Setting1(setting1), Setting2(setting2), Adjustment(adjustment), Setting3(setting3),
          Setting4(setting4), Setting5(setting5) {}
    std::u16string ClassName() const override { return u"TColAutofitInfo"; }
    bool SameData(const TRleItem *other) const override;
    std::unique_ptr<TRleItem> Duplicate() const override { return std::make_unique<TColAutofitInfo>(*this); }

    std::uint8_t Setting1, Setting2;
    double Adjustment;
    int Setting3, Setting4, Setting5;
};

class TKeepTogetherInfo : public TRleItem {
public:
    TKeepTogetherInfo(int first, int last, int level) : TRleItem(first, last), Level(level) {}
    std::u16string ClassName() const override { return u"TKeepTogetherInfo"; }
    bool SameData(const TRleItem *other) const override;
    std::unique_ptr<TRleItem> Duplicate() const override { return std::make_unique<TKeepTogetherInfo>(*this); }

    int Level;
};

} // namespace sheet
