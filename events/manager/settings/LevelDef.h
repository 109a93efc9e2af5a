// The ten event levels of a document (element "LevelDef"): caption, colour, the three alarm
// sounds and the tags that receive the number of raised and unacknowledged events per level.
#pragma once

#include "platform/ui/Color.h"

#include <array>
#include <string>

struct TLevel {
    std::string CAPTION;
    TColor COLOR = clBlack;
    std::string SOUND1, SOUND2, SOUND3; // sound files of the level
    std::string ErrorCount;             // tag: number of raised events of the level
    std::string ErrorNACK;              // tag: number of unacknowledged events of the level
};

class TLevelDef {
public:
    static constexpr int Count = 10;

    TLevelDef() { Clear(); }

    std::array<TLevel, Count> data; // levels 0 to 9

    // Captions LEVEL0 .. LEVEL9, no sounds or tags; level 0 blue, 1 yellow, 2 to 9 red.
    void Clear();
};
