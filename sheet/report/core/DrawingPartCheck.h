// A template's control texts live in the text boxes of its drawing parts. The workbook reader keeps
// what a damaged drawing part held before the fault and notes the part, so a cut part would leave a
// template without its INIT_PARAM box; the report refuses such a workbook, naming the part and what
// is wrong with it.
#pragma once

#include <string>

#include "sheet/model/values/Trace.h"

namespace sheet {

// Empty when the load the notices were collected over read all its drawing parts whole; else
// "the drawing part \"xl/drawings/drawing1.xml\" is damaged: " and the cause.
std::u16string DamagedDrawingPart(const TZoduVerNoticeCollector &notices);

} // namespace sheet
