// Text attributes of the text shape as the picture base and the screen editor use them: flags
// and the recorded frame edges, the display text, font information through the control's text
// substitution, effects, the text frame, and the collection and externalising of its texts.
#include "web/viewer/model/shapes/CChar.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Reads and changes the text attributes that the shape keeps in small fields and packed bytes.
// SetTextFlag ends in RecordBaseEdges, which ties the recorded edges to flag bit 0, and
// GetBaseEdges hands them out. SetDisplayText and ExternalizeTexts write into the text list as
// well as the current text, so they alter what is stored with the document. A question without an
// answer is told by the return value, which differs by method: 255 for flags, 0 for base edges, -1
// for effects.
int CChar::GetTextFlag(int index) {
    if (index == 0 || index == 1)
        return (FTextFlags >> index) & 1;
    return 255;
}

void CChar::SetTextFlag(int index, bool on) {
    if (index == 0 || index == 1) {
        const uint8_t bit = static_cast<uint8_t>(1 << index);
        FTextFlags = on ? FTextFlags | bit : FTextFlags & ~bit;
    }
    RecordBaseEdges();
}

// With bit 0 the font follows the frame: the frame's edges at that moment are the base.
void CChar::RecordBaseEdges() {
    // Clearing the edges lets the next setting of the bit measure the frame afresh.
    if (!(FTextFlags & 1)) {
        FBaseEdgeX = FBaseEdgeY = 0;
        return;
    }
    // Edges already recorded stay, so setting the bit again after a resize does not move the base.
    if (FBaseEdgeX != 0)
        return;
    const auto length = [](TPoint a, TPoint b) { return std::hypot(double(b.X - a.X), double(b.Y - a.Y)); };
    // Lengths are taken along the edges, so a turned frame keeps its true size: corners (0,0) and
    // (30,40) give 50. Fractions are cut off.
    FBaseEdgeX = static_cast<uint16_t>(length(FHandles[0], FHandles[1]));
    FBaseEdgeY = static_cast<uint16_t>(length(FHandles[0], FHandles[3]));
}

int CChar::GetDisplayText(std::string &text) {
    text = FCurrentText;
    return 1;
}

// The text also goes into its source in the list; otherwise the next TakeCurrentText would bring
// the old one back.
void CChar::SetDisplayText(const std::string &text) {
    FCurrentText = text;
    auto &entries = FTextList.FEntries;
    if (FTextList.FFixedText == 1)
        FTextList.FFixed = text;
    else if (!entries.empty())
        entries[std::min<size_t>(FTextList.FSelected, entries.size() - 1)].FText = text;
}

int CChar::GetTextFontInfo(std::string &face, int &bold, int &italic, int &width, int &height,
                           const TTextSubstitution *substitution) {
    // The own values are filled in first, so each early return below leaves a complete answer.
    face = FFontFace;
    bold = FBold;
    italic = FItalic;
    width = FFontWidth;
    height = FFontHeight;
    if (!substitution || !*substitution)
        return 0;
    const std::string asked =
        "FONTINFO:" + FFontFace + ":" + std::to_string(FFontWidth) + ":" + std::to_string(FFontHeight);
    const std::string answer = (*substitution)(asked);
    static constexpr std::string_view Prefix = "FONTINFO:";
    // An unchanged answer, or one without the prefix, means that there is no substitution.
    if (answer == asked || answer.compare(0, Prefix.size(), Prefix) != 0)
        return 0;
    const std::string rest = answer.substr(Prefix.size());
    const size_t first = rest.find(':');
    const size_t second = first == std::string::npos ? std::string::npos : rest.find(':', first + 1);
    if (second == std::string::npos)
        return 0;
    // The answer "FONTINFO:Serif:12:24" gives the face Serif, width 12 and height 24. Bold and
    // italic stay the shape's own.
    face = rest.substr(0, first);
    width = std::atoi(rest.substr(first + 1, second - first - 1).c_str());
    height = std::atoi(rest.substr(second + 1).c_str());
    return 0;
}

void CChar::SetTextFontInfo(const std::string &face, int bold, int italic, int width, int height) {
    FFontFace = face;
    FBold = static_cast<uint8_t>(bold);
    FItalic = static_cast<uint8_t>(italic);
    // A width or height of -1 keeps the present one.
    if (width != -1)
        FFontWidth = static_cast<uint16_t>(width);
    if (height != -1)
        FFontHeight = static_cast<uint16_t>(height);
}

