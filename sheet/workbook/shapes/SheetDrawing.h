// A sheet's drawing as the sheet loader meets it: MSODRAWING records whose client-data atoms take
// the OBJ or TXO record that follows, read into one record tree; written back in one pass, each
// OBJ and TXO right after the MSODRAWING that holds its atom, with its size known beforehand.
// Objects are numbered by their anchors in z-order (0 the bottom-most); the range operations take
// 0-based cell ranges and follow inserted, deleted, moved and copied cells.
#pragma once

#include <functional>
#include <memory>

#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/shapes/ShapeOptionIds.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/escher/AnchorSheet.h"
#include "sheet/workbook/escher/EscherReader.h"
#include "sheet/workbook/shapes/OptNameCache.h"
#include "sheet/workbook/shapes/RadioButtons.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/TextObject.h"

namespace sheet {

class ILegacyControls;
class TBaseImageProperties;
class TExcelObjectList;
class TObjectProperties;
struct TObjectFlags;

constexpr int BlankImageType = 4; // a bitmap
constexpr int HostControlShapeType = 201, TextBoxShapeType = 202;

// A rectangle in the coordinates of the group around a shape.
struct TChildRect {
    std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TExcelFile;
class IDeletedRanges;
class TParsedTokenList;
struct TTokenSheetInfo;

// A control's formula text (with or without its "=") parsed on sheet (1-based) of workbook into
// the tokens its OBJ keeps; the parser's error for bad text. Empty text gives no tokens.
TBytes ControlFormulaTokens(TExcelFile *workbook, int sheet, const std::u16string &text);
// The tokens of an object's macro; a macro of the file's code that the workbook has no name for
// gets one first, as no package keeps such names.
TBytes MacroFormulaTokens(TExcelFile *workbook, int sheet, const std::u16string &text);
// The tokens as formula text without "=", names and sheets shown through workbook when given.
std::u16string ControlFormulaText(TExcelFile *workbook, int sheet, const TBytes &tokens);

// The picture stored for a picture without data: one white pixel.
const TBytes &BlankImage();

// The name a header or footer picture goes by: "LH", "CH", "RH", "LF", "CF" or "RF" for sections
// 0 to 5, followed by "FIRST" for first-page (kind 1) or "EVEN" for even-page (kind 2) headers;
// empty for other sections.
std::u16string HeaderImageName(int kind, int section);

class TDrawing {
public:
    TDrawing(TEscherDwgGroupCache *groupCache, const IFormatsWorkbook *workbook);
    // The header and footer pictures of a sheet: records of recordId (0x0866) that carry the
    // prefixLength bytes of their future-record header before the drawing data.
    TDrawing(TEscherDwgGroupCache *groupCache, const IFormatsWorkbook *workbook, int prefixLength, int recordId);
    ~TDrawing();
    TDrawing(const TDrawing &) = delete;
    TDrawing &operator=(const TDrawing &) = delete;

    // One MSODRAWING record with its CONTINUE records; an atom that waits for client data takes
    // the next record of source, which must be the OBJ or TXO it waits for (adapter error 30).
    void LoadRecord(const TBiffRecordRead &record, IClientDataSource &source);
    // Adapter error 4 naming the record a damaged drawing leaves open.
    void FinishLoad();
    bool Empty() const { return !Root(); }
    int RecordId() const { return FRecordId; }
    const TBytes &RecordPrefix() const { return FPrefix; }
    TEscherContainerRecord *Root() const { return FCache.Root; }
    TEscherDwgCache &Cache() { return FCache; }
    TEscherClientDataRecord *FindObject(int objId);

    std::int64_t ByteSize(TSaveData *saveData);
    void Write(IDataStream &stream, TSaveData *saveData);

