// Exception classes of the spreadsheet core.
#include "sheet/model/core/Exceptions.h"

#include "platform/system/CodePage.h"

namespace sheet {

Exception::Exception(std::u16string message) : std::runtime_error(Utf16ToUtf8(message)), FMessage(std::move(message)) {}

void RaiseIndexOutOfBounds() {
    throw EArgumentOutOfRangeException(u"Index out of bounds");
}

} // namespace sheet
