// A kept child of an extension list (an ext element with its uri, or any other child) with the
// element that must enclose it when it is written back.
#pragma once

#include <string>
#include <vector>

#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

class TWorkbookOrSheetExtLstRecord : public TFutureStorageRecord {
public:
    // The enclosing element is left empty when name, namespace and prefix are.
    TWorkbookOrSheetExtLstRecord(const std::u16string &xml, std::u16string uri, std::vector<TXlsxAttribute> attributes,
                                 std::u16string parentName, std::u16string parentNamespace,
                                 std::u16string parentPrefix);
    std::u16string ClassName() const override { return u"TWorkbookOrSheetExtLstRecord"; }

    TParentTag GetParentTag() const override { return ParentTag; }
    // The uri of the kept ext; empty for another child of the list.
    std::u16string GetTagName() const override { return Uri; }
    std::unique_ptr<TXlsxBaseRecord> Clone() const override;

    TParentTag ParentTag;
    std::u16string Uri;
};

} // namespace sheet
