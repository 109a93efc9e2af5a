// Resolution of a relationship target against the part it belongs to. The result is always a
// part name inside the package: a target that climbs above the package root is refused, so a
// relationship can never name anything but a zip entry of the package.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

// "/xl/worksheets/sheet1.xml" + "../drawings/drawing1.xml" -> "/xl/drawings/drawing1.xml".
std::u16string ResolvePartName(std::u16string_view sourcePartName, std::u16string_view target);

} // namespace sheet
