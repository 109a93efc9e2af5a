// The EXTERNNAME record: a name of another workbook, an add-in function, or an OLE or DDE item,
// stored after the SUPBOOK record of its source.
#pragma once

#include <span>

#include "sheet/workbook/records/BaseRecordList.h"

namespace sheet {

class TExternNameRecord : public TxBaseRecord {
public:
    static constexpr int Id = 0x0023;
    static constexpr int OldId = 0x0223;
    static constexpr std::uint16_t BuiltinBit = 0x0001, AdviseBit = 0x0002, PictureBit = 0x0004, OleBit = 0x0008,
                                   OleLinkBit = 0x0010, ClipboardFormatBits = 0x7FE0, IconBit = 0x8000;

    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TExternNameRecord"; }
    static std::unique_ptr<TExternNameRecord> CreateAddInName(const std::u16string &name);
    static std::unique_ptr<TExternNameRecord> CreateDefinedName(int sheetIndex, const std::u16string &name,
                                                                const std::u16string &refersTo = u"");
    static std::unique_ptr<TExternNameRecord> CreateOleItem(const std::u16string &name, bool icon, bool advise,
                                                            bool preferPicture);
    static std::unique_ptr<TExternNameRecord> CreateDdeItem(const std::u16string &name, bool ole, bool advise,
                                                            bool preferPicture);
    // Adapter error 4 naming the record and offset when the body cannot hold its name.
    static std::unique_ptr<TExternNameRecord> CreateFromBiff(int recordId, std::span<const std::uint8_t> body);

    int Options() const { return UInt16At(0); }
    bool IsDdeItem() const { return !(Options() & OleLinkBit); }
    int SheetIndex() const { return UInt16At(2); }
    std::u16string Name() const;
    // A package link's formula of a defined name of the other book ("Rates!$A$1", no "="), empty
    // when none is known; the binary record keeps none.
    std::u16string RefersTo;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TExternNameRecord>(*this);
    }

private:
    static std::unique_ptr<TExternNameRecord> Build(std::uint16_t options, int sheetIndex, const std::u16string &name,
                                                    const TBytes &formulaPart);
};

using TExternNameRecordList = TBaseRecordList<TExternNameRecord>;

} // namespace sheet
