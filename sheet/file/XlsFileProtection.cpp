// The protection features of the file format: write reservation with its read-only
// recommendation, workbook structure and window protection, shared-workbook revision protection,
// the protection of the active sheet and the ranges it lets users edit (1-based here, 0-based in
// the sheet). A password is never kept: the records hold its 16-bit verifier, and an empty
// password stores none.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

// Reports the write reservation, the password asked for before changes may be saved, and not
// whether the file is encrypted.
bool TXlsFile::HasOpenPassword() {
    RequireActiveSheet();
    return FWorkbook->Globals().FileEncryption().HasWriteReservation();
}

bool TXlsFile::IsRecommendedReadOnly() {
    RequireActiveSheet();
    // The sharing record is optional; when it is absent, read-only is not recommended.
    const TFileSharingRecord *sharing = FWorkbook->Globals().FileEncryption().FileSharing.get();
    return sharing && sharing->ReadOnlyRecommended();
}

void TXlsFile::SetRecommendedReadOnly(bool value) {
    RequireActiveSheet();
    FWorkbook->Globals().FileEncryption().SetReadOnlyRecommended(value);
}

bool TXlsFile::WorkbookProtectedWithPassword() {
    RequireActiveSheet();
    return FWorkbook->Globals().Protection().ProtectedWithPassword();
}

// The number is the packed form that SetWorkbookProtectionOptions unpacks again, so a caller can
// read it, change it and write it back.
int TXlsFile::WorkbookProtectionOptions() {
    RequireActiveSheet();
    return FWorkbook->Globals().Protection().Options().ToNumber();
}

void TXlsFile::SetWorkbookProtectionOptions(int value) {
    RequireActiveSheet();
    FWorkbook->Globals().Protection().SetOptions(TWorkbookProtectionOptions::FromNumber(value));
}

bool TXlsFile::SharedWorkbookProtectedWithPassword() {
    RequireActiveSheet();
    return FWorkbook->Globals().Protection().SharedProtectedWithPassword();
}

TSharedWorkbookProtectionOptions TXlsFile::SharedWorkbookProtectionOptions() {
    RequireActiveSheet();
    return {FWorkbook->Globals().Protection().SharingWithTrackChanges()};
}

void TXlsFile::SetSharedWorkbookProtectionOptions(TSharedWorkbookProtectionOptions value) {
    RequireActiveSheet();
    FWorkbook->Globals().Protection().SetSharingWithTrackChanges(value.SharingWithTrackChanges);
}

bool TXlsFile::ActiveSheetHasPassword() {
    RequireActiveSheet();
    // The record may be absent, or present without a password, and both give false. False does not
    // mean that the sheet is unprotected, because ProtectActiveSheet applies its options with an
    // empty password too.
    const TPasswordRecord *password = ActiveModel().Protection().Password.get();
    return password && password->HasPassword();
}

// The caller's structure is overwritten as a whole, so nothing set in it beforehand survives.
void TXlsFile::ActiveSheetProtectionOptions(TSheetProtectionOptions &options) {
    RequireActiveSheet();
    options = ActiveModel().GetProtectionOptions();
}

void TXlsFile::SetActiveSheetProtectionOptions(const TSheetProtectionOptions &options) {
    RequireActiveSheet();
    ActiveModel().SetProtectionOptions(options);
}

std::u16string TXlsFile::WriteAccessUser() {
    RequireActiveSheet();
    return FWorkbook->Globals().FileEncryption().WriteAccessUser();
}

void TXlsFile::SetWriteAccessUser(std::u16string user) {
    RequireActiveSheet();
    FWorkbook->Globals().FileEncryption().SetWriteAccessUser(user);
}

void TXlsFile::SetOpenPassword(std::u16string_view password, bool readOnlyRecommended, std::u16string user) {
    RequireActiveSheet();
    FWorkbook->Globals().FileEncryption().SetWriteReservation(password, readOnlyRecommended, user);
}

// The password and the options are stored by separate calls. An empty password therefore still
// applies the options, and SetWorkbookProtectionOptions can later change them without touching the
// password.
void TXlsFile::ProtectWorkbook(std::u16string_view password, int options) {
    RequireActiveSheet();
    FWorkbook->Globals().Protection().SetPassword(password);
    SetWorkbookProtectionOptions(options);
}

// Unlike ProtectWorkbook, this hands the password and the track-changes flag over in a single
// call.
void TXlsFile::ProtectSharedWorkbook(std::u16string_view password, TSharedWorkbookProtectionOptions options) {
    RequireActiveSheet();
    FWorkbook->Globals().Protection().SetSharedPassword(password, options.SharingWithTrackChanges);
}

// Acts on the active sheet alone; to protect several sheets, a caller has to activate them one
// after another.
void TXlsFile::ProtectActiveSheet(std::u16string_view password, const TSheetProtectionOptions &options) {
    RequireActiveSheet();
    ActiveModel().Protection().SetPassword(password);
    SetActiveSheetProtectionOptions(options);
}

int TXlsFile::ProtectedRangeCount() {
    RequireActiveSheet();
    return ActiveModel().Protection().ProtectedRanges.Count();
}

// Returns a converted copy, so changing the result does not change the sheet. Index 1 reads item
// 0, and an area stored as rows 0 to 4 comes back as rows 1 to 5.
TProtectedRange TXlsFile::ProtectedRange(int index) {
    RequireActiveSheet();
    // With no ranges the upper bound is 0, so no index passes.
    EnsureInRange(index, 1, ProtectedRangeCount(), zpIndex);
    TProtectedRange range = ActiveModel().Protection().ProtectedRanges.Item(index - 1);
    for (TXlsCellRange &cells : range.Ranges)
        cells = cells.ToOneBased();
    return range;
}

void TXlsFile::AddProtectedRange(const TProtectedRange &range) {
    RequireActiveSheet();
    // The loop rewrites coordinates, so it works on a copy and the caller's range stays 1-based.
    TProtectedRange copy = range;
    copy.SetRanges(&range.Ranges);
    for (TXlsCellRange &cells : copy.Ranges) {
        // Both corners are checked while still 1-based, and before Add, so a bad area in the
        // middle of the list leaves the sheet's ranges as they were.
        CheckRowCol(cells.Top, cells.Left);
        CheckRowCol(cells.Bottom, cells.Right);
        cells = cells.ToZeroBased();
    }
    ActiveModel().Protection().ProtectedRanges.Add(copy);
}

// The ranges after the deleted one move down by one index, so a loop that deletes several should
// run from the last to the first.
void TXlsFile::DeleteProtectedRange(int index) {
    RequireActiveSheet();
    EnsureInRange(index, 1, ProtectedRangeCount(), zpIndex);
    ActiveModel().Protection().ProtectedRanges.Delete(index - 1);
}

// Removes the editable ranges only; the password and the protection options of the sheet stay.
void TXlsFile::ClearProtectedRanges() {
    RequireActiveSheet();
    ActiveModel().Protection().ProtectedRanges.Clear();
}

} // namespace sheet
