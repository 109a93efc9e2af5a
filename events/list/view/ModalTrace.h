// Modal filter dialogs of the event grid: the windows the modal loop disables are traced to
// the debug log before and after, so a lost focus can be told from a hang. Also the placing
// of a small dialog at the mouse cursor.
#pragma once

class TForm;

int ShowModalTraced(TForm *form);
// The form's top-left corner at the cursor, moved left or up to stay inside the work area of
// the screen nearest to the cursor.
void PlaceFormAtCursor(TForm *form);
