// The set of linked workbooks through which formulas that reference other files find them. Names in
// formulas come from the files themselves, so the set never opens anything on its own: a workbook
// that is not a member is asked of the caller's load handler, and without one the reference stays
// unresolved.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Dictionary.h"

namespace sheet {

class TLoadLinkedFileEventArgs : public EventArgs {
public:
    explicit TLoadLinkedFileEventArgs(std::u16string fileName) : FileName(std::move(fileName)) {}
    std::u16string ClassName() const override { return u"TLoadLinkedFileEventArgs"; }
    std::u16string FileName;        // as the formula gives it
    TExcelFile *Workbook = nullptr; // what the handler supplies; the handler keeps ownership
};

class TWorkbookSet : public TZoduVerObject {
public:
    using TLoadLinkedFileHandler = std::function<void(TLoadLinkedFileEventArgs &)>;

    TWorkbookSet();
    ~TWorkbookSet() override;
    std::u16string ClassName() const override { return u"TWorkbookSet"; }

    TLoadLinkedFileHandler OnLoadLinkedFile;
    int TraceCapacity = 512;

    // Core error 147 when the name or the workbook is already a member. Members are not owned.
    TExcelFile *AddWorkbook(const std::u16string &fileName, TExcelFile *workbook);
    TExcelFile *FindWorkbook(std::u16string_view fileName) const;
    // Asks the load handler; a workbook it supplies joins the set prepared for recalculation.
    TExcelFile *LoadLinkedWorkbook(const std::u16string &fileName);
    const std::vector<TExcelFile *> &Members() const { return FMembers; }

    void RecalcAll(bool force);
    // The caller owns the list.
    std::unique_ptr<TUnsupportedFormulaList> RecalcCollectingUnsupported();

protected:
    virtual void LoadLinkedFile(TLoadLinkedFileEventArgs &arguments);

private:
    void RecalcAll(bool force, TUnsupportedFormulaList *list);
    void Prepare(TExcelFile &member);

    TFDictionary<std::u16string, TExcelFile *> FByName;
    std::vector<TExcelFile *> FMembers;
    std::unique_ptr<TCalcTrace> FTrace;
};

} // namespace sheet
