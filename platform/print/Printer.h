// The process-wide printer object of the suite (what the Windows build got from the system):
// the printers that enumerate, the selected one and its device mode, its page geometry in
// device pixels, and print jobs. CUPS printers print through Qt's printer; the suite's PDF
// writers (always "Korvane PDF", plus any a program adds) write a PDF file.
#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/print/DevMode.h"
#include "platform/print/PrinterInfo.h"

class QPageLayout;
class QPainter;
class QPagedPaintDevice;

class EPrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPrinter {
public:
    static TPrinter &Instance();
    ~TPrinter();

    // Enumerated afresh: CUPS printers, then the PDF writers; hidden ones included.
    std::vector<TPrinterInfo> Printers();
    int PrinterCount() { return int(Printers().size()); }
    // The index of the printer with exactly this name (case-insensitive, as queue names are),
    // also when followed by ",driver,port"; -1 when none.
    int IndexOf(const std::string &name);
    void AddPdfPrinter(const TPrinterInfo &info); // replaces one of the same name
    void RemovePdfPrinter(const std::string &name);
    // Whether CUPS's printers are enumerated (headless runs and tests switch them off).
    void SetSystemPrintersVisible(bool visible);
    // The default printer: the one set here when it exists, else CUPS's default, else the first.
    void SetDefaultPrinter(const std::string &name);
    int DefaultIndex();

    // Selecting a printer resets its device mode to the driver's defaults; -1 is the default.
    int PrinterIndex();
    void SetPrinterIndex(int index);
    // The selected printer; EPrinterError when none enumerates.
    TPrinterInfo Current();
    std::string CurrentName();
    const TDevMode &DevMode() const { return FDevMode; }
    void SetDevMode(const TDevMode &devMode) { FDevMode = devMode; }
    // What the driver makes of a device mode: unsupported fields and unknown papers are
    // refused (false), values are limited to what the printer can do.
    bool MergeDevMode(TDevMode &devMode);

    // Custom paper forms of the selected printer, sizes in 0.1 mm (rounded by its FormStep).
    bool AddForm(const std::string &name, int width, int height);
    bool SetForm(const std::string &name, int width, int height);
    bool DeleteForm(const std::string &name);

    // Geometry of the selected printer under its device mode, device pixels; 0 without printers.
    int XResolution();
    int YResolution();
    int PhysicalWidth();
    int PhysicalHeight();
    int PageWidth();
    int PageHeight();
    int OffsetX();
    int OffsetY();
    int ColorBits();

    // PDF writers write here; when empty, "<title>.pdf" in the user's documents folder.
    void SetOutputFileName(const std::string &path) { FOutputFileName = path; }
    const std::string &OutputFileName() const { return FOutputFileName; }
    const std::string &LastOutputFile() const { return FLastOutputFile; }

    // A job on the selected printer; the canvas is in device pixels with its origin at the
    // printable area's top-left corner. EPrinterError when the job cannot start.
    void BeginDoc(const std::string &title);
    // The next sheet; a device mode set since the last page gives it its paper, and the canvas
    // then starts again from the printable area's corner.
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return FPainter != nullptr; }
    QPainter *Canvas() { return FPainter.get(); }
    int PageNumber() const { return FPage; }

private:
    TPrinter();
    struct TGeometry {
        int Width = 0, Height = 0, Left = 0, Top = 0, Right = 0, Bottom = 0; // 0.1 mm, oriented
    };
    TGeometry Geometry();
    // The sheet of the device mode in use, as the output device takes it.
    QPageLayout PageLayout();
    std::vector<TPaperInfo> &Forms(const std::string &printer);
    void ResetPainterTransform();

    std::vector<TPrinterInfo> FPdfPrinters;
    std::vector<TPrinterInfo> FSystemPrinters;
    bool FSystemListed = false;
    std::chrono::steady_clock::time_point FSystemListedAt;
    std::vector<std::pair<std::string, std::vector<TPaperInfo>>> FForms;
    bool FSystemVisible = true;
    std::string FDefaultName;
    std::string FSelectedName;
    bool FSelected = false;
    TDevMode FDevMode;
    std::string FOutputFileName, FLastOutputFile;
    std::unique_ptr<QPagedPaintDevice> FDevice;
    std::unique_ptr<QPainter> FPainter;
    int FPage = 0;
};

inline TPrinter &Printer() {
    return TPrinter::Instance();
}
