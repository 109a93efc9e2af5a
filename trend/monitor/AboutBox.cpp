// The About box of the trend monitor.
#include "trend/monitor/AboutBox.h"

#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

const char *KvHistViewVersion() {
    return KV_HISTVIEW_VERSION;
}

TAboutBox::TAboutBox(QWidget *owner) : TForm(owner) {
    SetCaption("About");
    setObjectName("AboutBox");
    SetBorderStyle(bsDialog);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    top->addWidget(icon);
    auto *labels = new QVBoxLayout;
    auto *product = new QLabel("Korvane Trend Monitor", this);
    product->setObjectName("ProductName");
    auto *version = new QLabel(QString("Version ") + KvHistViewVersion(), this);
    version->setObjectName("Version");
    auto *notice = new QLabel("Copyright Ryx", this);
    notice->setObjectName("Copyright");
    labels->addWidget(product);
    labels->addWidget(version);
    labels->addWidget(notice);
    top->addLayout(labels);
    layout->addLayout(top);
    auto *ok = new TButton(this, "OKButton", "OK", mrOk);
    ok->SetDefault(true);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}
