// The About box of the trend monitor.
#include "trend/monitor/AboutBox.h"

#include "platform/system/VersionResource.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

// Shows product, version and notice in a small dialog, and reads texts from the program's own
// version resource. The short constructor asks for selector 1, which falls outside 2 to 10 and so
// gives FileVersion, then passes the text to the full constructor. The full one only displays what
// it is given, so other programs can supply their own product and version.
std::string GetVersionInfoString(int selector) {
    static const char *const Names[] = {"CompanyName",    "FileDescription", "InternalName",
                                        "LegalCopyright", "LegalTrademarks", "OriginalFilename",
                                        "ProductName",    "ProductVersion",  "Comments"};
    // Selector 2 maps to index 0 and 10 to index 8, so the order of Names must match the selector
    // numbers.
    const char *name = selector >= 2 && selector <= 10 ? Names[selector - 2] : "FileVersion";
    const TVersionResource *resource = OwnVersionResource();
    uint16_t language = 0, codePage = 0;
    std::string text;
    if (!QueryVersionTranslation(resource, language, codePage))
        return text;
    // Eight hex digits and the terminator: language 0x0409 with code page 1200 gives "040904B0",
    // the name of the string block to look in.
    char key[9];
    std::snprintf(key, sizeof key, "%.4X%.4X", language, codePage);
    QueryVersionString(resource, std::string("\\StringFileInfo\\") + key + "\\" + name, text);
    return text;
}

TAboutBox::TAboutBox(QWidget *owner) : TAboutBox(owner, "Korvane Trend Monitor", GetVersionInfoString(1)) {}

TAboutBox::TAboutBox(QWidget *owner, const std::string &product, const std::string &version) : TForm(owner) {
    SetCaption("About");
    setObjectName("AboutBox");
    SetBorderStyle(bsDialog);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    top->addWidget(icon);
    auto *labels = new QVBoxLayout;
    auto *name = new QLabel(QString::fromStdString(product), this);
    name->setObjectName("ProductName");
    auto *number = new QLabel(QString("Version ") + QString::fromStdString(version), this);
    number->setObjectName("Version");
    auto *notice = new QLabel("Copyright Ryx", this);
    notice->setObjectName("Copyright");
    labels->addWidget(name);
    labels->addWidget(number);
    labels->addWidget(notice);
    top->addLayout(labels);
    layout->addLayout(top);
    auto *ok = new TButton(this, "OKButton", "OK", mrOk);
    ok->SetDefault(true);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}
