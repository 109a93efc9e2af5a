// What the workbook object says about the book as a whole: the program that last saved it, how
// its calculation-engine id is written, whether it was changed, and file bytes kept with it.
#include "sheet/file/XlsFile.h"

#include "sheet/workbook/document/Workbook.h"

namespace sheet {

int TXlsFile::LastSavedByVersion() {
    RequireWorkbook();
    return ExcelVersionOfBof(*FWorkbook->Globals().Bof);
}

int TXlsFile::WorkbookIntegerSetting() {
    return FWorkbookIntegerSetting;
}

void TXlsFile::SetWorkbookIntegerSetting(int value) {
    FWorkbookIntegerSetting = value;
}

bool TXlsFile::WorkbookModifiedFlag() {
    return FWorkbook->Globals().Modified;
}

void TXlsFile::MarkWorkbookModifiedFlag(bool value) {
    FWorkbook->Globals().Modified = value;
}

int TXlsFile::RecalcVersion() {
    return FWorkbook->Globals().RecalcVersion;
}

// Checked when the file is written: a value that names no engine fails the save.
void TXlsFile::SetRecalcVersion(int value) {
    FWorkbook->Globals().RecalcVersion = value;
}

bool TXlsFile::OriginalFileBytes(TBytes &bytes) {
    if (!FHasOriginalBytes) {
        bytes.clear();
        return false;
    }
    bytes = FOriginalBytes;
    return true;
}

bool TXlsFile::HasOriginalFileBytes() {
    return FHasOriginalBytes;
}

void TXlsFile::SetOriginalFileBytes(TBytes bytes) {
    FOriginalBytes = std::move(bytes);
    FHasOriginalBytes = true;
}

} // namespace sheet
