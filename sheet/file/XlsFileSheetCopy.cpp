// Sheets copied out of other open workbooks: a blank sheet is made in place, gets the source
// sheet's names, is replaced by a clone of the source sheet, and its cells are copied again so that
// formats, strings, names and references are this workbook's.
#include "sheet/file/XlsFile.h"

#include <numeric>
#include <set>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/cells/NameRecord.h"
#include "sheet/file/ActiveSheetKeeper.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/workbook/document/FilterDatabaseName.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Blank sheets carry it until they get their real names, so that no name is met twice.
constexpr char16_t PlaceholderSheetName[] = u"#&#&__#$$$$$_";

} // namespace

void TXlsFile::CopySheetFrom(int position, TXlsFile &source, int sourceSheet) {
    FActiveSheet = position + 1;
    TSheet &from = source.SheetModel(sourceSheet);
    // The source sheet's own names, and the workbook names whose range lies on it, before the
    // cells that may use them.
    TTokenSheetInfo names;
    names.SourceFormulaSheet = sourceSheet - 1;
    names.SourceGlobals = source.FWorkbook->Globals().Adjust();
    names.DestGlobals = FWorkbook->Globals().Adjust();
    FWorkbook->Globals().Names.CopySheetNames(sourceSheet - 1, position, false, source.FWorkbook->Globals().Names,
                                              names, 1, FunctionCache(),
                                              [&source](const TNameRecord &name) { return name.RangeSheet(source); });
    TSheetInfo info(sourceSheet - 1, sourceSheet - 1, FActiveSheet - 1, &source.FWorkbook->Globals(),
                    &FWorkbook->Globals(), &from, &ActiveModel(), false);
    FWorkbook->Sheets().SetItem(position, from.CloneSheet(&info, &FWorkbook->Globals()));
    // The AutoFilter's range lives in a name of the source workbook.
    if (const TXlsCellRange filter = from.GetAutoFilterRange(sourceSheet - 1); filter.HasValue)
        DefineFilterDatabase(FWorkbook->Globals(), position, filter);
    // The clone's cells still hold the source's formats and strings: they are copied again. Its
    // comments and drawing objects, pictures and all, are the clone's own.
    const TXlsCellRange all = TXlsCellRange::Create(1, 1, MaxRowIndex + 1, MaxColIndex + 1);
    ActiveModel().Cells().ClearRange(all.ToZeroBased());
    CopyBlockFrom(all, 1, 1, 0, 4, source, sourceSheet, true);
}

void TXlsFile::InsertSheetCopiesFrom(TExcelFile &sourceFile, int sourceSheet, int insertBefore, int count) {
    TXlsFile *source = sourceFile.AsXlsFile();
    if (!source)
        RaiseXlsAdapterError(29); // sheets of other workbook objects come through their cells
    for (int k = 0; k < count; ++k) {
        const int position = insertBefore + k - 1;
        FWorkbook->InsertSheetCopies(-1, 1, position, FSheetTemplateLevel);
        if (sourceSheet == 0)
            continue;
        const TActiveSheetKeeper keep(FActiveSheet);
        CopySheetFrom(position, *source, sourceSheet);
    }
}

void TXlsFile::InsertSheetsFromWorkbook(const std::vector<int> &sourceSheets, int insertBefore,
                                        TExcelFile *sourceWorkbook) {
    RequireActiveSheet();
    if (!sourceWorkbook || sourceWorkbook == this)
        RaiseCoreError(60);
    if (sourceSheets.empty())
        return;
    TXlsFile *source = sourceWorkbook->AsXlsFile();
    const int own = FWorkbook->Sheets().Count();
    for (int sheet : sourceSheets)
        EnsureInRange(sheet, 1, sourceWorkbook->SheetCount(), zpSheetFrom);
    EnsureInRange(insertBefore, 1, own + 1, zpSheetDest);
    EnsureInRange(own + static_cast<int>(sourceSheets.size()), 1, MaxColIndex + 1, zpSheetCount);
    if (!source)
        RaiseXlsAdapterError(29);
    std::vector<std::u16string> names;
    for (int sheet : sourceSheets)
        names.push_back(source->SheetNameAt(sheet));
    CheckNewSheetNames(names);
    Changed();
    const TActiveSheetKeeper keep(FActiveSheet);
    const TActiveSheetKeeper keepSource(source->FActiveSheet);
    const int count = static_cast<int>(sourceSheets.size());
    for (int k = 0; k < count; ++k) {
        const int position = insertBefore + k - 1;
        FWorkbook->InsertSheetCopies(-1, 1, position, FSheetTemplateLevel);
        FWorkbook->Globals().RenameSheet(position, PlaceholderSheetName + IntToString(k));
    }
    for (int k = 0; k < count; ++k)
        FWorkbook->Globals().RenameSheet(insertBefore + k - 1, source->SheetNameAt(sourceSheets[k]));
    for (int k = 0; k < count; ++k)
        CopySheetFrom(insertBefore + k - 1, *source, sourceSheets[k]);
}

void TXlsFile::CheckNewSheetNames(const std::vector<std::u16string> &names) {
    // A name met twice would stop the copy half done, with placeholder sheets left behind.
    std::set<std::u16string> seen;
    for (const std::u16string &name : names)
        if (SheetIndexByName(name, false) > 0 || !seen.insert(StrToUpperInvariant(name)).second)
            RaiseXlsAdapterError(35, {name});
}

void TXlsFile::CopySheetsFromFiles(const std::vector<TExcelFile *> &sources, int insertBefore) {
    RequireActiveSheet();
    std::vector<std::u16string> names;
    for (TExcelFile *source : sources) {
        if (!source || source == this)
            RaiseCoreError(60);
        if (!source->AsXlsFile())
            RaiseXlsAdapterError(29);
        for (int sheet = 1; sheet <= source->SheetCount(); ++sheet)
            names.push_back(source->SheetNameAt(sheet));
    }
    EnsureInRange(insertBefore, 1, FWorkbook->Sheets().Count() + 1, zpSheetDest);
    EnsureInRange(FWorkbook->Sheets().Count() + static_cast<int>(names.size()), 1, MaxColIndex + 1, zpSheetCount);
    CheckNewSheetNames(names);
    // Each file's sheets go in together, so that their references to each other find the copies.
    for (TExcelFile *source : sources) {
        std::vector<int> sheets(source->SheetCount());
        std::iota(sheets.begin(), sheets.end(), 1);
        InsertSheetsFromWorkbook(sheets, insertBefore, source);
        insertBefore += static_cast<int>(sheets.size());
    }
}

} // namespace sheet
