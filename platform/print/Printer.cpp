// The printer object: enumeration from Qt's printer support plus the PDF writers, device
// modes checked as a driver would, geometry from paper and margins, and print jobs on a
// QPrinter (CUPS) or a QPdfWriter.
#include "platform/print/Printer.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace {

// Works byte by byte. The lambda takes unsigned char because std::toupper is undefined for
// negative values, which the bytes of a UTF-8 name would be where char is signed.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Turns Qt's description into the form the rest of the class uses: lengths in tenths of a
// millimetre and papers by number.
TPrinterInfo FromQt(const QPrinterInfo &qi) {
    TPrinterInfo info;
    info.Name = qi.printerName().toStdString();
    info.Driver = qi.makeAndModel().toStdString();
    info.Port = qi.location().toStdString();
    info.Pdf = false;
    QPrinter probe(qi, QPrinter::HighResolution);
    info.XResolution = info.YResolution = probe.resolution();
    // Without a valid default page size the margins are zero. Otherwise the conversion cuts off:
    // 4.27 mm becomes 42.
    QMarginsF m = qi.defaultPageSize().isValid() ? probe.pageLayout().margins(QPageLayout::Millimeter) : QMarginsF();
    info.MarginLeft = int(m.left() * 10), info.MarginTop = int(m.top() * 10);
    info.MarginRight = int(m.right() * 10), info.MarginBottom = int(m.bottom() * 10);
    // Paper sizes are rounded to the nearest tenth instead, so that 215.9 mm gives 2159 even if
    // the product falls slightly below it. The Windows number is what TDevMode::PaperSize refers
    // to.
    for (const QPageSize &size : qi.supportedPageSizes()) {
        QSizeF mm = size.size(QPageSize::Millimeter);
        info.Papers.push_back(
            {size.name().toStdString(), size.windowsId(), int(mm.width() * 10 + 0.5), int(mm.height() * 10 + 0.5)});
    }
    info.CanColor = qi.supportedColorModes().contains(QPrinter::Color);
    // A single listed mode leaves no choice, so duplex counts as available from two modes on.
    info.CanDuplex = qi.supportedDuplexModes().size() > 1;
    // Qt does not list the trays of a CUPS queue; its driver picks the source.
    info.Bins = {{"自動選択", DMBIN_AUTO}};
    return info;
}

// Whatever is not set here keeps the defaults of TPrinterInfo, among them the Pdf flag by which
// BeginDoc picks its device.
TPrinterInfo BuiltInPdf() {
    TPrinterInfo info;
    info.Name = "Korvane PDF";
    info.Papers = TPrinterInfo::StandardPapers();
    info.Bins = TPrinterInfo::StandardBins();
    return info;
}

// An inch has 254 tenths of a millimetre. The product is formed in 64 bits so that large sheets at
// high resolution do not overflow, and the result is cut off: 2100 at 600 dpi gives 4960.
int ToPixels(int tenthsMm, int dpi) {
    return int(int64_t(tenthsMm) * dpi / 254);
}

// A title may hold characters that would lead into another folder or that a file name should not
// have. "a/b:c" becomes "a_b_c", and an empty title becomes "print".
QString SafeFileName(const std::string &title) {
    QString name = QString::fromStdString(title);
    for (QChar &c : name)
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 32)
            c = '_';
    return name.isEmpty() ? QStringLiteral("print") : name;
}

} // namespace

// Built on the first call and kept until the program ends, so all callers share one selection, one
// device mode and one job.
TPrinter &TPrinter::Instance() {
    static TPrinter printer;
    return printer;
}

TPrinter::TPrinter() {
    FPdfPrinters.push_back(BuiltInPdf());
}

// Ends a job still running while its device exists: a painter must not outlive the device it
// paints on.
TPrinter::~TPrinter() {
    if (FPainter)
        FPainter->end();
}

