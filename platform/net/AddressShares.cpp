// The share rule and the per-address counts of TAddressShares.
#include "platform/net/AddressShares.h"

// The order of the tests decides the verdict when several apply: a full server answers Full even
// to an address that is also at its share. With 20 slots, PerAddress 5 and the reserve kept,
// Reserve() is 5, so an address that already holds a connection is refused from 15 in use, while a
// new one gets in up to the last slot.
TShareVerdict TSlotShare::Judge(int inUse, int heldByAddress) const {
    if (inUse >= Slots)
        return TShareVerdict::Full;
    if (heldByAddress >= PerAddress)
        return TShareVerdict::AddressFull;
    if (heldByAddress > 0 && inUse >= Slots - Reserve())
        return TShareVerdict::Reserved;
    return TShareVerdict::Admit;
}

TShareVerdict TAddressShares::Take(const std::string &address) {
    const TShareVerdict verdict = FShare.Judge(FInUse, Held(address));
    if (verdict == TShareVerdict::Admit) {
        ++FHeld[address];
        ++FInUse;
    }
    return verdict;
}

void TAddressShares::Give(const std::string &address) {
    auto it = FHeld.find(address);
    if (it == FHeld.end())
        return;
    --FInUse;
    // Erasing at zero keeps only addresses with live connections in the map, so it does not grow
    // with each address ever seen.
    if (--it->second <= 0)
        FHeld.erase(it);
}

int TAddressShares::Held(const std::string &address) const {
    auto it = FHeld.find(address);
    return it == FHeld.end() ? 0 : it->second;
}

void TAddressShares::Clear() {
    FHeld.clear();
    FInUse = 0;
}
