// The phonetic guide of a shared string (furigana) as a string item carries it: one "rPh" per
// phonetic run and the "phoneticPr" settings, taken from the phonetic block a workbook keeps.
#pragma once

#include "sheet/model/core/Streams.h"

namespace sheet {

class TOpenXmlWriter;

// The block as stored (reserved word, size, settings, phonetic text, runs); a block too short for
// what it announces writes nothing. Called inside the open "si" after its text.
void WriteXlsxPhonetic(TOpenXmlWriter &writer, const TBytes &block);

} // namespace sheet
