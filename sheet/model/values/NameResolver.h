// What the name list answers the formula layers about names without handing out the list itself.
#pragma once

#include <string_view>

namespace sheet {

class INameResolver {
public:
    virtual ~INameResolver() = default;
    // The 1-based index of the name visible from the sheet (its local name first), -1 when none.
    virtual int ResolveName(std::u16string_view name, int sheet) = 0;
};

} // namespace sheet
