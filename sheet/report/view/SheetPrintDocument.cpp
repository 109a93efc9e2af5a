/*
 * Sends chosen pages of a workbook to the printer as one document. BeginPrint notes the title and
 * marks the job as started, both print calls end in the page loop of PrintPages, and EndPrint
 * closes the document. The printer's document is opened by the first page that is really printed,
 * so print calls made between BeginPrint and EndPrint share it. Page layout works on the
 * workbook's active sheet, so sheets are made active in turn and the earlier one is put back
 * afterwards.
 */
#include "sheet/report/view/SheetPrintDocument.h"

#include <QPainter>
#include <cmath>
#include <vector>

#include "platform/print/Printer.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/report/view/SheetPages.h"

namespace sheet {

namespace {

// Keeps the workbook's active sheet across a walk over its sheets.
class TActiveSheetKeep {
public:
    explicit TActiveSheetKeep(TExcelFile &file) : FFile(file), FSheet(file.ActiveSheet()) {}
    ~TActiveSheetKeep() { FFile.SetActiveSheet(FSheet); }

private:
    TExcelFile &FFile;
    int FSheet;
};

} // namespace

TSheetPrintDocument::~TSheetPrintDocument() {
    // A job that began but never reached EndPrint is aborted.
    if (FStarted)
        Printer().Abort();
}

void TSheetPrintDocument::BeginPrint(const std::string &title) {
    FTitle = title;
    FFirstPageDone = false;
    FStarted = true;
}

int TSheetPrintDocument::PageCount(bool allSheets) {
    if (!allSheets)
        return TSheetPages(FFile).Count();
    TActiveSheetKeep keep(FFile);
    int total = 0;
    for (int sheet = 1; sheet <= FFile.SheetCount(); ++sheet) {
        FFile.SetActiveSheet(sheet);
        total += TSheetPages(FFile).Count();
    }
    return total;
}

void TSheetPrintDocument::PrintSheet(int firstPage, int count) {
    PrintPages({FFile.ActiveSheet()}, firstPage, count);
}

void TSheetPrintDocument::PrintAllSheets(int firstPage, int count) {
    std::vector<int> sheets;
    for (int sheet = 1; sheet <= FFile.SheetCount(); ++sheet)
        sheets.push_back(sheet);
    PrintPages(sheets, firstPage, count);
}

void TSheetPrintDocument::PrintPages(const std::vector<int> &sheets, int firstPage, int count) {
    TActiveSheetKeep keep(FFile);
    TPrinter &printer = Printer();
    std::vector<std::pair<int, int>> jobs; // sheet, page index
    for (int sheet : sheets) {
        FFile.SetActiveSheet(sheet);
        const int pages = TSheetPages(FFile).Count();
        for (int i = 0; i < pages; ++i)
            jobs.push_back({sheet, i});
    }
    // Turns the 1-based page into an index and cuts the job at the last page: firstPage 3 and
    // count 2 of 10 pages give first 2 and last 4, a total of 2.
    const int first = std::max(1, firstPage) - 1;
    const int last = count < 0 ? static_cast<int>(jobs.size()) : std::min(static_cast<int>(jobs.size()), first + count);
    const int total = std::max(0, last - first);
    for (int n = first; n < last; ++n) {
        FFile.SetActiveSheet(jobs[static_cast<size_t>(n)].first);
        TSheetPages pages(FFile);
        // Each page is printed on its own sheet's paper, turned as the sheet's setup says.
        TDevMode mode = printer.DevMode();
        mode.Orientation = DMORIENT_PORTRAIT;
        mode.PaperSize = DMPAPER_USER;
        // Points become tenths of a millimetre: 595.28 / 72 * 254 rounds to 2100, the width of A4.
        mode.PaperWidth = static_cast<int16_t>(std::lround(pages.PaperWidth() / 72 * 254));
        mode.PaperLength = static_cast<int16_t>(std::lround(pages.PaperHeight() / 72 * 254));
        // The paper must be set before BeginDoc or NewPage starts the page that uses it.
        printer.SetDevMode(mode);
        if (!FFirstPageDone) {
            printer.BeginDoc(FTitle);
            FFirstPageDone = true;
        } else {
            printer.NewPage();
        }
        QPainter &painter = *printer.Canvas();
        painter.save();
        // The canvas counts the printer's pixels from the printable area; pages are laid out in
        // points from the paper's corner.
        painter.translate(-printer.OffsetX(), -printer.OffsetY());
        painter.scale(printer.XResolution() / 72.0, printer.YResolution() / 72.0);
        pages.PaintPage(painter, jobs[static_cast<size_t>(n)].second);
        painter.restore();
        if (OnPageProgress)
            OnPageProgress(n - first + 1, total);
    }
}

void TSheetPrintDocument::EndPrint() {
    if (!FStarted)
        return;
    FStarted = false;
    // When no page was printed, no document was opened, so there is none to end.
    if (FFirstPageDone)
        Printer().EndDoc();
}

} // namespace sheet
