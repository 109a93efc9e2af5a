// The kinds of sheet a workbook stream holds: worksheets (and dialog sheets), chart sheets, macro
// sheets, and sheets of any other kind, kept record for record as read.
#pragma once

#include "sheet/workbook/document/Sheet.h"

namespace sheet {

class TWorkSheet : public TSheet {
public:
    TWorkSheet(TWorkbookGlobals *globals, const TGuid &guid) : TSheet(globals, guid, false, true) {}
    std::u16string ClassName() const override { return u"TWorkSheet"; }
    // A worksheet whose WSBOOL marks it as a dialog sheet is of the dialog kind.
    int SheetKind() const override;
    std::unique_ptr<TSheet> CreateSameKind(TWorkbookGlobals *globals, const TGuid &guid) const override;
    void WritePocket(TPxlStream &stream, TPxlSaveData &saveData) override { WritePocketSheet(stream, saveData); }

protected:
    std::span<const int> WriteOrder() const override;
};

class TZvChart : public TSheet {
public:
    TZvChart(TWorkbookGlobals *globals, const TGuid &guid, bool embedded)
        : TSheet(globals, guid, false, false), Embedded(embedded) {}
    std::u16string ClassName() const override { return u"TZvChart"; }
    int SheetKind() const override { return skChart; }
    bool IsChartKind() const override { return true; }
    std::unique_ptr<TSheet> CreateSameKind(TWorkbookGlobals *globals, const TGuid &guid) const override;
    void CompleteAfterLoad() override;

    bool Embedded;

protected:
    std::span<const int> WriteOrder() const override;
    void WriteItem(IDataStream &stream, TSaveData &saveData, int item) override;
};

class TMacroSheet : public TSheet {
public:
    TMacroSheet(TWorkbookGlobals *globals, const TGuid &guid) : TSheet(globals, guid, true, true) {}
    std::u16string ClassName() const override { return u"TMacroSheet"; }
    int SheetKind() const override { return skMacro; }
    bool HasIntlRecord() const override { return FHasIntl; }
    void SetHasIntlRecord(bool value) override { FHasIntl = value; }
    std::unique_ptr<TSheet> CreateSameKind(TWorkbookGlobals *globals, const TGuid &guid) const override;

protected:
    std::span<const int> WriteOrder() const override;

private:
    bool FHasIntl = false;
};

// Module sheets and every other substream the model does not read: its records, nested substreams
// included, are kept as read and written back as they were.
class TZvUnsupportedSheet : public TSheet {
public:
    TZvUnsupportedSheet(TWorkbookGlobals *globals, const TGuid &guid) : TSheet(globals, guid, false, false) {}
    std::u16string ClassName() const override { return u"TZvUnsupportedSheet"; }
    int SheetKind() const override { return skUnsupported; }
    std::unique_ptr<TSheet> CreateSameKind(TWorkbookGlobals *globals, const TGuid &guid) const override;
    void LoadSubstream(TBaseRecordLoader &loader, std::unique_ptr<TBOFRecord> bof,
                       const std::u16string &sheetName) override;
    // Adapter error 29 without BOF; the kept records end with the substream's own EOF.
    void WriteRecords(IDataStream &stream, TSaveData &saveData) override;

protected:
    std::span<const int> WriteOrder() const override { return {}; }
};

// A sheet object for the substream type of a BOF: 16 worksheet, 32 chart, 64 macro sheet, any
// other type unsupported.
std::unique_ptr<TSheet> CreateSheetForSubstream(int substreamType, TWorkbookGlobals *globals);

} // namespace sheet
