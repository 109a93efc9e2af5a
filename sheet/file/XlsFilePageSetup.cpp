// The page setup of the active sheet: header and footer texts, the print flags, the SETUP
// record's printer fields, the paper, the margins and the printer driver's own settings.
#include "sheet/file/XlsFile.h"

#include "sheet/model/values/PaperSizes.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// A sheet without SETUP reads as one whose printer fields are unset.
TSetupRecord SetupForReading(const TSheet &sheet) {
    // Returns a copy, so a caller may not change the sheet through it, and reading a printer field
    // does not add a SETUP record to the sheet. The setters go through EnsuredSetup() instead.
    if (const TSetupRecord *setup = sheet.Setup())
        return *setup;
    return TSetupRecord(SetupRecordId, UnsetSetupBody());
}

// Windows printer data: a DEVMODE after two zero bytes, with its field mask, paper code and
// paper length and width in tenths of a millimetre.
constexpr std::size_t DevModeFieldsAt = 74, DevModePaperAt = 80, DevModeLengthAt = 82, DevModeWidthAt = 84;
// Bits of the field mask. The paper code, the length and the width each count only when their own
// bit is set.
constexpr std::uint32_t DevModePaperSize = 0x2, DevModePaperLength = 0x4, DevModePaperWidth = 0x8;

// The value is two bytes, low byte first, and signed. Bytes 0x34 0x08 give 0x0834 = 2100 tenths,
// that is 210.0 mm or about 827 hundredths of an inch. From 0x8000 up the result is negative,
// which PrintPaperDimensions treats as no size. The caller makes sure that at + 1 lies inside the
// data.
double TenthsOfMillimetreAt(const std::vector<std::uint8_t> &data, std::size_t at) {
    const auto tenths = static_cast<std::int16_t>(data[at] | data[at + 1] << 8);
    return MillimetersToHundredthsOfInch(tenths / 10.0);
}

} // namespace

// Works on the given text alone, so it needs no active sheet.
void TXlsFile::SplitHeaderFooter(std::u16string_view text, std::u16string &left, std::u16string &center,
                                 std::u16string &right) {
    SplitHeaderFooterText(text, left, center, right);
}

THeaderAndFooter TXlsFile::PageHeaderAndFooter() {
    RequireActiveSheet();
    return ActiveModel().GetHeaderAndFooter();
}

void TXlsFile::SetPageHeaderAndFooter(const THeaderAndFooter &headerAndFooter) {
    RequireActiveSheet();
    ActiveModel().SetHeaderAndFooter(headerAndFooter);
}

// The check for an active sheet happens inside PageHeaderAndFooter().
std::u16string TXlsFile::PageHeader() { return PageHeaderAndFooter().DefaultHeader; }

void TXlsFile::SetPageHeader(std::u16string text) {
    // The whole set is read, changed and stored back, so that the footer and the other header
    // texts keep their values. The read also checks that a sheet is active, which the store below
    // relies on.
    THeaderAndFooter hf = PageHeaderAndFooter();
    hf.SetDefaultHeader(std::move(text));
    ActiveModel().SetHeaderAndFooter(hf);
}

std::u16string TXlsFile::PageFooter() { return PageHeaderAndFooter().DefaultFooter; }

void TXlsFile::SetPageFooter(std::u16string text) {
    THeaderAndFooter hf = PageHeaderAndFooter();
    hf.SetDefaultFooter(std::move(text));
    ActiveModel().SetHeaderAndFooter(hf);
}

bool TXlsFile::PrintGridLines() {
    RequireActiveSheet();
    return ActiveModel().GetPageFlag(ssPrintGridLines);
}

void TXlsFile::SetPrintGridLines(bool value) {
    RequireActiveSheet();
    ActiveModel().SetPageFlag(ssPrintGridLines, value);
}

bool TXlsFile::PrintRowColumnHeadings() {
    RequireActiveSheet();
    return ActiveModel().GetPageFlag(ssPrintHeaders);
}

