#include "sheet/storage/package/ExtensionRecord.h"

namespace sheet {

TWorkbookOrSheetExtLstRecord::TWorkbookOrSheetExtLstRecord(const std::u16string &xml, std::u16string uri,
                                                           std::vector<TXlsxAttribute> attributes,
                                                           std::u16string parentName, std::u16string parentNamespace,
                                                           std::u16string parentPrefix)
    : TFutureStorageRecord(xml), Uri(std::move(uri)) {
    ParentTag.Name = std::move(parentName);
    ParentTag.Namespace = std::move(parentNamespace);
    ParentTag.Prefix = std::move(parentPrefix);
    ParentTag.Attributes = std::move(attributes);
}

std::unique_ptr<TXlsxBaseRecord> TWorkbookOrSheetExtLstRecord::Clone() const {
    auto copy = std::make_unique<TWorkbookOrSheetExtLstRecord>(*this);
    return copy;
}

} // namespace sheet
