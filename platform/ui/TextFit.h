// Widgets sized by the text they show. The forms give pixel sizes made for another UI font; in
// the suite's font a caption may need more room. Those sizes are kept as minimums: a widget whose
// text does not fit grows to it, what stands after it in the same row moves along, and a
// container grows with its content, up to the form, which grows when it is a window of its own.
#pragma once

#include <string>
#include <vector>

class QWidget;

// A widget that draws texts itself, outside any child widget (the cells of a grid), says which of
// them do not show whole, so that TextOverflows finds them too.
class TDrawnTextFit {
public:
    virtual ~TDrawnTextFit() = default;
    // "\"text\": needs N px more" for each text that does not show whole.
    virtual std::vector<std::string> DrawnTextOverflows() const = 0;
};

// Pixels of the widget's own text that do not fit in it (0 when all of it shows): a label, a
// push, check, radio or tool button, a group box title, a combo box's widest item, the tabs of
// a tab bar. Texts that wrap or are rich text are not measured.
int TextOverflow(const QWidget *widget);

// Every widget of the tree whose text does not fit, or that its parent cuts off, as
// "Class name \"text\": needs N px more".
std::vector<std::string> TextOverflows(const QWidget *root);

// Grows the widgets of the tree under root until their texts fit (see above).
void FitTextWidths(QWidget *root);
