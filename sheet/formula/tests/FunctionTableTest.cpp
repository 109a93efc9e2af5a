// The built-in function and macro command tables.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/model/core/Limits.h"
#include "sheet/formula/functions/FunctionTable.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/model/core/Exceptions.h"

using namespace sheet;

namespace {

// Looks entries up in the tables of built-in functions and macro commands and checks their fields.
// Lookup by number reports through an out flag whether there is an entry, and macro commands are
// reached by adding 0x8000 to their number. Further tests walk all number slots, check
// placeholders for unknown numbers and compare the entries with a typed text table read from disk.
// The old-format limits are a global switch, which its test must set back.
TEST(FunctionTableTest, LooksUpByExactNameAndByNumber) {
    ASSERT_NE(FindFunctionByName(u"SUM"), nullptr);
    EXPECT_EQ(FindFunctionByName(u"SUM")->FunctionId, 4);
    EXPECT_EQ(FindFunctionByName(u"sum"), nullptr);
    EXPECT_EQ(FindFunctionByName(u"PERCENTILE.EXC")->FunctionId, 516);
    bool found = false;
    EXPECT_EQ(FindFunctionById(4, found)->FunctionName, u"SUM");
    EXPECT_TRUE(found);
    // The number 624 is just past the last slot, -1 lies below the first, and 103 is inside the
    // range but has no entry.
    for (int id : {624, -1, 103}) {
        EXPECT_EQ(FindFunctionById(id, found), nullptr);
        EXPECT_FALSE(found) << id;
    }
    EXPECT_EQ(FindFunctionById(0x8000, found)->FunctionName, u"BEEP");
    EXPECT_EQ(FindFunctionById(0x8000 + 808, found)->FunctionName, u"HIDEALL.INKANNOTS");
    // The blank at the end belongs to the stored name, and names are compared exactly.
    EXPECT_EQ(FindFunctionById(0x8000 + 95, found)->FunctionName, u"WORKSPACE ");
    EXPECT_EQ(FindFunctionById(0x8000 + 1, found)->ParamKinds, u"V");
    EXPECT_EQ(FindMacroFunctionById(18, found), nullptr);
    EXPECT_FALSE(found);
    FindMacroFunctionById(809, found);
    EXPECT_FALSE(found);
}

TEST(FunctionTableTest, EveryEntryIsConsistent) {
    int count = 0;
    for (int id = 0; id < FunctionIdSlots; ++id) {
        bool found = false;
        const TCellFunctionData *data = FindFunctionById(id, found);
        if (!found)
            continue;
        ++count;
        // The lookup by name must lead back to the very same entry, so two entries can't share a
        // name.
        EXPECT_EQ(FindFunctionByName(data->FunctionName), data);
        EXPECT_LE(data->MinArgs, data->MaxArgs);
        // The argument kind must be defined for all eight positions, even beyond the function's
        // own maximum.
        for (int p = 0; p < 8; ++p)
            EXPECT_NO_THROW(ArgKindAt(*data, p)) << data->FunctionId;
        // A function that is marked as future in xlsx must be marked so in xls too.
        if (data->FutureInXlsx) {
            EXPECT_TRUE(data->FutureInXls);
        }
    }
    // Adding or removing a function changes this total, which has to be updated with it.
    EXPECT_EQ(count, 439);
}

TEST(FunctionTableTest, UnknownNumbersGetOnePlaceholderEach) {
    const TCellFunctionData &a = GetOrAddUnknownFunction(700);
    // The addresses are compared, so a second request must return the first placeholder and not an
    // equal copy.
    EXPECT_EQ(&a, &GetOrAddUnknownFunction(700));
    EXPECT_EQ(a.FunctionName, u"Unknown700");
    EXPECT_EQ(a.MaxArgs, 255);
    try {
        FunctionById(103);
        // Reached only if the call above throws nothing.
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 5);
        EXPECT_EQ(e.Message(), u"Invalid value for parameter \"Function id\": 103 is not on the range 0 - 623");
    }
}

TEST(FunctionTableTest, ArgumentKindsCycleThroughTheirGroup) {
    const TCellFunctionData &sumifs = *FindFunctionByName(u"SUMIFS");
    // After the first argument the kinds repeat in pairs of 1 and 0, so positions 1 and 2 give the
    // same kinds as 3 and 4, or 5 and 6.
    const int expected[] = {1, 1, 0, 1, 0, 1, 0};
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ(ArgKindAt(sumifs, p), expected[p]) << p;
    const TCellFunctionData &iff = *FindFunctionByName(u"IF");
    EXPECT_EQ(ArgKindAt(iff, 0), 0);
    // Position 5 is beyond the three arguments of IF and still gets a kind. PI takes no arguments
    // and gives 0.
    EXPECT_EQ(ArgKindAt(iff, 5), 1);
    EXPECT_EQ(ArgKindAt(*FindFunctionByName(u"PI"), 0), 0);
    EXPECT_EQ(ArgKindAt(*FindFunctionByName(u"NPV"), 3), 1);
    EXPECT_EQ(ArgKindAt(*FindFunctionByName(u"COUNTIFS"), 3), 0);
}

