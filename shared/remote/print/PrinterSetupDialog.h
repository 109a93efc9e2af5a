// The printer set-up dialog of the print family: printer choice (in the set-up form) and the
// printer's document properties: paper, orientation, paper source, copies, collation, colour
// and duplex. It edits a device mode and hands it back only when confirmed.
#pragma once

#include <QDialog>

#include "platform/print/DevMode.h"
#include "platform/print/PrinterInfo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class TPrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    // withPrinterChoice: the set-up form (printer list at the top); else the properties form.
    TPrinterSetupDialog(QWidget *parent, bool withPrinterChoice);

    void Load(const TPrinterInfo &printer, const TDevMode &devMode);
    TDevMode DevMode() const;
    std::string PrinterName() const;

    QComboBox *PrinterBox() const { return FPrinter; }
    QComboBox *PaperBox() const { return FPaper; }
    QComboBox *BinBox() const { return FBin; }
    QRadioButton *LandscapeButton() const { return FLandscape; }
    QSpinBox *CopiesBox() const { return FCopies; }

private:
    void ShowPrinter(const TPrinterInfo &printer, const TDevMode &devMode);
    void PrinterChosen(int index);
    void UpdateCollate();

    QComboBox *FPrinter = nullptr;
    QLabel *FDriver = nullptr, *FPort = nullptr;
    QComboBox *FPaper, *FBin, *FColor, *FDuplex;
    QRadioButton *FPortrait, *FLandscape;
    QSpinBox *FCopies;
    QCheckBox *FCollate;
    TPrinterInfo FInfo;
    TDevMode FDevMode;
};
