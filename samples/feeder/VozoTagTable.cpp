/*
 * Derives the tag name of each slot from one table of five groups, so that the names given to the
 * component, the generated definition file and the check of a loaded file agree. No slot number is
 * stored: a group begins where the sizes before it add up to, at 0, 42, 152, 215 and 243.
 * VozoTagName finds the group by subtracting sizes, while KvDataTagSet walks the groups with a
 * running counter; both take the name itself from GroupTagName.
 */
#include "samples/feeder/VozoTagTable.h"

#include "outside/coreapi/TagFile.h"
#include "platform/system/CodePage.h"
#include "samples/feeder/KvComApi.h"

#include <cstdio>
#include <set>
#include <utility>

namespace {

const char *const Prefix = "KORDEMO$KORDEMO2.";
const char *const Suffix = "$VALUE";

struct TNamedItem {
    // Counted from the first slot of the group, from 0.
    int Offset;
    const char *Item;
};

// A group takes Numbered + Appended slots. Each appended offset needs an entry in Named, or
// GroupTagName would give it a number beyond the numbered run.
struct TGroupDef {
    const char *Literal; // before the number
    int Width;           // of the zero-padded number
    int Numbered;        // slots named by number or by the named items among them
    std::vector<TNamedItem> Named;
    int Appended;        // named slots after the numbered run (the B group's alarms)
};

// The order must match groupBases in KvDataTagSet, and the sizes must add up to VozoSlotCount. A
// changed size moves the slots of the groups after it.
const std::vector<TGroupDef> &Groups() {
    static const std::vector<TGroupDef> groups = {
        {"C_DATA", 3, 42,
         {{24, "過負荷異常"}, {25, "換気装置異常"}, {26, "高温異常"}, {39, "緊急停止1"}, {40, "気圧減少異常"},
          {41, "緊急停止2"}},
         0},
        {"S_DATA", 3, 110,
         {{0, "硝化槽LV1"}, {1, "硝化槽LV2"}, {2, "二脱窒素槽LV"}, {3, "再曝気槽LV"}, {4, "沈殿槽LV"},
          {11, "し尿貯留槽LV1"}, {12, "し尿貯留槽LV2"}, {13, "浄化槽汚泥LV"}, {14, "予備貯留槽LV"},
          {15, "脱窒素槽LV1"}, {16, "脱窒素槽LV2"}, {17, "旧硝化槽LV"}, {66, "曝気装置2HH"},
          {67, "し尿貯留槽1HH"}, {68, "し尿貯留槽1LL"}, {69, "し尿貯留槽2HH"}, {70, "し尿貯留槽2LL"},
          {71, "し尿貯留槽3HH"}, {72, "し尿貯留槽3LL"}, {73, "し尿貯留槽4HH"}, {74, "し尿貯留槽4LL"}},
         0},
        {"B_DATA", 2, 40,
         {{40, "AC1異常"}, {41, "AC2異常"}, {42, "RC1A異常"}, {43, "排熱異常"}, {44, "F1異常"}, {45, "F2異常"},
          {46, "P1異常"}, {47, "本館火災代表"}, {48, "本館火停切換"}, {49, "本館手火災停"}, {50, "本館火全停解"},
          {51, "Aガ火災代表"}, {52, "Aガ火停切換"}, {53, "Aガ手火災停"}, {54, "Aガ火全停解"}, {55, "B棟火災代表"},
          {56, "B棟火停切換"}, {57, "B棟手火災停"}, {58, "B棟火全停解"}, {59, "Bガ火災代表"}, {60, "Bガ火停切換"},
          {61, "Bガ手火災停"}, {62, "Bガ火全停解"}},
         23},
        {"K_DATA", 2, 28,
         {{0, "原料AﾀﾝｸLV"}, {1, "原料BﾀﾝｸLV"}, {2, "原料CﾀﾝｸLV"}, {3, "MIXﾀﾝｸLV"}, {4, "完成ﾀﾝｸLV"}},
         0},
        {"J_DATA", 2, 17, {}, 0},
    };
    return groups;
}

// A named item replaces the number at its offset without shifting the others: in the first group
// offset 23 is C_DATA024, 24 to 26 are named, and 27 is C_DATA028.
std::string GroupTagName(const TGroupDef &group, int offset) {
    for (const TNamedItem &named : group.Named)
        if (named.Offset == offset)
            return std::string(Prefix) + named.Item + Suffix;
    char number[8];
    std::snprintf(number, sizeof number, "%0*d", group.Width, offset + 1);
    return std::string(Prefix) + group.Literal + number + Suffix;
}

} // namespace

// Slot 193 less 42 and 110 leaves 41, which lies within the 63 slots of the B group and so gives
// its item at offset 41.
std::string VozoTagName(int slot) {
    for (const TGroupDef &group : Groups()) {
        const int size = group.Numbered + group.Appended;
        // A negative slot matches no group and only gets smaller, so like a slot from 260 on it
        // ends as an empty name.
        if (slot >= 0 && slot < size)
            return GroupTagName(group, slot);
        slot -= size;
    }
    return {};
}

void KvDataTagSet(TKvComApi &api, TVozoBases &bases) {
    // Paired with Groups() by index, so both must keep the same order.
    std::int16_t *const groupBases[] = {&bases.C, &bases.S, &bases.B, &bases.K, &bases.Trend};
    api.SetNodeName("");
    std::int16_t counter = 0;
    for (size_t g = 0; g < Groups().size(); ++g) {
        const TGroupDef &group = Groups()[g];
        *groupBases[g] = counter;
        for (int offset = 0; offset < group.Numbered + group.Appended; ++offset)
            api.SetTagName(counter++, GroupTagName(group, offset));
    }
}

std::string VozoTagFileText() {
    std::string text = "name,type,value\n";
    for (int slot = 0; slot < VozoSlotCount; ++slot)
        text += VozoTagName(slot) + ",double,0\n";
    return text;
}

bool ReadVozoTagFile(const std::string &path, std::vector<std::string> &names, std::string &error) {
    std::vector<TTagDef> defs;
    if (!TryLoadTagFile(path, defs, error))
        return false;
    std::set<std::string> defined;
    // Converted because the names in the table are UTF-8; unconverted, the Japanese ones would not
    // match.
    for (const TTagDef &def : defs)
        defined.insert(AnsiToUtf8(def.Entry.Name));
    std::vector<std::string> slots;
    for (int slot = 0; slot < VozoSlotCount; ++slot) {
        slots.push_back(VozoTagName(slot));
        // Only a missing tag is refused; further tags and another order in the file pass.
        if (!defined.count(slots.back())) {
            error = path + ": no tag \"" + slots.back() + "\" for slot " +
                    std::to_string(slot);
            return false;
        }
    }
    names = std::move(slots);
    return true;
}
