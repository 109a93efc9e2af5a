// The formulas of a sheet's drawing objects for the workbook object's tests: the macro of its
// button, the cell link and text of its text box and the options of a shape. Kept apart because
// the drawing records and the loader's headers declare record ids of the same names.
#pragma once

#include <cstdint>
#include <string>

namespace sheet {

class TXlsFile;

// Formula texts without "=", on the (1-based) sheet; empty when the object has none.
std::u16string ButtonMacro(TXlsFile &book, int sheet);
std::u16string TextBoxLink(TXlsFile &book, int sheet);
void SetTextBoxLink(TXlsFile &book, int sheet, const std::u16string &formula);
std::u16string TextBoxText(TXlsFile &book, int sheet);
// The cells a picture (1-based index) shows, and whether its OBJ is an embedded control's.
std::u16string PictureLink(TXlsFile &book, int sheet, int objectIndex, bool &control);
// An option of an object's shape (1-based index); -1 when the shape does not set it.
std::int64_t ShapeOption(TXlsFile &book, int sheet, int objectIndex, int optionId);

} // namespace sheet
