// Layout of the print dialog and handing the chosen printer to the printer object.
#include "shared/remote/print/PrintDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/print/Printer.h"

TPrintDialog::TPrintDialog(QWidget *parent, int minPage, int maxPage, int fromPage, int toPage) : QDialog(parent) {
    setWindowTitle(QStringLiteral("印刷"));
    setObjectName(QStringLiteral("PrintDialog1"));
    auto *layout = new QVBoxLayout(this);
    auto *printerGroup = new QGroupBox(QStringLiteral("プリンタ"), this);
    auto *form = new QFormLayout(printerGroup);
    FPrinter = new QComboBox(printerGroup);
    FPrinter->setObjectName(QStringLiteral("PrinterBox"));
    for (const TPrinterInfo &info : Printer().Printers())
        if (!info.Hidden)
            FPrinter->addItem(QString::fromStdString(info.Name));
    FPrinter->setCurrentText(QString::fromStdString(Printer().CurrentName()));
    FDriver = new QLabel(printerGroup);
    FPort = new QLabel(printerGroup);
    form->addRow(QStringLiteral("プリンタ名(&N):"), FPrinter);
    form->addRow(QStringLiteral("種類:"), FDriver);
    form->addRow(QStringLiteral("場所:"), FPort);
    layout->addWidget(printerGroup);
    connect(FPrinter, &QComboBox::currentIndexChanged, this, &TPrintDialog::ShowPrinter);

    auto *rangeGroup = new QGroupBox(QStringLiteral("印刷範囲"), this);
    auto *grid = new QGridLayout(rangeGroup);
    FAll = new QRadioButton(QStringLiteral("すべて(&A)"), rangeGroup);
    FPages = new QRadioButton(QStringLiteral("ページ指定(&G)"), rangeGroup);
    FSelection = new QRadioButton(QStringLiteral("選択した部分(&S)"), rangeGroup);
    FAll->setObjectName(QStringLiteral("AllPages"));
    FPages->setObjectName(QStringLiteral("PageNums"));
    FSelection->setObjectName(QStringLiteral("Selection"));
    FFrom = new QSpinBox(rangeGroup);
    FTo = new QSpinBox(rangeGroup);
    FFrom->setObjectName(QStringLiteral("FromPage"));
    FTo->setObjectName(QStringLiteral("ToPage"));
    for (QSpinBox *box : {FFrom, FTo})
        box->setRange(minPage, std::max(minPage, maxPage));
    FFrom->setValue(fromPage);
    FTo->setValue(toPage);
    grid->addWidget(FAll, 0, 0, 1, 4);
    grid->addWidget(FPages, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("開始:"), rangeGroup), 1, 1);
    grid->addWidget(FFrom, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("終了:"), rangeGroup), 1, 3);
    grid->addWidget(FTo, 1, 4);
    grid->addWidget(FSelection, 2, 0, 1, 4);
    FPages->setChecked(true);
    layout->addWidget(rangeGroup);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("印刷"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    ShowPrinter();
}

void TPrintDialog::ShowPrinter() {
    for (const TPrinterInfo &info : Printer().Printers())
        if (QString::fromStdString(info.Name) == FPrinter->currentText()) {
            FDriver->setText(QString::fromStdString(info.Driver));
            FPort->setText(QString::fromStdString(info.Pdf ? "PDF ファイル" : info.Port));
        }
}

TPrintRange TPrintDialog::PrintRange() const {
    return FAll->isChecked() ? prAllPages : FSelection->isChecked() ? prSelection : prPageNums;
}

int TPrintDialog::FromPage() const {
    return FFrom->value();
}
int TPrintDialog::ToPage() const {
    return FTo->value();
}
std::string TPrintDialog::PrinterName() const {
    return FPrinter->currentText().toStdString();
}

int TPrintDialog::exec() {
    int result = QDialog::exec();
    if (result == QDialog::Accepted) {
        int index = Printer().IndexOf(PrinterName());
        if (index >= 0 && index != Printer().PrinterIndex())
            Printer().SetPrinterIndex(index);
    }
    return result;
}
