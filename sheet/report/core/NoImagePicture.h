// The picture a template's picture placeholders show until a record's image replaces them.
#pragma once

#include "sheet/model/core/Streams.h"

namespace sheet {

const TBytes &NoImagePicture(); // a 67 x 42 PNG with the words No Image

} // namespace sheet
