// CPicture: the base of every drawn shape of a screen document. It adds to the screen object a
// line look and a fill look, each optionally switched by a state table of conditions, a level
// binding that shows only a percentage of the shape, and the one drawing routine (fill, text,
// bevel frame, line) that honours display states, blinking, flowing lines, layers and zoom.
#pragma once

#include "platform/ui/Color.h"
#include "web/viewer/model/CData.h"
#include "web/viewer/model/shapes/PictureStates.h"
#include "web/viewer/model/shapes/ShapeSprite.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CPixmaps;
class QRegion;

// A row of the picture renumbering: the old index, the fit byte and the new index.
struct TPixmapRenumbering {
    int16_t FOld = 0;
    uint8_t FFit = 0;
    int16_t FNew = 0;
};

// The control's text substitution, as the font query of a text shape asks it; none outside a
// screen.
using TTextSubstitution = std::function<std::string(const std::string &)>;

// What the control's timers set for a drawing: the live view, the blink phase (nonzero on) and
// the phase of flowing lines.
struct TRunFlags {
    uint8_t FLiveView = 0;
    uint8_t FBlinkPhase = 0;
    uint16_t FLineStream = 0;
};

// Passes of a screen drawing: the front layer, then all others; any other pass draws everything.
enum : int { PassFront = 2, PassNormal = 3 };

// The arguments of one drawing. Without run flags the object is drawn as in design (hidden and
// blinking objects too).
struct TPictureDrawArgs {
    CPixmaps *Pictures = nullptr;
    const TRunFlags *RunFlags = nullptr;
    TRect UpdateRect{};
    int Pass = 0;
    int Options = 0; // bit 0: text scaled uniformly
    const TTextSubstitution *Control = nullptr;
};

class CPicture : public CData {
public:
    static const CRuntimeClass classCPicture;
    static constexpr int NotEvaluated = -9999;

