// The client data of a drawing object: the OBJ record with what travels with it in the stream
// (an IMDATA picture after a picture OBJ, the substream of an embedded chart, the CONTINUE records
// that carry the rest of the sheet's drawing), the fixed OBJ templates of new objects, object ids,
// and the control settings read and changed through the OBJ's subrecords.
#pragma once

#include <memory>
#include <vector>

#include "sheet/model/shapes/ObjectValues.h"
#include "sheet/workbook/escher/ObjRecord.h"
#include "sheet/workbook/shapes/SheetChartProps.h"

namespace sheet {

class IWorkbookFonts;
class TPartsAndRelationships;

constexpr int ImDataRecordId = 0x007F;

// Object types of the common object data.
enum TObjType : int {
    otGroup = 0,
    otChart = 5,
    otTextBox = 6,
    otButton = 7,
    otPicture = 8,
    otCheckBox = 11,
    otRadioButton = 12,
    otLabel = 14,
    otSpinner = 16,
    otScrollBar = 17,
    otListBox = 18,
    otGroupBox = 19,
    otComboBox = 20,
    otNote = 25,
    otOfficeArt = 30
};

// A BIFF record as the sheet loader hands it over, with the CONTINUE records after it.
struct TBiffRecordRead {
    int Id = 0;
    TBytes Body;
    std::int64_t Offset = -1;
    std::vector<TBytes> Continues;
};

// Where client data reads the records that follow its own.
class IClientDataSource {
public:
    virtual ~IClientDataSource() = default;
    virtual int NextRecordId() = 0; // -1 at the end of the stream
    virtual TBiffRecordRead ReadRecord() = 0;
};

// The definition of a chart: the records of an embedded chart's substream from its BOF to its
// EOF, nested substreams included, written back as they were read; or, for a chart read from a
// package, its chart space, which the definition owns and which has no records.
class TEmbeddedChart {
public:
    TEmbeddedChart() = default;
    explicit TEmbeddedChart(std::shared_ptr<TXlsxChartSpace> space) : XlsxSpace(std::move(space)) {}
    // Adapter error 4 when the stream ends first or substreams nest deeper than the format allows.
    static std::unique_ptr<TEmbeddedChart> Load(IClientDataSource &source, TBiffRecordRead bof);
    void Write(IDataStream &stream) const;
    std::int64_t ByteSize() const;
    // The copy owns a copy of the chart space.
    std::unique_ptr<TEmbeddedChart> Clone() const;
    bool HasXlsxSpace() const { return XlsxSpace != nullptr; }

    std::vector<TBiffRecordRead> Records;
    // The CONTINUE records after the EOF, handed to the object when its OBJ had none.
    std::vector<TBytes> EofContinues;
    std::shared_ptr<TXlsxChartSpace> XlsxSpace;
    // The settings of the chart's frame where no drawing object keeps them (a chart sheet's).
    std::unique_ptr<TSheetChartProps> Props;
};

enum TClientKind : int { ckNone = 0, ckText = 1, ckObject = 2 };

class TBaseClientData {
public:
    virtual ~TBaseClientData() = default;
    virtual int GetObjId() const { return 0; }
    virtual void SetObjId(int) {}
    virtual std::unique_ptr<TBaseClientData> CloneObj() const = 0;
    virtual void AssignNextObjId(std::int32_t &) {}
    virtual void WriteObj(IDataStream &stream, TSaveData *saveData) = 0;
    virtual std::int64_t ByteSize() const = 0;
    virtual bool RefersOutside() const { return false; }
    virtual int ClientKind() const { return ckNone; }
    // The fonts of the workbook that now holds the data; text objects register theirs there.
    virtual void UseFonts(IWorkbookFonts *) {}

    // What followed the record in the stream: the rest of the sheet's drawing.
    std::vector<TBytes> PendingContinuation;
};

// The settings of a new object that reach its OBJ: protection, print and size flags.
struct TObjectFlags {
    bool Locked = true;
    bool DefaultSize = false;
    bool Published = false;
    bool Print = true;
    bool Disabled = false;
    bool AutoFill = true;
    bool AutoLine = true;
    bool AutoSize = true;
};

// What a package says of an embedded object besides its flags.
struct TOleObjectSettings {
    std::u16string ProgId, Link, Update;
    bool Icon = false, Dde = false, AutoLoad = false;
    std::shared_ptr<const TPartsAndRelationships> Parts;
};

class TMsObj : public TBaseClientData {
public:
    TMsObj() = default;
    // Reads what follows an OBJ from source; adapter error 4 for a chart OBJ without its BOF.
    void ReadObj(IClientDataSource &source, std::unique_ptr<TObjRecord> obj, std::vector<TBytes> objContinues);

