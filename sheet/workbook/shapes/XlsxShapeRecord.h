// The tertiary property table of a shape (0xF122): properties of 6 bytes (id in bits 0-13, blip
// bit 14, complex bit 15, a 32-bit value that is the data length of a complex property), their
// instance field counting them, and the data of the complex ones after the array in property
// order. It carries the shape's screen tip, which can be changed, and the shape's DrawingML
// package, kept as read.
#pragma once

#include <memory>

#include "sheet/workbook/escher/EscherRecord.h"

namespace sheet {

constexpr int TooltipPropertyId = 0x038D, ShapePackagePropertyId = 0x03A9;

class TEscherXlsxShapeRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    std::u16string ClassName() const override { return u"TEscherXlsxShapeRecord"; }
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherXlsxShapeRecord(*this)); }
    void ReadBody(const std::uint8_t *data, int count) override;
    // A complete table holding only the screen tip.
    static std::unique_ptr<TEscherXlsxShapeRecord> CreateWithTooltip(const std::u16string &text,
                                                                     TEscherDwgGroupCache *groupCache,
                                                                     TEscherDwgCache *dwgCache,
                                                                     TEscherContainerRecord *parent);
    // Adapter error 20 for a property, or the data it declares, past the end of the table.
    std::u16string Tooltip();
    TBytes ShapePackage();
    // An empty text removes the screen tip.
    void SetTooltip(const std::u16string &text);
    // The complex property's data becomes bytes and extra zero bytes; a property not there is
    // inserted before the first one with a larger id; nil removes the property and its data (one
    // of less than 2 bytes stays). Adapter error 20 as for the getters.
    void SetComplexProperty(int id, const TBytes *bytes, int extra);

private:
    TEscherXlsxShapeRecord(const TEscherXlsxShapeRecord &other) = default;
    void Decode();
    int PropertyCount() const { return Instance(); }
    void SetPropertyCount(int count) { Pre = static_cast<std::uint16_t>((Pre & 0xF) | (count & 0xFFF) << 4); }
    void BodyChanged();

    bool FDecoded = false;
    std::u16string FTooltip;
    TBytes FPackage;
};

} // namespace sheet
