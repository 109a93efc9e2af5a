// CBox: the rectangle of a screen document, optionally with rounded corners, and the frame of
// the text shape. Its outline is stored as explicit points in local coordinates with the two
// corners, so it reads back exactly as written; rounding, normalising and grid snapping serve
// the editing of a screen.
#pragma once

#include "web/viewer/model/shapes/CPicture.h"

class CBox : public CPicture {
public:
    static const CRuntimeClass classCBox;
    static constexpr int PlainPoints = 5;
    static constexpr int RoundedPoints = 41;

    CBox();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCBox; }
    void Serialize(CScreenArchive &ar) override;

    void SetCornerRounding(int16_t x, int16_t y);
    // Answers the point count (5 or 41); with apply set the rounding is stored and the unit
    // outline rebuilt, else only the device list receives the points.
    int BuildRoundedOutline(bool apply, int16_t x, int16_t y);
    int GetCornerRounding(int16_t &x, int16_t &y) const;
    using CData::MoveBy;
    // The base's move, then grid snapping of a plain box directly in the root group.
    void MoveBy(int dx, int dy, TRect &oldArea, TRect &newArea, int gridX, int gridY, bool noSnap);
    int Normalize() { return NormalizeToGrid(0, 0); }
    // Makes an axis-aligned plain box's matrix the identity, snapping its corners to the grid;
    // answers the largest snapping remainder (0 for a rounded, turned or skewed box).
    int NormalizeToGrid(int gridX, int gridY);

    TPoint FCornerA;
    TPoint FCornerB;
    int32_t FRoundingX = 0;
    int32_t FRoundingY = 0;

private:
    void EnsureCapacity(int count);
};
