// Layout and value exchange of the printer set-up dialog.
#include "shared/remote/print/PrinterSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/print/Printer.h"

namespace {

QString Q(const std::string &s) {
    return QString::fromStdString(s);
}

} // namespace

TPrinterSetupDialog::TPrinterSetupDialog(QWidget *parent, bool withPrinterChoice) : QDialog(parent) {
    setWindowTitle(withPrinterChoice ? QStringLiteral("プリンタの設定") : QStringLiteral("ドキュメントのプロパティ"));
    auto *layout = new QVBoxLayout(this);
    if (withPrinterChoice) {
        auto *group = new QGroupBox(QStringLiteral("プリンタ"), this);
        auto *form = new QFormLayout(group);
        FPrinter = new QComboBox(group);
        for (const TPrinterInfo &info : Printer().Printers())
            if (!info.Hidden)
                FPrinter->addItem(Q(info.Name));
        FDriver = new QLabel(group);
        FPort = new QLabel(group);
        form->addRow(QStringLiteral("プリンタ名(&N):"), FPrinter);
        form->addRow(QStringLiteral("種類:"), FDriver);
        form->addRow(QStringLiteral("場所:"), FPort);
        layout->addWidget(group);
        connect(FPrinter, &QComboBox::currentIndexChanged, this, &TPrinterSetupDialog::PrinterChosen);
    }
    auto *row = new QHBoxLayout;
    auto *paperGroup = new QGroupBox(QStringLiteral("用紙"), this);
    auto *paperForm = new QFormLayout(paperGroup);
    FPaper = new QComboBox(paperGroup);
    FBin = new QComboBox(paperGroup);
    paperForm->addRow(QStringLiteral("サイズ(&Z):"), FPaper);
    paperForm->addRow(QStringLiteral("給紙方法(&S):"), FBin);
    row->addWidget(paperGroup, 2);
    auto *orientGroup = new QGroupBox(QStringLiteral("印刷の向き"), this);
    auto *orientLayout = new QVBoxLayout(orientGroup);
    FPortrait = new QRadioButton(QStringLiteral("縦(&O)"), orientGroup);
    FLandscape = new QRadioButton(QStringLiteral("横(&A)"), orientGroup);
    orientLayout->addWidget(FPortrait);
    orientLayout->addWidget(FLandscape);
    row->addWidget(orientGroup, 1);
    layout->addLayout(row);

    auto *jobGroup = new QGroupBox(QStringLiteral("印刷"), this);
    auto *jobForm = new QFormLayout(jobGroup);
    FCopies = new QSpinBox(jobGroup);
    FCopies->setRange(1, 999);
    FCollate = new QCheckBox(QStringLiteral("部単位で印刷(&T)"), jobGroup);
    FColor = new QComboBox(jobGroup);
    FColor->addItem(QStringLiteral("モノクロ"), DMCOLOR_MONOCHROME);
    FColor->addItem(QStringLiteral("カラー"), DMCOLOR_COLOR);
    FDuplex = new QComboBox(jobGroup);
    FDuplex->addItem(QStringLiteral("片面"), DMDUP_SIMPLEX);
    FDuplex->addItem(QStringLiteral("両面 (長辺とじ)"), DMDUP_VERTICAL);
    FDuplex->addItem(QStringLiteral("両面 (短辺とじ)"), DMDUP_HORIZONTAL);
    jobForm->addRow(QStringLiteral("部数(&C):"), FCopies);
    jobForm->addRow(QString(), FCollate);
    jobForm->addRow(QStringLiteral("カラー(&L):"), FColor);
    jobForm->addRow(QStringLiteral("両面印刷(&D):"), FDuplex);
    layout->addWidget(jobGroup);
    connect(FCopies, &QSpinBox::valueChanged, this, &TPrinterSetupDialog::UpdateCollate);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(440);
}

void TPrinterSetupDialog::Load(const TPrinterInfo &printer, const TDevMode &devMode) {
    if (FPrinter) {
        QSignalBlocker block(FPrinter);
        FPrinter->setCurrentText(Q(printer.Name));
    }
    ShowPrinter(printer, devMode);
}

void TPrinterSetupDialog::ShowPrinter(const TPrinterInfo &printer, const TDevMode &d) {
    FInfo = printer;
    FDevMode = d;
    if (FDriver) {
        FDriver->setText(Q(printer.Driver));
        FPort->setText(printer.Pdf ? QStringLiteral("PDF ファイル") : Q(printer.Port));
    }
    FPaper->clear();
    for (const TPaperInfo &paper : printer.Papers)
        FPaper->addItem(Q(paper.Name), paper.Number);
    FPaper->setCurrentIndex(FPaper->findData(int(d.PaperSize)));
    FPaper->setEnabled(d.Fields & DM_PAPERSIZE);
    FBin->clear();
    for (const TBinInfo &bin : printer.Bins)
        FBin->addItem(Q(bin.Name), bin.Number);
    FBin->setCurrentIndex(FBin->findData(int(d.DefaultSource)));
    FBin->setEnabled(d.Fields & DM_DEFAULTSOURCE);
    FPortrait->setChecked(d.Orientation != DMORIENT_LANDSCAPE);
    FLandscape->setChecked(d.Orientation == DMORIENT_LANDSCAPE);
    FCopies->setValue(d.Copies);
    FCollate->setChecked(d.Collate != 0);
    FColor->setCurrentIndex(FColor->findData(int(d.Color)));
    FColor->setEnabled(d.Fields & DM_COLOR);
    FDuplex->setCurrentIndex(FDuplex->findData(int(d.Duplex)));
    FDuplex->setEnabled(d.Fields & DM_DUPLEX);
    UpdateCollate();
}

void TPrinterSetupDialog::PrinterChosen(int) {
    for (const TPrinterInfo &info : Printer().Printers())
        if (Q(info.Name) == FPrinter->currentText()) {
            ShowPrinter(info, info.DefaultDevMode());
            return;
        }
}

void TPrinterSetupDialog::UpdateCollate() {
    FCollate->setEnabled((FDevMode.Fields & DM_COLLATE) && FCopies->value() > 1);
}

TDevMode TPrinterSetupDialog::DevMode() const {
    TDevMode d = FDevMode;
    if (FPaper->currentIndex() >= 0 && FPaper->currentData().toInt() != d.PaperSize) {
        d.PaperSize = int16_t(FPaper->currentData().toInt());
        d.PaperWidth = d.PaperLength = 0;
    }
    if (FBin->currentIndex() >= 0)
        d.DefaultSource = int16_t(FBin->currentData().toInt());
    d.Orientation = FLandscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    d.Copies = int16_t(FCopies->value());
    d.Collate = FCopies->value() > 1 && FCollate->isChecked() ? 1 : 0;
    if (FColor->currentIndex() >= 0)
        d.Color = int16_t(FColor->currentData().toInt());
    if (FDuplex->currentIndex() >= 0)
        d.Duplex = int16_t(FDuplex->currentData().toInt());
    return d;
}

std::string TPrinterSetupDialog::PrinterName() const {
    return FPrinter ? FPrinter->currentText().toStdString() : FInfo.Name;
}
