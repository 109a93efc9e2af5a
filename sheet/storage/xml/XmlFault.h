// What is wrong with an XML part that a reader could not read to its end, in words a user can act
// on: where it was cut short, the tag that is not well-formed, a second root element.
#pragma once

#include <string>

#include "sheet/model/core/Streams.h"

namespace sheet {

// Empty when the part is well-formed to its last tag; else "it ends inside <xdr:col>, cut short"
// and the like.
std::u16string XmlFaultOf(TStream &part);

} // namespace sheet
