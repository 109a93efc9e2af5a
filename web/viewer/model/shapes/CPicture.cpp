// The picture base: its records in the screen document, the current line and fill attributes,
// the device outline, the level-fill polygon of the edge modes, and the drawing of a shape with
// its fill, styled outline, text, border and marker handles.
#include "web/viewer/model/shapes/CPicture.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <algorithm>
#include <cmath>

const CRuntimeClass CPicture::classCPicture = {"CPicture", 100, &CData::classCData, nullptr};

CPicture::CPicture()
    : FLineColours(std::make_unique<LineColourList>()), FFillColours(std::make_unique<FillColourList>()) {
    FLineColours->AddEntry();
    FFillColours->AddEntry();
}

void CPicture::Serialize(CScreenArchive &ar) {
    CData::Serialize(ar);
    if (ar.IsStoring()) {
        if (FLineColours)
            FLineColours->Serialize(ar);
        else
            LineColourList::WriteAbsent(ar);
        if (FFillColours)
            FFillColours->Serialize(ar);
        else
            FillColourList::WriteAbsent(ar);
        FLevel.Serialize(ar);
        return;
    }
    // A colour list stored disabled still holds the shape's fixed colours, so it is kept: only
    // its conditions are not used.
    auto lines = std::make_unique<LineColourList>();
    lines->Serialize(ar);
    FLineColours.Ptr() = std::move(lines);
    auto fills = std::make_unique<FillColourList>();
    fills->Serialize(ar);
    FFillColours.Ptr() = std::move(fills);
    FLevel.Serialize(ar);
}

TLineAttributes CPicture::LineAttributes() const {
    TLineAttributes a;
    if (!FLineColours || FLineColours->FEntries.empty()) {
        a.Type = 0;
        return a;
    }
    const auto &entries = FLineColours->FEntries;
    const LineColourEntry &e = entries[std::min<size_t>(FLineColours->FSelected, entries.size() - 1)];
    a.Colour = e.FColour;
    a.Type = static_cast<int16_t>(e.FValue1);
    a.Width = static_cast<int16_t>(e.FValue2);
    a.Flags = e.FAttribute1;
    a.Attribute2 = e.FAttribute2;
    return a;
}

std::optional<TColor> CPicture::FillColour() const {
    if (!FFillColours || FFillColours->FEntries.empty())
        return std::nullopt;
    const auto &entries = FFillColours->FEntries;
    const FillColourEntry &e = entries[std::min<size_t>(FFillColours->FSelected, entries.size() - 1)];
    if (e.FMode == 0)
        return std::nullopt;
    return e.FColour1;
}

void CPicture::MapDeviceOutline() {
    const size_t n = static_cast<size_t>(std::max(FOutlineCount, 0));
    if (FUnitOutline.size() < n)
        return;
    if (FDeviceOutline.size() < n)
        FDeviceOutline.resize(n);
    MapToDevice(static_cast<int>(n), FUnitOutline.data(), FDeviceOutline.data(), true);
    FDevicePointCount = static_cast<int32_t>(n);
}

void CPicture::RecalcGeometry() {
    ComposeWorld();
    MapToDevice(4, FLocal.Corners.data(), FWorld.Corners.data(), false);
    CalcBoundingRect();
    CalcHandles();
    MapDeviceOutline();
}

bool CPicture::UpdateSubclassState() {
    const bool changed = FContentsChanged;
    FContentsChanged = false;
    return changed;
}

int CPicture::GetLevelFillPolygon(std::vector<TPoint> &points, double &level, int mode) {
    points.resize(4);
    TPoint &p0 = points[0], &p1 = points[1], &p2 = points[2], &p3 = points[3];
    if (level <= 0) {
        p1.X = p2.X = p0.X;
        return 4;
    }
    if (level >= 100)
        return 4;
    const double f = level / 100;
    switch (mode) {
    case 0: // from the bottom edge up
        p0.Y = p1.Y = p3.Y - static_cast<int>((p3.Y - p0.Y) * f);
        break;
    case 1: // from the top edge down
        p2.Y = p3.Y = p0.Y + static_cast<int>((p3.Y - p0.Y) * f);
        break;
    case 2: // from the left edge
        p1.X = p2.X = p0.X + static_cast<int>((p1.X - p0.X) * f);
        break;
    case 3: // from the right edge
        p0.X = p3.X = p1.X - static_cast<int>((p1.X - p0.X) * f);
        break;
    default:
        break;
    }
    return 4;
}

void CPicture::Draw(TCanvas &dc, int mode) {
    // Modes 0 and 5 hide the object.
    if (FDisplayMode == 0 || FDisplayMode == 5)
        return;
    const int n = std::min<int>(FDevicePointCount, static_cast<int>(FDeviceOutline.size()));
    if (n >= 2) {
        const std::optional<TColor> fill = IsClosedShape() ? FillColour() : std::nullopt;
        if (fill) {
            dc.Pen.Style = psClear;
            dc.Brush.Style = bsSolid;
            dc.Brush.Color = *fill;
            dc.Polygon(std::span(FDeviceOutline.data(), static_cast<size_t>(n)));
            dc.Pen.Style = psSolid;
        }
        const TLineAttributes line = LineAttributes();
        DrawStyledPolyline(&dc, FDeviceOutline.data(), n, line.Colour, line.Type, line.Width, line.Flags, 0, 0);
    }
    if (HasText())
        DrawText(dc);
    if (FMarkerState == 1 && mode != 2)
        DrawSelection(dc, 0);
}