    int GetObjId() const override { return Obj ? Obj->ObjId() : 0; }
    void SetObjId(int id) override {
        if (Obj)
            Obj->SetObjId(id);
    }
    // Adapter error 27 for an object whose picture formula carries no embedded parts.
    std::unique_ptr<TBaseClientData> CloneObj() const override;
    // OBJ, IMDATA, chart substream; adapter error 4 without OBJ.
    void WriteObj(IDataStream &stream, TSaveData *saveData) override;
    std::int64_t ByteSize() const override;
    bool RefersOutside() const override;
    int ClientKind() const override { return ckObject; }
    // The object takes counter + 1 and the counter follows; overflow error past the 32-bit range.
    void AssignNextObjId(std::int32_t &counter) override;

    // New objects from their templates; each takes the next id from counter. flags may be nil.
    static std::unique_ptr<TMsObj> CreatePicture(std::int32_t &counter, const TObjectFlags *flags);
    static std::unique_ptr<TMsObj> CreateLinkedPicture(std::int32_t &counter, const TObjectFlags *flags,
                                                       TBytes formula);
    static std::unique_ptr<TMsObj> CreateControl(std::int32_t &counter, const TObjectFlags *flags,
                                                 const std::u16string &className, TBytes linkedCell,
                                                 TBytes listRange);
    // An embedded object of the class the settings name; adapter error 0 for a class name longer
    // than 255 bytes.
    static std::unique_ptr<TMsObj> CreateOleObject(std::int32_t &counter, const TObjectFlags *flags,
                                                   const TOleObjectSettings &settings);
    // A drawing shape, or with otTextBox a text box of any geometry.
    static std::unique_ptr<TMsObj> CreateShape(std::int32_t &counter, const TObjectFlags *flags, bool autoFlags,
                                               int objType = otOfficeArt);
    static std::unique_ptr<TMsObj> CreateChart(std::int32_t &counter, const TObjectFlags *flags, bool autoFlags,
                                               std::unique_ptr<TEmbeddedChart> chart);
    static std::unique_ptr<TMsObj> CreateGroup(std::int32_t &counter, const TObjectFlags *flags, bool autoFlags);
    static std::unique_ptr<TMsObj> CreateNote(std::int32_t &counter, const TObjectFlags *flags, bool autoFlags);
    static std::unique_ptr<TMsObj> CreateAutoFilterDropDown(std::int32_t &counter);
    static std::unique_ptr<TMsObj> CreateCheckBox(std::int32_t &counter, const TObjectFlags *flags);
    static std::unique_ptr<TMsObj> CreateRadioButton(std::int32_t &counter, const TObjectFlags *flags);
    static std::unique_ptr<TMsObj> CreateGroupBox(std::int32_t &counter, const TObjectFlags *flags);
    static std::unique_ptr<TMsObj> CreateButton(std::int32_t &counter, const TObjectFlags *flags);
    static std::unique_ptr<TMsObj> CreateComboBox(std::int32_t &counter, const TObjectFlags *flags);
    static std::unique_ptr<TMsObj> CreateListBox(std::int32_t &counter, const TObjectFlags *flags);
    static std::unique_ptr<TMsObj> CreateLabel(std::int32_t &counter, const TObjectFlags *flags);
    static std::unique_ptr<TMsObj> CreateSpinner(std::int32_t &counter, const TObjectFlags *flags);
    static std::unique_ptr<TMsObj> CreateScrollBar(std::int32_t &counter, const TObjectFlags *flags);

