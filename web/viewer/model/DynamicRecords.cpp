// Stored forms of the move, scale, rotation and marker records.
#include "web/viewer/model/DynamicRecords.h"

#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenText.h"

// Saves and loads the records behind an object's movement, scaling, rotation and marker, keeping
// the number and the text of each input limit in step. On storing, TakeLimitsFromTexts sets the
// numbers from the texts before anything is written. On loading, ReadLimitTexts makes texts from
// the numbers and lets stored texts replace them. Both branches of a Serialize use the same field
// order, so a change to one needs the same change in the other.
void RangedExpression::TakeLimitsFromTexts() {
    FMinimum = LeadingNumber(FMinimumText);
    FMaximum = LeadingNumber(FMaximumText);
}

void RangedExpression::ReadLimitTexts(CScreenArchive &ar) {
    // Needs FMinimum and FMaximum already loaded. Below version 500 these texts are final, as no
    // others are stored.
    FMinimumText = FormatFixed(FMinimum);
    FMaximumText = FormatFixed(FMaximum);
    if (ar.VersionAtLeast(500)) {
        FMinimumText = ar.ReadString();
        FMaximumText = ar.ReadString();
    }
}

void RangedExpression::WriteLimitTexts(CScreenArchive &ar) const {
    if (ar.VersionAtLeast(500)) {
        ar.WriteString(FMinimumText);
        ar.WriteString(FMaximumText);
    }
}

void MoveRecord::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        // Storing changes the record: a new FMinimum or FMaximum is overwritten here unless its
        // text was changed too.
        TakeLimitsFromTexts();
        ar.WriteInt32(FStartOffset);
        ar.WriteInt32(FEndOffset);
        ar.WriteDouble(FMinimum);
        ar.WriteDouble(FMaximum);
        ar.WriteString(FExpression);
        ar.WriteByte(FEnabled);
        WriteLimitTexts(ar);
        return;
    }
    // Loading does not touch the compiled slots, which keep what they held before.
    FStartOffset = ar.ReadInt32();
    FEndOffset = ar.ReadInt32();
    FMinimum = ar.ReadDouble();
    FMaximum = ar.ReadDouble();
    FExpression = ar.ReadString();
    FEnabled = ar.ReadByte();
    ReadLimitTexts(ar);
}

void ScaleRecord::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        TakeLimitsFromTexts();
        ar.WriteUInt16(FMinimumScale);
        ar.WriteUInt16(FMaximumScale);
        ar.WriteDouble(FMinimum);
        ar.WriteDouble(FMaximum);
        ar.WriteString(FExpression);
        ar.WriteByte(FEnabled);
        WriteLimitTexts(ar);
        return;
    }
    FMinimumScale = ar.ReadUInt16();
    FMaximumScale = ar.ReadUInt16();
    FMinimum = ar.ReadDouble();
    FMaximum = ar.ReadDouble();
    FExpression = ar.ReadString();
    FEnabled = ar.ReadByte();
    ReadLimitTexts(ar);
}

void RotationRecord::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        TakeLimitsFromTexts();
        ar.WriteInt16(FStartAngle);
        ar.WriteInt16(FEndAngle);
        ar.WriteInt32(FCentreOffsetX);
        ar.WriteInt32(FCentreOffsetY);
        ar.WriteDouble(FMinimum);
        ar.WriteDouble(FMaximum);
        ar.WriteByte(FExtraTurns);
        ar.WriteByte(FDirection);
        ar.WriteString(FExpression);
        ar.WriteByte(FEnabled);
        WriteLimitTexts(ar);
        return;
    }
    FStartAngle = ar.ReadInt16();
    FEndAngle = ar.ReadInt16();
    FCentreOffsetX = ar.ReadInt32();
    FCentreOffsetY = ar.ReadInt32();
    FMinimum = ar.ReadDouble();
    FMaximum = ar.ReadDouble();
    FExtraTurns = ar.ReadByte();
    FDirection = ar.ReadByte();
    FExpression = ar.ReadString();
    FEnabled = ar.ReadByte();
    // Comes last because the limit texts are stored behind all the other fields of the record.
    ReadLimitTexts(ar);
}

void MarkerRecord::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteString(FExpression);
        ar.WriteByte(FEnabled);
        return;
    }
    FExpression = ar.ReadString();
    FEnabled = ar.ReadByte();
}
