// The slot names, the naming order and the tag definition file with its damaged forms.
#include "FeederFakes.h"
#include "samples/feeder/VozoTagTable.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace {

const std::string P = "KORDEMO$KORDEMO2.";

TEST(VozoTagTable, SlotsCarryTheirGroupsNames) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "C_DATA001"},      {23, "C_DATA024"},    {24, "過負荷異常"},    {41, "緊急停止2"},
        {42, "硝化槽LV1"},     {43, "硝化槽LV2"},    {47, "S_DATA006"},     {108, "曝気装置2HH"},
        {116, "し尿貯留槽4LL"}, {151, "S_DATA110"},  {152, "B_DATA01"},      {191, "B_DATA40"},
        {192, "AC1異常"},      {214, "Bガ火全停解"}, {215, "原料AﾀﾝｸLV"},   {219, "完成ﾀﾝｸLV"},
        {220, "K_DATA06"},     {242, "K_DATA28"},    {243, "J_DATA01"},     {259, "J_DATA17"},
    };
    for (const auto &[slot, item] : cases)
        EXPECT_EQ(VozoTagName(slot), P + item + "$VALUE") << slot;
    EXPECT_EQ(VozoTagName(260), "");
    EXPECT_EQ(VozoTagName(-1), "");
}

TEST(VozoTagTable, NamedOffsetsHaveNoNumberedName) {
    std::set<std::string> names;
    for (int slot = 0; slot < VozoSlotCount; ++slot)
        names.insert(VozoTagName(slot));
    EXPECT_EQ(names.size(), size_t(VozoSlotCount)); // no name twice
    for (const char *absent : {"C_DATA025", "S_DATA001", "S_DATA067", "K_DATA01", "B_DATA41"})
        EXPECT_FALSE(names.count(P + absent + "$VALUE")) << absent;
}

TEST(VozoTagTable, NamingPutsTheNodeThenEverySlotInOrder) {
    std::vector<std::string> log;
    TRecordingComApi api(log);
    TVozoBases bases;
    bases.S = bases.B = bases.K = bases.Trend = -1;
    KvDataTagSet(api, bases);
    std::vector<std::string> expected = {"NodeName \"\""};
    for (int slot = 0; slot < VozoSlotCount; ++slot)
        expected.push_back("TagName " + std::to_string(slot));
    EXPECT_EQ(log, expected);
    for (int slot = 0; slot < VozoSlotCount; ++slot)
        EXPECT_EQ(api.TagNames[slot], VozoTagName(slot));
    EXPECT_EQ(bases.C, 0);
    EXPECT_EQ(bases.S, 42);
    EXPECT_EQ(bases.B, 152);
    EXPECT_EQ(bases.K, 215);
    EXPECT_EQ(bases.Trend, 243);
}

TEST(VozoTagFile, RoundTripsAndTheSampleDefinesEverySlot) {
    TTempFolder temp;
    temp.Write("KorVozo.KDD", VozoTagFileText());
    for (const std::string &path : {temp.File("KorVozo.KDD"), std::string(KV_FEEDER_DIR) + "/KorVozo.KDD"}) {
        std::vector<std::string> names;
        std::string error;
        ASSERT_TRUE(ReadVozoTagFile(path, names, error)) << error;
        ASSERT_EQ(names.size(), size_t(VozoSlotCount));
        for (int slot = 0; slot < VozoSlotCount; ++slot)
            EXPECT_EQ(names[slot], VozoTagName(slot)) << path;
    }
    // The sample is the generated table under its comment lines.
    std::ifstream in(std::string(KV_FEEDER_DIR) + "/KorVozo.KDD", std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string generated = VozoTagFileText();
    ASSERT_GE(sample.size(), generated.size());
    EXPECT_EQ(sample.substr(sample.size() - generated.size()), generated);
}

TEST(VozoTagFile, DamagedFilesAreRefusedByName) {
    TTempFolder temp;
    std::string text = VozoTagFileText();
    const std::string slot47 = VozoTagName(47) + ",double,0\n";
    std::string withoutSlot47 = text;
    withoutSlot47.erase(withoutSlot47.find(slot47), slot47.size());
    std::string badType = text;
    badType.replace(badType.find(",double,0\n"), 10, ",flaot,0\n");
    std::string badUtf8 = text;
    badUtf8.replace(badUtf8.find("C_DATA002"), 1, "\xff");
    struct TCase {
        std::string Name, Bytes, Message;
    };
    const std::vector<TCase> cases = {
        {"missing.KDD", "", temp.File("missing.KDD") + ": cannot open the tag file"},
        {"noslot.KDD", withoutSlot47, temp.File("noslot.KDD") + ": no tag \"" + VozoTagName(47) + "\" for slot 47"},
        {"type.KDD", badType, temp.File("type.KDD") + " line 2: "},
        {"utf8.KDD", badUtf8, temp.File("utf8.KDD") + " line 3: "},
        {"empty.KDD", "name,type,value\n", temp.File("empty.KDD") + " line 1: no tags defined"},
        {"other.KDD", "name,type,value\nKORDEMO$KORDEMO2.X$VALUE,double,0\n",
         temp.File("other.KDD") + ": no tag \"" + VozoTagName(0) + "\" for slot 0"},
    };
    for (const TCase &c : cases) {
        if (c.Name != "missing.KDD")
            temp.Write(c.Name, c.Bytes);
        std::vector<std::string> names = {"kept"};
        std::string error;
        EXPECT_FALSE(ReadVozoTagFile(temp.File(c.Name), names, error)) << c.Name;
        EXPECT_EQ(error.rfind(c.Message, 0), 0u) << c.Name << ": " << error;
        EXPECT_EQ(names, std::vector<std::string>{"kept"}) << c.Name;
    }
}

} // namespace
