// EXTERNNAME records of each kind.
#include "sheet/workbook/records/ExternNameRecord.h"

#include "sheet/biff/ExcelString.h"

namespace sheet {

std::unique_ptr<TExternNameRecord> TExternNameRecord::Build(std::uint16_t options, int sheetIndex,
                                                            const std::u16string &name, const TBytes &formulaPart) {
    TExcelString text;
    text.Init(name, 1);
    TBytes body(6);
    body[0] = static_cast<std::uint8_t>(options);
    body[1] = static_cast<std::uint8_t>(options >> 8);
    body[2] = static_cast<std::uint8_t>(sheetIndex);
    body[3] = static_cast<std::uint8_t>(sheetIndex >> 8);
    const TBytes nameBytes = text.ToBytes();
    body.insert(body.end(), nameBytes.begin(), nameBytes.end());
    body.insert(body.end(), formulaPart.begin(), formulaPart.end());
    return std::make_unique<TExternNameRecord>(Id, std::move(body));
}

std::unique_ptr<TExternNameRecord> TExternNameRecord::CreateAddInName(const std::u16string &name) {
    return Build(0, 0, name, {2, 0, 0x1C, 0x17});
}

std::unique_ptr<TExternNameRecord> TExternNameRecord::CreateDefinedName(int sheetIndex, const std::u16string &name,
                                                                      const std::u16string &refersTo) {
    std::unique_ptr<TExternNameRecord> record = Build(0, sheetIndex, name, {0, 0});
    record->RefersTo = refersTo;
    return record;
}

std::unique_ptr<TExternNameRecord> TExternNameRecord::CreateOleItem(const std::u16string &name, bool icon,
                                                                    bool advise, bool preferPicture) {
    std::uint16_t options = ClipboardFormatBits | OleLinkBit;
    if (advise)
        options |= AdviseBit;
    if (preferPicture)
        options |= PictureBit;
    if (icon)
        options |= IconBit;
    return Build(options, 0, name, {});
}

std::unique_ptr<TExternNameRecord> TExternNameRecord::CreateDdeItem(const std::u16string &name, bool ole, bool advise,
                                                                    bool preferPicture) {
    std::uint16_t options = ClipboardFormatBits;
    if (advise)
        options |= AdviseBit;
    if (preferPicture)
        options |= PictureBit;
    if (ole)
        options |= OleBit;
    return Build(options, 0, name, {});
}

std::unique_ptr<TExternNameRecord> TExternNameRecord::CreateFromBiff(int recordId, std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, 6, u"EXTERNNAME");
    std::u16string name;
    TExcelString::ReadFrom(body, 6, 1, u"EXTERNNAME", name);
    return std::make_unique<TExternNameRecord>(recordId, TBytes(body.begin(), body.end()));
}

std::u16string TExternNameRecord::Name() const {
    std::u16string name;
    TExcelString::ReadFrom(Data, 6, 1, u"EXTERNNAME", name);
    return name;
}

} // namespace sheet
