// The print dialog of the preview window: which printer, and all pages, a page range or
// the selection. On confirmation the printer object selects the chosen printer.
#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

enum TPrintRange { prAllPages, prSelection, prPageNums };

class TPrintDialog : public QDialog {
    Q_OBJECT
public:
    TPrintDialog(QWidget *parent, int minPage, int maxPage, int fromPage, int toPage);

    TPrintRange PrintRange() const;
    int FromPage() const;
    int ToPage() const;
    std::string PrinterName() const;
    // Confirmed: the chosen printer becomes the printer object's current one (keeping its
    // settings when it already was).
    int exec() override;

private:
    void ShowPrinter();
    QComboBox *FPrinter;
    QLabel *FDriver, *FPort;
    QRadioButton *FAll, *FPages, *FSelection;
    QSpinBox *FFrom, *FTo;
};
