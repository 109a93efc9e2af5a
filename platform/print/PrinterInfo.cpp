// Paper tables and the default device mode of a printer description.
#include "platform/print/PrinterInfo.h"

#include <QPageSize>
#include <QSizeF>

// Builds the stock paper and source lists, looks papers up in a printer's own list, and derives
// the starting device mode from that list and the capability flags. Paper numbers are Qt's Windows
// ids throughout, so a number stored in a device mode can be looked up again with FindPaper.
std::vector<TPaperInfo> TPrinterInfo::StandardPapers() {
    std::vector<TPaperInfo> papers;
    for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::JisB4, QPageSize::JisB5,
                                     QPageSize::Letter, QPageSize::Legal, QPageSize::Postcard}) {
        QPageSize size(id);
        QSizeF mm = size.size(QPageSize::Millimeter);
        // Adding 0.5 before the truncating cast rounds to the nearest 0.1 mm: a 215.9 mm width
        // stays 2159 even if the product comes out just below it.
        papers.push_back(
            {size.name().toStdString(), size.windowsId(), int(mm.width() * 10 + 0.5), int(mm.height() * 10 + 0.5)});
    }
    return papers;
}

std::vector<TBinInfo> TPrinterInfo::StandardBins() {
    return {{"自動選択", DMBIN_AUTO}, {"手差し", DMBIN_MANUAL}};
}

TDevMode TPrinterInfo::DefaultDevMode() const {
    TDevMode d;
    d.DeviceName = Name;
    d.DriverVersion = DriverVersion;
    d.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_FORMNAME;
    if (!Bins.empty())
        d.Fields |= DM_DEFAULTSOURCE;
    if (CanColor)
        d.Fields |= DM_COLOR;
    if (CanDuplex)
        d.Fields |= DM_DUPLEX;
    if (CanCollate)
        d.Fields |= DM_COLLATE;
    // A4 wins wherever it stands in the list; a printer without it starts on its first paper.
    const TPaperInfo *paper = FindPaper(QPageSize(QPageSize::A4).windowsId());
    if (!paper && !Papers.empty())
        paper = &Papers.front();
    if (paper) {
        d.PaperSize = int16_t(paper->Number);
        d.FormName = paper->Name;
    }
    d.DefaultSource = Bins.empty() ? 0 : int16_t(Bins.front().Number);
    d.Color = CanColor ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    return d;
}

// The result points into Papers, so it is valid only while this object lives and the list is
// unchanged.
const TPaperInfo *TPrinterInfo::FindPaper(int number) const {
    for (const TPaperInfo &p : Papers)
        if (p.Number == number)
            return &p;
    return nullptr;
}

const TPaperInfo *TPrinterInfo::FindPaper(const std::string &name) const {
    for (const TPaperInfo &p : Papers)
        if (p.Name == name)
            return &p;
    return nullptr;
}
