// Sheet drawings from and to their BIFF records.
#include "sheet/workbook/shapes/SheetDrawing.h"

#include <algorithm>

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Reads a sheet's drawing records into one tree, writes the tree back and copies it between
// sheets. LoadRecord feeds bytes to the reader and hands OBJ or TXO records to the atoms waiting
// for them; FinishLoad must follow before the finished roots belong to the drawing. FRoots owns
// the tree while FCache points into it, so the two have to change together. Copies are made
// against this drawing's own caches, and connector rules are tied to their shapes once those
// shapes exist.
TDrawing::TDrawing(TEscherDwgGroupCache *groupCache, const IFormatsWorkbook *workbook)
    : TDrawing(groupCache, workbook, 0, MsoDrawingId) {}

TDrawing::TDrawing(TEscherDwgGroupCache *groupCache, const IFormatsWorkbook *workbook, int prefixLength, int recordId)
    : FGroupCache(groupCache), FPrefix(static_cast<std::size_t>(prefixLength), 0), FRecordId(recordId) {
    FCache.Workbook = workbook;
    // The cache keeps the addresses of members of this same object, so it is only valid while the
    // drawing stays where it was built.
    FCache.Watcher = &FRadios;
    FCache.NameCache = &FNames;
    FCache.HeaderPictures = prefixLength > 0;
    // The future-record header of a picture record that carries a drawing, not a drawing group.
    if (prefixLength > 12) {
        // Low byte first, 0x66 and 0x08 give the id 0x0866. Index 12 is written below, which is
        // why the prefix must have at least 13 bytes.
        FPrefix[0] = 0x66;
        FPrefix[1] = 0x08;
        FPrefix[12] = 0x01;
    }
}

TDrawing::~TDrawing() {
    // Set before any record is freed, so that records going away skip their index upkeep.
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
        // Taken out before the atom receives data, because data is null after that move.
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
    // Reached without reading a record: either the next one is neither OBJ nor TXO, or it is not
    // the kind this atom waits for.
    RaiseXlsAdapterError(30);
}

void TDrawing::LoadRecord(const TBiffRecordRead &record, IClientDataSource &source) {
    // The reader is kept between calls, so one drawing can be spread over several records.
    if (!FReader)
        FReader = std::make_unique<TEscherReader>(FGroupCache, &FCache, CreateShapeRecord);
    FOffset = record.Offset;
    const std::size_t skip = FPrefix.size();
    if (record.Body.size() < skip)
        RaiseDamagedEscher(record.Id, record.Offset,
                           u"drawing record of " + IntToString(static_cast<std::int64_t>(record.Body.size())) +
                               u" bytes, shorter than its " +
                               IntToString(static_cast<std::int64_t>(skip)) + u"-byte prefix");
    // The position passed on skips the 4-byte record header and the prefix: offset 1000 with a
    // 14-byte prefix gives 1018. A negative offset stays -1, for unknown.
    FReader->Feed(record.Body.data() + skip, record.Body.size() - skip,
                  record.Offset < 0 ? -1 : record.Offset + 4 + static_cast<std::int64_t>(skip));
    for (const TBytes &c : record.Continues)
        FReader->Feed(c.data(), c.size(), -1);
    // A loop, because the pieces fed after an OBJ can end in another atom that waits for its own
    // record.
    while (TEscherRecord *last = FReader->LastRecord()) {
        auto *atom = dynamic_cast<TEscherClientDataRecord *>(last);
        if (!atom || !atom->AwaitsClientData())
            break;
        AttachNext(*atom, source);
    }
}

// Without a reader there is nothing to finish, so a second call does nothing.
void TDrawing::FinishLoad() {
    if (!FReader)
        return;
    std::vector<TEscherRecordPtr> roots = FReader->Finish();
    FReader.reset();
    for (TEscherRecordPtr &r : roots)
        FRoots.push_back(std::move(r));
    if (FRoots.size() > 1)
        RaiseDamagedEscher(FRoots[1]->Id, FOffset, u"a second drawing in one sheet");
    // Left until the whole tree is read, since a rule can only be tied to shapes that are present.
    if (FCache.Solver)
        FCache.Solver->ResolveShapes();
}

TEscherClientDataRecord *TDrawing::FindObject(int objId) {
    return FindByObjId(FCache, objId);
}

std::int64_t TDrawing::ByteSize(TSaveData *saveData) {
    if (!Root())
        return 0;
    std::int64_t total = 0;
    // Only the total is wanted here, so planning starts at position 0; Write plans again from its
    // real position.
    PlanEscherBreaks(*Root(), saveData, FRecordId, 0, FPrefix, &total);
    return total;
}

void TDrawing::Write(IDataStream &stream, TSaveData *saveData) {
    if (!Root())
        return;
    // The breaks depend on the current stream position, so nothing may be written between planning
    // and writing.
    TBreakList breaks = PlanEscherBreaks(*Root(), saveData, FRecordId, stream.CurrentPosition(), FPrefix);
    Root()->WriteBiff(stream, saveData, breaks);
}