void CPicture::DrawForHitTest(TCanvas &dc, int, int, int) {
    const int n = std::min<int>(FDevicePointCount, static_cast<int>(FDeviceOutline.size()));
    if (n < 2)
        return;
    const std::span<const TPoint> outline(FDeviceOutline.data(), static_cast<size_t>(n));
    // A text shape is hit anywhere in its frame.
    if (IsClosedShape() && (FillColour() || HasText())) {
        dc.Pen.Style = psSolid;
        dc.Pen.Color = clBlack;
        dc.Pen.Width = 1;
        dc.Brush.Style = bsSolid;
        dc.Brush.Color = clBlack;
        dc.Polygon(outline);
    }
    const TLineAttributes line = LineAttributes();
    DrawStyledPolyline(&dc, outline.data(), n, clBlack, line.Type, line.Width, line.Flags, 0, 0);
}

namespace {

// The vertical scale of the outermost group's world matrix.
double RootScale(const CData &object) {
    const CData *root = &object;
    while (root->FParent)
        root = root->FParent;
    return root == &object ? 1 : std::hypot(root->FWorld.B, root->FWorld.D);
}

double Distance(TPoint a, TPoint b) {
    return std::hypot(double(b.X - a.X), double(b.Y - a.Y));
}

TRect FrameBounds(const std::array<TPoint, 5> &frame) {
    TRect r{frame[0].X, frame[0].Y, frame[0].X, frame[0].Y};
    for (const TPoint &p : frame) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

// Lines at each backslash-n pair, at most 64; an empty line is one blank.
std::vector<std::string> SplitTextLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (lines.size() < 64) {
        const size_t at = text.find("\\n", from);
        std::string line = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        lines.push_back(line.empty() ? " " : line);
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
    return lines;
}

} // namespace

void CPicture::DrawBorder(TCanvas &dc) {
    const int style = GetBorderStyle();
    if (style <= 0)
        return;
    const int c = style <= 3 ? style : style - 3;
    const int width = 2 * (c % 4);
    const bool raised = style <= 3;
    const TRect r = FBounds.IsEmpty() ? TRect{} : InflateRect(FBounds, -GetMargin(), -GetMargin());
    dc.Pen.Style = psSolid;
    dc.Pen.Width = 1;
    dc.Pen.Mode = pmCopy;
    for (int i = 0; i < width; ++i) {
        const TRect e = InflateRect(r, -i, -i);
        if (e.IsEmpty())
            break;
        dc.Pen.Color = raised ? clWhite : clGray;
        dc.Polyline({TPoint{e.Left, e.Bottom - 1}, TPoint{e.Left, e.Top}, TPoint{e.Right - 1, e.Top}});
        dc.Pen.Color = raised ? clGray : clWhite;
        dc.Polyline({TPoint{e.Right - 1, e.Top}, TPoint{e.Right - 1, e.Bottom - 1}, TPoint{e.Left - 1, e.Bottom - 1}});
    }
}

void CPicture::DrawText(TCanvas &dc) {
    std::array<TPoint, 5> frame;
    if (!GetTextFrame(frame, FCurrentRotation))
        return;
    if (HasBorder())
        DrawBorder(dc);
    std::string text;
    GetDisplayText(text);
    std::string face;
    int bold = 0, italic = 0, fontWidth = 0, fontHeight = 0;
    GetTextFontInfo(face, bold, italic, fontWidth, fontHeight, nullptr);

    // The font follows the screen's zoom, the frame (edges recorded) or neither; the canvas's
    // fonts take their width from the height.
    double v = 1;
    double baseX = 0, baseY = 0;
    if (GetTextFlags() == 0)
        v = RootScale(*this);
    else if (GetBaseEdges(baseX, baseY) && baseY)
        v = Distance(FHandles[0], FHandles[3]) / baseY;
    dc.Font.Name = face.empty() ? dc.Font.Name : face;
    dc.Font.Height = std::max(1, static_cast<int>(fontHeight * v));
    dc.Font.Style = (bold == 1 ? TFontStyles(fsBold) : 0u) | (italic == 1 ? TFontStyles(fsItalic) : 0u);
    dc.Font.Color = GetTextColorValue();
    dc.Font.Orientation = 0;
    dc.SetBkMode(bkTransparent);

    const std::vector<std::string> lines = SplitTextLines(text);
    const TRect box = FrameBounds(frame);
    const int alignment = std::clamp(GetTextAlignment(), 0, 8);
    const int lineHeight = dc.TextHeight("X");
    const int blockHeight = lineHeight * static_cast<int>(lines.size());
    int y = box.Top;
    if (alignment / 3 == 1)
        y = box.Top + (box.Height() - blockHeight) / 2;
    else if (alignment / 3 == 2)
        y = box.Bottom - blockHeight;
    for (const std::string &line : lines) {
        const int width = dc.TextWidth(line);
        int x = box.Left;
        if (alignment % 3 == 1)
            x = box.Left + (box.Width() - width) / 2;
        else if (alignment % 3 == 2)
            x = box.Right - width;
        dc.TextOut(x, y, line);
        y += lineHeight;
    }
}