// Puts the system printers first, then the PDF printers, and returns copies. An index is a
// position in this list and can shift when printers come or go, which is why the selection is kept
// by name.
std::vector<TPrinterInfo> TPrinter::Printers() {
    std::vector<TPrinterInfo> list;
    if (FSystemVisible) {
        // Asking CUPS is slow and every settings call looks printers up: a second-old list serves.
        auto now = std::chrono::steady_clock::now();
        // The steady clock is not affected by changes of the system time. SetSystemPrintersVisible
        // clears FSystemListed to force a new query before the second is over.
        if (!FSystemListed || now - FSystemListedAt > std::chrono::seconds(1)) {
            FSystemPrinters.clear();
            for (const QPrinterInfo &qi : QPrinterInfo::availablePrinters())
                FSystemPrinters.push_back(FromQt(qi));
            FSystemListed = true;
            FSystemListedAt = now;
        }
        list = FSystemPrinters;
    }
    list.insert(list.end(), FPdfPrinters.begin(), FPdfPrinters.end());
    // Forms are added to the returned copy and not to the cached list, so a new form shows at once
    // and is not added twice.
    for (TPrinterInfo &info : list)
        for (const auto &[printer, forms] : FForms)
            if (printer == info.Name)
                info.Papers.insert(info.Papers.end(), forms.begin(), forms.end());
    return list;
}

// Takes a name alone or followed by a comma and more, as in "Korvane PDF,driver,port", and ignores
// the case of letters. An empty name matches nothing and gives -1.
int TPrinter::IndexOf(const std::string &name) {
    std::string wanted = Upper(name.substr(0, name.find(',')));
    std::vector<TPrinterInfo> list = Printers();
    for (size_t i = 0; i < list.size(); ++i)
        if (!wanted.empty() && Upper(list[i].Name) == wanted)
            return int(i);
    return -1;
}

// Replaces a PDF printer of the same name. The new one goes to the end, and if the old one was
// selected, the selection is dropped with it.
void TPrinter::AddPdfPrinter(const TPrinterInfo &info) {
    RemovePdfPrinter(info.Name);
    FPdfPrinters.push_back(info);
}

void TPrinter::RemovePdfPrinter(const std::string &name) {
    std::erase_if(FPdfPrinters, [&](const TPrinterInfo &p) { return p.Name == name; });
    // Only the flag is cleared here. The next call of PrinterIndex then selects the default
    // printer and loads its device mode.
    if (FSelectedName == name)
        FSelected = false;
}

void TPrinter::SetSystemPrintersVisible(bool visible) {
    FSystemVisible = visible;
    FSystemListed = false;
    FSelected = false;
}

// The name is not checked here. DefaultIndex looks it up on each call and passes over it while no
// such printer exists.
void TPrinter::SetDefaultPrinter(const std::string &name) {
    FDefaultName = name;
}

// Tries the name set by the program, then the system's default if system printers are visible,
// then the first in the list. -1 means that there is no printer at all.
int TPrinter::DefaultIndex() {
    if (!FDefaultName.empty()) {
        int i = IndexOf(FDefaultName);
        if (i >= 0)
            return i;
    }
    if (FSystemVisible) {
        QString cups = QPrinterInfo::defaultPrinterName();
        if (!cups.isEmpty()) {
            int i = IndexOf(cups.toStdString());
            if (i >= 0)
                return i;
        }
    }
    return PrinterCount() > 0 ? 0 : -1;
}

// More than a getter: if nothing is selected, or the selected printer has gone, it selects the
// default and replaces FDevMode. Other methods call it first so that a selection exists before
// they use it.
int TPrinter::PrinterIndex() {
    if (FSelected) {
        int i = IndexOf(FSelectedName);
        if (i >= 0)
            return i;
    }
    SetPrinterIndex(-1);
    return FSelected ? IndexOf(FSelectedName) : -1;
}

// A negative or too large index means the default printer. Each call loads the printer's default
// device mode, so settings made before are lost even when the same printer is selected again.
void TPrinter::SetPrinterIndex(int index) {
    std::vector<TPrinterInfo> list = Printers();
    if (index < 0 || index >= int(list.size()))
        index = DefaultIndex();
    if (index < 0) {
        FSelected = false;
        FSelectedName.clear();
        FDevMode = TDevMode();
        return;
    }
    FSelected = true;
    FSelectedName = list[size_t(index)].Name;
    FDevMode = list[size_t(index)].DefaultDevMode();
}

