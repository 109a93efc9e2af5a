// The colour swatch of the chart dialogs.
#include "spc/charts/common/ChartColorPanel.h"

#include "platform/ui/Dialogs.h"

// Keeps its only state in the panel's own colour: a click starts the dialog from it, and
// cancelling leaves it.
TColorPanel::TColorPanel(QWidget *parent, const std::string &name, TColor color) : TPanel(parent, name) {
    SetColor(color);
    OnClick = [this] {
        TColorDialog dialog(this);
        dialog.Color = Color();
        if (dialog.Execute())
            SetColor(dialog.Color);
    };
}
