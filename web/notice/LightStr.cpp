// The sign keeps two pictures: fMask, the current line rendered one pixel per dot, and fScreen,
// every dot as drawn so far. A tick shifts fScreen left and draws the next mask columns at its
// right edge.
#include "web/notice/LightStr.h"

#include "platform/ui/Timer.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {
// The pixel pitch of one dot: two lit or dark pixels and a one-pixel gap in the back colour.
constexpr int Cell = 3;
// Alpha is included because pixel() on an RGB32 image returns it as 0xFF; DrawColumn compares
// against this whole value.
constexpr QRgb White = 0xFFFFFFFF;
} // namespace

TLightStr::TLightStr(QWidget *owner) : QWidget(owner), fTimer(new TTimer(this)) {
    QFont f = font();
    f.setPixelSize(fFontH);
    setFont(f);
    resize(300, 34);
    fScreen = QImage(ScreenWidth(), Cell * fFontH, QImage::Format_RGB32);
    fScreen.fill(ToQColor(fBackColor));
    fMask = QImage(1, fFontH, QImage::Format_RGB32);
    fMask.fill(White);
    fTimer->SetEnabled(false);
    fTimer->SetInterval(static_cast<int>(fInterval));
    fTimer->OnTimer = [this] { Tick(); };
}

TLightStr::~TLightStr() = default;

void TLightStr::SetShowStrings(const QStringList &lines) {
    fStrings = lines;
    fShowCount = static_cast<int>(lines.size());
    fShowIndex = -1;
}

void TLightStr::SetShowIndex(int index) {
    if (index >= 0 && index < fStrings.size() && index != fShowIndex)
        fShowIndex = index;
}

void TLightStr::SetShowInterval(unsigned milliseconds) {
    if (milliseconds == 0 || milliseconds == fInterval)
        return;
    fInterval = milliseconds;
    // The cap keeps the cast to int from turning negative.
    fTimer->SetInterval(static_cast<int>(std::min<unsigned>(milliseconds, 0x7FFFFFFF)));
}

// fFontH is set before the resize because resizeEvent forces the height to Cell * fFontH.
void TLightStr::SetShowFontH(int height) {
    if (height <= 0 || height == fFontH)
        return;
    fFontH = height;
    QFont f = font();
    f.setPixelSize(height);
    setFont(f);
    resize(width(), Cell * height);
    fScreen = QImage(ScreenWidth(), Cell * height, QImage::Format_RGB32);
    fScreen.fill(ToQColor(fBackColor));
    fScreenValid = false;
    update();
}

void TLightStr::SetShowLoop(bool loop) {
    if (loop == fShowLoop)
        return;
    fShowLoop = loop;
    if (fStopPending) {
        fStopPending = false;
        NextLine();
    }
}

bool TLightStr::TimerEnabled() const {
    return fTimer->Enabled();
}

// Without antialiasing a glyph has no grey edge pixels, which DrawColumn would light since it
// lights whatever is not pure white.
QFont TLightStr::MaskFont() const {
    QFont f = font();
    f.setPixelSize(fFontH);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

void TLightStr::FillDarkPattern() {
    fScreen.fill(ToQColor(fBackColor));
    QPainter painter(&fScreen);
    QColor dark = ToQColor(fDarkColor);
    for (int y = 0; y < fScreen.height(); y += Cell)
        for (int x = 0; x < fScreen.width(); x += Cell)
            painter.fillRect(x, y, 2, 2, dark);
}

// Whitens the loaded mask too, but keeps fColumn and fMaskWidth, so a running scroll brings in
// dark columns until that line ends.
void TLightStr::ClearScreen() {
    SyncScreen();
    FillDarkPattern();
    fMask.fill(White);
    fScreenValid = true;
    update();
}

void TLightStr::Stop() {
    fShowActive = false;
    fTimer->SetEnabled(false);
    if (OnShowActive)
        OnShowActive(this, false);
}

// Loads a blank line, 101 columns for a 300 pixel screen. With fStopPending set, the NextLine
// after it stops the run.
void TLightStr::ResetMask() {
    fMask = QImage(ScreenWidth() / Cell + 1, fFontH, QImage::Format_RGB32);
    fMask.fill(White);
    fMaskWidth = fMask.width();
    fShowIndex = -1;
    fColumn = -1;
    fStopPending = true;
}

void TLightStr::NextLine() {
    if (fStopPending || fStrings.isEmpty()) {
        Stop();
        return;
    }
    ++fShowIndex;
    if (fShowIndex >= fStrings.size()) {
        fShowIndex = 0;
        if (!fShowLoop) {
            // A blank screen width follows the last line.
            ResetMask();
            return;
        }
        if (OnLineEof)
            OnLineEof(this);
    }
    if (OnLineNext)
        OnLineNext(this, fShowIndex);
    const QString &line = fStrings[fShowIndex];
    QFont f = MaskFont();
    // An empty line measures 0, and a QImage of width 0 is null; it scrolls as one dark column
    // instead.
    fMaskWidth = std::max(1, QFontMetrics(f).horizontalAdvance(line));
    fMask = QImage(fMaskWidth, fFontH, QImage::Format_RGB32);
    fMask.fill(White);
    {
        QPainter painter(&fMask);
        painter.setFont(f);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, fMaskWidth, fFontH), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
    }
    // Otherwise the next paint would call ClearScreen and wipe the mask just drawn.
    fScreenValid = true;
    fColumn = -1;
}

