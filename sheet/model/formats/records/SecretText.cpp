// Wiping storage of passwords.
#include "sheet/model/formats/records/SecretText.h"

#include <cstring>

namespace sheet {

void TSecretText::Set(std::u16string_view text) {
    std::vector<char16_t> fresh(text.begin(), text.end()); // text may view this secret's own storage
    Wipe();
    FData = std::move(fresh);
}

void TSecretText::Wipe() noexcept {
    if (!FData.empty())
        explicit_bzero(FData.data(), FData.size() * sizeof(char16_t)); // not optimised away
    FData.clear();
    FData.shrink_to_fit();
}

} // namespace sheet
