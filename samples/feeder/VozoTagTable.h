// The 260 demonstration tags of the Vozo feeder: five groups of consecutive slots, each slot
// bound once to one tag of the tag server "KORDEMO", and the routine that names them all through
// the tag-access component. The tag definition file handed to the server control lists the same
// tags in slot order, one a line, in the core API's tag-definition CSV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TKvComApi;

constexpr int VozoSlotCount = 260;

enum class TVozoGroup { C, S, B, K, Trend };

// Group bases, set only by KvDataTagSet; a generator addresses base + offset.
struct TVozoBases {
    std::int16_t C = 0;
    std::int16_t S = 0;
    std::int16_t B = 0;
    std::int16_t K = 0;
    std::int16_t Trend = 0;
};

// The tag name of a slot, 0 to 259.
std::string VozoTagName(int slot);
// Names every slot in ascending order after clearing the node name, and sets the bases.
void KvDataTagSet(TKvComApi &api, TVozoBases &bases);

// The tag definition file of the slots: a header line, then "name,double,0" a slot.
std::string VozoTagFileText();
// Reads a tag definition file and checks that it defines the tag of every slot. The error names
// the file and the cause ("DIR/KorVozo.KDD line 7: unknown type "flaot"", "DIR/KorVozo.KDD: no tag
// "..." for slot 43"); false leaves names untouched.
bool ReadVozoTagFile(const std::string &path, std::vector<std::string> &names, std::string &error);
