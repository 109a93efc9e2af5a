// Recalculations that collect the formulas the engine cannot evaluate.
#include "sheet/file/XlsFile.h"

#include "sheet/formula/workbook/WorkbookSet.h"

namespace sheet {

void TXlsFile::RecalcAndReport(bool force, TUnsupportedFormulaList *list, TCalcTrace *trace) {
    AttachUnsupportedFormulaList(list, trace);
    // The list belongs to the caller: it is detached on every path, the trace stays for the workspace.
    struct TDetach {
        TXlsFile &File;
        TCalcTrace *Trace;
        ~TDetach() { File.AttachUnsupportedFormulaList(nullptr, Trace); }
    } detach{*this, trace};
    RecalcOwnSheets(force);
    MarkNeedsRecalc(false);
}

std::unique_ptr<TUnsupportedFormulaList> TXlsFile::UnsupportedFormulasList() {
    if (Workspace())
        return Workspace()->RecalcCollectingUnsupported();
    auto list = std::make_unique<TUnsupportedFormulaList>();
    TCalcTrace *previous = CalcTrace();
    TCalcTrace trace(TraceCapacity);
    struct TRestore {
        TXlsFile &File;
        TCalcTrace *Trace;
        ~TRestore() { File.AttachUnsupportedFormulaList(nullptr, Trace); }
    } restore{*this, previous};
    RecalcAndReport(true, list.get(), &trace);
    return list;
}

} // namespace sheet
