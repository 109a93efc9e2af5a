// Grid steps of the control chart's axes: the time step of the vertical lines and the value
// step of the horizontal lines, shared by the painting, the scale without data and the
// histogram page.
#pragma once

// Time step in seconds for about lineCount divisions of chartScal seconds.
double renjiX(int lineCount, double chartScal);
// Value step (1, 2, 2.5 or 5 times a power of ten) for about lineCount divisions of chartScal.
double renjiY(int lineCount, double chartScal);
