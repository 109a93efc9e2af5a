// The print settings of a sheet or of a custom view: the SETUP record with its printer fields, the
// printer's own settings block (PLS), margins, centring, header and footer texts and the chart
// print size, read record by record and written back as one block.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "sheet/formula/names/HeaderAndFooter.h"
#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int HeaderRecordId = 0x0014;
constexpr int FooterRecordId = 0x0015;
constexpr int HCenterRecordId = 0x0083;
constexpr int VCenterRecordId = 0x0084;
constexpr int LeftMarginRecordId = 0x0026;
constexpr int RightMarginRecordId = 0x0027;
constexpr int TopMarginRecordId = 0x0028;
constexpr int BottomMarginRecordId = 0x0029;
constexpr int PlsRecordId = 0x004D;
constexpr int SetupRecordId = 0x00A1;
constexpr int PrintSizeRecordId = 0x0033;
constexpr int HeaderFooterRecordId = 0x089C;
constexpr int MaxHeaderFooterLength = 255;
constexpr double MaxMarginInches = 49;

// A custom view's id as the file stores it; all zero for the sheet itself.
using TViewGuid = std::array<std::uint8_t, 16>;

class TSetupRecord : public TxBaseRecord {
public:
    static constexpr int Size = 34;
    static constexpr std::uint16_t LeftToRightOption = 0x0001, PortraitOption = 0x0002, NoPrinterFieldsOption = 0x0004,
                                   UsePageStartOption = 0x0080;
    // Printer fields unset, scale 255 and one page by one, margins of half an inch, one copy.
    TSetupRecord();
    // Adapter error 4 naming the record for a body shorter than 34 bytes.
    TSetupRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TSetupRecord"; }

    int PaperSize() const { return PrinterFieldsUnset() ? 0 : UInt16At(0); }
    void SetPaperSize(int value);
    int Scale() const { return PrinterFieldsUnset() ? 100 : UInt16At(2); }
    void SetScale(int value); // adapter error 31 with "PrintScale" outside 0..65535
    std::optional<int> FirstPageNumber() const;
    void SetFirstPageNumber(std::optional<int> value); // error 31 with "PageStart" outside the i16 range
    int FitWidth() const { return UInt16At(6); }
    void SetFitWidth(int value);
    int FitHeight() const { return UInt16At(8); }
    void SetFitHeight(int value);
    bool Landscape(bool defaultValue) const;
    void SetLandscape(bool value);
    int XResolution() const { return PrinterFieldsUnset() ? 100 : UInt16At(12); }
    void SetXResolution(int value);
    int YResolution() const { return PrinterFieldsUnset() ? 100 : UInt16At(14); }
    void SetYResolution(int value);
    double HeaderMargin() const;
    void SetHeaderMargin(double inches);
    double FooterMargin() const;
    void SetFooterMargin(double inches);
    int Copies() const { return PrinterFieldsUnset() ? 1 : UInt16At(32); }
    void SetCopies(int value);
    // With the printer fields unset they are made valid and stay unset; the portrait bit then
    // follows the default.
    int PrintOptions(bool portraitByDefault);
    void SetPrintOptions(int options) { SetUInt16At(10, static_cast<std::uint16_t>(options)); }
    void ResetPrinterFields() { SetUInt16At(10, static_cast<std::uint16_t>(UInt16At(10) | NoPrinterFieldsOption)); }
    void SetPrinterDefaults();

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TSetupRecord>(*this); }

private:
    bool PrinterFieldsUnset() const { return UInt16At(10) & NoPrinterFieldsOption; }
    void MakePrinterFieldsValid();
    void SetChecked(std::size_t offset, int value, std::u16string_view property);
};

class TPlsRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    // A printer settings block in records of at most 8224 bytes: PLS, then CONTINUE records.
    static std::unique_ptr<TPlsRecord> FromBlock(const TBytes &block);
    std::u16string ClassName() const override { return u"TPlsRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TPlsRecord>(*this); }
};

class TPageSetup : public TZoduVerObject {
public:
    TPageSetup() : Setup(std::make_unique<TSetupRecord>()) {}
    std::u16string ClassName() const override { return u"TPageSetup"; }
    std::unique_ptr<TPageSetup> Copy(const TSheetInfo *sheetInfo) const;
    void EnsureSetup() {
        if (!Setup)
            Setup = std::make_unique<TSetupRecord>();
    }
    // Adapter error 64 for a header or footer of more than 255 characters.
    void WriteRecords(IDataStream &stream, TSaveData *saveData, const TViewGuid &viewGuid) const;
    std::int64_t StoredSize() const;
    bool WritesHeaderFooterRecord() const;
    // The HEADERFOOTER body of these settings for the view (all zero for the sheet itself).
    TBytes HeaderFooterBody(const TViewGuid &viewGuid) const;

    // What the loader reads from HEADERFOOTER: the flags always, the even and first texts when
    // the flags ask for them. Bodies shorter than 30 bytes change nothing.
    void ReadHeaderFooter(std::span<const std::uint8_t> body);

    std::unique_ptr<TSetupRecord> Setup;
    THeaderAndFooter HeaderAndFooter;
    bool ScaleWithDocument = true;
    bool AlignWithMargins = false;
    bool CenterHorizontally = false;
    bool CenterVertically = false;
    double LeftMargin = -1, RightMargin = -1, TopMargin = -1, BottomMargin = -1; // inches; negative: none
    std::unique_ptr<TPlsRecord> PrinterSettings;
    int PrintSize = -1; // chart sheets; -1 none
};

// The SETUP body of a sheet that has none: printer fields unset, one page wide by one tall, the
// rest zero.
TBytes UnsetSetupBody();
// The body of a HEADER or FOOTER record: empty for an empty text; adapter error 64 past 255
// characters.
TBytes HeaderOrFooterBody(const std::u16string &text);
// The loader's readers of the page records. HEADER and FOOTER: empty data is an empty text.
std::u16string ReadHeaderOrFooterText(std::span<const std::uint8_t> body, std::u16string_view recordName);
// HCENTER, VCENTER and the other flag records: true for a first word of 1.
bool ReadPageFlag(std::span<const std::uint8_t> body);
// The margin records: the double at 0, or 0 for a shorter body.
double ReadMargin(std::span<const std::uint8_t> body);
// The view GUID of a HEADERFOOTER body (bytes 12..27); false for bodies shorter than 30 bytes.
bool HeaderFooterViewGuid(std::span<const std::uint8_t> body, TViewGuid &guid);

} // namespace sheet
