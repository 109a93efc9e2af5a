// TSpcAboutBox: the About box of the SPC chart programs (product, version, copyright and "OK").
#pragma once

#include "platform/ui/Form.h"

#include <string>

class TSpcAboutBox : public TForm {
    Q_OBJECT
public:
    TSpcAboutBox(QWidget *owner, const std::string &product, const std::string &version);
};
