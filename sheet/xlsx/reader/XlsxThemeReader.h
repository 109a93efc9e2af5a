// The DrawingML theme part read into a theme record: its name, colour, font and format schemes, with
// the elements the model does not hold kept as XML for writing back. Also the reader of the small
// theme package that an .xls file's THEME record carries.
#pragma once

#include "sheet/workbook/styles/ThemeRecord.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

// Reads the current part, whose root is the theme element.
void ReadXlsxTheme(TOpenXmlReader &reader, TThemeRecord &theme);

class TXlsxThemePackageReader : public IThemePackageReader {
public:
    // The theme part that the package's theme manager relates to; the package's own errors, or
    // adapter error 4 naming what is missing.
    void ReadThemePackage(std::span<const std::uint8_t> package, TThemeRecord &theme) override;
};

} // namespace sheet
