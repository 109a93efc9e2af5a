// The pieces the static images of the live controls are drawn from, in the classic look:
// sunken and raised edges, arrow buttons, scroll bars and thumbs, list items and the split of
// an item text into lines.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Types.h"

#include <string>
#include <vector>

class QPainter;

enum TArrow { ArrowUp, ArrowDown, ArrowLeft, ArrowRight };

void FillRgb(QPainter &p, const TRect &r, TColor colour);
// A one-pixel frame: top and left in one colour, bottom and right in the other.
void Ring(QPainter &p, const TRect &r, TColor topLeft, TColor bottomRight);
// Two rings: shadow/highlight outside, dark shadow/face inside.
void SunkenEdge(QPainter &p, const TRect &r);
// Two rings: highlight/dark shadow outside, face/shadow inside.
void RaisedEdge(QPainter &p, const TRect &r);
// The border of a control's border style inside r (0 none, 1 thin, 2 dialog frame, 3 sunken
// client edge); r shrinks by what was drawn.
void BorderBevel(QPainter &p, TRect &r, int borderStyle);
// A raised button face with an arrow; grey arrow when inactive.
void ArrowButton(QPainter &p, const TRect &r, TArrow arrow, bool inactive);
// A scroll bar in r: track in the track colour, two arrow buttons and, unless thumbLength is 0,
// a raised thumb at thumbOffset from the end of the first arrow.
void ScrollBarImage(QPainter &p, const TRect &r, bool vertical, bool inactive, int thumbOffset, int thumbLength,
                    TColor track = clScrollBar);

// The lines of an item text cut at each line feed: the CR of a CR LF goes, every other
// character stays; the text after the last line feed is the last line (empty too).
std::vector<std::string> SplitItemLines(const std::string &items);
