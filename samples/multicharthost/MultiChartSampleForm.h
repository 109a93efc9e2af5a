// The multi-chart sample host: the multi control chart and fifteen buttons, each calling one
// member of the control with fixed arguments.
#pragma once

#include "samples/hosting/EmbeddedControl.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace multichartsample {

// The fixed texts the buttons pass.
inline constexpr const char *SavePath = "C:\\test.XML";
inline constexpr const char *XLinesSql = "select ptime, ucl, lcl from SPC_CChart_CONTROL";
inline constexpr const char *RSLinesSql = "select PTIME,NONAME1,NONAME2 from 検査データ";
inline constexpr const char *DataSql = "select PTIME, 厚み From 検査データ where PTIME >= :tfrom and PTIME <= :tto";
inline constexpr const char *HostTitle = "ホストプログラムから設定したタイトル";

class TMultiChartSampleForm : public QWidget {
public:
    TMultiChartSampleForm();
    // Hosting the class of that program id in place of the multi control chart.
    explicit TMultiChartSampleForm(const std::string &progId);
    ~TMultiChartSampleForm() override;

    TEmbeddedControl &Chart() { return *FChart; }
    QPushButton *Button(const std::string &caption) const;
    QLabel *Label1 = nullptr;
    // What the chart could not read, below the buttons; hidden until then.
    QLabel *ProblemLine = nullptr;

    // The open dialog's choice ("" when cancelled); tests replace it.
    std::function<std::string()> ChooseFile;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *AddButton(const std::string &caption, std::function<void()> action);
    void Call(const char *member, TDispId id, std::vector<TVariant> args = {});
    void Put(const char *member, TDispId id, const TVariant &value);

    std::unique_ptr<TEmbeddedControl> FChart;
    std::map<std::string, QPushButton *> FButtons;
    bool FLoaded = false;
};

// Serves the multi-chart control this program embeds.
void EmbedMultiChartControl();

} // namespace multichartsample