TPrinterInfo TPrinter::Current() {
    int i = PrinterIndex();
    if (i < 0)
        throw EPrinterError("no printer is installed");
    // A copy, so a paper pointer that FindPaper returns is to be used only while the caller's copy
    // lives.
    return Printers()[size_t(i)];
}

std::string TPrinter::CurrentName() {
    int i = PrinterIndex();
    return i < 0 ? std::string() : Printers()[size_t(i)].Name;
}

// Checks d against the current printer and completes it, without storing it in FDevMode.
// Unsupported field bits, a wrong orientation or an unknown paper are refused, and d is then
// unchanged because these checks come before the first write. Tray, copies, colour, duplex and
// collation are corrected instead.
bool TPrinter::MergeDevMode(TDevMode &d) {
    if (PrinterIndex() < 0)
        return false;
    TPrinterInfo info = Current();
    TDevMode defaults = info.DefaultDevMode();
    // One bit outside the printer's own mask is enough: asking for DM_DUPLEX where the defaults
    // lack it fails.
    if (d.Fields & ~defaults.Fields)
        return false;
    if (d.Orientation != DMORIENT_PORTRAIT && d.Orientation != DMORIENT_LANDSCAPE)
        return false;
    // A listed paper wins over given measures, which are set to zero because Geometry takes the
    // size from the list. Only DMPAPER_USER with both measures positive passes as a custom sheet,
    // and that has no form name.
    const TPaperInfo *paper = info.FindPaper(d.PaperSize);
    if (paper) {
        d.FormName = paper->Name;
        d.PaperWidth = d.PaperLength = 0;
    } else if (d.PaperSize == DMPAPER_USER && d.PaperWidth > 0 && d.PaperLength > 0) {
        d.FormName.clear();
    } else {
        return false;
    }
    if (!info.Bins.empty() && std::none_of(info.Bins.begin(), info.Bins.end(),
                                           [&](const TBinInfo &b) { return b.Number == d.DefaultSource; }))
        d.DefaultSource = int16_t(info.Bins.front().Number);
    // 0 copies become 1, and 5000 become 999.
    d.Copies = int16_t(std::clamp<int>(d.Copies, 1, 999));
    if (!info.CanColor)
        d.Color = DMCOLOR_MONOCHROME;
    if (!info.CanDuplex)
        d.Duplex = DMDUP_SIMPLEX;
    if (!info.CanCollate)
        d.Collate = 0;
    d.DeviceName = info.Name;
    d.DriverVersion = info.DriverVersion;
    return true;
}

// Adds an empty entry when the printer has none yet. Use the reference at once, since a later call
// for another printer can append to FForms.
std::vector<TPaperInfo> &TPrinter::Forms(const std::string &printer) {
    for (auto &[name, forms] : FForms)
        if (name == printer)
            return forms;
    FForms.push_back({printer, {}});
    return FForms.back().second;
}

bool TPrinter::AddForm(const std::string &name, int width, int height) {
    if (PrinterIndex() < 0 || name.empty() || width <= 0 || height <= 0)
        return false;
    TPrinterInfo info = Current();
    if (info.FindPaper(name))
        return false;
    std::vector<TPaperInfo> &forms = Forms(info.Name);
    // Numbers start at 257, as 256 stands for custom paper, and go above the highest in the list.
    // info.Papers already holds earlier forms, so with 257 taken the next form gets 258.
    int number = DMPAPER_USER + 1;
    for (const TPaperInfo &p : info.Papers)
        number = std::max(number, p.Number + 1);
    forms.push_back({name, number, width, height});
    // Stored as given first, because SetForm finds the form by its name and then rounds the size
    // to what the printer can do.
    return SetForm(name, width, height);
}

bool TPrinter::SetForm(const std::string &name, int width, int height) {
    if (PrinterIndex() < 0)
        return false;
    TPrinterInfo info = Current();
    int step = info.FormStep;
    // Rounds to the nearest multiple of the step: with a step of 10, 2104 becomes 2100 and 2105
    // becomes 2110. A step of 0 or less leaves the size alone.
    auto round = [step](int v) { return step > 0 ? (v + step / 2) / step * step : v; };
    // Searches added forms only, so the size of a paper from the driver cannot be changed and
    // gives false.
    for (TPaperInfo &p : Forms(info.Name))
        if (p.Name == name) {
            p.Width = round(width);
            p.Height = round(height);
            return true;
        }
    return false;
}

