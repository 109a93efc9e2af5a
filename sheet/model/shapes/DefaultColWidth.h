// The default column width a sheet has when its file names none: the xlsx reader takes it for a
// missing width, the writer leaves it unsaid when the sheet still has it.
#pragma once

namespace sheet {

// In characters with their padding, for a sheet of the base width (in characters) and a "0" of
// the given pixel width.
double DefaultColWidthOfBase(double baseCharacters, double digitWidth);

} // namespace sheet
