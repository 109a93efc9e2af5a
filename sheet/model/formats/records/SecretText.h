// A password held in memory only as long as it is needed: it never takes part in equality, hashes,
// traces or logs (it has no text conversion), and its storage is wiped whenever it is released.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sheet {

class TSecretText {
public:
    TSecretText() = default;
    explicit TSecretText(std::u16string_view text) { Set(text); }
    TSecretText(const TSecretText &o) { Set(o.View()); }
    TSecretText &operator=(const TSecretText &o) {
        if (this != &o)
            Set(o.View());
        return *this;
    }
    TSecretText(TSecretText &&o) noexcept : FData(std::move(o.FData)) {}
    TSecretText &operator=(TSecretText &&o) noexcept {
        if (this != &o) {
            Wipe();
            FData = std::move(o.FData);
        }
        return *this;
    }
    ~TSecretText() { Wipe(); }

    void Set(std::u16string_view text);
    void Clear() { Wipe(); }
    bool IsEmpty() const { return FData.empty(); }
    // The text for the encryption layer; callers do not keep copies.
    std::u16string_view View() const { return {FData.data(), FData.size()}; }

private:
    void Wipe() noexcept;
    std::vector<char16_t> FData;
};

} // namespace sheet
