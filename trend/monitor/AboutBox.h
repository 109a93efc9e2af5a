// TAboutBox: the trend monitor's About box (product, version, notice and "OK").
#pragma once

#include "platform/ui/Form.h"

#include <string>

class TAboutBox : public TForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *owner = nullptr);
};

// A text of the program's version resource, in its first translation, by selector: 2 CompanyName,
// 3 FileDescription, 4 InternalName, 5 LegalCopyright, 6 LegalTrademarks, 7 OriginalFilename,
// 8 ProductName, 9 ProductVersion, 10 Comments, any other FileVersion. Empty when missing.
std::string GetVersionInfoString(int selector);
