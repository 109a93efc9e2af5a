// The drawing vocabulary of the print page component in paper coordinates (0.1 mm):
// attributes, shapes, text anchored at a point or placed in a rectangle, and pictures.
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>

#include <cmath>

#include "shared/remote/print/plPrev.h"

namespace {

// These four styles get a pen width of 0 where 1 is asked for. PenStyle and PenWidth share this
// test, so the result is the same whichever is called first.
bool IsDashed(TPenStyle s) {
    return s == psDash || s == psDot || s == psDashDot || s == psDashDotDot;
}

// Sorts the corners so that Left <= Right and Top <= Bottom: Ordered(300, 100, 20, 80) gives Left
// 100, Top 20, Right 300, Bottom 80.
TRect Ordered(int x1, int x2, int y1, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Returns a decoded image or throws, so callers need no null test. The suffix is compared in upper
// case: "a.jpg" is forced to JPEG as well, while "a.jpeg" is left to the reader's own detection.
QImage LoadPicture(const std::string &fileName) {
    QImageReader reader(QString::fromStdString(fileName));
    // ".JPG" goes to the JPEG decoder whatever the content sniffing says.
    if (QFileInfo(reader.fileName()).suffix().toUpper() == "JPG")
        reader.setFormat("jpeg");
    QImage image = reader.read();
    if (image.isNull())
        throw EPictureError("cannot load the picture \"" + fileName + "\": " + reader.errorString().toStdString());
    return image;
}

// Size of an image in 0.1 mm from its own resolution.
QSizeF PaperSize(const QImage &image) {
    // An image with no resolution counts as 3780 dots per metre. At that value 378 pixels are 0.1
    // m, and the factor 10000 turns metres into 0.1 mm, giving 1000.
    double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 3780;
    double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 3780;
    return {image.width() / dpmX * 10000, image.height() / dpmY * 10000};
}

} // namespace

// There are 72 points and 254 page units to the inch, so 36 pt becomes a height of -127.
void TCustomplPrev::FontSize(double s) {
    if (FCanvas)
        FCanvas->Font.Height = -Roundoff(s * 254 / 72);
}

void TCustomplPrev::FontHeight(int v) {
    if (FCanvas)
        FCanvas->Font.Height = v;
}

void TCustomplPrev::FontName(const std::string &v) {
    if (FCanvas)
        FCanvas->Font.Name = v;
}

void TCustomplPrev::FontColor(TColor v) {
    if (FCanvas)
        FCanvas->Font.Color = v;
}

void TCustomplPrev::FontStyle(TFontStyles v) {
    if (FCanvas)
        FCanvas->Font.Style = v;
}

void TCustomplPrev::FontCharset(int v) {
    if (FCanvas)
        FCanvas->Font.Charset = v;
}

void TCustomplPrev::FontAssign(const TFont &v) {
    if (!FCanvas)
        return;
    FCanvas->Font = v;
    // Must follow the assignment, which could bring in another resolution: at 254 pixels per inch,
    // one font pixel is one page unit.
    FCanvas->Font.PixelsPerInch = 254;
}

void TCustomplPrev::PenColor(TColor v) {
    if (FCanvas)
        FCanvas->Pen.Color = v;
}

void TCustomplPrev::PenStyle(TPenStyle v) {
    if (!FCanvas)
        return;
    if (IsDashed(v) && FCanvas->Pen.Width == 1)
        FCanvas->Pen.Width = 0;
    FCanvas->Pen.Style = v;
}

void TCustomplPrev::PenWidth(int v) {
    if (FCanvas)
        FCanvas->Pen.Width = (v == 1 && IsDashed(FCanvas->Pen.Style)) ? 0 : v;
}

void TCustomplPrev::BrushColor(TColor v) {
    if (FCanvas)
        FCanvas->Brush.Color = v;
}

void TCustomplPrev::BrushStyle(TBrushStyle v) {
    if (FCanvas)
        FCanvas->Brush.Style = v;
}

void TCustomplPrev::MoveTo(int x, int y) {
    if (FCanvas)
        FCanvas->MoveTo(x, y);
}

void TCustomplPrev::LineTo(int x, int y) {
    if (FCanvas)
        FCanvas->LineTo(x, y);
}

void TCustomplPrev::Line(int x1, int x2, int y1, int y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TCustomplPrev::Rectangle(int x1, int x2, int y1, int y2) {
    if (FCanvas)
        FCanvas->Rectangle(x1, y1, x2, y2);
}

void TCustomplPrev::FillRect(int x1, int x2, int y1, int y2) {
    if (FCanvas)
        FCanvas->FillRect(Ordered(x1, x2, y1, y2));
}

void TCustomplPrev::FrameRect(int x1, int x2, int y1, int y2) {
    if (FCanvas)
        FCanvas->FrameRect(Ordered(x1, x2, y1, y2));
}

// Repeats the first corner as the fifth point to close the outline, which is drawn with the pen
// and not filled.
void TCustomplPrev::RectLine(int x1, int x2, int y1, int y2) {
    if (FCanvas)
        FCanvas->Polyline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
}

void TCustomplPrev::Circle(int x, int y, int d) {
    if (!FCanvas)
        return;
    int r = Roundoff(d / 2.0);
    FCanvas->SetBkMode(bkTransparent);
    FCanvas->Ellipse(x - r, y - r, x + r, y + r);
}

void TCustomplPrev::Ellipse(int x, int y, int dx, int dy) {
    if (!FCanvas)
        return;
    int a = Roundoff(dx / 2.0), b = Roundoff(dy / 2.0);
    FCanvas->SetBkMode(bkTransparent);
    FCanvas->Ellipse(x - a, y - b, x + a, y + b);
}

// Returning 0 without a canvas lets the anchored text calls do their arithmetic and leave the
// check to TextOutLT.
int TCustomplPrev::TextW(const std::string &text) {
    return FCanvas ? FCanvas->TextWidth(text) : 0;
}

// Measures a fixed sample instead of the text being placed, so texts in one font line up whether
// or not they have descenders.
int TCustomplPrev::TextH() {
    return FCanvas ? FCanvas->TextHeight("Hg") : 0;
}

// End point of the anchored text calls. It leaves the brush at bsClear, so set a brush style again
// before drawing a filled shape.
void TCustomplPrev::TextOutLT(int x1, int y1, const std::string &text) {
    if (!FCanvas)
        return;
    FCanvas->Brush.Style = bsClear;
    FCanvas->SetBkMode(bkTransparent);
    FCanvas->TextOut(x1, y1, text);
}

namespace {
// Half widths and heights round up.
int Half(int v) {
    return (v + 1) / 2;
}
} // namespace

void TCustomplPrev::TextOutLC(int x1, int y1, const std::string &text) {
    TextOutLT(x1, y1 - Half(TextH()), text);
}
void TCustomplPrev::TextOutLB(int x1, int y1, const std::string &text) {
    TextOutLT(x1, y1 - TextH(), text);
}
void TCustomplPrev::TextOutCT(int x1, int y1, const std::string &text) {
    TextOutLT(x1 - Half(TextW(text)), y1, text);
}
// For a text 101 wide and 35 high, the anchor (500, 300) puts the top-left corner at (500 - 51,
// 300 - 18) = (449, 282).
void TCustomplPrev::TextOutCC(int x1, int y1, const std::string &text) {
    TextOutLT(x1 - Half(TextW(text)), y1 - Half(TextH()), text);
}
void TCustomplPrev::TextOutCB(int x1, int y1, const std::string &text) {
    TextOutLT(x1 - Half(TextW(text)), y1 - TextH(), text);
}
void TCustomplPrev::TextOutRT(int x1, int y1, const std::string &text) {
    TextOutLT(x1 - TextW(text), y1, text);
}
void TCustomplPrev::TextOutRC(int x1, int y1, const std::string &text) {
    TextOutLT(x1 - TextW(text), y1 - Half(TextH()), text);
}
void TCustomplPrev::TextOutRB(int x1, int y1, const std::string &text) {
    TextOutLT(x1 - TextW(text), y1 - TextH(), text);
}

// hAlign and vAlign: 0 start, 1 centre, 2 end.
void TCustomplPrev::TextInRect(int x1, int x2, int y1, int y2, const std::string &text, int hAlign, int vAlign) {
    if (!FCanvas)
        return;
    // Indexed directly by hAlign and vAlign, so values outside 0 to 2 must not be passed.
    static const unsigned kH[] = {DT_LEFT, DT_CENTER, DT_RIGHT}, kV[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    TRect r = Ordered(x1, x2, y1, y2);
    FCanvas->SetBkMode(bkTransparent);
    // DT_VCENTER and DT_BOTTOM work for single-line text, hence DT_SINGLELINE; DT_NOPREFIX keeps
    // an ampersand from being taken as an underline mark.
    FCanvas->DrawText(text, r, DT_SINGLELINE | DT_NOPREFIX | kH[hAlign] | kV[vAlign]);
}

void TCustomplPrev::TextRectLT(int x1, int x2, int y1, int y2, const std::string &t) {
    TextInRect(x1, x2, y1, y2, t, 0, 0);
}
void TCustomplPrev::TextRectLC(int x1, int x2, int y1, int y2, const std::string &t) {
    TextInRect(x1, x2, y1, y2, t, 0, 1);
}
void TCustomplPrev::TextRectLB(int x1, int x2, int y1, int y2, const std::string &t) {
    TextInRect(x1, x2, y1, y2, t, 0, 2);
}
void TCustomplPrev::TextRectCT(int x1, int x2, int y1, int y2, const std::string &t) {
    TextInRect(x1, x2, y1, y2, t, 1, 0);
}
void TCustomplPrev::TextRectCC(int x1, int x2, int y1, int y2, const std::string &t) {
    TextInRect(x1, x2, y1, y2, t, 1, 1);
}
void TCustomplPrev::TextRectCB(int x1, int x2, int y1, int y2, const std::string &t) {
    TextInRect(x1, x2, y1, y2, t, 1, 2);
}
void TCustomplPrev::TextRectRT(int x1, int x2, int y1, int y2, const std::string &t) {
    TextInRect(x1, x2, y1, y2, t, 2, 0);
}
void TCustomplPrev::TextRectRC(int x1, int x2, int y1, int y2, const std::string &t) {
    TextInRect(x1, x2, y1, y2, t, 2, 1);
}
void TCustomplPrev::TextRectRB(int x1, int x2, int y1, int y2, const std::string &t) {
    TextInRect(x1, x2, y1, y2, t, 2, 2);
}

// The test is strict: in a box 200 wide, a text of 199 is centred vertically at the left, and one
// of 200 is justified.
void TCustomplPrev::TextRectLCEx(int x1, int x2, int y1, int y2, const std::string &text) {
    if (TextW(text) < std::abs(x2 - x1))
        TextRectLC(x1, x2, y1, y2, text);
    else
        TextRectJust(x1, x2, y1, y2, text);
}

void TCustomplPrev::TextRectCCEx(int x1, int x2, int y1, int y2, const std::string &text) {
    if (TextW(text) < std::abs(x2 - x1))
        TextRectCC(x1, x2, y1, y2, text);
    else
        TextRectJust(x1, x2, y1, y2, text);
}

void TCustomplPrev::DrawPict(int x1, int y1, const std::string &fileName) {
    if (!FCanvas)
        return;
    QImage image = LoadPicture(fileName);
    QSizeF size = PaperSize(image);
    FPainter->drawImage(QRectF(x1, y1, size.width(), size.height()), image);
    QCoreApplication::processEvents();
}

void TCustomplPrev::StretchDrawPict(int x1, int x2, int y1, int y2, bool isFit, const std::string &fileName) {
    if (!FCanvas)
        return;
    QCoreApplication::processEvents();
    QImage image = LoadPicture(fileName);
    QCoreApplication::processEvents();
    TRect box = Ordered(x1, x2, y1, y2);
    // With isFit the picture fills the box whatever its proportions; otherwise the box shrinks to
    // the picture's shape. The tests on x2 and the image width keep the divisions below from
    // dividing by zero.
    if (!isFit && x2 != x1 && image.width() > 0) {
        double r = double(image.height()) / image.width();
        // The box is flatter than the picture, so its height decides. A 400 x 200 picture (r =
        // 0.5) in a box 600 wide and 150 high, starting at x 0, gets e = 300 and spans 150 to 450.
        if (std::abs(double(y2 - y1) / (x2 - x1)) <= r) {
            int e = Roundoff(std::abs(y2 - y1) / r);
            box.Left = int(std::ceil((x1 + x2) / 2.0 - e / 2.0));
            box.Right = box.Left + e;
        } else {
            // Here the width decides: the same picture in a 300 x 300 box starting at y 0 gets e =
            // 150 and spans 75 to 225.
            int e = Roundoff(r * std::abs(x2 - x1));
            box.Top = int(std::ceil((y1 + y2) / 2.0 - e / 2.0));
            box.Bottom = box.Top + e;
        }
    }
    // processEvents may have run other code since the canvas was checked; StretchDrawBitmap tests
    // the painter again before it draws.
    StretchDrawBitmap(box, &image);
    QCoreApplication::processEvents();
}

void TCustomplPrev::StretchDrawBitmap(const TRect &aRect, const QImage *pict) {
    if (!pict)
        return;
    // While printing, the picture goes to the printer's painter when there is one; otherwise it
    // goes to the painter of the page.
    QPainter *target = (FPrinting && Printer().Canvas()) ? Printer().Canvas() : FPainter.get();
    if (target)
        target->drawImage(QRectF(aRect.Left, aRect.Top, aRect.Width(), aRect.Height()), *pict);
}

void TCustomplPrev::StretchDrawMetaFile(const TRect &aRect, const QPicture *pict) {
    if (!pict || !FPainter)
        return;
    QRect bounds = pict->boundingRect();
    if (bounds.isEmpty())
        return;
    FPainter->save();
    // QPainter applies the last transform first: the picture moves to the origin, is scaled, then
    // moves to the target. Bounds of 200 x 100 in a target of 400 x 300 scale by 2 and 3.
    FPainter->translate(aRect.Left, aRect.Top);
    FPainter->scale(double(aRect.Width()) / bounds.width(), double(aRect.Height()) / bounds.height());
    FPainter->translate(-bounds.left(), -bounds.top());
    FPainter->drawPicture(0, 0, *pict);
    FPainter->restore();
}
