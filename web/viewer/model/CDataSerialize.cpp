// The body of a screen object in the screen document, with its version gates: the world block
// of documents older than 102, the flag, cursor and tooltip from 104 and 105, the identity from
// 105 and the marker from 108. Records read disabled are dropped and written back as defaults.
#include "web/viewer/model/CData.h"

#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenError.h"

namespace {

void WriteBlock(CScreenArchive &ar, const GeometryBlock &b) {
    ar.WriteInt32(b.X);
    ar.WriteInt32(b.Y);
    ar.WriteInt32(b.Width);
    ar.WriteInt32(b.Height);
    ar.WriteDouble(b.A);
    ar.WriteDouble(b.B);
    ar.WriteDouble(b.C);
    ar.WriteDouble(b.D);
    for (const TPoint &p : b.Corners)
        ar.WritePoint(p);
}

void ReadBlock(CScreenArchive &ar, GeometryBlock &b) {
    b.X = ar.ReadInt32();
    b.Y = ar.ReadInt32();
    b.Width = ar.ReadInt32();
    b.Height = ar.ReadInt32();
    b.A = ar.ReadDouble();
    b.B = ar.ReadDouble();
    b.C = ar.ReadDouble();
    b.D = ar.ReadDouble();
    for (TPoint &p : b.Corners)
        p = ar.ReadPoint();
}

// Writes the record, or its default disabled form when the object has none.
template <class Record> void WriteRecord(CScreenArchive &ar, const TDeepPtr<Record> &record) {
    Record absent;
    (record ? *record : absent).Serialize(ar);
}

// Reads a record; one stored disabled is not kept.
template <class Record> void ReadRecord(CScreenArchive &ar, TDeepPtr<Record> &record) {
    auto loaded = std::make_unique<Record>();
    loaded->Serialize(ar);
    record.Ptr() = loaded->FEnabled ? std::move(loaded) : nullptr;
}

} // namespace

void CData::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        WriteBlock(ar, FLocal);
        if (ar.VersionAtLeast(104))
            ar.WriteByte(FObjectFlag);
        if (ar.VersionAtLeast(105)) {
            ar.WriteUInt16(FCursorNumber);
            ar.WriteString(FTooltip);
        }
        if (FStateList)
            FStateList->Serialize(ar);
        else
            StateList::WriteAbsent(ar);
        WriteRecord(ar, FMoveX);
        WriteRecord(ar, FMoveY);
        WriteRecord(ar, FScaleX);
        WriteRecord(ar, FScaleY);
        WriteRecord(ar, FRotation);
        FTouchAction.Serialize(ar);
        FIdentity.FClassCode = ClassCode();
        FIdentity.Serialize(ar, nullptr);
        if (ar.VersionAtLeast(108))
            WriteRecord(ar, FMarker);
        return;
    }

    ReadBlock(ar, FLocal);
    if (ar.VersionBelow(102)) {
        ReadBlock(ar, FWorld);
        FBounds = ar.ReadRect();
        for (TPoint &h : FHandles)
            h = ar.ReadPoint();
    } else {
        // Without the parent yet; the document reader composes the world blocks again from the
        // outermost group inward.
        ComposeWorld();
        MapToDevice(4, FLocal.Corners.data(), FWorld.Corners.data(), false);
        CalcBoundingRect();
        CalcHandles();
    }
    FObjectFlag = ar.VersionAtLeast(104) ? ar.ReadByte() : 0;
    if (ar.VersionAtLeast(105)) {
        FCursorNumber = ar.ReadUInt16();
        FTooltip = ar.ReadString();
    }
    auto states = std::make_unique<StateList>();
    states->Serialize(ar);
    FDisplayMode = states->SelectedMode();
    FStateList.Ptr() = states->FEnabled ? std::move(states) : nullptr;
    ReadRecord(ar, FMoveX);
    ReadRecord(ar, FMoveY);
    ReadRecord(ar, FScaleX);
    ReadRecord(ar, FScaleY);
    ReadRecord(ar, FRotation);
    FTouchAction.Serialize(ar);
    if (!ar.VersionAtLeast(105))
        FCursorNumber = DeriveCursorNumber();
    FIdentity.FClassCode = ClassCode();
    const LoadParameterSet *parameters = CurrentLoadParameters();
    FIdentity.Serialize(ar, parameters ? &parameters->FPairs : nullptr);
    if (ar.VersionAtLeast(108))
        ReadRecord(ar, FMarker);
}

std::unique_ptr<CData> ReadScreenObject(CScreenArchive &ar) {
    // The class records do not decide it: the scroll bar's names CObject as its base.
    std::unique_ptr<CObject> object = ar.ReadObject();
    if (object && !dynamic_cast<CData *>(object.get()))
        throw EScreenFormat(std::string("an object of class \"") + object->GetRuntimeClass()->ClassName +
                            "\" stands where a screen object was expected");
    return std::unique_ptr<CData>(static_cast<CData *>(object.release()));
}
