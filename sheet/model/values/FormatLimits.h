// Fixed size limits of a worksheet and of the texts the file formats carry.
#pragma once

#include <cstddef>

namespace sheet {

constexpr int MaxRowIndex = 1048575; // 0-based
constexpr int MaxColIndex = 16383;   // 0-based
constexpr int MaxRowCount = MaxRowIndex + 1;
constexpr int MaxColCount = 16384;
constexpr int MaxColumnLetters = 3; // XFD
constexpr int MaxFormulaLength = 8192;
constexpr int MaxFormulaLength97 = 1024; // longest parsed formula written in XLS (BIFF8) form
constexpr int XlsMaxColIndex = 255;      // also the longest string literal inside a formula
constexpr int MaxValidationErrorTitle = 32;
constexpr int MaxValidationErrorText = 225;
constexpr int MaxValidationPromptTitle = 32;
constexpr int MaxValidationPromptText = 255;
constexpr int MaxCommentAuthorLength = 54;
constexpr std::size_t MaxTextResultLength = 32767; // the longest text a cell holds; longer formula results are #VALUE!
constexpr int MaxRowHeightTwips = 8190;
constexpr double MinFontSizePoints = 1.0;
constexpr double MaxFontSizePoints = 409.0;

} // namespace sheet
