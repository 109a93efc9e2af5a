// Screen texts laid out once: a repaint writes the same captions and values in the same fonts
// again and again, and shaping them is most of what a text costs. The metrics and the glyphs of a
// line are kept by text, font and device resolution, and drawn as the painter draws the text.
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QString>

class QPainter;

struct TLaidOutText {
    // As the font's metrics give them: the advance of the line, the font's height and ascent.
    int Advance = 0;
    int Height = 0;
    int Ascent = 0;
    // The glyphs of the line with their baseline at LineAscent; empty where the text is drawn by
    // the painter itself (line breaks, right-to-left text, text off the GUI thread).
    QList<QGlyphRun> Runs;
    qreal LineAscent = 0;
};

// The line laid out in the painter's font for its device.
TLaidOutText LaidOutText(const QPainter &painter, const QString &text);

// Writes the line with its baseline starting at (x, baseline), as QPainter::drawText does.
void DrawLaidOutText(QPainter &painter, int x, int baseline, const QString &text, const TLaidOutText &laid);
