// The workbook's two XF lists (style XFs and cell XFs) with a value cache so that an equal XF is
// found instead of added again, the map that splits a loaded BIFF8 XF table into the two lists,
// and the writer of the one BIFF8 table with its fixed first sixteen positions, XFCRC and XFEXT.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "sheet/workbook/formats/XFRecord.h"

namespace sheet {

// Style XF index of the outline style (built-in id 1 row, 2 column) of a level, -1 when absent.
using TOutlineStyleLookup = std::function<int(int builtinId, int level)>;

// What the table writer leaves for the cell-record writers: file positions of the style XFs.
struct TXFSaveState {
    std::vector<std::int32_t> StylePositions;
    int FillerCount = 0;
    // Negative -> 0, 0 -> 15, else index + styles + fillers.
    int CellXFFileIndex(int cellIndex) const;
};

// The fixed body of an XF that holds an outline position no style uses.
const TBytes &FillerXFBody();

class TXFRecordList : public TBaseRecordList<TXFRecord> {
public:
    std::u16string ClassName() const override { return u"TXFRecordList"; }

    bool FindXF(const TXFRecord &xf, int &index) const;
    void RecordAdded(TXFRecord *xf, int index) override;
    void RecordRemoved(TXFRecord *xf, int index) override;
    void ClearRecords() override;
    void ModifyInPlace(int index, const std::function<void(TXFRecord &)> &change);
    void AddExt(const TXFExtRecord &ext, int index, const TXFContext &context);
    void UpdateChangedStyleInCellXF(int styleIndex, const TXFRecord &styleXF, bool styleDeleted);
    // On the cell list: an empty list gets the XF of the default format, whose font becomes font 0.
    void EnsureDefaultXF(const TXFContext &context, TStyleRecordList &styles, TXFRecordList &styleXFs);
    // On the style list: a "Normal" style for style XF 0 when there is none.
    void EnsureNormalStyle(TStyleRecordList &styles) const;
    // Moves every XF of a pocket file's cell list to the end of this one, its font, format, border
    // and fill taken into this workbook's lists; fontOffset is this workbook's font count - 1.
    void MergePocketXFs(TXFRecordList &source, int fontOffset, const TXFContext &sourceContext,
                        const TXFContext &targetContext);

    // Called on the style list. Adapter error 74 above 4000 XFs, 4 for a style at two outline
    // positions; nothing is written then.
    void SaveBiff8XFTable(IDataStream &stream, const TXFContext &context, TXFRecordList &cellXFs,
                          const TOutlineStyleLookup &outlineStyles, TXFSaveState &state);
    std::int64_t Biff8XFTableSize(const TXFContext &context, const TXFRecordList &cellXFs,
                                  const TOutlineStyleLookup &outlineStyles) const;
    bool AnyNeedsXFExt(const TXFContext &context) const;
    std::vector<bool> MarkUsedPaletteColors(int paletteSize, const TXFContext &context) const;
    // Palette entries 3 .. size - 1 that no XF uses take the colours the XFs use, in order.
    void FillFreePaletteEntries(int paletteSize, const TXFContext &context,
                                const std::function<void(int index, std::uint32_t rgb)> &setPaletteColor) const;

    // The table is written by SaveBiff8XFTable only: core error 0.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override;
    std::int64_t BodySize() const override;

private:
    struct THash {
        std::size_t operator()(const TXFRecord &x) const { return static_cast<std::size_t>(x.XFHash()); }
    };
    struct TEqual {
        bool operator()(const TXFRecord &a, const TXFRecord &b) const { return a.IsSameXF(b); }
    };
    // Re-points a mapping of index to the first other equal XF, or drops it.
    void Repoint(const TXFRecord &xf, int index, bool deleting);
    std::unordered_map<TXFRecord, int, THash, TEqual> FCache;
};

struct TBiff8XFPos {
    int Index = 0;
    bool IsStyle = false;
};

class TBiff8XFMap {
public:
    TBiff8XFMap(TXFRecordList &styles, TXFRecordList &cells) : FStyles(styles), FCells(cells) {}
    void AddLoadedXF(std::unique_ptr<TXFRecord> xf);
    int CellXFIndexOf(int filePosition) const;
    int StyleXFIndexOf(int filePosition) const;
    int XFIndexOf(int filePosition, bool &isStyle) const;
    int TotalXFCount() const;
    int FileCount() const { return static_cast<int>(FPositions.size()); }
    // Extensions whose ixfe names no XF are ignored.
    void ApplyXFExts(const std::vector<std::unique_ptr<TXFExtRecord>> &records, const TXFContext &context);
    TParentMap ParentMap() const {
        return [this](int p) { return StyleXFIndexOf(p); };
    }

private:
    TXFRecordList &FStyles;
    TXFRecordList &FCells;
    std::vector<TBiff8XFPos> FPositions;
};

} // namespace sheet
