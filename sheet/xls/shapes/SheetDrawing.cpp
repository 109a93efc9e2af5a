// Sheet drawings from and to their BIFF records.
#include "sheet/xls/shapes/SheetDrawing.h"

#include "sheet/xls/drawing/EscherBreaks.h"
#include "sheet/xls/records/SheetInfo.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

// Builds a sheet's drawing tree from MSODRAWING records and writes it back. LoadRecord feeds bytes
// to FReader and, when the reader stops at an atom that awaits client data, AttachNext takes the
// source's next record for it; FinishLoad moves the finished root into FRoots, so it must follow
// the last LoadRecord. FRoots owns the records, while FCache only points into them and serves the
// lookups.
TDrawing::TDrawing(TEscherDwgGroupCache *groupCache, const IFormatsWorkbook *workbook)
    : FGroupCache(groupCache) {
    FCache.Workbook = workbook;
    FCache.Watcher = &FRadios;
}

TDrawing::~TDrawing() {
    // Set before the reader and the roots go, so the flag already stands while records are
    // destroyed. MakeEmpty frees them without it.
    FCache.Destroying = true;
    FReader.reset();
    FRoots.clear();
}

void TDrawing::AttachNext(TEscherClientDataRecord &atom, IClientDataSource &source) {
    const int next = source.NextRecordId();
    const int kind = atom.NeedsClientData();
    if (kind == ckObject && next == ObjRecordId) {
        TBiffRecordRead r = source.ReadRecord();
        auto obj = TObjRecord::CreateFromBiff(r.Body, r.Offset);
        auto data = std::make_unique<TMsObj>();
        data->ReadObj(source, std::move(obj), std::move(r.Continues));
        // Taken out first, because data is empty once the atom owns the object.
        std::vector<TBytes> rest = std::move(data->PendingContinuation);
        data->PendingContinuation.clear();
        atom.AttachClientData(std::move(data));
        // The rest of the drawing may travel in CONTINUE records after the OBJ.
        for (const TBytes &piece : rest)
            FReader->Feed(piece.data(), piece.size(), -1);
        return;
    }
    if (kind == ckText && next == TxoRecordId) {
        atom.AttachClientData(TTXO::Read(source.ReadRecord(), FCache.Fonts));
        return;
    }
    // The awaited kind and the record that follows do not match; that record is still unread.
    RaiseXlsAdapterError(30);
}

void TDrawing::LoadRecord(const TBiffRecordRead &record, IClientDataSource &source) {
    if (!FReader)
        FReader = std::make_unique<TEscherReader>(FGroupCache, &FCache, CreateShapeRecord);
    FOffset = record.Offset;
    // The body starts 4 bytes after the record's offset, past the id and size. Pieces without a
    // known position get -1.
    FReader->Feed(record.Body.data(), record.Body.size(), record.Offset < 0 ? -1 : record.Offset + 4);
    for (const TBytes &c : record.Continues)
        FReader->Feed(c.data(), c.size(), -1);
    // A loop, because the bytes AttachNext feeds after an OBJ can complete another atom that waits
    // in turn.
    while (TEscherRecord *last = FReader->LastRecord()) {
        auto *atom = dynamic_cast<TEscherClientDataRecord *>(last);
        if (!atom || !atom->AwaitsClientData())
            break;
        AttachNext(*atom, source);
    }
}

void TDrawing::FinishLoad() {
    if (!FReader)
        return;
    std::vector<TEscherRecordPtr> roots = FReader->Finish();
    FReader.reset();
    for (TEscherRecordPtr &r : roots)
        FRoots.push_back(std::move(r));
    // One root is the rule for a sheet. The error names the second root's id and the offset of the
    // last record loaded.
    if (FRoots.size() > 1)
        RaiseDamagedEscher(FRoots[1]->Id, FOffset, u"a second drawing in one sheet");
    if (FCache.Solver)
        for (int i = 0; i < FCache.Solver->Children.ItemCount(); ++i)
            if (auto *rule = dynamic_cast<TEscherRuleRecord *>(FCache.Solver->Children.ItemAt(i)))
                FCache.Solver->NoteRuleId(rule->RuleId());
}

TEscherClientDataRecord *TDrawing::FindObject(int objId) {
    return FindByObjId(FCache, objId);
}

std::int64_t TDrawing::ByteSize(TSaveData *saveData) {
    if (!Root())
        return 0;
    std::int64_t total = 0;
    PlanEscherBreaks(*Root(), saveData, MsoDrawingId, 0, {}, &total);
    return total;
}

void TDrawing::Write(IDataStream &stream, TSaveData *saveData) {
    if (!Root())
        return;
    TBreakList breaks = PlanEscherBreaks(*Root(), saveData, MsoDrawingId, stream.CurrentPosition());
    Root()->WriteBiff(stream, saveData, breaks);
}

void TDrawing::MakeEmpty() {
    // Records leave their indexes one by one, so pictures shared with other sheets are released.
    FReader.reset();
    // Must precede the cache resets below, as the leaving records still use its indexes.
    FRoots.clear();
    FCache.Dg = nullptr;
    FCache.Root = nullptr;
    FCache.Solver = nullptr;
    FCache.HighestObjId = 0;
    FCache.Shapes.clear();
    FCache.ClearObjects();
    FCache.Blips.clear();
    FCache.Anchors.clear();
    FRadios = TRadioButtonCache();
}

void TDrawing::CopyAll(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                       const TDrawing &source) {
    MakeEmpty();
    if (!source.Root())
        return;
    if (sheetInfo)
        sheetInfo->EndCopyPass();
    TEscherRecordPtr copy = source.Root()->CopyForSheet(rowOffset, colOffset, sheetInfo, FGroupCache, &FCache);
    // The record keeps its address when FRoots takes ownership on the next line, so this pointer
    // stays valid.
    FCache.Root = static_cast<TEscherContainerRecord *>(copy.get());
    FRoots.push_back(std::move(copy));
    if (FCache.Solver && source.FCache.Solver)
        FCache.Solver->NoteRuleId(source.FCache.Solver->LastRuleId);
}

} // namespace sheet