TEST(FunctionTableTest, OldLimitsCapOpenEndedFunctions) {
    EXPECT_EQ(EffectiveMaxArgs(*FindFunctionByName(u"SUM")), 255);
    // The switch is global and would leak into later tests, so it goes back to 0 below. The checks
    // in between are EXPECT, which don't leave the test early. SUM drops from 255 to 30, while IF
    // keeps its own smaller maximum of 3.
    OldFormatLimitsMode = 1;
    EXPECT_EQ(EffectiveMaxArgs(*FindFunctionByName(u"SUM")), 30);
    EXPECT_EQ(EffectiveMaxArgs(*FindFunctionByName(u"IF")), 3);
    OldFormatLimitsMode = 0;
    EXPECT_EQ(FutureFunctionName(*FindFunctionByName(u"STDEV.S")), u"_xlfn.STDEV.S");
    EXPECT_EQ(FutureFunctionName(*FindFunctionByName(u"SUM")), u"");
    const TCellFunctionData &iferror = *FindFunctionByName(u"IFERROR");
    EXPECT_TRUE(iferror.FutureInXls);
    EXPECT_FALSE(iferror.FutureInXlsx);
    EXPECT_TRUE(FindFunctionByName(u"RAND")->IsVolatile);
    EXPECT_TRUE(FindFunctionByName(u"TYPE")->ValueParamsKeepArrays);
}

// Every worksheet function entry holds what the typed table says of it: name, argument kinds,
// argument counts, result class and flags.
TEST(FunctionTableTest, EntriesMatchTheTypedTable) {
    const std::string tests = KV_TEST_DATA;
    // The path is cut before its last "/tests/", which leads from the test data to the functions
    // directory beside the tests.
    std::ifstream in(tests.substr(0, tests.rfind("/tests/")) + "/functions/FunctionTable.txt");
    ASSERT_TRUE(in) << "FunctionTable.txt not found";
    std::string line;
    std::set<int> listed;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string s; std::getline(fields, s, '|');)
            f.push_back(s);
        // A line without flags may split into fewer fields. Padding to six makes the accesses up
        // to f[5] valid, with an empty text for what is absent.
        f.resize(6);
        SCOPED_TRACE(line);
        const int id = std::stoi(f[0]);
        listed.insert(id);
        bool found = false;
        const TCellFunctionData *data = FindFunctionById(id, found);
        ASSERT_TRUE(found);
        EXPECT_EQ(Utf8(data->FunctionName), f[1]);
        EXPECT_EQ(Utf8(data->ParamKinds), f[2]);
        // A range such as "1-255" gives both limits; a single number such as "3" has no dash and
        // serves as minimum and maximum.
        const std::size_t dash = f[3].find('-');
        EXPECT_EQ(data->MinArgs, std::stoi(f[3].substr(0, dash)));
        EXPECT_EQ(data->MaxArgs, std::stoi(dash == std::string::npos ? f[3] : f[3].substr(dash + 1)));
        EXPECT_EQ(data->ReturnType, f[4] == "V" ? frValue : f[4] == "R" ? frReference : frArray);
        // Blanks are put around both the flags and the wanted word, so a flag matches only as a
        // whole word.
        auto has = [&](const char *flag) {
            return (" " + f[5] + " ").find(std::string(" ") + flag + " ") != std::string::npos;
        };
        EXPECT_EQ(data->IsVolatile, has("vol"));
        EXPECT_EQ(data->ValueParamsKeepArrays, has("keep"));
        // F1 marks a function as future in xls alone, F2 in both formats.
        EXPECT_EQ(data->FutureInXls, has("F1") || has("F2"));
        EXPECT_EQ(data->FutureInXlsx, has("F2"));
    }
    for (int id = 0; id < FunctionIdSlots; ++id) {
        bool found = false;
        FindFunctionById(id, found);
        // This checks the other direction as well: an entry in the program that the text table
        // doesn't list fails here, which the loop over the lines can't notice.
        EXPECT_EQ(found, listed.count(id) == 1) << id;
    }
}

} // namespace