void TDrawing::MakeEmpty() {
    // Records leave their indexes one by one, so pictures shared with other sheets are released.
    FReader.reset();
    FRoots.clear();
    // Cleared only after the roots are gone, as the departing records still use these indexes. The
    // workbook, sheet, fonts and prefix are kept, so the drawing can be filled again.
    FCache.Dg = nullptr;
    FCache.Root = nullptr;
    FCache.Solver = nullptr;
    FCache.HighestObjId = 0;
    FCache.Shapes.clear();
    FCache.ClearObjects();
    FCache.Blips.clear();
    FCache.Anchors.clear();
    FRadios = TRadioButtonCache();
    FNames = TEscherOptByNameCache();
}

void TDrawing::CopyAll(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                       const TDrawing &source) {
    // Runs before source is looked at: an empty source leaves this drawing empty, and source must
    // be a different drawing.
    MakeEmpty();
    if (!source.Root())
        return;
    if (sheetInfo)
        sheetInfo->EndCopyPass();
    TEscherRecordPtr copy = source.Root()->CopyForSheet(rowOffset, colOffset, sheetInfo, FGroupCache, &FCache);
    // The raw pointer is taken while copy still owns the record; the next line moves it into
    // FRoots.
    FCache.Root = static_cast<TEscherContainerRecord *>(copy.get());
    FRoots.push_back(std::move(copy));
    if (FCache.Solver && source.FCache.Solver)
        FCache.Solver->NoteRuleId(source.FCache.Solver->LastRuleId);
    FPrefix = source.FPrefix;
}

TEscherSolverContainerRecord &TDrawing::EnsureSolver() {
    if (FCache.Solver)
        return *FCache.Solver;
    // The solver is built with Root() as its parent, so the root has to exist first.
    EnsureRoot();
    TEscherRecordHeader h;
    h.Pre = EscherContainerVersion;
    h.Id = EscherSolverContainerId;
    auto solver = std::make_unique<TEscherSolverContainerRecord>(h, FGroupCache, &FCache, Root());
    TEscherSolverContainerRecord &made = *solver;
    Root()->Children.Add(std::move(solver));
    return made;
}

TEscherConnectorRuleRecord &TDrawing::AddConnectorRule(TEscherSpContainerRecord &connector, std::uint32_t startId,
                                                       std::uint32_t startSite, std::uint32_t endId,
                                                       std::uint32_t endSite) {
    TEscherSolverContainerRecord &solver = EnsureSolver();
    if (!connector.Sp)
        RaiseXlsAdapterError(20);
    connector.Sp->SetShapeFlags(connector.Sp->GetShapeFlags() | SpConnector);
    // The ends go in reverse here: end site before start site, and end id before start id.
    auto rule = TEscherConnectorRuleRecord::CreateNew(&solver, &FCache, FGroupCache, false, endSite, startSite,
                                                      connector.Sp->GetShapeId(), endId, startId);
    TEscherConnectorRuleRecord &made = *rule;
    solver.AddRule(std::move(rule));
    made.ResolveShapes();
    return made;
}

void TDrawing::RelinkConnectorRules() {
    if (FCache.Solver)
        FCache.Solver->ResolveShapes();
}

void TDrawing::CopyObjectsFrom(bool copyAbsolute, std::int64_t rowOffset, TSheetInfo *sheetInfo,
                               const TXlsCellRange &range, const TDrawing &source, std::int64_t colOffset) {
    if (!source.Root() || source.FCache.Anchors.empty())
        return;
    EnsureRoot();
    TEscherContainerRecord *patriarch = RequirePatriarch();
    if (sheetInfo)
        sheetInfo->EndCopyPass();
    std::vector<TEscherContainerRecord *> tops;
    for (int i = 0; i < source.ObjectCount(); ++i) {
        bool inside = false;
        if (!source.FCache.Anchors[i]->GoesWithCopiedCells(copyAbsolute, range.Top, range.Left, range.Bottom,
                                                           range.Right, inside) ||
            !source.CopyStaysOnSheet(i, rowOffset, colOffset))
            continue;
        TEscherContainerRecord *top = source.TopContainer(i);
        // Several anchors may lead to the same top container, which is then copied once.
        // First-seen order keeps the z-order of the source.
        if (top && std::find(tops.begin(), tops.end(), top) == tops.end())
            tops.push_back(top);
    }
    for (TEscherContainerRecord *top : tops) {
        TEscherRecordPtr copy = top->CopyForSheet(rowOffset, colOffset, sheetInfo, FGroupCache, &FCache);
        copy->SetParent(patriarch);
        patriarch->Children.Add(std::move(copy));
    }
    // Rules follow after all shapes are copied, because they must refer to the copies. The solver
    // is made only when something was copied and the source has rules.
    if (!tops.empty() && source.FCache.Solver && source.FCache.Solver->Children.ItemCount() > 0) {
        EnsureSolver();
        source.FCache.Solver->CopyRulesWithShapes(sheetInfo);
    }
}

} // namespace sheet
