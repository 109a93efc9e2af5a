// The device mode of a printer on Linux: the settings a print job takes from the printer's
// driver (paper, orientation, source, copies, colour, duplex, collation), held as a fixed
// little-endian record so that saved settings round-trip byte for byte.
#pragma once

#include <cstdint>
#include <string>

// Fields a driver supports (the dmFields mask), by their Windows values.
enum : uint32_t {
    DM_ORIENTATION = 0x00000001,
    DM_PAPERSIZE = 0x00000002,
    DM_PAPERLENGTH = 0x00000004,
    DM_PAPERWIDTH = 0x00000008,
    DM_COPIES = 0x00000100,
    DM_DEFAULTSOURCE = 0x00000200,
    DM_COLOR = 0x00000800,
    DM_DUPLEX = 0x00001000,
    DM_COLLATE = 0x00008000,
    DM_FORMNAME = 0x00010000,
};

constexpr int DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;
constexpr int DMCOLOR_MONOCHROME = 1, DMCOLOR_COLOR = 2;
constexpr int DMDUP_SIMPLEX = 1, DMDUP_VERTICAL = 2, DMDUP_HORIZONTAL = 3;
constexpr int DMPAPER_USER = 256;

struct TDevMode {
    std::string DeviceName; // at most 63 bytes are kept
    uint32_t DriverVersion = 0;
    uint32_t Fields = 0;
    int16_t Orientation = DMORIENT_PORTRAIT;
    int16_t PaperSize = 0;   // driver paper number (DMPAPER_*), DMPAPER_USER for a custom form
    int16_t PaperLength = 0; // 0.1 mm, for custom paper
    int16_t PaperWidth = 0;  // 0.1 mm
    int16_t Copies = 1;
    int16_t DefaultSource = 0;
    int16_t Color = DMCOLOR_COLOR;
    int16_t Duplex = DMDUP_SIMPLEX;
    int16_t Collate = 0;
    std::string FormName; // at most 63 bytes are kept

    static constexpr size_t kSize = 4 + 64 + 4 + 4 + 9 * 2 + 64 + 2;
    std::string ToBytes() const;
    // False when the bytes are not a device mode of this layout.
    static bool TryFromBytes(const std::string &bytes, TDevMode &result);
    friend bool operator==(const TDevMode &, const TDevMode &) = default;
};
