// One whole workbook as records: the globals and the sheets. A binary load reads substream after
// substream in stream order; a BIFF8 save sizes every section first, so that each BOUNDSHEET8
// carries its sheet's final stream position, and then writes everything in one pass.
#pragma once

#include <memory>

#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/WorkbookGlobals.h"

namespace sheet {

class IFormatsWorkbook;
struct TAutofitLimits;
class TBaseRecordLoader;
class TExcelFile;
class TProtection;
class TSaveData;

class TWorkbook : public TZoduVerObject {
public:
    TWorkbook();
    std::u16string ClassName() const override { return u"TWorkbook"; }

    void Clear();
    void MarkUnloaded() { FLoaded = false; }
    // The globals are read: formulas of the sheets and names may look up the workbook from now on.
    void MarkGlobalsLoaded() { FLoaded = true; }
    bool Loaded() const { return FLoaded; }

    // Adapter error 4 for a record between substreams that is neither BOF nor EOF, or a sheet before
    // the workbook globals; the errors of the sections name the sheet and the record.
    // protection (may be null) keeps the password that opened the file.
    void LoadBiff(TBaseRecordLoader &loader, TProtection *protection = nullptr);
    void ReadBiffStream(TBaseRecordLoader &loader);
    void FillWithEmptySheets(int count);
    // The formulas kept as read become the model's formulas; a formula that cannot be read is
    // adapter error 4 naming its sheet and cell. A file read without decryption leaves the
    // protection without an open password.
    void FinishLoad(const TEncryptionData &encryption, TProtection *protection);

    void PrepareForSave();
    // Names without a formula that no formula uses go.
    void PrepareNamesForSave();
    // With a macro project, each sheet without a code name gets one: its own name when free and
    // valid, else the code name made of it, then that name numbered. Core error 0 when none is free.
    void EnsureSheetCodeNames();
    // Adapter error 4 when the sheets and the bound sheets differ in number.
    // encryption: that of the stream the workbook is written to.
    void PlaceSheetStreams(TSaveData &saveData, TEncryptionData *encryption = nullptr);
    void WriteBiff(IDataStream &stream, TSaveData &saveData);
    // The workbook in Pocket Excel form, its worksheets only; colours are converted through
    // workbookFile's palette. Adapter error 4 when the sheets and the bound sheets differ in number.
    void WritePocketExcel(TStream &stream, const IFormatsWorkbook *workbookFile);
    // A workbook stream that holds only sheet sheetIndex (adapter error 34 for a bad index).
    void WriteSingleSheet(IDataStream &stream, TSaveData &saveData, int sheetIndex);
    // Adapter error 41 for a selected sheet that is not visible, 42 when no sheet is visible.
    void CheckVisibleSheets();

    bool IsWorksheet(int index) const;
    int SheetKindAt(int index) const { return Sheets().Item(index).SheetKind(); }
    bool FindSheet(const std::u16string &name, int &index) const;
    int ActiveSheet() const { return FGlobals->ActiveSheet(); }
    void SelectActiveSheet(int index);
    // Adapter error 34 for a first index above the count; adapter error 47 with macros. The names
    // local to the sheets go unless a formula uses them: then they become the workbook's.
    void RemoveSheets(int first, int count);
    // count copies of sheet sourceIndex (a new empty worksheet of the template for formatCode when
    // -1) at position; each copy gets its own copies of the source sheet's names. Adapter error 34
    // for an index outside the sheets.
    void InsertSheetCopies(int sourceIndex, int count, int position, int formatCode);

    // Deletes, from the last to the first, the defined names whose formulas point into another
    // workbook; the formulas that used them take #NAME? as a deleted name gives.
    void DeleteExternalNames();
    // Fits every row of every worksheet (cells read through file, the measurer keeping cellMargin
    // beside the text), then re-anchors that sheet's objects. The active sheet stays as it is.
    void AutofitAllRows(TExcelFile &file, double cellMargin, const TAutofitLimits &limits, bool keepAutomatic,
                        bool includeCustom);

    bool IsTemplate() const { return FGlobals->IsTemplate; }
    void SetIsTemplate(bool value) { FGlobals->IsTemplate = value; }
    bool IsR1C1() const { return !FGlobals->CalcOptions.A1; }
    void SetR1C1(bool value) { FGlobals->CalcOptions.A1 = !value; }

    TWorkbookGlobals &Globals() const { return *FGlobals; }
    // The file object over this workbook (not owned; may be null): names are evaluated in it.
    TExcelFile *File() const { return FFile; }
    void SetFile(TExcelFile *file) {
        FFile = file;
        FGlobals->File = file;
    }
    TSheetList &Sheets() const { return *FSheets; }

    // Adapter error 4 when the sheets and the bound sheets differ in number.
    void CheckSheetCounts() const;

private:
    // Every package chart learns the place of its sheet, which sheets inserted or removed before
    // it have changed: its references are written and evaluated from there. Every sheet forgets
    // what its formulas and charts recorded of the sheets they read, which have moved too.
    void PlaceChartsOnTheirSheets();

    std::unique_ptr<TWorkbookGlobals> FGlobals;
    std::unique_ptr<TSheetList> FSheets;
    TExcelFile *FFile = nullptr;
    bool FLoaded = false;
};

} // namespace sheet
