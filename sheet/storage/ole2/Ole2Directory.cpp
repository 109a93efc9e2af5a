// Directory entries and the compound-file name order.
#include "sheet/storage/ole2/Ole2Directory.h"

#include <algorithm>
#include <cstring>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

TOle2Directory::TOle2Directory(const std::uint8_t *bytes) {
    std::memcpy(Data.data(), bytes, Size);
    // The size is taken as unsigned, so a value of 2 GB or more does not turn negative in the
    // 64-bit field.
    StreamSize = static_cast<std::uint32_t>(I32(120));
}

std::u16string TOle2Directory::Name() const {
    int length = Data[64];
    // The stored length counts bytes with the two-byte terminator, so 22 yields 10 units. A length
    // outside 2 to 64 gives an empty name.
    if (length < 2 || length > 64)
        return {};
    std::u16string name;
    for (int i = 0; i + 1 < length - 1; i += 2)
        name += static_cast<char16_t>(Data[i] | (Data[i + 1] << 8));
    return name;
}

void TOle2Directory::SetSize(std::int64_t size) {
    StreamSize = size;
    SetU32(120, static_cast<std::uint32_t>(size));
}

void TOle2Directory::Clear() {
    std::fill(Data.begin(), Data.begin() + 68, 0);
    // The links need -1 and not zero, because 0 is a valid entry number, that of the root.
    SetLeft(-1);
    SetRight(-1);
    SetChild(-1);
    std::fill(Data.begin() + 80, Data.end(), 0);
    StreamSize = 0;
}

TOneDirEntry &TDirEntryList::operator[](int index) {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FItems[static_cast<std::size_t>(index)];
}

int CompareOle2Names(std::u16string_view a, std::u16string_view b) {
    // Length decides before any letter is looked at, so "Z" sorts before "AB".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = CharToUpper(a[i]), y = CharToUpper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool SameOle2Name(std::u16string_view a, std::u16string_view b) {
    return CompareOle2Names(a, b) == 0;
}

} // namespace sheet
