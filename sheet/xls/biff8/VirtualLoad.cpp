/*
 * Loads a workbook for a reader that names the sheets it wants one after another and receives
 * their cells through a sink set on the dispatcher. The globals are read first, since they give
 * the sheet names and stream positions. Each wanted sheet is then reached by seeking or by passing
 * through the sheets before it, and is read through a wrapping loader that skips the rest once the
 * reader asks to stop. The stream only moves forward, so sheets must be asked for in ascending
 * order. Sheets not read are filled in as empty ones.
 */
#include "sheet/xls/biff8/VirtualLoad.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/xls/biff8/RecordDispatcher.h"
#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The loader as the sheets see it: once the handler wants no more of a sheet, the rest of its
// records are skipped unread up to its own EOF, which ends the sheet.
class TVirtualRecordLoader : public TBaseRecordLoader {
public:
    // Keeps references only, so the loader, the skip function and the reader must outlive this
    // object.
    TVirtualRecordLoader(TBaseRecordLoader &loader, const std::function<void()> &skipRecord,
                         const TVirtualReader &reader)
        : FLoader(loader), FSkipRecord(skipRecord), FReader(reader) {}

    bool HasBiff8Tokens() const override { return FLoader.HasBiff8Tokens(); }
    TEncryptionData &EncryptionData() override { return FLoader.EncryptionData(); }
    // The stop request is looked at before each sheet record. Once it is set, a single call
    // consumes everything up to the sheet's EOF; records of the globals are always passed on.
    void LoadRecord(bool inGlobals) override {
        if (inGlobals || !FReader.StopRequested()) {
            FLoader.LoadRecord(inGlobals);
            return;
        }
        // Embedded substreams bring their own BOF and EOF. For BOF, EOF, EOF the count goes 1, 0,
        // and only the last EOF, met at 0, ends the sheet.
        int nesting = 0;
        for (;;) {
            const int id = FLoader.NextRecordId();
            if (id == EofRecordId && nesting == 0) {
                // The closing EOF is loaded rather than skipped, so that the sheet sees its end as
                // in a full read.
                FLoader.LoadRecord(false);
                return;
            }
            // Counted before the skip, which replaces the record in hand.
            nesting += id == BofRecordId ? 1 : id == EofRecordId ? -1 : 0;
            FSkipRecord();
        }
    }
    void CopyRawRecord(TMiscRecordList &list, int &nesting) override { FLoader.CopyRawRecord(list, nesting); }
    bool IsMultiSheetFormat() const override { return FLoader.IsMultiSheetFormat(); }
    std::unique_ptr<TBOFRecord> ReadBof() override { return FLoader.ReadBof(); }
    void EnterSheet(TSheet *sheet) override { FLoader.EnterSheet(sheet); }
    void LeaveSheet() override { FLoader.LeaveSheet(); }
    void FlushConditionalFormats() override { FLoader.FlushConditionalFormats(); }
    void ReadRecordHeader() override { FLoader.ReadRecordHeader(); }
    bool AtStreamEnd() override { return FLoader.AtStreamEnd(); }
    int NextRecordId() const override { return FLoader.NextRecordId(); }
    std::int64_t NextRecordPosition() override { return FLoader.NextRecordPosition(); }
    std::u16string RecordLabel(int id) const override { return FLoader.RecordLabel(id); }
    void SeekToSheet(int sheetIndex, const TWorkbookGlobals &globals) override {
        FLoader.SeekToSheet(sheetIndex, globals);
    }
    int XFCount() const override { return FLoader.XFCount(); }
    std::uint32_t XFChecksum() const override { return FLoader.XFChecksum(); }
    int LoaderOption() const override { return FLoader.LoaderOption(); }

private:
    TBaseRecordLoader &FLoader;
    const std::function<void()> &FSkipRecord;
    const TVirtualReader &FReader;
};

// The dispatcher hands cells to the reader only for the length of the load.
class TSinkGuard {
public:
    TSinkGuard(RecordDispatcher &dispatcher, IVirtualCellSink &sink) : FDispatcher(dispatcher) {
        FDispatcher.SetVirtualSink(&sink);
    }
    // Runs on exceptions too, so the dispatcher does not keep a pointer to a sink whose load is
    // over.
    ~TSinkGuard() { FDispatcher.SetVirtualSink(nullptr); }

private:
    RecordDispatcher &FDispatcher;
};