void TXlsFile::SetPrintRowColumnHeadings(bool value) {
    RequireActiveSheet();
    ActiveModel().SetPageFlag(ssPrintHeaders, value);
}

bool TXlsFile::PrintCenterHorizontally() {
    RequireActiveSheet();
    return ActiveModel().GetPageFlag(ssHCenter);
}

void TXlsFile::SetPrintCenterHorizontally(bool value) {
    RequireActiveSheet();
    ActiveModel().SetPageFlag(ssHCenter, value);
}

bool TXlsFile::PrintCenterVertically() {
    RequireActiveSheet();
    return ActiveModel().GetPageFlag(ssVCenter);
}

void TXlsFile::SetPrintCenterVertically(bool value) {
    RequireActiveSheet();
    ActiveModel().SetPageFlag(ssVCenter, value);
}

bool TXlsFile::PrintFitToPages() {
    RequireActiveSheet();
    // The mask leaves the flag's own bit, and any nonzero value converts to true.
    return ActiveModel().GetWsBoolFlags() & WsBoolFitToPage;
}

void TXlsFile::SetPrintFitToPages(bool value) {
    RequireActiveSheet();
    // Only the WSBOOL flag changes here. The page counts are fields of SETUP, set by
    // SetPrintPagesWide and SetPrintPagesTall.
    ActiveModel().SetWsBoolFlag(WsBoolFitToPage, value);
}

int TXlsFile::PrintCopies() {
    RequireActiveSheet();
    return SetupForReading(ActiveModel()).Copies();
}

void TXlsFile::SetPrintCopies(int value) {
    RequireActiveSheet();
    ActiveModel().EnsuredSetup().SetCopies(value);
}

int TXlsFile::PrintXResolution() {
    RequireActiveSheet();
    return SetupForReading(ActiveModel()).XResolution();
}

void TXlsFile::SetPrintXResolution(int value) {
    RequireActiveSheet();
    ActiveModel().EnsuredSetup().SetXResolution(value);
}

int TXlsFile::PrintYResolution() {
    RequireActiveSheet();
    return SetupForReading(ActiveModel()).YResolution();
}

void TXlsFile::SetPrintYResolution(int value) {
    RequireActiveSheet();
    ActiveModel().EnsuredSetup().SetYResolution(value);
}

int TXlsFile::PrintOptions() {
    RequireActiveSheet();
    return ActiveModel().GetPrintOptions();
}

void TXlsFile::SetPrintOptions(int value) {
    RequireActiveSheet();
    ActiveModel().SetPrintOptions(value);
}

int TXlsFile::PrintOrientation() {
    RequireActiveSheet();
    return ActiveModel().GetLandscape() ? 1 : 0;
}

void TXlsFile::SetPrintOrientation(int value) {
    RequireActiveSheet();
    // Every nonzero value means landscape, so storing 2 reads back as 1.
    ActiveModel().SetLandscape(value != 0);
}

int TXlsFile::PrintScale() {
    RequireActiveSheet();
    const int scale = SetupForReading(ActiveModel()).Scale();
    // A stored scale of zero or less counts as unset and reads as 100 percent.
    return scale > 0 ? scale : 100;
}

void TXlsFile::SetPrintScale(int value) {
    RequireActiveSheet();
    ActiveModel().EnsuredSetup().SetScale(value);
}

void TXlsFile::PrintFirstPageNumber(NullableInt32 &value) {
    RequireActiveSheet();
    // An absent number comes out as a null value, distinct from a first page numbered 0.
    const std::optional<int> first = SetupForReading(ActiveModel()).FirstPageNumber();
    value = first ? NullableInt32(*first) : NullableInt32();
}

void TXlsFile::SetPrintFirstPageNumber(NullableInt32 value) {
    RequireActiveSheet();
    // Null removes the number by passing nullopt, the counterpart of what the getter reports as
    // null.
    ActiveModel().EnsuredSetup().SetFirstPageNumber(value.IsNull() ? std::nullopt : std::optional<int>(value.Value()));
}

int TXlsFile::PrintPagesWide() {
    RequireActiveSheet();
    return SetupForReading(ActiveModel()).FitWidth();
}

