// StateList: the display states of a screen object, each chosen by a condition over live values;
// the selected entry's mode is the object's display mode.
#pragma once

#include "web/viewer/model/DeepPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class CScreenArchive;

struct StateEntry {
    uint8_t FMode = 1;
    std::string FCondition;
    CompiledSlot FCompiled;
};

struct StateList {
    StateList() : FEntries(1) {}

    std::vector<StateEntry> FEntries;
    uint8_t FSelected = 0;
    uint8_t FEnabled = 0;

    void Serialize(CScreenArchive &ar);
    // The mode of the selected entry (1 when the list is empty).
    uint8_t SelectedMode() const;
    // Writes the one-entry disabled form that stands for an object without a state list.
    static void WriteAbsent(CScreenArchive &ar);
};
