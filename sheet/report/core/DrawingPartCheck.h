// A template's control texts live in the text boxes of its drawing parts. The workbook reader keeps
// what a damaged drawing part held before the fault and says nothing, so a cut part would leave a
// template without its INIT_PARAM box; this check names the part and what is wrong with it instead.
#pragma once

#include <string>

#include "sheet/model/core/Streams.h"

namespace sheet {

// Empty when the bytes are no zip package or all its drawing parts read whole; else
// "the drawing part \"xl/drawings/drawing1.xml\" is damaged: " and the cause.
std::u16string DamagedDrawingPart(const TBytes &bytes);

} // namespace sheet
