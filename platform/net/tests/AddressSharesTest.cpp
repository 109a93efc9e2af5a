// The share of the slots one address may hold, and the reserve for addresses that hold none.
#include "platform/net/AddressShares.h"

#include <gtest/gtest.h>

TEST(AddressShares, TheShareAndTheReserveHoldOnBothSidesOfTheirLimits) {
    const TSlotShare share{32, 8};
    struct {
        int InUse, Held;
        TShareVerdict Verdict;
    } cases[] = {
        {0, 0, TShareVerdict::Admit},       // the first
        {7, 7, TShareVerdict::Admit},       // one below the share
        {8, 8, TShareVerdict::AddressFull}, // at the share
        {23, 1, TShareVerdict::Admit},      // one below the reserve
        {24, 1, TShareVerdict::Reserved},   // the reserve: kept for addresses that hold none
        {24, 0, TShareVerdict::Admit},      // an address that holds none
        {31, 0, TShareVerdict::Admit},      // the last slot
        {32, 0, TShareVerdict::Full},       // none left
    };
    for (const auto &c : cases)
        EXPECT_EQ(share.Judge(c.InUse, c.Held), c.Verdict) << c.InUse << " " << c.Held;
    EXPECT_EQ((TSlotShare{32, 8, false}.Judge(24, 1)), TShareVerdict::Admit);
}

TEST(AddressShares, ConnectionsAreCountedPerAddressAndGivenBack) {
    TAddressShares shares({8, 3});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shares.Take("10.0.0.1"), TShareVerdict::Admit);
    EXPECT_EQ(shares.Take("10.0.0.1"), TShareVerdict::AddressFull);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shares.Take("10.0.0.2"), TShareVerdict::Admit);
    // Six of eight in use: the last two are for addresses that hold none.
    EXPECT_EQ(shares.Take("10.0.0.3"), TShareVerdict::Admit);
    EXPECT_EQ(shares.Take("10.0.0.3"), TShareVerdict::Reserved);
    EXPECT_EQ(shares.Take("10.0.0.4"), TShareVerdict::Admit);
    EXPECT_EQ(shares.Take("10.0.0.5"), TShareVerdict::Full);
    EXPECT_EQ(shares.InUse(), 8);
    shares.Give("10.0.0.1");
    shares.Give("10.0.0.9"); // holds none: nothing to give
    EXPECT_EQ(shares.InUse(), 7);
    EXPECT_EQ(shares.Held("10.0.0.1"), 2);
    EXPECT_EQ(shares.Take("10.0.0.5"), TShareVerdict::Admit);
}
