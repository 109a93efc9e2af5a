// The PALETTE record: the 56 colours that XLS colour indexes 8 to 63 name, always completed to 56,
// with each colour cached as a model colour and in CIE L*a*b* for the nearest-colour search. The
// shared default palette stands in while a workbook has no record of its own.
#pragma once

#include <array>
#include <cstdint>
#include <set>

#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/model/values/UIColor.h"
#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int PaletteRecordId = 0x0092;
constexpr int PaletteColorCount = 56;
constexpr int PaletteBodySize = 2 + 4 * PaletteColorCount;

struct TLabColor {
    double L = 0, A = 0, B = 0;
    std::uint8_t Red = 0, Green = 0, Blue = 0;
};

TLabColor RgbToLab(int red, int green, int blue);
inline TLabColor ToLabColor(TUIColor color) { return RgbToLab(color.R(), color.G(), color.B()); }
// Squared distance with a heavy penalty when a* or b* change sign, so that a grey never wins
// against a hue on the other side of the axis.
double LabDistance(const TLabColor &p, const TLabColor &q);

class TPaletteRecord : public TxBaseRecord {
public:
    // Bodies shorter than 226 bytes or counting fewer than 56 colours are completed from the default.
    TPaletteRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord);
    TPaletteRecord(int id, TBytes data);
    TPaletteRecord(const TPaletteRecord &other) = default;
    std::u16string ClassName() const override { return u"TPaletteRecord"; }

    // 0x00BBGGRR; adapter error 31 outside 0..55.
    std::uint32_t PaletteColor(int index) const;
    // Adapter error 1 outside 0..55.
    void SetPaletteColor(int index, std::uint32_t color);
    TUIColor PaletteUIColor(int index) const;
    const TLabColor &PaletteLabColor(int index) const;
    bool PaletteHasColor(std::uint32_t color) const { return FPresent.count(color) != 0; }
    bool IsDefaultPalette() const;
    int PaletteSize() const { return PaletteColorCount; }
    std::int32_t ChangeCount() const { return FChangeCount; }
    // 0-based entry nearest to the colour: the first on ties, the first exact match at once.
    int NearestColorIndex(TUIColor color) const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override;

private:
    void Complete();
    void CacheEntry(int index);
    void CheckIndex(int index) const;
    std::array<TUIColor, PaletteColorCount> FColors;
    std::array<TLabColor, PaletteColorCount> FLab;
    std::multiset<std::uint32_t> FPresent;
    std::int32_t FChangeCount = 0;
};

// The colours of a new workbook, built once.
const TPaletteRecord &DefaultPalette();
// The default palette's 226-byte body.
const TBytes &DefaultPaletteBody();

// A palette as the colour conversions ask a workbook for it (1-based entries).
class TPaletteColors final : public IFormatsWorkbook {
public:
    explicit TPaletteColors(const TPaletteRecord &palette) : FPalette(palette) {}
    int PaletteSize() const override { return PaletteColorCount; }
    std::uint32_t PaletteColor(int n) const override { return FPalette.PaletteUIColor(n - 1).Argb; }
    int NearestPaletteIndex(TUIColor color) const override { return FPalette.NearestColorIndex(color) + 1; }
    int PaletteVersion() const override { return FPalette.ChangeCount(); }

private:
    const TPaletteRecord &FPalette;
};

// Records carried through load and save unchanged.
class TFrtInfoRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TFrtInfoRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TFrtInfoRecord>(*this); }
};

class TClrtClientRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TClrtClientRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TClrtClientRecord>(*this);
    }
};

class TPivotTableRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TPivotTableRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TPivotTableRecord>(*this);
    }
};

class TSxViewLinkRecord : public TPivotTableRecord {
public:
    using TPivotTableRecord::TPivotTableRecord;
    std::u16string ClassName() const override { return u"TSxViewLinkRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TSxViewLinkRecord>(*this);
    }
};

class TPivotChartBitsRecord : public TPivotTableRecord {
public:
    using TPivotTableRecord::TPivotTableRecord;
    std::u16string ClassName() const override { return u"TPivotChartBitsRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TPivotChartBitsRecord>(*this);
    }
};

class TChartSBaseRefRecord : public TPivotTableRecord {
public:
    using TPivotTableRecord::TPivotTableRecord;
    std::u16string ClassName() const override { return u"TChartSBaseRefRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TChartSBaseRefRecord>(*this);
    }
};

} // namespace sheet
