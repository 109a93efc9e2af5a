// The share of a server's connection slots that one client address may hold, so that one address,
// or a few together, cannot keep every other client out: an address holds at most its share, and
// the last quarter of the slots is kept for addresses that hold none. The FTP receiver, the web
// server and the stand-in servers judge each new connection by it.
#pragma once

#include <string>
#include <unordered_map>

enum class TShareVerdict {
    Admit,
    Full,        // every slot is taken
    AddressFull, // the address holds its share
    Reserved,    // the slots left are kept for addresses that hold none
};

struct TSlotShare {
    int Slots = 0;
    int PerAddress = 0;
    // Without the reserve only the share counts (a server that queues clients past its slots).
    bool KeepReserve = true;

    int Reserve() const { return KeepReserve ? Slots / 4 : 0; }
    // For a new connection of an address that holds heldByAddress of the inUse slots.
    TShareVerdict Judge(int inUse, int heldByAddress) const;
};

// The connections each address holds, counted in when the share admits them. Not locked: the
// owner calls it under its own lock.
class TAddressShares {
public:
    explicit TAddressShares(TSlotShare share = {}) : FShare(share) {}

    void SetShare(TSlotShare share) { FShare = share; }
    const TSlotShare &Share() const { return FShare; }
    // Counts a connection of the address in when the share admits it.
    TShareVerdict Take(const std::string &address);
    // Gives back one connection the address holds.
    void Give(const std::string &address);
    int InUse() const { return FInUse; }
    int Held(const std::string &address) const;
    void Clear();

private:
    TSlotShare FShare;
    std::unordered_map<std::string, int> FHeld;
    int FInUse = 0;
};