bool TPrinter::DeleteForm(const std::string &name) {
    if (PrinterIndex() < 0)
        return false;
    std::vector<TPaperInfo> &forms = Forms(CurrentName());
    return std::erase_if(forms, [&](const TPaperInfo &p) { return p.Name == name; }) > 0;
}

// Size and margins of the sheet as it is read, in tenths of a millimetre. The pixel functions and
// PageLayout all build on it, so that orientation is handled in this one place.
TPrinter::TGeometry TPrinter::Geometry() {
    TGeometry g;
    if (PrinterIndex() < 0)
        return g;
    TPrinterInfo info = Current();
    // The custom measures are only a start: a paper from the list replaces them.
    int w = FDevMode.PaperWidth, h = FDevMode.PaperLength;
    if (const TPaperInfo *paper = info.FindPaper(FDevMode.PaperSize))
        w = paper->Width, h = paper->Height;
    g.Left = info.MarginLeft, g.Top = info.MarginTop, g.Right = info.MarginRight, g.Bottom = info.MarginBottom;
    if (FDevMode.Orientation == DMORIENT_LANDSCAPE) {
        // The sheet turns counter-clockwise: its top edge comes to the left.
        std::swap(w, h);
        // The margins turn with the sheet: top goes to the left, right to the top, bottom to the
        // right and left to the bottom. Width and height, already swapped, are filled in
        // afterwards, so A4 becomes 2970 by 2100.
        g = {0, 0, info.MarginTop, info.MarginRight, info.MarginBottom, info.MarginLeft};
    }
    g.Width = w, g.Height = h;
    return g;
}

int TPrinter::XResolution() {
    return PrinterIndex() < 0 ? 0 : Current().XResolution;
}
int TPrinter::YResolution() {
    return PrinterIndex() < 0 ? 0 : Current().YResolution;
}
// The whole sheet including margins, while PageWidth gives only the part between them.
int TPrinter::PhysicalWidth() {
    return ToPixels(Geometry().Width, XResolution());
}
int TPrinter::PhysicalHeight() {
    return ToPixels(Geometry().Height, YResolution());
}
int TPrinter::OffsetX() {
    return ToPixels(Geometry().Left, XResolution());
}
int TPrinter::OffsetY() {
    return ToPixels(Geometry().Top, YResolution());
}
int TPrinter::PageWidth() {
    // Margins are taken off before the conversion, so the result is cut off only once: 2100 with
    // margins of 50 leaves 2000, or 4724 pixels at 600 dpi.
    TGeometry g = Geometry();
    return ToPixels(g.Width - g.Left - g.Right, XResolution());
}
int TPrinter::PageHeight() {
    TGeometry g = Geometry();
    return ToPixels(g.Height - g.Top - g.Bottom, YResolution());
}
int TPrinter::ColorBits() {
    return PrinterIndex() < 0 ? 0 : Current().ColorBits;
}

