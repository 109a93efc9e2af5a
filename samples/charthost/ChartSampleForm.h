// The control-chart sample host: the control chart at the upper left, one button for nearly
// every member of its automation interface, the fields whose texts become the arguments, and
// nothing else of its own.
#pragma once

#include "samples/hosting/EmbeddedControl.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace chartsample {

class TChartSampleForm : public QWidget {
public:
    TChartSampleForm();
    // Hosting the class of that program id in place of the control chart.
    explicit TChartSampleForm(const std::string &progId);
    ~TChartSampleForm() override;

    TEmbeddedControl &Chart() { return *FChart; }
    // A button by its frame and caption ("時刻設定/設定"), a field by its name ("edtTitle").
    QPushButton *Button(const std::string &frameAndCaption) const;
    QLineEdit *Field(const std::string &name) const;
    QRadioButton *Option(const std::string &name) const;
    // The texts "抽出" printed on the window, newest last.
    const std::vector<std::string> &PrintedTexts() const { return FPrinted; }
    // What the chart could not read, below everything; hidden until then.
    QLabel *ProblemLine = nullptr;

    // The file dialogs' choice ("" when cancelled); tests replace it.
    std::function<std::string(bool saving, const std::string &filter, const std::string &proposed)> ChooseFile;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGroupBox *Frame(const std::string &caption);
    QPushButton *AddButton(const std::string &frame, const std::string &caption, std::function<void()> action);
    QLineEdit *AddField(const std::string &name, const std::string &text);
    QRadioButton *AddOption(const std::string &name, const std::string &caption);
    // One member called with the arguments; a refusal is said.
    void Call(const char *member, TDispId id, std::vector<TVariant> args = {});
    void CallWithFile(const char *member, TDispId id, bool saving, const std::string &filter,
                      const std::string &proposed = {});
    void FreeLine(const char *member, TDispId id);
    void LabelLine(const char *member, TDispId id);
    void Extract();

    std::unique_ptr<TEmbeddedControl> FChart;
    std::map<std::string, QPushButton *> FButtons;
    std::map<std::string, QLineEdit *> FFields;
    std::map<std::string, QRadioButton *> FOptions;
    std::vector<std::string> FPrinted;
    QWidget *FPrintArea = nullptr;
};

// Serves the control chart this program embeds.
void EmbedChartControl();

} // namespace chartsample
