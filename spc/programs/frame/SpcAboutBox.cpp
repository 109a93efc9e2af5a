// The About box of the SPC chart programs.
#include "spc/programs/frame/SpcAboutBox.h"

#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

// Builds the whole dialog in its constructor: an icon beside three lines of text, with a centred
// OK button below. Widgets get the dialog as parent, so Qt deletes them with it. The object names
// let other code find the labels.
TSpcAboutBox::TSpcAboutBox(QWidget *owner, const std::string &product, const std::string &version) : TForm(owner) {
    SetCaption("バージョン情報");
    setObjectName("AboutBox");
    SetBorderStyle(bsDialog);
    auto *layout = new QVBoxLayout(this);
    // Has no parent yet; adding it to the main layout below hands over its ownership.
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *labels = new QVBoxLayout;
    auto *name = new QLabel(QString::fromStdString(product), this);
    name->setObjectName("ProductName");
    auto *number = new QLabel("Version " + QString::fromStdString(version), this);
    number->setObjectName("Version");
    auto *notice = new QLabel("Copyright Ryx", this);
    notice->setObjectName("Copyright");
    labels->addWidget(name);
    labels->addWidget(number);
    labels->addWidget(notice);
    top->addLayout(labels);
    layout->addLayout(top);
    auto *ok = new TButton(this, "OKButton", "OK", mrOk);
    // As the default button, OK also answers the Enter key.
    ok->SetDefault(true);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}