void TXlsFile::SetPrintPagesWide(int value) {
    RequireActiveSheet();
    ActiveModel().EnsuredSetup().SetFitWidth(value);
}

int TXlsFile::PrintPagesTall() {
    RequireActiveSheet();
    return SetupForReading(ActiveModel()).FitHeight();
}

void TXlsFile::SetPrintPagesTall(int value) {
    RequireActiveSheet();
    ActiveModel().EnsuredSetup().SetFitHeight(value);
}

int TXlsFile::PrintPaperSize() {
    RequireActiveSheet();
    return SetupForReading(ActiveModel()).PaperSize();
}

void TXlsFile::SetPrintPaperSize(int value) {
    RequireActiveSheet();
    // Only the low 16 bits are kept: 65537 is stored as 1, and -1 as 65535.
    ActiveModel().EnsuredSetup().SetPaperSize(value & 0xFFFF);
}

// The size comes from the sheet's paper code if that code has a known width, and otherwise from
// the printer driver's data. PrintPaperSize() checks for an active sheet before the model is used
// here.
TPaperDimensions TXlsFile::PrintPaperDimensions() {
    TPaperDimensions paper = PaperDimensionsOf(PrintPaperSize());
    if (paper.Width <= 0) {
        // Held in a local, so that a reference handed out by Data() stays valid for the reads
        // below.
        const TPrinterDriverSettings settings = ActiveModel().GetPrinterDriverSettings();
        const std::vector<std::uint8_t> &data = settings.Data();
        // The highest byte read is 85, the second one of the width, so the size test covers every
        // access below. Data without the two leading zero bytes is not read as a DEVMODE.
        if (data.size() > 86 && data[0] == 0 && data[1] == 0) {
            // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by
            // 24 would not fit a signed int.
            const std::uint32_t fields = static_cast<std::uint32_t>(data[DevModeFieldsAt]) |
                                         static_cast<std::uint32_t>(data[DevModeFieldsAt + 1]) << 8 |
                                         static_cast<std::uint32_t>(data[DevModeFieldsAt + 2]) << 16 |
                                         static_cast<std::uint32_t>(data[DevModeFieldsAt + 3]) << 24;
            // The driver's own paper code goes first, since an explicit width or length must
            // override what it gives. With only the width bit also set, the height stays that of
            // the coded paper.
            if (fields & DevModePaperSize) {
                paper = PaperDimensionsOf(data[DevModePaperAt] | data[DevModePaperAt + 1] << 8);
                if (paper.Width <= 0)
                    paper.Clear();
            }
            if (fields & DevModePaperWidth) {
                paper.PaperName = u"Custom";
                paper.Width = TenthsOfMillimetreAt(data, DevModeWidthAt);
            }
            if (fields & DevModePaperLength) {
                paper.PaperName = u"Custom";
                paper.Height = TenthsOfMillimetreAt(data, DevModeLengthAt);
            }
        }
    }
    // A size with one side missing or negative is of no use, so both are dropped together. Callers
    // should expect a cleared result when neither source gives a full size.
    if (paper.Width <= 0 || paper.Height <= 0)
        paper.Clear();
    return paper;
}

TXlsMargins TXlsFile::PrintMargins() {
    RequireActiveSheet();
    return ActiveModel().GetMargins();
}

void TXlsFile::SetPrintMargins(const TXlsMargins &margins) {
    RequireActiveSheet();
    // The margins go to the model as given, with no range check here.
    ActiveModel().SetMargins(margins);
}

TPrinterDriverSettings TXlsFile::PrinterDriverSettings() {
    RequireActiveSheet();
    return ActiveModel().GetPrinterDriverSettings();
}

void TXlsFile::SetPrinterDriverSettings(const TPrinterDriverSettings &settings) {
    RequireActiveSheet();
    // These settings also decide what PrintPaperDimensions returns when the sheet's paper code has
    // no known width.
    ActiveModel().SetPrinterDriverSettings(settings);
}

} // namespace sheet