    int ObjType() const { return Obj ? Obj->ObjType() : -1; }
    // The chart's definition holds a chart space read from a package.
    bool HasXlsxChart() const { return Chart && Chart->HasXlsxSpace(); }
    int GetObjFlags() const { return Obj ? Obj->ObjFlags() : 0; }
    bool IsLocked() const { return GetObjFlags() & 0x0001; }
    bool IsDefaultSize() const { return GetObjFlags() & 0x0004; }
    bool IsPublished() const { return GetObjFlags() & 0x0008; }
    // An object standing for a slicer, timeline or other named extension is never printed.
    bool IsPrinted() const;
    bool HasNamedExtension() const;
    bool IsDisabled() const { return GetObjFlags() & 0x0080; }
    bool IsAutoFill() const { return GetObjFlags() & 0x2000; }
    bool IsAutoLine() const { return GetObjFlags() & 0x4000; }
    bool HasPictureFormula() const { return Obj && Obj->HasPictureFormula(); }
    bool IsAutoPictSize() const { return !Obj || Obj->AutoPicture(); }
    bool IsDde() const { return Obj && Obj->IsDde(); }
    bool IsIcon() const { return Obj && Obj->ShowsIcon(); }
    bool IsAutoLoad() const { return Obj && Obj->AutoLoad(); }
    // An embedded object whose data a package holds, or a DDE link; one of a binary file keeps its
    // data in storages beside the stream and is neither.
    bool IsOleObject() const { return Obj && Obj->IsEmbeddedObject() && (EmbeddedParts || IsDde()); }
    bool IsControlFlag() const { return Obj && Obj->IsControl(); }
    bool IsLinkedPicture() const { return Obj && Obj->IsLinkedPicture(); }
    bool IsFormControl() const;
    bool IsAutoFilterDropDown() const { return Obj && Obj->IsAutoFilterDropDown(); }
    // A combo box the application draws (AutoFilter and other drop-downs): combo flag and a list type.
    bool IsUiDropDown() const;
    int GetCheckState() const { return Obj ? Obj->CheckState() : 2; }
    bool SetCheckState(int state) { return Obj && Obj->SetCheckState(state); }
    bool GetShading3D() const { return !Obj || Obj->Is3D(); }
    void SetShading3D(bool on) {
        if (Obj)
            Obj->SetIs3D(on);
    }
    bool GetFirstInGroup() const;
    void SetFirstInGroup(bool first);
    int GetNextRadioId() const;
    void SetNextRadioId(int id);
    bool HasScrollData() const { return Obj && Obj->RawSubrecordOf(ftSbs); }
    TSpinProperties GetSpinProperties() const;
    void SetSpinProperties(const TSpinProperties &p);
    int GetScrollValue() const;
    void SetScrollValue(int value);
    // Whether a list or combo box keeps its list data (selection, drop lines, selection kind).
    bool HasListData() const { return ListData() != nullptr; }
    int GetSelectedItem() const;
    void SetSelectedItem(int item);
    int GetSelectionType() const;
    void SetSelectionType(int type);
    int GetDropLines() const;
    void SetDropLines(int lines);
    // The number of items a list or combo box keeps data for (0 when it fills from cells and has
    // not counted them).
    int GetListLines() const;
    // The items a list box with multiple or extended selection has chosen, one flag per line of
    // its list; empty for other objects. Setting gives the list that many lines.
    std::vector<bool> GetMultiSelection() const;
    void SetMultiSelection(const std::vector<bool> &selected);
    // The subrecord holding the linked cell: picture formula, scroll formula or check box formula.
    static int LinkedCellSubrecord(int objType);
    // Tokens of the linked cell (nil clears it).
    void SetLinkedCellTokens(TBytes tokens);
    TBytes GetLinkedCellTokens() const;
    // The input range of a list or combo box, or of an embedded control's list fill range (forControl).
    void SetInputRangeTokens(TBytes tokens, bool forControl);
    TBytes GetInputRangeTokens() const;
    void SetMacroFormula(TBytes tokens);
    TBytes GetMacroTokens() const;
    // The formula of type is set from the other object first when one is given.
    void RemoveSubrecordFormula(int type, TMsObj *other);

    std::unique_ptr<TObjRecord> Obj;
    std::unique_ptr<TEmbeddedChart> Chart;
    std::unique_ptr<TBiffRecordRead> PictureData;
    // The package extension the object stands for (a slicer, a timeline, a web extension).
    std::unique_ptr<TXlsxObjectExtension> Extension;
    std::u16string OleProgId, OleLink, OleUpdate;
    // The package parts of an embedded object read from a package, written back unchanged.
    std::shared_ptr<const TPartsAndRelationships> EmbeddedParts;

private:
    static std::unique_ptr<TMsObj> FromTemplate(std::int32_t &counter, TBytes bytes, const TObjectFlags *flags,
                                                bool autoFlags);
    TxObjSubrecord *Raw(int type) const { return Obj ? Obj->RawSubrecordOf(type) : nullptr; }
    TLbsDataSubrecord *ListData() const;
};

// A record with its CONTINUE records, written as read.
void WriteBiffRecord(IDataStream &stream, const TBiffRecordRead &record);
std::int64_t BiffRecordSize(const TBiffRecordRead &record);

} // namespace sheet
