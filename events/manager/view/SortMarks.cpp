// Drawing the header sort marks.
#include "events/manager/view/SortMarks.h"

// Draws both header marks as pen lines placed from the cell rectangle alone; each leaves the pen
// in the colour of its last stroke.
void DrawSortResetImage(TCanvas &c, const TRect &cell) {
    const int x = (cell.Left + cell.Right) / 2, y = (cell.Top + cell.Bottom) / 2;
    c.Pen.Color = clGray;
    c.MoveTo(x - 3, y - 1);
    c.LineTo(x, y - 5);
    c.LineTo(x + 4, y - 1);
    c.MoveTo(x - 3, y + 1);
    c.LineTo(x, y + 5);
    c.LineTo(x + 4, y + 1);
}

void DrawSortTriangle(TCanvas &c, const TRect &cell, bool descending) {
    // With Right at 100 the triangle runs from 89 to 95 and its tip sits at 92; with Top 0 and
    // Bottom 20 it runs from 7 to 13.
    const int right = cell.Right - 5, left = right - 6;
    const int top = (cell.Top + cell.Bottom) / 2 - 3, bottom = top + 6;
    const int middle = (left + right) / 2;
    if (descending) {
        c.Pen.Color = clGray;
        c.MoveTo(left, top);
        c.LineTo(right, top);
        c.LineTo(middle, bottom);
        c.Pen.Color = clWhite;
        c.LineTo(left, top);
    } else {
        c.Pen.Color = clWhite;
        c.MoveTo(left, bottom);
        c.LineTo(right, bottom);
        c.Pen.Color = clGray;
        c.LineTo(middle, top);
        c.LineTo(left, bottom);
    }
}
