// The records of a screen object's dynamic geometry and marker: move and scale per axis,
// rotation, and the marker expression. Each holds its expression texts, their compiled forms
// and the last input values of the update cycle.
#pragma once

#include "web/viewer/model/DeepPtr.h"

#include <cstdint>
#include <string>

class CScreenArchive;

// What the move, scale and rotation records share: an input range given as numbers and as texts
// that may themselves be expressions.
struct RangedExpression {
    double FMinimum = 0;
    double FMaximum = 100;
    std::string FExpression;
    uint8_t FEnabled = 0;
    std::string FMinimumText = "0.000000";
    std::string FMaximumText = "100.000000";
    CompiledSlot FCompiledValue;
    CompiledSlot FCompiledMinimum;
    CompiledSlot FCompiledMaximum;

    // Before writing: the numbers follow their texts.
    void TakeLimitsFromTexts();
    // After the numbers are read: texts from the numbers, then the stored texts when V >= 500.
    void ReadLimitTexts(CScreenArchive &ar);
    void WriteLimitTexts(CScreenArchive &ar) const;
};

struct MoveRecord : RangedExpression {
    int32_t FStartOffset = 0; // pixels
    int32_t FEndOffset = 0;
    double FCurrentInput = -9999.0;

    void Serialize(CScreenArchive &ar);
};

struct ScaleRecord : RangedExpression {
    uint16_t FMinimumScale = 1000; // thousandths: 1000 = 100 %
    uint16_t FMaximumScale = 1000;

    void Serialize(CScreenArchive &ar);
};

struct RotationRecord : RangedExpression {
    int16_t FStartAngle = 0; // degrees
    int16_t FEndAngle = 0;
    int32_t FCentreOffsetX = 0;
    int32_t FCentreOffsetY = 0;
    uint8_t FExtraTurns = 0;
    uint8_t FDirection = 0;
    double FLastInput = -9999.0;
    double FClampedInput = 0;
    int32_t FLastCentreX = 0;
    int32_t FLastCentreY = 0;

    void Serialize(CScreenArchive &ar);
};

struct MarkerRecord {
    std::string FExpression;
    uint8_t FEnabled = 0;
    CompiledSlot FCompiled;

    void Serialize(CScreenArchive &ar);
};
