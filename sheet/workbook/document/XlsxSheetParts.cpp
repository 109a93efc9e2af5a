#include "sheet/workbook/document/XlsxSheetParts.h"

namespace sheet {

void TXlsxSheetParts::CopyTo(TXlsxSheetParts &target) const {
    Timelines.CopyTo(target.Timelines);
    for (int i = 0; i < QueryTables.Count(); ++i)
        target.QueryTables.Add(std::make_unique<TXlsxQueryTable>(QueryTables.Items(i).Xml));
    PivotTables.CopyPivotsTo(target.PivotTables);
    target.ExtList = TFutureStorage::CopyOrNil(ExtList.get());
    target.NoteFutureStorage = TFutureStorage::CopyOrNil(NoteFutureStorage.get());
    CopyWebExtensionsTo(target);
}

void TXlsxSheetParts::CopyWebExtensionsTo(TXlsxSheetParts &target) const {
    // The extensions' part trees are kept as read: the copies share them, and each is written out
    // as a part of its own.
    target.WebExtensions = WebExtensions;
}

} // namespace sheet
