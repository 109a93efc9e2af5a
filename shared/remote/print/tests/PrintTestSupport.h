// Shared test support of the print family: the application, a known set of PDF printers in
// place of the machine's, and the words of a PDF file with their boxes (pdftotext -bbox).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/print/Printer.h"
#include "testing/TempFolder.h"

struct TPdfWord {
    int Page = 0;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0; // points
    std::string Text;
};

// Words of every page, in reading order per page.
std::vector<TPdfWord> PdfWords(const std::string &pdf);
int PdfPageCount(const std::string &pdf);
const TPdfWord *FindWord(const std::vector<TPdfWord> &words, const std::string &text, int page = 0);

// Points on the PDF page from 0.1 mm on the paper.
inline double Pt(double tenthsMm) {
    return tenthsMm * 72.0 / 254.0;
}

// An office printer of 600 x 300 dpi with 4.2 mm margins and a tractor feed, the built-in PDF
// writer, and an "Acrobat" writer; the machine's own printers are hidden.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static TPrinterInfo OfficeLaser();
    std::string Pdf(const std::string &name) {
        Printer().SetOutputFileName(FTemp.File(name));
        return FTemp.File(name);
    }
    TTempFolder FTemp;
};