    // The sheet that measures the anchors of this drawing; nil leaves their sizes alone.
    void SetSheet(const IAnchorSheet *sheet) { FCache.Sheet = sheet; }
    // The font table the runs of text boxes refer to; nil reads them with the default font.
    void SetFonts(IWorkbookFonts *fonts) { FCache.Fonts = fonts; }
    // The group right under the root that holds every object; nil without a drawing.
    TEscherContainerRecord *Patriarch() const;
    int ObjectCount() const { return static_cast<int>(FCache.Anchors.size()); }
    // The patriarch's child holding the object; nil when the anchor hangs elsewhere.
    TEscherContainerRecord *TopContainer(int index) const;
    TEscherOPTRecord *OPTOfObject(int index) const;
    TEscherClientDataRecord *ClientDataOfObject(int index) const;
    std::u16string ObjectName(int index) const;
    std::int64_t ObjectShapeId(int index) const; // -1 without a shape atom
    // The object whose shape atom has the id, searched from the bottom; -2 when none.
    int FindObjectByShapeId(std::int64_t shapeId) const;
    // Enters the (1-based index, shape id) of every object whose anchor lies wholly inside the
    // 0-based range, in object order.
    void ObjectsInRange(const TXlsCellRange &range, TExcelObjectList &objects) const;
    // The shape container a path names: "\n\i\j" by positions (n 1-based among the objects,
    // then children of groups), "@name" by a shape name only one shape has, "|id" by shape id, or
    // a plain path of child positions below the object at index. Adapter error 58 naming the path.
    TEscherContainerRecord *FindObjectByPath(int index, const std::u16string &path) const;
    // The shape a path names, a group's own first shape for a group; nil when none.
    TEscherSpContainerRecord *ShapeByPath(int index, const std::u16string &path) const;
    // "@name" when exactly one shape has the name (a path naming that shape), else empty.
    std::u16string FindObjectPathByName(const std::u16string &name);
    // The shape-id clusters (id div 1024) the drawing's shapes use, ascending.
    std::vector<std::int32_t> GetShapeIdBlocks();
    TClientAnchor GetObjectAnchor(int index, const std::u16string &path) const;
    void SetObjectAnchor(int index, const std::u16string &path, const TClientAnchor &anchor);

    // Z-order: swaps of neighbours; an index that is out of range changes nothing.
    void SwapObjects(int i, int j);
    void MoveToBottom(int index);
    void MoveToTop(int index);
    void MoveDown(int index);
    void MoveUp(int index);
    void DeleteObject(int index);
    void DeleteObjectByPath(int index, const std::u16string &path);

