// The property table of a shape (the OPT record): properties by id, each a number, a picture of
// the blip store, an empty picture or complex bytes; parsed from the record body, rebuilt in id
// order on save, and copied between drawings and workbooks. Setters drop values equal to their
// defaults; every add and remove keeps the record's count (its instance) and length in step.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "sheet/model/drawingml/DrawingText.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/shapes/ShapeOptions.h"
#include "sheet/model/values/DrawingColor.h"
#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/workbook/escher/EscherRecord.h"

namespace sheet {

struct TTxPr;

class TEscherBSERecord;
class TBlipFill;
class TBlipFillMode;
class TBlipTransformList;
class TEscherSpContainerRecord;
class TEscherSpRecord;
class TEscherConnectorRuleRecord;
class TMsObj;
class TTXO;
class TPartsAndRelationships;
class IFormatsWorkbook;
class TShapeGeom;

constexpr int MissingShapeType = 4095;
constexpr int OptionIdMask = 0x3FFF;
constexpr int OptionBlipFlag = 0x4000;
constexpr int OptionComplexFlag = 0x8000;
constexpr int ShapeNameOption = 0x0380;

struct TCropRect {
    std::int32_t Top = 0, Bottom = 0, Left = 0, Right = 0;
    bool operator==(const TCropRect &) const = default;
};

// Array properties whose complex length follows from their array header.
bool IsArrayProperty(int id);
// The length of the complex value of id whose operand sits at operandPos and data at complexPos.
std::int64_t ComplexPropertyLength(int id, const TBytes &body, std::size_t operandPos, std::size_t complexPos);
// 16.16 fixed point.
std::int32_t ToFixed(double value);
double FromFixed(std::uint32_t operand);

class TEscherOPTRecord : public TEscherDataRecord {
public:
    TEscherOPTRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                     TEscherContainerRecord *parent);
    ~TEscherOPTRecord() override;
    std::u16string ClassName() const override { return u"TEscherOPTRecord"; }
    // A record with no properties: version 3, instance 0.
    static std::unique_ptr<TEscherOPTRecord> CreateEmpty(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                                                         TEscherContainerRecord *parent);
    // Takes a body of simple properties and parses it.
    void LoadFromBody(const TBytes &body);
    // The table is parsed as soon as the body is complete; adapter error 20 for a damaged table.
    void ReadBody(const std::uint8_t *data, int count) override;
    void ParseProperties();
    TBytes BuildBody() const;
    TBytes BodyBytes() const override { return BuildBody(); }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) override;
    TEscherRecordPtr ShallowCopy() const override;
    // The copy gets its own table and picture references; colours of palette entries turn into
    // their RGB when the target workbook's palette shows them otherwise.
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    int CompareWith(const TEscherRecord &other) const override;

    int Count() const { return static_cast<int>(FProperties.size()); }
    bool Has(int id) const { return FProperties.count(id) != 0; }
    const TEscherSubRecordValue *Find(int id) const;
    std::vector<int> SortedPropertyIds() const;

    std::int32_t GetInt(int id, std::int32_t def) const;
    std::uint32_t GetUInt(int id, std::uint32_t def) const;
    double GetFixed(int id, double def) const;
    bool GetFlag(int id, std::uint32_t mask, std::optional<bool> def) const;
    bool TestBits(int id, std::uint32_t mask) const;
    std::u16string GetString(int id) const;
    TBytes GetComplex(int id) const;
    std::int64_t PropertySize(int id) const;
    void SetInt(int id, std::int32_t value, std::optional<std::int32_t> def);
    void SetUInt(int id, std::uint32_t value, std::optional<std::uint32_t> def);
    void SetValue(int id, std::uint32_t value);
    void SetFixed(int id, double value, std::optional<double> def);
    // The operand becomes (operand AND andFlag) OR orFlag, always stored.
    void SetBits(int id, std::uint32_t orFlag, std::uint32_t andFlag);
    void SetFlagBit(bool value, int id, int bit);
    void SetString(int id, const std::u16string &text);
    void SetComplex(int id, const TBytes *bytes);
    void RemoveProperty(int id);
    void RemovePropertyRange(int first, int last);

    std::u16string ShapeName() const { return GetString(ShapeNameOption); }
    void SetShapeName(const std::u16string &name) { SetString(ShapeNameOption, name); }
    std::u16string AltText() const;
    std::u16string ImageName() const { return GetString(0x0105); }
    void SetImageName(const std::u16string &name) { SetString(0x0105, name); }
    TCropRect GetCropping() const;
    void SetCropping(const TCropRect &crop);
    std::int64_t TransparentColor() const;
    void SetTransparentColor(std::uint32_t rgb) { SetUInt(0x0107, rgb, 0xFFFFFFFFu); }
    std::int32_t Contrast() const { return GetInt(0x0108, 0x10000); }
    void SetContrast(std::int32_t v) { SetInt(0x0108, v, 0x10000); }
    std::int32_t Brightness() const { return GetInt(0x0109, 0); }
    void SetBrightness(std::int32_t v) { SetInt(0x0109, v, 0); }
    std::int32_t Gamma() const { return GetInt(0x010A, 0); }
    void SetGamma(std::int32_t v) { SetInt(0x010A, v, 0); }
    bool IsGrayscale() const { return TestBits(0x013F, 0x00040004); }
    void SetGrayscale(bool on);
    bool IsBiLevel() const { return TestBits(0x013F, 0x00020002); }
    void SetBiLevel(bool on);
    bool LockAspectRatio() const { return GetFlag(0x007F, 0x80, PictureDefaults); }
    void SetLockAspectRatio(bool on);
    bool PreferRelativeResize() const { return GetFlag(0x033F, 0x10, PictureDefaults); }
    void SetPreferRelativeResize(bool on);
    bool IsVisible() const { return !TestBits(0x03BF, 0x00020002); }
    void SetVisible(bool on);
    bool IsFilled(std::optional<bool> def) const { return GetFlag(0x01BF, 0x10, def); }
    bool HasLine() const { return TestBits(0x01FF, 0x00080008); }
    bool UsesFixedTextMargins() const { return !GetFlag(0x00BF, 0x08, false); }
    std::int32_t BlackWhiteMode() const { return GetInt(0x0304, 0); }
    double Rotation() const { return GetFixed(0x0004, 0); }

    // Pictures. StoreBlip answers the 0-based position in the store; "BStore can't be null" when
    // the workbook has none.
    int StoreBlip(const TBytes &image, int imageType);
    void SetBlipProperty(int id, const TBytes &image, int imageType);
    void SetImageData(const TBytes &image, int imageType);
    // Adapter error 25 without picture properties.
    void ReplaceBlip(TEscherBSERecord *entry);
    bool HasBlips() const { return !BlipProperties.empty(); }
    bool HasPictureBlip() const;
    TEscherBSERecord *FindBlip(int id) const;
    int BlipIndex(int id) const; // 1-based, -1 when none
    int BlipType(int id) const;  // image type, 8 when none
    void SaveImage(TStream &stream, int &imageType, int id) const;

    // The records beside this one in its shape container.
    TEscherSpContainerRecord *Container() const;
    std::int64_t ShapeId() const;
    int ShapeType() const;
    void SetShapeType(int type);
    bool IsConnector() const;
    TMsObj *OwnerObject() const;
    TTXO *TextObject() const;
    TEscherConnectorRuleRecord *ConnectorRule() const;
    bool IsIcon() const;
    bool IsDde() const;
    bool IsAutoLoad() const;
    bool IsFormControl() const;
    bool IsOleObject() const;
    // A picture flagged as a control that carries its kept package parts.
    bool IsActiveXControl() const;
    // The anchor on the sheet, or inside its group as fractions of groupRect (x1, y1, x2, y2),
    // which a group shape replaces with its own rectangle. Range error for fewer than four values.
    TClientAnchor GetAnchor(std::vector<std::int64_t> &groupRect) const;
    void SetAnchor(const TClientAnchor &anchor);

    // Colours: operands as the format stores them and the model's colours.
    TDrawingColor DecodeColor(std::uint32_t operand, const IFormatsWorkbook *workbook, int depth,
                              bool lightDefault) const;
    TDrawingColor DecodeColorWithAlpha(std::uint32_t operand, const IFormatsWorkbook *workbook, int depth,
                                       bool lightDefault, double opacity) const;
    TDrawingColor GetColor(int id, std::uint32_t def, int depth, bool lightDefault, const IFormatsWorkbook *workbook,
                           double opacity) const;
    TDrawingColor DecodeSystemColor(const IFormatsWorkbook *workbook, int depth, std::uint32_t operand) const;
    void SetColor(const IFormatsWorkbook *workbook, int id, const TDrawingColor &color, int fallbackSystemColor);

    // Fills: the model fill as the table describes it (nil when it names none and force is off),
    // and the table written from a model fill.
    IShapeFill GetFill(const IFormatsWorkbook *workbook, bool filledDefault, bool force) const;
    TFillStylePtr GetSolidFill(const IFormatsWorkbook *workbook) const;
    TFillStylePtr GetPatternFill(const IFormatsWorkbook *workbook) const;
    // The picture of 0x0186 tiled (pattern and texture fills) or stretched; a bitmap the table
    // holds itself is recoloured first (RenderPatternImage). Nil without a recognised picture.
    TFillStylePtr GetPictureFill(const IFormatsWorkbook *workbook, int fillType) const;
    static std::unique_ptr<TBlipFillMode> GetBlipFillMode(int fillType);
    // A pattern fill's bitmap drawn in the fill colour (its dark pixels) and the back colour,
    // both at the fill's opacity, as PNG; other fill types and undecodable bytes stay as they are.
    void RenderPatternImage(const IFormatsWorkbook *workbook, int fillType, TBytes &bytes) const;
    TFillStylePtr GetGradientFill(const IFormatsWorkbook *workbook, int fillType) const;
    TDrawingRelativeRect GetFillToRect() const;
    std::vector<TDrawingGradientStop> BuildGradientStops(const IFormatsWorkbook *workbook, bool focusBelowZero,
                                                         bool swap, double focus, double o1, double o2) const;
    void SetFill(const IFormatsWorkbook *workbook, const IShapeFill &fill, bool filledDefault, int fallbackSystemColor);
    void SetGradientFill(const IFormatsWorkbook *workbook, const TGradientFill &fill, int fallbackSystemColor);
    void SetPictureFill(const TBlipFill &fill);
    void SetFillOpacities(const std::vector<TColorTransform> &transforms, bool back);
    TBytes BuildShadeColors(const IFormatsWorkbook *workbook, const std::vector<TDrawingGradientStop> &stops,
                            int fallbackSystemColor) const;
    static TBytes BuildStopAlphas(const std::vector<TDrawingGradientStop> &stops);

    // The shape's own picture adjustments: its transparent colour and opacity as blip transforms.
    std::unique_ptr<TBlipTransformList> TransformsFromProperties() const;
    void ApplyTransforms(const IFormatsWorkbook *workbook, const TBlipTransformList &transforms);

    // The table as the model's option list, pictures named by Ordinal; and the options of a shape
    // that comes from the model stored back (numbers and strings; other kinds are the model's).
    TShapeOptionListPtr GetShapeOptions() const;
    void AssignShapeOptions(const TShapeOptionList &options);

    // Geometry. A preset with the adjust values the table holds for the guides that stand for
    // them; the head and shaft of a block arrow follow the arrow's size, which measures gives from
    // the client anchor. Nil for a name no preset has.
    std::shared_ptr<TShapeGeom> BuildPresetGeometry(const std::u16string &preset, IRowColSize *measures) const;
    // A guide's DrawingML value from its adjust property's value a in the 21600 space.
    std::int64_t GetGuideValue(IRowColSize *measures, int id, std::int64_t a) const;
    bool IsArrowShape() const;
    bool IsVerticalArrow() const;
    bool IsReversedArrow() const;
    int ArrowHeadAdjustId() const;
    int ArrowShaftAdjustId() const;
    // The anchor's length along the arrow and its shorter side; 0 and 0 without anchor or measures.
    std::pair<double, double> GetArrowExtent(IRowColSize *measures) const;
    // The DrawingML head length of a head adjust value; 0 for an arrow without extent.
    std::int64_t ArrowHeadToXlsx(std::int64_t value, IRowColSize *measures) const;
    // The binary head and shaft adjust values of a table holding DrawingML ones (in the 21600
    // space): head adjust id first, then the shaft adjust id.
    std::vector<std::pair<int, std::int32_t>> ArrowSaveOverrides(IRowColSize *measures) const;

    // Lines.
    IShapeLine GetLine(const IFormatsWorkbook *workbook) const;
    // shadowKind above 1 reads the shadow highlight colour for a shadow outline.
    IShapeLine GetLineStyle(const IFormatsWorkbook *workbook, bool forceLine, bool forceReading, int shadowKind,
                            bool asShadowOutline, bool linePresentDefault) const;
    void SetLine(const IFormatsWorkbook *workbook, const IShapeLine &line, int fallbackSystemColor);

    std::optional<std::int32_t> SortKey;
    bool PictureDefaults = false;
    std::vector<int> BlipProperties;
    std::u16string Title;
    // An XLSX picture's compression state ("cstate"), which a binary file has no place for.
    int BlipCompression = bcNone;
    // What else an XLSX picture's blip holds that the table has no place for: its photo layer and
    // its other extensions as XML. They belong to the picture read, and go when it is replaced.
    std::shared_ptr<const TBlipPhotoLayer> BlipPhotoLayer;
    std::vector<std::u16string> BlipExtensionXml;
    // An XLSX shape's text as read (body properties, list style, paragraphs and run properties),
    // which the text record keeps only in part; the save uses it while the text reads the same.
    std::shared_ptr<const TTxPr> KeptText;
    // The 1-based place among the drawing's tables with pictures (RenumberBlips).
    std::int64_t Ordinal = 0;
    // The shape id and name the table is registered under in its drawing's name cache.
    std::int64_t RegisteredId = -1;
    std::u16string RegisteredName;
    TBytes StopAlphas;
    // Model objects kept beside the table so that what the table cannot say is not lost.
    IShapeFill Fill;
    IShapeLine Line;
    // An ActiveX control's package parts as read, written back unchanged.
    std::shared_ptr<const TPartsAndRelationships> ActiveXParts;

