// Page setup records a sheet stores and the workbook API hands out: margins and the printer
// driver's own settings block.
#pragma once

#include <cstdint>
#include <vector>

namespace sheet {

struct TXlsMargins { // inches
    double Left = 0, Top = 0, Right = 0, Bottom = 0, Header = 0, Footer = 0;

    void Clear() { *this = {}; }
    bool operator==(const TXlsMargins &) const = default;
};

// Kept byte for byte as the file stores it; never interpreted.
class TPrinterDriverSettings {
public:
    TPrinterDriverSettings() = default;
    explicit TPrinterDriverSettings(std::vector<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}
    static TPrinterDriverSettings Create() { return {}; }
    static TPrinterDriverSettings Create(const std::vector<std::uint8_t> &bytes) {
        return TPrinterDriverSettings(bytes);
    }

    const std::vector<std::uint8_t> &Data() const { return FBytes; }
    bool IsEmpty() const { return FBytes.empty(); }
    bool HasData() const { return !FBytes.empty(); }
    bool operator==(const TPrinterDriverSettings &) const = default;

private:
    std::vector<std::uint8_t> FBytes;
};

} // namespace sheet