void ReadSheet(TWorkbook &workbook, TVirtualRecordLoader &loader, TBaseRecordLoader &records, int index) {
    TWorkbookGlobals &globals = workbook.Globals();
    // Position and id are noted first, because ReadBof consumes the record whatever its id, and
    // the error message needs the offset where it began.
    const std::int64_t position = records.NextRecordPosition();
    const int id = records.NextRecordId();
    std::unique_ptr<TBOFRecord> bof = records.ReadBof();
    if (id != BofRecordId || !bof)
        RaiseInvalidFile(u"sheet \"" + globals.SheetName(index) + u"\" has no BOF record at stream offset " +
                         IntToString(position));
    // The wrapper and the wrapped loader each have their own index, so both are set.
    loader.CurrentSheetIndex = records.CurrentSheetIndex = index;
    const int at = workbook.Sheets().Add(CreateSheetForSubstream(bof->SubstreamKind(), &globals));
    // The sheet gets the wrapper, not the plain loader; otherwise a stop request would not shorten
    // its reading.
    workbook.Sheets().Item(at).LoadSubstream(loader, std::move(bof), globals.SheetName(index));
}

} // namespace

void LoadBiffVirtually(TWorkbook &workbook, TXlsRecordLoader &loader, TVirtualReader &reader,
                       TProtection *protection) {
    // The function object made from the lambda lives until this call returns, which covers the
    // wrapper's reference to it.
    LoadBiffVirtually(workbook, loader, loader.Dispatcher(), [&loader] { loader.SkipRecordBody(); }, reader,
                      protection);
}

void LoadBiffVirtually(TWorkbook &workbook, TBaseRecordLoader &loader, RecordDispatcher *dispatcher,
                       const std::function<void()> &skipRecord, TVirtualReader &reader,
                       TProtection *protection, bool bySeeking) {
    if (!dispatcher)
        RaiseXlsAdapterError(0);
    TSinkGuard guard(*dispatcher, reader);
    TVirtualRecordLoader sheetLoader(loader, skipRecord, reader);
    TWorkbookGlobals &globals = workbook.Globals();
    workbook.MarkUnloaded();
    globals.Fills.EnsureDefaults();

    // ReadBof works on the header in hand, so the first one has to be fetched here.
    loader.ReadRecordHeader();
    std::unique_ptr<TBOFRecord> bof = loader.ReadBof();
    if (!bof || bof->SubstreamKind() != GlobalsSubstream)
        RaiseInvalidFile(u"the workbook stream does not begin with the workbook globals");
    loader.CurrentSheetIndex = 0;
    globals.LoadSubstream(loader, std::move(bof));

    reader.StartReading();
    // Nothing in this loop assigns Finished or NextSheetName; it relies on the reader to change
    // them during the calls made on it.
    while (!reader.Finished && !reader.NextSheetName.empty()) {
        const std::u16string name = reader.NextSheetName;
        const int index = globals.BoundSheets.Names.PositionOf(name);
        // Sheets are appended in order, so the count is the lowest index still open. With 3 sheets
        // present, asking for index 1 would mean going back, which is refused.
        if (index < workbook.Sheets().Count())
            RaiseXlsAdapterError(90, {name});
        if (bySeeking) {
            // Fills the places before the wanted sheet, so that ReadSheet appends it at its own
            // index.
            workbook.FillWithEmptySheets(index);
            const std::int64_t position = globals.BoundSheets.Sheets[index]->StreamPosition;
            // An equal position is fine: the sheet's BOF is then the record already in hand.
            if (position < loader.NextRecordPosition())
                RaiseInvalidFile(u"sheet \"" + name + u"\" begins at stream offset " + IntToString(position) +
                                 u", among the records already read");
            loader.SeekToSheet(index, globals);
        } else {
            // The sheets in between still go through ReadSheet, so that each takes its index and
            // the stream arrives at the wanted BOF. With 1 sheet present and index 3, sheets 1 and
            // 2 pass this way.
            reader.StopSheet = true;
            while (workbook.Sheets().Count() < index)
                ReadSheet(workbook, sheetLoader, loader, workbook.Sheets().Count());
        }
        // Has to be cleared before the wanted sheet is read, or it would be passed over like those
        // before it.
        reader.StopSheet = false;
        reader.ClearSheetLists();
        ReadSheet(workbook, sheetLoader, loader, index);
        // Pending output is flushed only for a sheet read to its end, and the sheet number handed
        // over counts from 1.
        if (!reader.StopRequested())
            reader.FlushPending(index + 1);
    }
    // The reader may finish early, so the sheets behind the last one read are added here to match
    // the count in the globals.
    workbook.FillWithEmptySheets(globals.SheetCount());
    workbook.FinishLoad(loader.EncryptionData(), protection);
}

} // namespace sheet
