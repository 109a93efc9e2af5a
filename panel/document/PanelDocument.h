// The panel document (.kvp): the 17 window records, the stacking list, the trailer with the
// security record, the control block between the two halves and the second half's header, as a
// plain archive stream without header or signature. Every value read is kept, so a document
// written from what was read is the same bytes (texts in the 16-bit character form come back
// in the 8-bit form).
#pragma once

#include "panel/document/PanelArchive.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int PanelWindowCount = 17;
inline constexpr int PanelFirstHalfWindows = 9;
inline constexpr int PanelTrailerRecords = 30;

// Bits of a window record's flags.
inline constexpr std::int32_t PanelWindowFixed = 1;
inline constexpr std::int32_t PanelWindowCloseButton = 2;
inline constexpr std::int32_t PanelWindowPrintButton = 4;

struct TPanelWindowRecord {
    std::string Caption;
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0; // right and bottom exclusive
    std::string Path;
    std::int32_t Visible = 0;
    std::int32_t Flags = 0;
    std::string TitleMarker;  // "1": no title bar
    std::string BorderMarker; // "NoBorder": margin 0
    std::array<std::string, 8> Reserved{};

    bool NoTitleBar() const { return TitleMarker == "1"; }
    bool NoBorder() const { return BorderMarker == "NoBorder"; }
};

// The block between the halves; the panel skips it.
struct TPanelControlBlock {
    std::array<std::int32_t, 18> Numbers1{};
    std::array<std::string, 10> Texts1{};
    std::array<std::int32_t, 15> Numbers2{};
    std::array<std::string, 10> Texts2{};
    std::array<std::int32_t, 3> Numbers3{};
};

struct TPanelHalfHeader {
    std::array<std::int32_t, 4> Numbers{1, 1, 1, 0};
    std::string Text;
};

struct TPanelDocument {
    // Windows as a view reset leaves them: "Window%d" at (10 + 20i, 10 + 20i), 390 x 290,
    // only window 0 visible.
    TPanelDocument();

    std::array<TPanelWindowRecord, PanelWindowCount> Windows;
    std::array<std::int32_t, PanelWindowCount> Stacking; // window numbers from the top, -1 = none
    std::array<std::string, PanelTrailerRecords> Trailer;  // 2: security record, 3: BA record
    std::int32_t DesignWidth = 0, DesignHeight = 0;
    std::array<std::int32_t, 28> TrailerReserved; // written as 2 to 29
    TPanelControlBlock ControlBlock;
    TPanelHalfHeader HalfHeader;

    bool FitToSize() const { return DesignWidth >= 1 && DesignHeight >= 1; }
};

// How far a read got: what of the document the panel applies.
enum class TPanelReadStage {
    Nothing,       // the first half's window records are damaged: nothing is applied
    FirstWindows,  // windows 0 to 8 only
    FirstHalf,     // the whole first half (stacking 0 to 8, trailer, design size)
    SecondHalfCut, // the first half, then the stacking order restored; windows 9 to 16 are missing
    SecondWindows, // all windows, but the stacking entries 9 to 16 are missing
    Complete,
};

struct TPanelReadResult {
    TPanelDocument Document;
    TPanelReadStage Stage = TPanelReadStage::Nothing;
    std::string Error; // what was wrong, "" when complete
    bool Ok() const { return Stage == TPanelReadStage::Complete; }
};

TPanelReadResult ReadPanelDocument(std::string_view bytes);
std::string WritePanelDocument(const TPanelDocument &document);

// The security record (trailer record 2): 15 fields, each followed by a TAB.
struct TPanelSecurityRecord {
    bool Security = false;
    int LogoffMinutes = 0;
    std::string Kept;
    int Right1 = 1;
    int Right2 = 0;
    std::string LogText;
    int LogNumber = 0;
    std::string Prompt;
    bool LoginLog = false;
    bool NoLoginScreen = false;
    bool Window0AtBottom = false;
    bool Window8OnTop = false;
    bool UserList = true;
    bool DesktopLock = false;
    bool ClearHistory = false;

    bool operator==(const TPanelSecurityRecord &) const = default;
};

TPanelSecurityRecord ParsePanelSecurity(const std::string &record);
std::string FormatPanelSecurity(const TPanelSecurityRecord &security);

// The building-automation record (trailer record 3): a kept flag, a kept text and the view's
// window number.
struct TPanelBaRecord {
    bool KeptFlag = false;
    std::string KeptText;
    int ViewWindow = 1;

    bool operator==(const TPanelBaRecord &) const = default;
};

TPanelBaRecord ParsePanelBaRecord(const std::string &record);
std::string FormatPanelBaRecord(const TPanelBaRecord &record);