int CChar::GetBaseEdges(double &x, double &y) {
    if (FBaseEdgeX == 0 && FBaseEdgeY == 0)
        return 0;
    x = FBaseEdgeX;
    y = FBaseEdgeY;
    return 1;
}

void CChar::CollectTextKeys(std::map<std::string, int> &keys) {
    CBox::CollectTextKeys(keys);
    for (const TextEntry &e : FTextList.FEntries)
        keys.emplace(e.FText, 0);
    // The current text may be a formatted value that is in no entry, so it is added separately.
    keys.emplace(FCurrentText, 0);
}

void CChar::ExternalizeTexts(std::vector<std::string> &collected, std::vector<std::string> &replacements) {
    CBox::ExternalizeTexts(collected, replacements);
    const auto externalize = [&](std::string &text) {
        if (text.empty())
            return;
        collected.push_back(text);
        char number[16];
        // The number is the text's position in the collected list, counted from 1: with four texts
        // already there, the next becomes "000005". Equal texts get separate numbers.
        std::snprintf(number, sizeof number, "%06d", static_cast<int>(collected.size()));
        text = number;
        replacements.push_back(text);
    };
    for (TextEntry &e : FTextList.FEntries)
        externalize(e.FText);
    externalize(FTextList.FFixed);
    // The current text is a copy and would otherwise still hold the replaced wording.
    TakeCurrentText();
}

namespace {

// Bit fields of the effect byte by effect kind: shift and width.
struct TEffectField {
    int Shift;
    int Bits;
};

// The four fields fill the byte without overlap: bits 0-1, 2-3, 4-6 and 7. Kinds 3 and 4 have
// fields of their own and are handled by the callers.
bool EffectField(int kind, TEffectField &field) {
    switch (kind) {
    case 0:
        field = {0, 2}; // text style
        return true;
    case 1:
        field = {2, 2}; // shadow kind
        return true;
    case 2:
        field = {4, 3}; // shadow direction
        return true;
    case 5:
        field = {7, 1}; // digit cells
        return true;
    default:
        return false;
    }
}

} // namespace

int CChar::GetTextEffect(int kind) {
    if (kind == 3)
        return FEffectDepth;
    if (kind == 4)
        return FEffectColor;
    TEffectField f;
    if (!EffectField(kind, f))
        return -1;
    return (FEffectBits >> f.Shift) & ((1 << f.Bits) - 1);
}

void CChar::SetTextEffect(int kind, int value) {
    if (kind == 3) {
        FEffectDepth = static_cast<uint8_t>(value);
        return;
    }
    if (kind == 4) {
        FEffectColor = value;
        return;
    }
    TEffectField f;
    if (!EffectField(kind, f))
        return;
    // The mask protects the neighbouring fields and cuts the value to size: for kind 2 it is 0x70,
    // so a value of 9 is stored as 1.
    const int mask = ((1 << f.Bits) - 1) << f.Shift;
    FEffectBits = static_cast<uint8_t>((FEffectBits & ~mask) | ((value << f.Shift) & mask));
}

bool CChar::GetTextFrame(std::array<TPoint, 5> &points, double angle) {
    int d;
    if (FBorderStyle == 0) {
        d = FLineLook.FWidth / 2;
    } else {
        // Styles 4 to 6 are inset like 1 to 3, which gives 2, 4 and 6.
        const int c = FBorderStyle <= 3 ? FBorderStyle : FBorderStyle - 3;
        d = 2 * (c % 4);
    }
    const int D = d + 1;
    // Signs of the inward moves of points 0 to 4 by the quadrant of the text's turn.
    using TSigns = std::array<std::array<int, 2>, 5>;
    static constexpr TSigns Upright = {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}}};
    static constexpr TSigns QuarterTurn = {{{1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
    static constexpr TSigns HalfTurn = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};
    static constexpr TSigns BackQuarterTurn = {{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    const TSigns *signs = nullptr;
    if (angle > -45 && angle < 45)
        signs = &Upright;
    else if ((angle > 45 && angle < 135) || (angle > -315 && angle < -225))
        signs = &QuarterTurn;
    else if (angle > -225 && angle < -135)
        signs = &HalfTurn;
    else if (angle > -135 && angle < -45)
        signs = &BackQuarterTurn;
    // Point 4 is corner 0 again with the same signs, which closes the outline. Upright with D = 3,
    // a corner at (10,20) moves to (13,23).
    for (size_t i = 0; i < 5; ++i) {
        points[i] = FHandles[i % 4];
        if (signs) {
            points[i].X += (*signs)[i][0] * D;
            points[i].Y += (*signs)[i][1] * D;
        }
    }
    return true;
}
