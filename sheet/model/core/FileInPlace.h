// Writing a file so that a failure keeps what stood under its name before.
#pragma once

#include <functional>
#include <string>

#include "sheet/model/core/Streams.h"

namespace sheet {

// Writes the file beside its place and moves it there once complete; without allowOverwrite an
// existing file is an EWriteError.
void WriteFileInPlace(const std::u16string &fileName, bool allowOverwrite, const std::function<void(TStream &)> &write);

} // namespace sheet