private:
    TEscherOPTRecord(const TEscherOPTRecord &other);
    void Store(int id, TEscherSubRecordValue value);
    void Grow(int count, std::int64_t bytes);
    int BlipPosition(const TEscherBSERecord *bse) const;
    void RegisterBlipRecord();
    // Into the drawing's name cache by shape id and name, again after a load or copy.
    void RegisterNames();
    void RegisterCopyNames();
    void NameChanged();
    void ReleaseBlips();
    void Unhook();
    TEscherBSERecord *InsertEntry(std::unique_ptr<TEscherBSERecord> entry);

    std::unordered_map<int, TEscherSubRecordValue> FProperties;
    bool FParsing = false;
};

// Every table with pictures gets its 1-based place, when one was added since the last numbering.
void RenumberBlips(TEscherDwgCache &cache);

// The record with its header: DrawingSortKey, the shape's explicit order or its anchor's first row.
std::int64_t DrawingSortKey(const TEscherOPTRecord &record);
TEscherRecord *FindXlsxShapeRecord(const TEscherContainerRecord *container);
TEscherDataRecord *FindClientAnchor(const TEscherContainerRecord *container);
// The client anchor atom's value (0-based rows and columns); reset when the body is not 18 bytes.
TClientAnchor ReadClientAnchor(const TEscherDataRecord &anchor);
void WriteClientAnchor(TEscherDataRecord &anchor, const TClientAnchor &value);

// The model's system colours (alphabetical, the two 3-D names first).
enum TSystemColorId : int {
    sys3dLight = 2,
    sysActiveCaption = 4,
    sysBtnFace = 7,
    sysBtnHighlight = 8,
    sysBtnShadow = 9,
    sysBtnText = 10,
    sysCaptionText = 11,
    sysGrayText = 14,
    sysHighlight = 15,
    sysHighlightText = 16,
    sysInactiveCaption = 19,
    sysInactiveCaptionText = 20,
    sysInfoBk = 21,
    sysInfoText = 22,
    sysMenu = 23,
    sysMenuText = 26,
    sysScrollBar = 27,
    sysWindow = 28,
    sysWindowFrame = 29,
    sysWindowText = 30
};

// Office system colours by index (0 button face ... 19 3-D light; 20 and beyond: empty).
TDrawingColor SystemColorByIndex(int index);
// A model colour as shown, theme colours and transforms resolved through workbook.
TUIColor ShownColor(const IFormatsWorkbook *workbook, const TDrawingColor &color);
// The operand of a model colour: system colours as index operands, everything else as RGB.
std::uint32_t EncodeColor(const IFormatsWorkbook *workbook, int fallbackSystemColor, const TDrawingColor &color);

} // namespace sheet
