// The looks of a picture object and the records that drive them: the line look, the fill block,
// the line and fill state tables chosen by conditions over tag values, and the level record
// that shows only a percentage of a shape. Stored in the screen document after the object base.
#pragma once

#include "platform/ui/Color.h"
#include "web/viewer/model/DeepPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class CScreenArchive;

// Line attributes in force: style 0 no line, 1 solid, 2 to 7 dashes, 8 to 31 marks; flags bit 0
// shaded, bits 4-5 end arrow, bits 6-7 start arrow; flow nonzero shifts the dashes as time goes.
struct TLineLook {
    TColor FColour = 0;
    int16_t FStyle = 0;
    int16_t FWidth = 0;
    uint8_t FFlags = 0;
    uint8_t FFlow = 0;

    friend bool operator==(const TLineLook &, const TLineLook &) = default;
};

// Fill kinds of the fill block.
enum : uint8_t { FillKindNone = 0, FillKindSolid = 1, FillKindPattern = 2, FillKindGradient = 3, FillKindPicture = 4 };

// The fill block, copied from a fill state entry as a whole; a first colour of -1 means no fill.
struct TFillBlock {
    uint8_t FKind = FillKindNone;
    int16_t FPattern = 0;
    int16_t FGradientStyle = 0;
    int16_t FPictureIndex = 0;
    uint8_t FPictureFit = 0;
    uint8_t FPatternTransparent = 0;
    TColor FFirstColour = 0;
    TColor FSecondColour = 0;

    friend bool operator==(const TFillBlock &, const TFillBlock &) = default;
};

struct LineStateEntry {
    TLineLook FLook;
    std::string FCondition;
    CompiledSlot FCompiled;
};

struct FillStateEntry {
    TFillBlock FFill;
    std::string FCondition;
    CompiledSlot FCompiled;
};

// Entry 0 is the default state; entries 1 and up are tried in order by their conditions.
template <class Entry> struct TStateTable {
    std::vector<Entry> FEntries;
    uint8_t FEnabled = 0;
    uint8_t FCurrent = 0;

    // The current entry, or entry 0 when the stored index lies beyond the table; none for a
    // table without entries.
    Entry *Current() { return FEntries.empty() ? nullptr : &FEntries[FCurrent < FEntries.size() ? FCurrent : 0]; }
};

struct LineStateTable : TStateTable<LineStateEntry> {
    // Documents older than 102 hold 16 entries without flags and number the styles otherwise;
    // older than 106 they hold ranges of one expression in place of conditions.
    void Serialize(CScreenArchive &ar);
};

struct FillStateTable : TStateTable<FillStateEntry> {
    void Serialize(CScreenArchive &ar);
};

// The level binding: the value expression moves the shown part between the low and the high
// limit (their texts are kept by the object beside the record). Direction 0 to 3 fills from an
// edge, 4 to 7 by a sector.
struct PictureLevelRecord {
    uint8_t FEnabled = 0;
    uint8_t FDirection = 0;
    uint8_t FThird = 0;
    std::string FValueText;
    CompiledSlot FCompiledValue;
    CompiledSlot FCompiledLow;
    CompiledSlot FCompiledHigh;
    // The limits as numbers, as the document holds them before the texts.
    double FLow = 0;
    double FHigh = 100;

    // lowText and highText are the object's limit texts.
    void Serialize(CScreenArchive &ar, std::string &lowText, std::string &highText);
};

// The line style of a document older than 102 in today's numbering; style 5 was the shaded line.
int16_t ConvertOldLineStyle(int16_t style, uint8_t &flags);
