// TAboutBox: the trend monitor's About box (product, version, notice and "OK").
#pragma once

#include "platform/ui/Form.h"

class TAboutBox : public TForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *owner = nullptr);
};

// The program's version text (the build's project version).
const char *KvHistViewVersion();
