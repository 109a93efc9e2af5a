// A print job of worksheets through the suite's printer (a CUPS queue, or a PDF file): pages of
// the active sheet or of every sheet, from a first page on, with a report after each page.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sheet {

class TExcelFile;

class TSheetPrintDocument {
public:
    // Current page (1-based) and the number of pages of the job.
    using TPageProgress = std::function<void(int page, int total)>;

    explicit TSheetPrintDocument(TExcelFile &file) : FFile(file) {}
    virtual ~TSheetPrintDocument();

    TPageProgress OnPageProgress;

    // Every page is printed on the paper of its sheet's page setup.
    virtual void BeginPrint(const std::string &title);
    // Pages firstPage (1-based) on, count of them (-1: to the last); the pages are numbered from
    // 1 over the whole job.
    virtual void PrintSheet(int firstPage, int count);
    virtual void PrintAllSheets(int firstPage, int count);
    virtual void EndPrint();

    // Pages of the active sheet or of every sheet.
    int PageCount(bool allSheets);

private:
    void PrintPages(const std::vector<int> &sheets, int firstPage, int count);

    TExcelFile &FFile;
    bool FStarted = false;
    bool FFirstPageDone = false;
    std::string FTitle;
};

} // namespace sheet
