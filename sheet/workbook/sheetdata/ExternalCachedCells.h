// The cells of another workbook's sheets as a file caches them for this one's formulas: numbers
// and texts as both formats store them, and the CRN records of a binary file.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "sheet/workbook/cells/ExternalSheetData.h"

namespace sheet {

// Cached cells as both formats store them: a number, and a text of at most 65535 characters.
std::unique_ptr<TCellRecord> CachedNumberCell(double value);
std::unique_ptr<TCellRecord> CachedTextCell(const std::u16string &text);
// The cells of a CRN record body into sheet; adapter error 4 for a body shorter than it declares
// or a value of an unknown type.
void ReadCrnRecord(TExternalSheetData &sheet, std::span<const std::uint8_t> body);

} // namespace sheet
