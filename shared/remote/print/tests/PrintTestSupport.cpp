// Test support of the print family: the application, the test printers and the word boxes
// of a PDF file from pdftotext -bbox.
#include "PrintTestSupport.h"

#include <QRegularExpression>

#include <QString>
#include <cstdlib>
#include <filesystem>

#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"

namespace {

// Gives print tests a fixed set of PDF-writing printers and reads back what was printed. The
// application is created once for the whole run; SetUp then fills the shared Printer() object and
// directs its output into the test's temporary folder, and TearDown closes any open job and clears
// the output name. A test that prints passes the file to PdfWords or PdfPageCount, which run
// pdftotext and pdfinfo, and looks up single words with FindWord.
class TAppEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this before the first test, because gApp is registered during static
    // initialisation. GoogleTest owns the registered object, so it must not be deleted here.
    void SetUp() override { TApplication::Ensure(); }
};

::testing::Environment *const gApp = ::testing::AddGlobalTestEnvironment(new TAppEnvironment);

} // namespace

// A failed pdftotext run is recorded as a test failure but does not stop the function, so callers
// may get an empty list.
std::vector<TPdfWord> PdfWords(const std::string &pdf) {
    // KV_PRINT_SNAPSHOTS keeps the printed files for a person to look at.
    if (const char *keep = std::getenv("KV_PRINT_SNAPSHOTS"))
        std::filesystem::copy_file(pdf, std::filesystem::path(keep) / std::filesystem::path(pdf).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    std::string html;
    EXPECT_EQ(RunProgram({"pdftotext", "-bbox", pdf, "-"}, &html), 0) << pdf;
    std::vector<TPdfWord> words;
    QString text = QString::fromStdString(html);
    // Pages and words share one pattern so that matches come in document order and each word gets
    // the number of the page tag before it. The space in "<page " keeps "</page>" and longer tag
    // names from counting.
    QRegularExpression tag(
        R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    int page = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        QString word = m.captured(5);
        word.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), word.toStdString()});
    }
    return words;
}

// Answers -1 when the output has no "Pages:" line, so a failed run cannot pass for an empty
// document.
int PdfPageCount(const std::string &pdf) {
    std::string info;
    RunProgram({"pdfinfo", pdf}, &info);
    QRegularExpression pages(R"(Pages:\s+(\d+))");
    auto m = pages.match(QString::fromStdString(info));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Matches the whole word, case included, and returns the first hit. Page 0 means any page, as
// PdfWords counts from 1. The pointer refers into the caller's vector, so keep that vector alive
// and unchanged while using it.
const TPdfWord *FindWord(const std::vector<TPdfWord> &words, const std::string &text, int page) {
    for (const TPdfWord &w : words)
        if (w.Text == text && (page == 0 || w.Page == page))
            return &w;
    return nullptr;
}

TPrinterInfo PrintTest::OfficeLaser() {
    TPrinterInfo info;
    info.Name = "Office Laser";
    info.Driver = "Office Laser PCL";
    // The two resolutions differ so that a mix-up of the axes shows: the 42 margin gives 42 * 600
    // / 254 = 99 pixels across but 49 down.
    info.XResolution = 600;
    info.YResolution = 300;
    info.MarginLeft = info.MarginTop = info.MarginRight = info.MarginBottom = 42;
    info.Papers = TPrinterInfo::StandardPapers();
    info.Bins = {{"自動選択", DMBIN_AUTO}, {"手差し", DMBIN_MANUAL}, {"ﾄﾗｸﾀﾌｨｰﾀﾞ", DMBIN_TRACTOR}};
    return info;
}

void PrintTest::SetUp() {
    TPrinter &p = Printer();
    p.SetSystemPrintersVisible(false);
    p.AddPdfPrinter(OfficeLaser());
    TPrinterInfo acrobat;
    acrobat.Name = "Adobe Acrobat Writer";
    acrobat.Papers = TPrinterInfo::StandardPapers();
    acrobat.Bins = TPrinterInfo::StandardBins();
    p.AddPdfPrinter(acrobat);
    TPrinterInfo pdf;
    pdf.Name = "Korvane PDF";
    pdf.Papers = TPrinterInfo::StandardPapers();
    pdf.Bins = TPrinterInfo::StandardBins();
    p.AddPdfPrinter(pdf);
    p.SetDefaultPrinter("Korvane PDF");
    p.SetPrinterIndex(-1);
    p.SetOutputFileName(FTemp.File("out.pdf"));
    TDialogDriver::Clear();
}

void PrintTest::TearDown() {
    TPrinter &p = Printer();
    // An open job is ended before its printer is taken away.
    if (p.Printing())
        p.Abort();
    p.RemovePdfPrinter("Office Laser");
    p.RemovePdfPrinter("Adobe Acrobat Writer");
    p.SetOutputFileName("");
    // Dialog trouble noted by the driver fails the test here, even if its own checks passed.
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}
