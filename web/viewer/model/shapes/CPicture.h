// CPicture: the picture base of the drawn shapes (boxes, texts, ellipses and arcs). It owns the
// line and fill colour lists and the level record, takes the current line and fill attributes
// from their selected entries, keeps the device outline in step with the geometry, and draws a
// shape from its device outline: fill, styled outline, text and marker handles.
#pragma once

#include "platform/ui/Color.h"
#include "web/viewer/model/CData.h"
#include "web/viewer/model/ConditionLists.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The control's text substitution, as the font query of a text shape asks it; none outside a
// screen.
using TTextSubstitution = std::function<std::string(const std::string &)>;

// The attributes of the selected line-colour entry.
struct TLineAttributes {
    TColor Colour = 0;
    int16_t Type = 1;
    int16_t Width = 1;
    uint8_t Flags = 0;
    uint8_t Attribute2 = 0;
};

class CPicture : public CData {
public:
    static const CRuntimeClass classCPicture;

    CPicture();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCPicture; }
    // The object base, then the line colour list, the fill colour list and the level record.
    void Serialize(CScreenArchive &ar) override;

    void RecalcGeometry() override;
    void Draw(TCanvas &dc, int mode) override;
    void DrawForHitTest(TCanvas &dc, int x, int y, int flags) override;
    // A change of the shape's own contents noted by UpdateContents, reported once.
    bool UpdateSubclassState() override;

    // Closed figures are filled.
    virtual bool IsClosedShape() { return false; }
    TLineAttributes LineAttributes() const;
    // The fill colour of the selected fill entry; none when it does not fill.
    virtual std::optional<TColor> FillColour() const;
    // The polygon of a level fill: the four unit-frame corners in, the polygon out; answers the
    // point count and leaves the level as used. Modes 0 to 3 fill from the bottom, the top, the
    // left and the right edge.
    virtual int GetLevelFillPolygon(std::vector<TPoint> &points, double &level, int mode);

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
    virtual int GetTextEffect(int) { return 0; }
    virtual void SetTextEffect(int, int) {}
    // The frame the text is laid out in: five points (the last repeats the first).
    virtual bool GetTextFrame(std::array<TPoint, 5> &, double) { return false; }

    // Maps the unit outline to the device outline in pixels.
    void MapDeviceOutline();

    TDeepPtr<LineColourList> FLineColours;
    TDeepPtr<FillColourList> FFillColours;
    LevelRecord FLevel;

protected:
    // Marks a contents change for UpdateSubclassState.
    void NoteContentsChanged() { FContentsChanged = true; }

private:
    void DrawText(TCanvas &dc);
    void DrawBorder(TCanvas &dc);

    bool FContentsChanged = false;
};
