// Position-to-token map of the decoder.
#include "sheet/formula/biff8/TokenOffset.h"

#include <string>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Turns byte positions into recorded token indexes and renumbers those indexes when a token is
// dropped.
int TTokenOffset::TokenAt(int position) const {
    auto it = FMap.find(position);
    if (it == FMap.end())
        RaiseInvalidFile(u"formula jump to byte " + IntToString(position) + u", where no token starts");
    return it->second;
}

// An entry equal to tokenIndex keeps its value, which then names the following token.
void TTokenOffset::RemoveToken(int tokenIndex) {
    for (auto &entry : FMap)
        if (entry.second > tokenIndex)
            --entry.second;
}

} // namespace sheet