    CPicture();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCPicture; }
    // The object base, then the line state table, the fill state table and the level record.
    void Serialize(CScreenArchive &ar) override;

    void RecalcGeometry() override;
    // Draws unconditionally in the given pass, as in design.
    void Draw(TCanvas &dc, int mode) override;
    virtual void Draw(TCanvas &dc, const TPictureDrawArgs &args);
    // Its bounds grown by the update test margin: a drawing in the normal pass draws the shape
    // only when its update rectangle meets them.
    TRect UpdateTestBounds() const { return InflateRect(FBounds, UpdateTestMargin(), UpdateTestMargin()); }
    // The solid black shape that the pixel hit test looks at (outline mode 1).
    void DrawForHitTest(TCanvas &dc, int x, int y, int flags) override;
    // Outline modes: -1 polyline or polygon by the fill, 1 solid black for hit tests, 2 turned
    // by the matrix about (dx, dy), 3 moved by (dx, dy) in halftone, others a polyline. The
    // segments receive each segment's end points as x << 16 | y.
    void DrawOutline(TCanvas &dc, int mode, int dx, int dy, const std::array<double, 4> &matrix,
                     std::vector<uint32_t> *segments);
    void ResetExpressions() override;
    void RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts, int mode,
                              std::vector<std::string> *undo) override;
    void EnumerateExpressions(const std::function<void(std::string)> &visitor) override;
    void BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) override;
    void CollectExpressionTexts(std::vector<std::string> &texts) override;
    // The update pass evaluates the state tables and the level.
    int UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                       int force, int flags, const std::string &screenPath) override;
    bool UpdateSubclassState() override;

    // Chooses the line and fill states and the level from the current values; true when the look
    // changed. Run flags in the live view make flowing lines change every time.
    bool EvaluateStates(TagValueTable &tags, TagValueTable &variables, const ExprContext &context,
                        const std::string &screenPath, const TRunFlags *runFlags);

    // Accessors: a setter changes the attributes in force and the current table entry.
    TColor GetLineColor() const { return FLineLook.FColour; }
    void SetLineColor(TColor c);
    int16_t GetLineStyle() const { return FLineLook.FStyle; }
    void SetLineStyle(int16_t style);
    int16_t GetLineWidth() const { return FLineLook.FWidth; }
    void SetLineWidth(int16_t width);
    bool GetShadedLine() const { return FLineLook.FFlags & 1; }
    void SetShadedLine(bool on);
    uint8_t GetLineFlow() const { return FLineLook.FFlow; }
    void SetLineFlow(uint8_t flow);
    // Kind 0 answers whether arrows are supported, 1 the start arrow, 2 the end arrow; -1 when
    // the shape has no arrows.
    int GetArrow(int kind);
    void SetArrow(int kind, int value);
    void GetLineStates(TDeepPtr<LineStateTable> &out) const { out = FLineStates; }
    void SetLineStates(const TDeepPtr<LineStateTable> &table);
    // i 0 the first colour, 1 the second; shapes that never fill answer -1.
    virtual TColor GetFillColor(int i) const;
    void SetFillColor(int i, TColor c);
    // Shapes that never fill answer -1 for the kind, pattern, gradient and picture.
    virtual int GetFillKind() const { return FFill.FKind; }
    void SetFillKind(uint8_t kind);
    virtual int GetFillPattern() const { return FFill.FPattern; }
    void SetFillPattern(int16_t pattern);
    virtual int GetGradientStyle() const { return FFill.FGradientStyle; }
    void SetGradientStyle(int16_t style);
    virtual int GetPictureIndex() const { return FFill.FPictureIndex; }
    // Moves one use of the store from the old picture to the new one.
    void SetPictureIndex(CPixmaps &store, int16_t index);
    void SetPictureIndexOnly(int16_t index);
    uint8_t GetPictureFit() const { return FFill.FPictureFit; }
    void SetPictureFit(uint8_t fit);
    uint8_t GetPatternTransparent() const { return FFill.FPatternTransparent; }
    void SetPatternTransparent(uint8_t on);
    void GetFillStates(TDeepPtr<FillStateTable> &out) const { out = FFillStates; }
    void SetFillStates(const TDeepPtr<FillStateTable> &table);
    // The copy duplicates the compiled expressions.
    void GetLevel(TDeepPtr<PictureLevelRecord> &out) const { out = FLevel; }
    void SetLevel(const TDeepPtr<PictureLevelRecord> &level) { FLevel = level; }

    // The polygon of the visible part in document units: the four frame corners in, the points
    // out; answers the point count.
    virtual int GetLevelPolygon(std::vector<TPoint> &points);
    // Open lines are cut to the level's length instead of being clipped.
    virtual bool IsOpenLine() { return HasPartialLine(); }
    virtual bool SupportsArrows() { return false; }
    // Hooks around the line drawing for the shapes that need them.
    virtual void BeforeLine(TCanvas &) {}
    virtual void AfterLine() {}
    virtual void AfterLineRestore(TCanvas &) {}

    // Text attributes; a shape without text answers as the picture base.
    virtual bool HasText() { return false; }
    virtual bool HasBorder() { return false; }
    virtual int GetTextColorValue() { return -1; }
    virtual void SetTextColorValue(int) {}
    virtual int GetTextAlignment() { return 255; }
    virtual void SetTextAlignment(int) {}
    virtual int GetTextFlag(int) { return -1; }
    virtual void SetTextFlag(int, bool) {}
    virtual int GetDisplayText(std::string &) { return -1; }
    virtual void SetDisplayText(const std::string &) {}
    virtual int GetTextFontInfo(std::string &, int &, int &, int &, int &, const TTextSubstitution *) { return -1; }
    virtual void SetTextFontInfo(const std::string &, int, int, int, int) {}
    virtual int GetTextFlags() { return -1; }
    virtual void SetTextFlags(uint8_t) {}
    virtual int GetBaseEdges(double &, double &) { return 0; }
    virtual int GetBorderStyle() { return 0; }
    virtual void SetBorderStyle(int) {}
    // Text attribute n: 0 effect, 1 shadow kind, 2 shadow direction, 3 depth, 4 shadow colour,
    // 5 seven-segment digits.
    virtual int GetTextEffect(int) { return 0; }
    virtual void SetTextEffect(int, int) {}
    // The frame the text is laid out in: five points (the last repeats the first).
    virtual bool GetTextFrame(std::array<TPoint, 5> &, double) { return false; }

    // Over the state tables of a screen made by older editors and of pictures moved between stores.
    // Fill entries of picture kind count one use of their picture in counts (indices beyond it
    // are not counted); other kinds fall back to picture 1.
    virtual void CountPixmapUse(std::vector<int> &counts);
    // Line styles 3 and 4 become the dashes 5 and 6 of today's numbering.
    virtual void UpgradeLineStyles();
    // Pattern fills move to today's pattern numbers; old pattern 6 was the solid fill.
    virtual void UpgradeFillPatterns();
    // A line state of a style above 4.
    virtual bool UsesExtendedLineStyles();
    // Negative picture indices become 1; others are looked up in the rows, which end at an old
    // index of -999.
    virtual void RenumberPixmaps(const std::vector<TPixmapRenumbering> &rows);
    // The fill entries' uses of the picture store: released for every index but -1, added for
    // indexes above 1 (then the fill in force follows the current entry).
    virtual void ReleasePixmapRefs(CPixmaps &store);
    virtual void AddPixmapRefs(CPixmaps &store);
    // For an object moved between screens: each picture above 1 is taken from the source store
    // into the target store under its new index; -1 and pictures the source lacks become 1.
    virtual void CopyPixmaps(CPixmaps &target, const CPixmaps &source);

    // The smallest rectangle around the display points; all zero without any.
    void GetPointBounds(TRect &out) const override;

    // Maps the unit outline to the device outline in pixels.
    void MapDeviceOutline();

    TLineLook FLineLook;
    TFillBlock FFill;
    TDeepPtr<LineStateTable> FLineStates;
    TDeepPtr<FillStateTable> FFillStates;
    TDeepPtr<PictureLevelRecord> FLevel;
    std::string FLevelHighText = "100";
    std::string FLevelLowText = "0";
    std::vector<int> FSegmentLengths;
    int FPathLength = 0;
    std::vector<TPoint> FTrim; // the open line cut to the level
    int FPreparedCount = 0;
    int FLineStateIndex = NotEvaluated;
    double FFillStateIndex = NotEvaluated;
    double FLevelRatio = NotEvaluated;
    uint8_t FSplineFlag = 0; // cleared by the splines before each drawing
    int32_t FLevelPercent = 100;
    int32_t FLevelDirection = 0;
    int64_t FDrawTime = 0; // time-stamp counter / 16 spent on the last drawing

