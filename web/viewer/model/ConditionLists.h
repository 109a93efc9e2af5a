// The condition-list records that the shapes own: line and fill colour lists, value and text
// lists, the level record and the range record. Entries are chosen by conditions over live
// values; documents older than 106 store numeric ranges from which the conditions are made.
#pragma once

#include "web/viewer/model/DeepPtr.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CScreenArchive;

// Colour n of the palette that new line and fill entries take (0x00BBGGRR).
int32_t PaletteColour(size_t n);

struct LineColourEntry {
    int32_t FColour = 0;
    uint16_t FValue1 = 1;
    uint16_t FValue2 = 0;
    uint8_t FAttribute1 = 0;
    uint8_t FAttribute2 = 0;
    std::string FCondition;
    CompiledSlot FCompiled;
};

struct LineColourList {
    std::vector<LineColourEntry> FEntries;
    uint8_t FSelected = 0;
    uint8_t FEnabled = 0;

    // Appends entry n with palette colour n.
    LineColourEntry &AddEntry();
    void Serialize(CScreenArchive &ar);
    static void WriteAbsent(CScreenArchive &ar);
};

struct FillColourEntry {
    int32_t FColour1 = 0;
    int32_t FColour2 = 0xFFFFFF;
    uint16_t FValue1 = 0;
    uint16_t FValue2 = 0;
    uint16_t FValue3 = 1;
    uint8_t FAttribute1 = 0; // stored as attribute 1 x 10 + attribute 2
    uint8_t FAttribute2 = 0;
    uint8_t FMode = 1;
    std::string FCondition;
    CompiledSlot FCompiled;
};

struct FillColourList {
    std::vector<FillColourEntry> FEntries;
    uint8_t FSelected = 0;
    uint8_t FEnabled = 0;

    FillColourEntry &AddEntry();
    void Serialize(CScreenArchive &ar);
    static void WriteAbsent(CScreenArchive &ar);
};

struct ValueEntry {
    int32_t FValue = 0;
    std::string FCondition;
    CompiledSlot FCompiled;
};

struct ValueList {
    ValueList() : FEntries(1) {}

    std::vector<ValueEntry> FEntries;
    uint8_t FSelected = 0;
    uint8_t FEnabled = 0;

    void Serialize(CScreenArchive &ar);
};

struct TextEntry {
    std::string FText;
    std::string FCondition;
    CompiledSlot FCompiled;
};

struct TextList {
    TextList() : FEntries(1) {}

    std::vector<TextEntry> FEntries;
    uint8_t FSelected = 0;
    uint8_t FFixedText = 0; // 1: a numeric display showing the tag name's value
    std::string FTagName;
    CompiledSlot FCompiledTag;
    std::string FFixed;
    uint8_t FEnabled = 0;
    std::array<uint8_t, 5> FAttributes{}; // digits, decimals, plus sign, no zero padding, thousands
    uint8_t FAttribute7 = 0;              // number kind
    std::string FText2;
    std::string FText3;
    uint8_t FAttribute8 = 0; // 1: 32-bit values

    void Serialize(CScreenArchive &ar);
};

struct LevelRecord {
    uint8_t FEnabled = 0;
    std::string FExpression;
    bool FIsExpression = false; // stored with a leading "="
    int32_t FMode = 2;
    std::string FMinimumText = "0";
    std::string FMaximumText = "100";
    double FValue = 999.0;
    CompiledSlot FCompiled;

    void Serialize(CScreenArchive &ar);
};

struct RangeRecord {
    double FMinimum = 0;
    double FMaximum = 100;
    std::string FExpression;
    std::string FMinimumText = "0.000000";
    std::string FMaximumText = "100.000000";
    uint8_t FEnabled = 0;
    uint8_t FFlag1 = 0;
    uint8_t FFlag2 = 0;
    CompiledSlot FCompiled;

    void Serialize(CScreenArchive &ar);
};
