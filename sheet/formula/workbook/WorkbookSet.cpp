// Membership, linked-file lookup and set-wide recalculation of linked workbooks.
#include "sheet/formula/workbook/WorkbookSet.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"

namespace sheet {

// Links workbooks by file name and recalculates them as a group, with a name map and a member list
// that AddWorkbook extends together. Members are handed a pointer to the set and one to its
// calculation trace, which is why the destructor detaches them. A group recalculation prepares the
// members, recalculates them by index and lowers their flags at the end.
TWorkbookSet::TWorkbookSet() : FTrace(std::make_unique<TCalcTrace>(TraceCapacity)) {}

TWorkbookSet::~TWorkbookSet() {
    // Members are dereferenced here, so they must outlive the set. One that has since moved to
    // another set keeps its links.
    for (TExcelFile *member : FMembers)
        if (member->Workspace() == this) {
            member->SetWorkspace(nullptr);
            member->AttachUnsupportedFormulaList(nullptr, nullptr);
        }
}

TExcelFile *TWorkbookSet::AddWorkbook(const std::u16string &fileName, TExcelFile *workbook) {
    // Both checks come before any change, so a refused call leaves the map and the list in step.
    if (FByName.ContainsKey(fileName) || std::find(FMembers.begin(), FMembers.end(), workbook) != FMembers.end())
        RaiseCoreError(147, {fileName});
    FByName.Add(fileName, workbook);
    FMembers.push_back(workbook);
    workbook->SetWorkspace(this);
    return workbook;
}

TExcelFile *TWorkbookSet::FindWorkbook(std::u16string_view fileName) const {
    TExcelFile *found = nullptr;
    FByName.TryGetValue(std::u16string(fileName), found);
    return found;
}

void TWorkbookSet::LoadLinkedFile(TLoadLinkedFileEventArgs &arguments) {
    if (OnLoadLinkedFile)
        OnLoadLinkedFile(arguments);
}

TExcelFile *TWorkbookSet::LoadLinkedWorkbook(const std::u16string &fileName) {
    TLoadLinkedFileEventArgs arguments(fileName);
    LoadLinkedFile(arguments);
    if (arguments.Workbook) {
        AddWorkbook(fileName, arguments.Workbook);
        Prepare(*arguments.Workbook);
    }
    return arguments.Workbook;
}

void TWorkbookSet::Prepare(TExcelFile &member) {
    member.PrepareSheetsForRecalc();
    member.SetWorkspaceRecalcFlag(true);
    member.AttachUnsupportedFormulaList(nullptr, FTrace.get());
}

void TWorkbookSet::RecalcAll(bool force) {
    RecalcAll(force, nullptr);
}

void TWorkbookSet::RecalcAll(bool force, TUnsupportedFormulaList *list) {
    // Runs on an exception too, and refers to the live list, so a workbook that joined midway has
    // its flag lowered as well.
    struct TClearFlags {
        const std::vector<TExcelFile *> &Members;
        ~TClearFlags() {
            for (TExcelFile *m : Members)
                m->SetWorkspaceRecalcFlag(false);
        }
    } clear{FMembers};
    for (TExcelFile *m : FMembers)
        Prepare(*m);
    // A linked file loaded during the loop joins the members; index so that it is recalculated too.
    for (std::size_t i = 0; i < FMembers.size(); ++i)
        FMembers[i]->RecalcAndReport(force, list, FTrace.get());
}

std::unique_ptr<TUnsupportedFormulaList> TWorkbookSet::RecalcCollectingUnsupported() {
    auto list = std::make_unique<TUnsupportedFormulaList>();
    FTrace = std::make_unique<TCalcTrace>(TraceCapacity);
    RecalcAll(true, list.get());
    FTrace = std::make_unique<TCalcTrace>(TraceCapacity);
    // The trace the members were handed has just been destroyed, so they need the new pointer
    // before they calculate again.
    for (TExcelFile *m : FMembers)
        m->AttachUnsupportedFormulaList(nullptr, FTrace.get());
    return list;
}

} // namespace sheet
