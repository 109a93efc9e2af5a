// The number of drawing objects of a sheet, for tests that cannot see the drawing's declarations
// beside the loader's.
#pragma once

namespace sheet {

class TSheet;

int ObjectCountOf(const TSheet &sheet);
void DeleteFirstObject(TSheet &sheet);

} // namespace sheet
