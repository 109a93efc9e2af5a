// TAboutBox: the About box of the trend monitor and the SPC programs (product, version, notice
// and "OK").
#pragma once

#include "platform/ui/Form.h"

#include <string>

class TAboutBox : public TForm {
    Q_OBJECT
public:
    // The trend monitor's: its product and the program's file version.
    explicit TAboutBox(QWidget *owner = nullptr);
    TAboutBox(QWidget *owner, const std::string &product, const std::string &version);
};

// A text of the program's version resource, in its first translation, by selector: 2 CompanyName,
// 3 FileDescription, 4 InternalName, 5 LegalCopyright, 6 LegalTrademarks, 7 OriginalFilename,
// 8 ProductName, 9 ProductVersion, 10 Comments, any other FileVersion. Empty when missing.
std::string GetVersionInfoString(int selector);