    void RememberPlacements();
    void ReapplyPlacements();
    // Rows and columns of range inserted rowCount / colCount times, negative when deleted.
    void ShiftForInsertedCells(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    void DeleteCells(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    void ClearCells(const TXlsCellRange &range);
    void MoveCells(const TXlsCellRange &source, int destRow, TSheetInfo *sheetInfo, int destCol);
    // Copy modes 2 and 3 move objects without copying them; insert mode 2 inserts whole rows, 3
    // whole columns.
    void InsertCellsWithCopies(bool copyAbsolute, const TXlsCellRange &source, TSheetInfo *sheetInfo, int copyMode,
                               int colCopies, int rowCopies, int destCol, int destRow, int insertMode);
    // Any client object referring to other workbooks.
    bool HasExternalRefs() const { return Root() && Root()->HasExternalRefs(); }
    // The check box's state (0 off, 1 on, 2 mixed); 2 when the object is no check box.
    int GetCheckBoxState(int index, const std::u16string &path) const;
    // false when the object is no check box or its OBJ refused the state.
    bool SetCheckBoxState(int index, const std::u16string &path, int state);
    bool IsOptionButtonChecked(int index, const std::u16string &path) const;
    // Removes the drop-down buttons an autofilter puts on its header cells.
    void DeleteAutoFilterDropDowns();

    // Formulas of controls as texts on sheet (1-based) of workbook. An option button's linked cell
    // is its group's, kept on the group's first button. Objects of other kinds keep nothing.
    std::u16string GetLinkedCell(TExcelFile *workbook, int sheet, int index, const std::u16string &path);
    // Only for check boxes, option buttons, spin controls, scroll bars, list boxes, drop-down lists
    // and objects that have a linked cell already.
    void SetLinkedCell(TExcelFile *workbook, int sheet, int index, const std::u16string &path,
                       const std::u16string &formula);
    // The list fill range of list boxes, drop-down lists and embedded controls.
    std::u16string GetInputRange(TExcelFile *workbook, int sheet, int index, const std::u16string &path) const;
    void SetInputRange(TExcelFile *workbook, int sheet, int index, const std::u16string &path,
                       const std::u16string &formula);
    std::u16string GetMacro(TExcelFile *workbook, int sheet, int index, const std::u16string &path) const;
    void SetMacro(TExcelFile *workbook, int sheet, int index, const std::u16string &path,
                  const std::u16string &formula);
    // The cells a linked picture shows; empty for other objects.
    std::u16string GetPictureLinkFormula(TExcelFile *workbook, int sheet, int index,
                                         const std::u16string &path) const;
    // The selected item of a list box or drop-down list; 0 for other objects.
    int GetSelection(int index, const std::u16string &path) const;
    void SetSelection(int index, const std::u16string &path, int item);
    // Value and limits of spin controls, scroll bars, list boxes and drop-down lists; defaults
    // for other objects.
    int GetControlValue(int index, const std::u16string &path) const;
    void SetControlValue(int index, const std::u16string &path, int value);
    TSpinProperties GetScrollProperties(int index, const std::u16string &path) const;
    void SetScrollProperties(int index, const std::u16string &path, const TSpinProperties &properties);

    // The formulas of the objects (linked cells, list fill ranges, macros, picture links, the cell
    // links of text boxes) follow cells of block (0-based) inserted rowCount / colCount times
    // (negative: deleted), or a moved area.
    void AdjustFormulasForInsert(const TXlsCellRange &block, int rowCount, int colCount,
                                 const TTokenSheetInfo &tokens);
    void AdjustFormulasForMove(const TXlsCellRange &area, int destRow, int destCol, const TTokenSheetInfo &tokens);
    // This drawing is on a copied sheet: references to the source sheet point at the copy, and
    // those of another workbook's copy go through this workbook's references.
    void AdjustForSheetCopy(const TTokenSheetInfo &tokens);
    // The names the formulas use are marked, or renumbered once unused names went.
    void AdjustForDeletedNames(IDeletedRanges &ranges);
    // Text boxes linked to a cell take the cell's text as workbook shows it: a cell of the (1-based)
    // sheet, or of the sheet of this workbook that the link names.
    void ShowLinkedTexts(TExcelFile *workbook, int sheet);
    // Each option-button group shows the value of its linked cell (on the 1-based sheet when the
    // link names none): button Trunc(v) on for 0 < v < 2^31 - 1, all off for other numbers, an empty
    // cell or #N/A; other errors and texts that are no number leave the buttons as they are.
    void SyncOptionButtons(TExcelFile *workbook, int sheet);

    TRadioButtonCache &RadioButtons() { return FRadios; }
    // The option button's 1-based place in its group, 0 when the object is no option button.
    int GetOptionButtonIndex(int index, const std::u16string &path);
    // Sets the button; with updateGroup the others of its group go off. Answers its place.
    int SetOptionButton(int index, const std::u16string &path, bool on, bool updateGroup);

    // The root, its drawing record with a new drawing id, and the top group, when there are none;
    // needs the workbook's drawing group.
    void EnsureRoot();
    // A picture on top of the others at anchor (inside group at child), taking the next shape and
    // object ids; the picture store keeps one copy of equal pictures. Empty bytes store the blank
    // image. The settings of props (none: a plain picture) go into its option table; object
    // properties also bring its shape options, flags and place in a group. Orientation codes 1 to
    // 7 turn and flip it as a photo's orientation tag says (0: as stored). The picture takes obj
    // (none: a plain picture's). The object's index.
    int AddPicture(const TBytes &image, int imageType, const TClientAnchor &anchor, const std::u16string &name,
                   const TBaseImageProperties *props = nullptr, int orientation = 0,
                   TEscherContainerRecord *group = nullptr, const TChildRect &child = {},
                   std::unique_ptr<TMsObj> obj = nullptr);
    // The picture of the properties' fill (its type from its bytes, else from its content type),
    // with their crop, file name and colour settings.
    int AddPictureFromProperties(TEscherContainerRecord *group, const TObjectProperties &p);
    // A picture control (OBJ type 8) as its description says: with either picture-link flag of its
    // shape options and a class name, an embedded control whose OBJ keeps the linked cell and the
    // list range; with the linked-picture mark and a linked range, a picture showing those cells;
    // else a plain picture. Formulas are parsed on sheet (1-based) of workbook before anything is
    // added. The object's index.
    int AddPictureControl(TExcelFile *workbook, int sheet, TEscherContainerRecord *group, const TObjectProperties &p);
    // An embedded object of a package: a picture naming its class that keeps its parts.
    int AddOleObject(TEscherContainerRecord *group, const TObjectProperties &p);

    // An object as its description says, inside group (nil: on top of the sheet): a form control
    // for the control OBJ types, a chart for a chart whose chart space the description carries
    // (nothing for another chart), an autoshape or a picture for the others (by
    // whether a picture comes with it), and for no OBJ type a group with its members added in
    // turn. Formulas (linked cell, input range, macro) are parsed on sheet (1-based) of workbook
    // before anything is added. With legacy controls, an object that names a legacy shape or a
    // control definition takes the place, looks and name of that shape and the settings of that
    // definition, and is added only when either exists.
    void AddFromProperties(TExcelFile *workbook, int sheet, TEscherContainerRecord *group,
                           const TObjectProperties &p, ILegacyControls *legacy = nullptr);
    // An autoshape with the shape options, text, macro and connector ends of the description; nil
    // without shape options. Its client-data atom.
    TEscherClientDataRecord *AddAutoShape(TExcelFile *workbook, int sheet, TEscherContainerRecord *group,
                                          const TObjectProperties &p);
    // The same autoshape inside the group whose own shape has parentShapeId (0: on top of the
    // sheet), put at position among its siblings (1-based; 0 or past the last: on top). Adapter
    // error 58 naming "|id" when no group has that shape. The 0-based index of the top-level object
    // it went into, -1 without shape options.
    int AddAutoShapeAt(TExcelFile *workbook, int sheet, std::int64_t parentShapeId, int position,
                       const TObjectProperties &p);
    TEscherContainerRecord *AddGroup(TExcelFile *workbook, int sheet, TEscherContainerRecord *group,
                                     const TObjectProperties &p);
    // A form control of the description's OBJ type with its text, check state, list and scroll
    // settings, linked cell, input range and macro. The object's index.
    int AddFormControl(TExcelFile *workbook, int sheet, TEscherContainerRecord *group, const TObjectProperties &p);
    // An embedded chart placed, named, captioned and flagged as the description says, with its
    // macro (parsed on sheet, 1-based, of workbook before anything is added).
    int AddChartFromProperties(TExcelFile *workbook, int sheet,std::unique_ptr<TEmbeddedChart> chart, TEscherContainerRecord *group,
                               const TObjectProperties &p);
    // The flips and every option of the shape options into the shape; the connector style of the
    // shape type unless the options give one.
    void SetShapeOptions(const TShapeProperties *options, TEscherOPTRecord &opt, TEscherSpContainerRecord &container);
    // Name, description, title, text fit, aspect lock, text direction, fill, line (withLine),
    // outer shadow, click hyperlink with its screen tip, text body margins, wrapping and anchoring,
    // geometry adjust values and hidden flag of the description into the option table.
    void ApplyObjectProperties(const TObjectProperties &p, bool withLine, TEscherOPTRecord &opt);

    // From now on records leaving the drawing skip their index upkeep: all of it goes.
    void BeginDestroy() { FCache.Destroying = true; }
    // A new empty shape container under parent (nil: the top group), not yet attached; builds the
    // workbook's drawing group defaults and the skeleton first.
    std::unique_ptr<TEscherSpContainerRecord> NewSpContainer(TEscherContainerRecord *parent);
    // Fills the container with its shape atom (a new shape id; the child flag inside a group), the
    // option table, a child anchor inside a group or the cell anchor at the top, and the client
    // data when there is one, and puts it on top of its parent. The client-data atom or nil.
    TEscherClientDataRecord *CreateShape(std::unique_ptr<TEscherSpContainerRecord> container, std::uint32_t flags,
                                         int shapeType, std::unique_ptr<TEscherOPTRecord> opt,
                                         const TClientAnchor &anchor, const TChildRect &child,
                                         std::unique_ptr<TMsObj> obj);
    // An autoshape of the shape type (a text box is type 202) with its text; inside a group made
    // by AddGroup it sits at child in the group's coordinates. The top-level object's index.
    int AddAutoShape(int shapeType, const TClientAnchor &anchor, const std::u16string &name,
                     const TRichString &text, TEscherContainerRecord *group = nullptr, const TChildRect &child = {});
    // The rule that joins a connector's ends to the shapes with those ids at those connection
    // sites; the drawing gets its solver of rules when it has none. Sets the connector flag.
    TEscherConnectorRuleRecord &AddConnectorRule(TEscherSpContainerRecord &connector, std::uint32_t startId,
                                                 std::uint32_t startSite, std::uint32_t endId, std::uint32_t endSite);
    // Every connector rule tied again to the shapes its ids name, so that ends added after their
    // connector are followed (deleted, copied) as the others are.
    void RelinkConnectorRules();
    // An empty group whose members take coordinates inside space; add them with group = the result.
    TEscherContainerRecord *AddGroup(const TClientAnchor &anchor, const std::u16string &name, const TChildRect &space);
    // A group inside parent at child in the parent's coordinates (parent nil: at anchor on top).
    TEscherContainerRecord *AddGroup(const TClientAnchor &anchor, const std::u16string &name, const TChildRect &space,
                                     TEscherContainerRecord *parent, const TChildRect &child);
    // A form control of the OBJ type (button, check box, option button, label, spin control,
    // scroll bar, list box, group box, drop-down list) with its text; option buttons join the
    // group of the group box around them. Adapter error 31 for another type. The object's index.
    int AddFormControl(int objType, const TClientAnchor &anchor, const std::u16string &name,
                       const TRichString &text, TEscherContainerRecord *group = nullptr,
                       const TChildRect &child = {});
    // An embedded chart: its substream's records from BOF to EOF travel with its OBJ, or its
    // definition holds a chart space and no records. Adapter error 4 for records that do not start
    // with a BOF and for a definition with neither. flags (nil: the template's) go into its OBJ.
    // The object's index.
    int AddChart(std::unique_ptr<TEmbeddedChart> chart, const TClientAnchor &anchor, const std::u16string &name,
                 const TRichString &text, TEscherContainerRecord *group = nullptr, const TChildRect &child = {},
                 const TObjectFlags *flags = nullptr);
    // The hidden box of a cell comment; its client-data atom.
    TEscherClientDataRecord *AddCommentShape(const TClientAnchor &anchor, bool autoFlags);
    // One drop-down arrow per (first column, last column), over row.
    void AddAutoFilterDropDowns(int row, const std::vector<std::pair<int, int>> &columns);
    // The shape's text box is updated, made or, for an empty text, removed with the text options.
    // Check boxes, option buttons and group boxes show text without runs in 8-point Tahoma.
    void SetShapeText(TEscherSpContainerRecord &container, const TRichString &text);

    // Pictures by picture index: the objects that show a picture, in drawing order. An index past
    // the pictures is out of range.
    int BlipCount() const;
    int ObjectIndexToPictureIndex(int objectIndex) const; // -1 when the object shows no picture
    int PictureIndexToObjectIndex(int pictureIndex) const; // -1 when none
    // Writes the picture's bytes and gives their type (8 when unknown).
    void GetPictureData(int pictureIndex, TStream &stream, int &imageType) const;
    // Every picture option of the object shows the new picture; empty bytes store the blank image.
    void SetPictureData(int pictureIndex, const TBytes &image, int imageType);
    void DeletePicture(int pictureIndex);
    std::u16string GetPictureName(int pictureIndex) const;
    // Anchor, names, crop, colour settings and the OBJ's protection and print flags.
    IImageProperties GetPictureProperties(int pictureIndex) const;
    // The anchor (when set), shape name and alternative text.
    void SetPictureProperties(int pictureIndex, const TImageProperties &properties);

    // Header and footer pictures (on the header drawing), by kind (0 default, 1 first page, 2 even
    // pages) and section; names compare without regard to case. Setting an existing one replaces
    // its picture and size; a new one takes the settings of props (none: a plain picture).
    void SetHeaderImage(int kind, int section, const THeaderOrFooterAnchor &size, int imageType, const TBytes &image,
                        const TBaseImageProperties *props = nullptr);
    // false when the section has no picture.
    bool GetHeaderImage(int kind, int section, TStream &stream, int &imageType) const;
    IHeaderOrFooterImageProperties GetHeaderImageProperties(int kind, int section) const; // nil when none
    void DeleteHeaderImage(int kind, int section);

    // Frees every object; the object ids start again from 0.
    void MakeEmpty();
    // This drawing becomes a copy of source, moved by the offsets (a copied sheet): new drawing
    // and shape ids, new object ids, one more reference to every picture.
    void CopyAll(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo, const TDrawing &source);
    // Copies of the objects of source (another sheet, maybe of another workbook) whose anchors lie
    // inside range (0-based) and move with their cells, or, with copyAbsolute, any that lie inside,
    // moved by the offsets and put on top of this drawing in their order: new shape and object ids,
    // their pictures found or stored in this workbook's picture store, and the connector rules of
    // copied connectors carried along to the copies of their shapes.
    void CopyObjectsFrom(bool copyAbsolute, std::int64_t rowOffset, TSheetInfo *sheetInfo, const TXlsCellRange &range,
                         const TDrawing &source, std::int64_t colOffset);
    // The object's place in sheet cells (0-based) through every group around it; the object's own
    // anchor when it lies in no group, the null anchor without one.
    TClientAnchor GetAbsoluteAnchor(const TEscherOPTRecord *opt) const;
    TClientAnchor GetAbsoluteAnchor(int index, const std::u16string &path) const;
    // The public description of the addressed object, of a container, or of the shape with the
    // id; a group's members are its children, each with its object path. Nil for a shape id no
    // shape has. Texts take their fonts through workbook, which may be nil.
    // With geometry, a shape of a preset type also gets the preset with its adjust values and
    // their DrawingML text; measures, the sheet's rows and columns, size the block arrows.
    IShapeProperties ShapePropertiesOf(int index, const std::u16string &path, const IRichTextWorkbook *workbook,
                                       bool withGeometry = false, IRowColSize *measures = nullptr) const;
    IShapeProperties ShapePropertiesOf(const TEscherContainerRecord *container, const std::u16string &path,
                                       const IRichTextWorkbook *workbook, bool withGeometry = false,
                                       IRowColSize *measures = nullptr) const;
    IShapeProperties ShapePropertiesOfShapeId(std::int64_t shapeId, const IRichTextWorkbook *workbook,
                                              bool withGeometry = false) const;
    // The description of the addressed object as AddFromProperties takes it back (0-based
    // anchors): kind, placement (a member also by its rectangle in the group's coordinates), names,
    // OBJ flags, text with its box settings, fill and line, control state, list and scroll settings,
    // the formulas as texts on sheet (1-based) of workbook, a picture's settings and bytes, a
    // group's members; with withShapeOptions also the shape-properties tree. Nil for a shape id no
    // shape has.
    std::shared_ptr<TObjectProperties> ObjectPropertiesOf(TExcelFile *workbook, int sheet, int index,
                                                          const std::u16string &path, bool withShapeOptions);
    std::shared_ptr<TObjectProperties> ObjectPropertiesOfShapeId(TExcelFile *workbook, int sheet,
                                                                 std::int64_t shapeId, bool withShapeOptions);
    // The flags of a list box with multiple selection, one per line; empty for other objects.
    std::vector<bool> GetMultiSelection(int index, const std::u16string &path) const;
    void SetMultiSelection(int index, const std::u16string &path, const std::vector<bool> &selected);
    // The hyperlink option of the shape whose option table this is, with its screen tip; an
    // empty link removes both.
    void SetShapeHyperlink(TEscherOPTRecord &opt, const TDrawingHyperlink &link);
    // The option table of the object a path names, a group's own first shape's for a group; nil
    // when it has none.
    TEscherOPTRecord *FindOPT(int index, const std::u16string &path) const;
    // Options of the object a path names; adapter error 25 when it has no option table. A flag of
    // a boolean set (bit 0..15, else adapter error 31) is marked in use whether set or cleared; an
    // empty text removes the option.
    void SetObjectOption(int index, const std::u16string &path, int optionId, std::uint32_t value);
    void SetObjectBoolOption(int index, const std::u16string &path, int optionId, int bit, bool value);
    void SetObjectStringOption(int index, const std::u16string &path, int optionId, const std::u16string &value);

private:
    TEscherContainerRecord *RequirePatriarch() const; // adapter error 20 without one
    TEscherOPTRecord &RequireOPT(int index, const std::u16string &path) const; // adapter error 25 without one
    // The control of the description, its legacy id text (else its shape id) naming the legacy
    // shape and the control definition; nothing when neither exists.
    void AddLegacyControl(TExcelFile *workbook, int sheet, TEscherContainerRecord *group, const TObjectProperties &p,
                          ILegacyControls &legacy);
    // Names, file name, crop, colour settings and the OBJ's flags of a picture's option table.
    static void ReadPictureSettings(const TEscherOPTRecord &opt, TImageProperties &p);
    // The container of the shape with the id, a group's for its own shape; nil when none.
    const TEscherContainerRecord *ContainerOfShapeId(std::int64_t shapeId) const;
    std::shared_ptr<TObjectProperties> DescriptionOf(TExcelFile *workbook, int sheet,
                                                     const TEscherContainerRecord *container,
                                                     const IShapeProperties &shape, bool withShapeOptions);
    void AdjustClientFormulas(const std::function<void(TParsedTokenList &)> &change);
    // The OBJ of the addressed object (a group's own), nil when none.
    TMsObj *ObjectObj(int index, const std::u16string &path) const;
    // The OBJ of the addressed object when it is of the type, else nil.
    TMsObj *ControlOf(int index, const std::u16string &path, int objType) const;
    TEscherContainerRecord *ResolvePath(TEscherContainerRecord *start, std::u16string_view path,
                                        const std::u16string &whole) const;
    void DeleteTop(TEscherContainerRecord *top);
    TEscherSpContainerRecord &NewFormControl(int objType, const TClientAnchor &anchor, const std::u16string &name,
                                             const TRichString &text, TEscherContainerRecord *group,
                                             const TChildRect &child, const TObjectFlags *flags);
    // The object keeps the extension it stands for; slicer and timeline placeholders show why they
    // are empty, on white.
    void ApplyPlaceholder(const TObjectProperties &p, TEscherOPTRecord &opt, TEscherSpContainerRecord &container);
    // Text lock, alignments and rotation of the description into the shape's text box.
    void ApplyTextProperties(const TObjectProperties &p, TEscherSpContainerRecord &container);
    // The screen tip of the shape whose option table this is, in its tertiary table.
    void SetTooltip(TEscherOPTRecord &opt, const std::u16string &text);

    // The shape atom, option table, the anchor record and the client data into container, which
    // goes on top of its parent; the client-data atom or nil.
    TEscherClientDataRecord *AttachShape(std::unique_ptr<TEscherSpContainerRecord> container, std::uint32_t flags,
                                         int shapeType, std::unique_ptr<TEscherOPTRecord> opt,
                                         TEscherRecordPtr anchor, std::unique_ptr<TMsObj> obj);
    std::vector<TEscherOPTRecord *> Pictures() const;
    TEscherOPTRecord *PictureAt(int pictureIndex) const;
    TEscherOPTRecord *FindHeaderImage(int kind, int section) const;
    // Copies the objects' top containers on top of the z-order, entering their shape ids under copy
    // in the sheet info's object list.
    void CopyObjects(const std::vector<int> &objects, std::int64_t rowOffset, std::int64_t colOffset, int copy,
                     TSheetInfo *sheetInfo);
    // The object moved by the offsets still lies on the sheet; a copy that would pass its edges
    // is left out.
    bool CopyStaysOnSheet(int index, std::int64_t rowOffset, std::int64_t colOffset) const;
    void AttachNext(TEscherClientDataRecord &atom, IClientDataSource &source);
    // The solver of connector rules under the root, made when missing.
    TEscherSolverContainerRecord &EnsureSolver();
    TEscherDwgGroupCache *FGroupCache;
    mutable TEscherOptByNameCache FNames;
    TEscherDwgCache FCache;
    TRadioButtonCache FRadios;
    std::unique_ptr<TEscherReader> FReader;
    std::vector<TEscherRecordPtr> FRoots;
    std::int64_t FOffset = -1;
    TBytes FPrefix;
    int FRecordId;
};

} // namespace sheet