protected:
    // Marks a contents change for UpdateSubclassState.
    void NoteContentsChanged() { FContentsChanged = true; }
    // The clip of the fill: the shape region (when given) cut by the level polygon (with run
    // flags only); false when nothing clips.
    bool SelectFillClip(TCanvas &dc, const TRunFlags *runFlags, const QRegion *shape);
    // Whether the fill is clipped to a partial level (with run flags only).
    bool ClipsToLevel(const TRunFlags *runFlags) const;
    // Whether the drawing is a plain shape's fill and thin line, which a kept picture can show.
    bool KeepsPicture(const CPicture *fillOwner, const TLineLook &look, const TRunFlags *runFlags, int count);
    // The number of points the line is drawn with; open lines are cut to the level.
    virtual int PrepareLinePoints(const TPoint *points, int count);
    virtual void DrawLine(const TLineLook &look, TCanvas &dc, const TPoint *points, int phase);
    virtual void FillShape(TCanvas &dc, const TPoint *points, int count);
    // The area the gradient and picture fills are clipped to.
    virtual QRegion FillRegion(const TPoint *points, int count);
    // How far outside its bounding rectangle an update rectangle still makes the shape draw.
    virtual int UpdateTestMargin() const { return 4; }
    // Linear gradients in all 32 bands whatever the size.
    virtual bool AllGradientBands() const { return false; }
    // What a picture fill without a picture shows.
    virtual TColor MissingPictureColour() const { return 0x0000FF; }
    // Shapes that keep their own looks do not borrow those of enclosing groups.
    virtual bool BorrowsGroupLooks() const { return true; }
    // The two state tables in the screen document; the attributes in force follow what is read.
    void SerializeLineStates(CScreenArchive &ar);
    void SerializeFillStates(CScreenArchive &ar);

private:
    // The tables' current entries, none without a table.
    LineStateEntry *CurrentLineEntry() { return FLineStates ? FLineStates->Current() : nullptr; }
    FillStateEntry *CurrentFillEntry() { return FFillStates ? FFillStates->Current() : nullptr; }
    template <class T> void SetFillField(T TFillBlock::*field, T value);
    // The nearest enclosing look owner with an enabled table of the kind, else this object.
    const CPicture *LineOwner() const;
    const CPicture *FillOwner() const;
    void DrawFill(TCanvas &dc, const TFillBlock &fill, const TPictureDrawArgs &args);
    void DrawGradientFill(TCanvas &dc, const TFillBlock &fill);
    void DrawObjectText(TCanvas &dc, const TPictureDrawArgs &args);
    // The outermost group's horizontal and vertical zoom; 1 for an object on its own.
    void RootZoomOf(double &x, double &y) const;

    bool FContentsChanged = false;
    TSpriteSlot FSprite;
};

// The object as a picture, or null: a dynamic_cast remembered per dynamic type, since a repaint
// asks it of every member in every pass.
CPicture *AsPicture(CData *object);
const CPicture *AsPicture(const CData *object);

// A shape that is never filled, whatever fill its document holds.
template <class Base> class TNeverFilled : public Base {
public:
    TColor GetFillColor(int) const override { return -1; }
    int GetFillKind() const override { return -1; }
    int GetFillPattern() const override { return -1; }
    int GetGradientStyle() const override { return -1; }
    int GetPictureIndex() const override { return -1; }
};