void TLightStr::Start(bool bounded, int step) {
    ResetMask();
    ClearScreen();
    fDrawX = -1;
    fColumn = -1;
    fBounded = bounded;
    fStopPending = false;
    NextLine();
    fColumnsLeft = 0;
    fStep = std::max(1, step);
    // At 300 pixels this is 99 columns. With step 2, 49 ticks draw 98; the 50th draws the last,
    // switches the timer off and leaves the text's first column at the left edge.
    if (bounded)
        fColumnsLeft = ScreenWidth() / Cell - 1;
    if (fShowActive)
        return;
    fShowActive = !fStrings.isEmpty();
    if (fShowActive && OnShowActive)
        OnShowActive(this, true);
    fTimer->SetEnabled(fShowActive);
    fStopPending = false;
    fScreenValid = true;
}

bool TLightStr::DrawColumn() {
    // An unbounded run never touches the count.
    if (fBounded && --fColumnsLeft < 0) {
        fTimer->SetEnabled(false);
        return false;
    }
    QPainter painter(&fScreen);
    QColor lit = ToQColor(fLightColor), dark = ToQColor(fDarkColor);
    for (int r = 0; r < fFontH; ++r) {
        bool white = fColumn < 0 || fColumn >= fMask.width() || r >= fMask.height() || fMask.pixel(fColumn, r) == White;
        painter.fillRect(fDrawX, Cell * r, 2, 2, white ? dark : lit);
    }
    fDrawX += Cell;
    return true;
}

void TLightStr::Tick() {
    SyncScreen();
    if (++fColumn >= fMaskWidth) {
        NextLine();
        // NextLine left fColumn at -1, so this selects the new mask's column 0.
        ++fColumn;
        if (!fShowActive)
            return;
    }
    // A used-up bounded run leaves the picture where it stopped.
    if (fBounded && fColumnsLeft <= 0) {
        fTimer->SetEnabled(false);
        return;
    }
    const int shift = Cell * fStep;
    fDrawX = fScreen.width() - shift;
    {
        // This painter must be gone before DrawColumn opens its own on fScreen, as an image takes
        // one painter at a time.
        QImage moved = fScreen.copy(shift, 0, fScreen.width() - shift, fScreen.height());
        QPainter painter(&fScreen);
        painter.drawImage(0, 0, moved);
        painter.fillRect(std::max(0, fDrawX), 0, fScreen.width() - std::max(0, fDrawX), fScreen.height(),
                         ToQColor(fBackColor));
    }
    for (int i = 0; i < fStep; ++i) {
        if (!DrawColumn())
            break;
        // Not after the last column of the step, since the next Tick advances fColumn itself.
        if (i + 1 < fStep && ++fColumn >= fMask.width()) {
            NextLine();
            ++fColumn;
            if (!fShowActive)
                break;
        }
    }
    update();
}

// Rounds down to whole cells, one at least: 301 gives 300, 2 gives 3.
int TLightStr::ScreenWidth() const {
    return std::max(Cell, width() / Cell * Cell);
}

// A change of size drops the scrolled picture for dark dots; the mask and fColumn stay, so
// scrolling goes on from there.
void TLightStr::SyncScreen() {
    if (fScreen.width() == ScreenWidth() && fScreen.height() == Cell * fFontH)
        return;
    fScreen = QImage(ScreenWidth(), Cell * fFontH, QImage::Format_RGB32);
    FillDarkPattern();
}

void TLightStr::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Whole cells across, three pixel rows per dot row.
    if (width() != ScreenWidth() || height() != Cell * fFontH)
        resize(ScreenWidth(), Cell * fFontH);
}

void TLightStr::paintEvent(QPaintEvent *) {
    SyncScreen();
    if (!fScreenValid)
        ClearScreen();
    QPainter painter(this);
    painter.drawImage(0, 0, fScreen);
}

// The loaded mask keeps its old glyphs; a new font shows from the next NextLine.
void TLightStr::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}
