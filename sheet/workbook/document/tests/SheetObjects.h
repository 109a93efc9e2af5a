// The number of drawing objects of a sheet, for tests that cannot see the drawing's declarations
// beside the loader's.
#pragma once

#include <utility>

namespace sheet {

class TSheet;

int ObjectCountOf(const TSheet &sheet);
void DeleteFirstObject(TSheet &sheet);
// The first and last column (0-based) an object's anchor spans, counting the column its right edge
// falls in.
std::pair<int, int> ObjectColumnsOf(const TSheet &sheet, int index);

} // namespace sheet
