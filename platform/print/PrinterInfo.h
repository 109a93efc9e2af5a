// What the suite knows of one printer: its name, resolution, unprintable margins, the papers
// and paper sources its driver offers, and its custom paper forms. Printers come from CUPS
// (through Qt's printer support) or are the suite's own PDF writers.
#pragma once

#include <string>
#include <vector>

#include "platform/print/DevMode.h"

struct TPaperInfo {
    std::string Name;
    int Number = 0; // driver paper number (DMPAPER_*, DMPAPER_USER and above for forms)
    int Width = 0;  // 0.1 mm, portrait
    int Height = 0; // 0.1 mm, portrait
};

struct TBinInfo {
    std::string Name;
    int Number = 0; // DMBIN_* value
};

struct TPrinterInfo {
    std::string Name;
    std::string Driver = "Korvane PDF";
    std::string Port = "FILE:";
    bool Hidden = false;
    bool Pdf = true; // output goes to a PDF file
    int XResolution = 600;
    int YResolution = 600;
    // Unprintable margins of the portrait sheet, 0.1 mm.
    int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    bool CanColor = true, CanDuplex = true, CanCollate = true;
    int ColorBits = 24;
    uint32_t DriverVersion = 0x0400;
    std::vector<TPaperInfo> Papers;
    std::vector<TBinInfo> Bins;
    // Driver paper sizes are whole device pixels: custom forms are rounded to this step
    // (0.1 mm; 0 keeps them exact).
    int FormStep = 0;

    // The papers of a typical Japanese office printer and an automatic paper source.
    static std::vector<TPaperInfo> StandardPapers();
    static std::vector<TBinInfo> StandardBins();
    // The device mode a new job starts from.
    TDevMode DefaultDevMode() const;
    const TPaperInfo *FindPaper(int number) const;
    const TPaperInfo *FindPaper(const std::string &name) const;
};

constexpr int DMBIN_UPPER = 1, DMBIN_LOWER = 2, DMBIN_MANUAL = 4, DMBIN_AUTO = 7, DMBIN_TRACTOR = 8,
              DMBIN_CASSETTE = 14;
