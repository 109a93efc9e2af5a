// The macro project and the streams that live only in the kept compound file: whether the
// workbook carries macros, their bytes (the package's project part, or the project storage of the
// opened file as a compound file of its own), and dropping them or the shared-workbook log from
// what the next .xls save writes.
#include "sheet/file/XlsFile.h"

#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

const std::u16string VbaStorage = u"_VBA_PROJECT_CUR";
const std::u16string VbaProjectStream = u"_VBA_PROJECT";
const std::u16string UserNamesStream = u"User Names";
const std::u16string RevisionLogStream = u"Revision Log";

// The compound file without the named entries (and what they hold).
TBytes ContainerWithout(const TBytes &container, const std::vector<std::u16string> &names) {
    TMemoryStream source(container);
    TOle2File file(source);
    TMemoryStream copy;
    file.PrepareForWrite(copy, u"Workbook", names);
    file.FinishWrite();
    return copy.Data();
}

} // namespace

bool TXlsFile::HasMacros() {
    RequireWorkbook();
    return FWorkbook->Globals().HasMacros();
}

void TXlsFile::RemoveMacros() {
    RequireActiveSheet();
    TWorkbookGlobals &globals = FWorkbook->Globals();
    // The container goes first: when it cannot be rebuilt, nothing has changed.
    if (!FContainer.empty())
        FContainer = ContainerWithout(FContainer, {VbaStorage, VbaProjectStream});
    globals.SetHasMacros(false);
    globals.Xlsx.VbaProject.clear();
    globals.Xlsx.VbaProjectParts.clear();
    Changed();
}

TBytes TXlsFile::GetMacroBytes() {
    RequireWorkbook();
    const TBytes &project = FWorkbook->Globals().Xlsx.VbaProject;
    if (!project.empty() || FContainer.empty())
        return project;
    TMemoryStream source(FContainer);
    TOle2File file(source);
    TMemoryStream storage;
    file.ExtractStorage(std::u16string(1, u'\0') + u"Root Entry" + u'\0' + VbaStorage, storage);
    return storage.Data();
}

bool TXlsFile::HasVbaBytes() {
    RequireWorkbook();
    return !FWorkbook->Globals().Xlsx.VbaProject.empty();
}

void TXlsFile::SetVbaBytes(const TBytes &bytes) {
    RequireWorkbook();
    if (bytes.empty())
        return;
    FWorkbook->Globals().Xlsx.VbaProject = bytes;
    FWorkbook->Globals().SetHasMacros(true);
    Changed();
}

bool TXlsFile::HasSharedWorkbookLog() {
    RequireWorkbook();
    if (FContainer.empty())
        return false;
    TMemoryStream source(FContainer);
    TOle2File file(source);
    return file.SelectStream(UserNamesStream, true);
}

void TXlsFile::RemoveSharedWorkbookLog() {
    RequireWorkbook();
    if (!FContainer.empty())
        FContainer = ContainerWithout(FContainer, {UserNamesStream, RevisionLogStream});
}

bool TXlsFile::HasUnknownParts() {
    RequireWorkbook();
    return !FWorkbook->Globals().Xlsx.OtherPackageParts.empty();
}

void TXlsFile::DropUnknownParts() {
    RequireWorkbook();
    FWorkbook->Globals().Xlsx.OtherPackageParts.clear();
}

} // namespace sheet
