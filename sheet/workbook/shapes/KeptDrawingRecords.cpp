// Drawings from kept records.
#include "sheet/workbook/shapes/KeptDrawingRecords.h"

#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Replays records held in memory as a client data source, so that a drawing loads from a list
// through the interface it is given for its data. One index walks the list forward. The drawing
// gets its own record as an argument and may pull the records after it from the same source, so
// the loading loop resumes wherever the drawing stopped.
class TKeptSource : public IClientDataSource {
public:
    explicit TKeptSource(const TMiscRecordList &records) : FRecords(records) {}
    int NextRecordId() override { return FAt < FRecords.Count() ? RecordIdAt(FAt) : -1; }
    TBiffRecordRead ReadRecord() override { return BiffRecordOf(*FRecords.ItemAt(FAt++)); }

private:
    int RecordIdAt(int index) const { return FRecords.ItemAt(index)->RecordId(); }
    const TMiscRecordList &FRecords;
    int FAt = 0;
};

} // namespace

TBiffRecordRead BiffRecordOf(const TBaseRecord &record) {
    TBiffRecordRead r;
    r.Id = record.RecordId();
    const auto *raw = dynamic_cast<const TxBaseRecord *>(&record);
    if (!raw)
        RaiseXlsAdapterError(4);
    r.Body = raw->Data;
    // The linked chain is flattened in order, so the first entry of Continues directly follows
    // Body.
    for (const TxBaseRecord *c = raw->Continue(); c; c = c->Continue())
        r.Continues.push_back(c->Data);
    return r;
}

void LoadDrawingFromRecords(TDrawing &drawing, const TMiscRecordList &records) {
    TKeptSource source(records);
    while (source.NextRecordId() >= 0) {
        const int id = source.NextRecordId();
        // Records the previous LoadRecord did not take end up here.
        if (id != drawing.RecordId())
            RaiseXlsAdapterError(4);
        drawing.LoadRecord(source.ReadRecord(), source);
    }
    drawing.FinishLoad();
}

void LoadDrawingGroupFromRecords(TDrawingGroup &group, const TMiscRecordList &records) {
    for (int i = 0; i < records.Count(); ++i)
        group.LoadRecord(BiffRecordOf(*records.ItemAt(i)));
    group.FinishLoad();
}

} // namespace sheet
