// Name ids and lookup tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/records/NameLookup.h"

using namespace sheet;

// Comparing each name with its predecessor is enough to prove the whole order, and the strict
// comparison also rules out names differing only in case. Ids start at 1; those outside the range
// give an empty name.
TEST(NameLookup, IdsFollowTheNamesInAlphabeticalOrder) {
    for (int id = 2; id <= NameIdCount; ++id)
        EXPECT_LT(StrToUpperInvariant(NameOfId(id - 1)), StrToUpperInvariant(NameOfId(id))) << id;
    EXPECT_EQ(NameOfId(0), u"");
    EXPECT_EQ(NameOfId(NameIdCount + 1), u"");
}

// Lookup is case-sensitive, so "Thin" misses where "thin" is found. The result 0 means not in this
// table.
TEST(NameLookup, TablesGiveTheIdsOfTheirNamesOnly) {
    struct Case {
        const TNameLookupTable &Table;
        std::u16string Name;
        int Id;
    } cases[] = {
        {BorderStyleNames(), u"thin", niThin},
        {BorderStyleNames(), u"Thin", 0},
        {BorderStyleNames(), u"dashDot", niDashDot},
        {BorderStyleNames(), u"none", 0}, // held by another table
        {BorderStyleNames(), u"", 0},
        {CredentialNames(), u"stored", niStored},
        {CredentialNames(), u"none", niNone},
        {CredentialNames(), u"thin", 0},
        {CredentialNames(), u"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Table.IdOf(c.Name), c.Id) << std::string(c.Name.begin(), c.Name.end());
    EXPECT_EQ(BorderStyleNames().Count(), 13);
    int largest = 0;
    // Names from other tables yield 0, so the maximum is the highest id this table holds.
    for (int id = 1; id <= NameIdCount; ++id)
        largest = std::max(largest, BorderStyleNames().IdOf(NameOfId(id)));
    EXPECT_EQ(largest, niThin);
}
