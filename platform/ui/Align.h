// Edge alignment of child controls as the suite's forms lay out their panels: aligned
// children are placed in creation order, top and bottom first, then left and right, and
// the client-aligned ones take what is left. Any QWidget may carry an alignment.
#pragma once

class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

void SetAlign(QWidget *control, TAlign align);
TAlign Align(const QWidget *control);
// Places the aligned children of parent inside its contents rectangle.
void ArrangeAligned(QWidget *parent);
