// A colour swatch of the SPC charts' settings dialogs: a panel showing its colour that opens
// the colour dialog when clicked and takes the colour chosen there.
#pragma once

#include "platform/ui/ExtCtrls.h"

#include <string>

class TColorPanel : public TPanel {
    Q_OBJECT
public:
    TColorPanel(QWidget *parent, const std::string &name, TColor color);
    TColor Value() const { return Color(); }
};