QPageLayout TPrinter::PageLayout() {
    const TGeometry g = Geometry();
    const QPageSize size(QSizeF(g.Width / 10.0, g.Height / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    // Portrait even for landscape jobs, since Geometry has already swapped the sides and a second
    // turn would undo that. The margins are zero because ResetPainterTransform moves the origin
    // itself.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

// An existing FPainter is the sign of a running job. The device is set up completely before the
// painter starts on it, and the page count begins at 1.
void TPrinter::BeginDoc(const std::string &title) {
    if (FPainter)
        throw EPrinterError("a print job is already running");
    TPrinterInfo info = Current();
    // Pages recorded as pictures replay their text at the resolution they were recorded at
    // (the screen's); the device works at that resolution and the canvas transform supplies
    // the printer's own pixels. PDF and PostScript output stay vector either way.
    const int dpi = 96;
    if (info.Pdf) {
        QString path = QString::fromStdString(FOutputFileName);
        if (path.isEmpty())
            path = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                       .filePath(SafeFileName(title) + ".pdf");
        auto pdf = std::make_unique<QPdfWriter>(path);
        pdf->setTitle(QString::fromStdString(title));
        pdf->setCreator(QStringLiteral("Korvane"));
        pdf->setResolution(dpi);
        pdf->setPageLayout(PageLayout());
        // Noted before painting starts, because the error text below and Abort both need the path.
        FLastOutputFile = path.toStdString();
        FDevice = std::move(pdf);
    } else {
        auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(QString::fromStdString(info.Name)),
                                                  QPrinter::ScreenResolution);
        printer->setDocName(QString::fromStdString(title));
        // Puts the origin at the corner of the paper. Otherwise the printer's margins would be
        // added to the offset that ResetPainterTransform applies.
        printer->setFullPage(true);
        printer->setPageLayout(PageLayout());
        printer->setCopyCount(FDevMode.Copies);
        printer->setCollateCopies(FDevMode.Collate != 0);
        printer->setColorMode(FDevMode.Color == DMCOLOR_COLOR ? QPrinter::Color : QPrinter::GrayScale);
        printer->setDuplex(FDevMode.Duplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                           : FDevMode.Duplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                                 : QPrinter::DuplexNone);
        printer->setResolution(dpi);
        FLastOutputFile.clear();
        FDevice = std::move(printer);
    }
    FPainter = std::make_unique<QPainter>();
    // On failure the painter goes before its device, and with both empty the next BeginDoc can try
    // again.
    if (!FPainter->begin(FDevice.get())) {
        FPainter.reset();
        FDevice.reset();
        throw EPrinterError("cannot start a print job on \"" + info.Name + "\"" +
                            (info.Pdf ? " writing \"" + FLastOutputFile + "\"" : std::string()));
    }
    FPage = 1;
    ResetPainterTransform();
}

void TPrinter::ResetPainterTransform() {
    // Device pixels of the printer's own resolution, origin at the printable area.
    TPrinterInfo info = Current();
    double dpi = FDevice->logicalDpiX();
    FPainter->resetTransform();
    // At 96 dpi on a 600 dpi printer the scale is 0.16, so 600 units drawn cover 96 device pixels,
    // one inch. Scaling comes before the translation because OffsetX and OffsetY are in printer
    // pixels.
    FPainter->scale(dpi / info.XResolution, FDevice->logicalDpiY() / double(info.YResolution));
    FPainter->translate(OffsetX(), OffsetY());
}

void TPrinter::NewPage() {
    if (!FPainter)
        return;
    // Built from the current device mode, so a change of paper or orientation during the job takes
    // effect with the next page.
    const QPageLayout layout = PageLayout();
    if (layout.isEquivalentTo(FDevice->pageLayout())) {
        // The transform is put back after the page change, so that one the caller has set carries
        // over to the new page.
        QTransform keep = FPainter->transform();
        FDevice->newPage();
        FPainter->setTransform(keep);
    } else {
        // Taken by the device for the page that newPage starts.
        FDevice->setPageLayout(layout);
        FDevice->newPage();
        // The new sheet can have other margins, so the old transform does not fit any more.
        ResetPainterTransform();
    }
    ++FPage;
}

void TPrinter::EndDoc() {
    if (!FPainter)
        return;
    // The painter must finish before the device is released, as releasing the device completes the
    // output. Without a job the call does nothing.
    FPainter->end();
    FPainter.reset();
    FDevice.reset();
}

void TPrinter::Abort() {
    if (!FPainter)
        return;
    // Has to be found out while FDevice still exists. The cast gives null for a PDF writer.
    auto *printer = dynamic_cast<QPrinter *>(FDevice.get());
    const bool spooled = printer != nullptr;
    if (printer)
        printer->abort();
    FPainter->end();
    FPainter.reset();
    FDevice.reset();
    // A PDF writer has no spooler that drops the job: the pages written so far go with it, so
    // that no file stands for a printout that did not happen.
    if (!spooled && !FLastOutputFile.empty()) {
        // With an error code, remove does not throw, so a file that is already gone or locked does
        // not disturb the abort. The device was released above, so the writer no longer holds the
        // file.
        std::error_code ignored;
        std::filesystem::remove(FLastOutputFile, ignored);
        FLastOutputFile.clear();
    }
}
