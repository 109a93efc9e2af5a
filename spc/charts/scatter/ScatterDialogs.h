// The scatter chart's settings dialogs: TGraphParam ("表示設定": colours, marker label and hint,
// the four guide lines), TChartParam ("グラフ設定画面": title, decimals, count, buttons and the
// two axes), and the period dialogs TDBSelsectTime and TDBTimeScale. Each edits a copy and
// writes back only on OK.
#pragma once

#include "spc/charts/common/ChartColorPanel.h"
#include "spc/charts/common/ChartPeriodDialogs.h"
#include "spc/charts/scatter/ScatterSettings.h"

#include <map>
#include <string>

// The face every text of the scatter dialogs uses; the shared database dialogs get it from here.
inline constexpr const char *ScatterDialogFont = "ＭＳ Ｐゴシック";
void UseScatterDialogFont(QWidget *dialog);

class TGraphParam : public TForm {
    Q_OBJECT
public:
    explicit TGraphParam(TFormat &format, QWidget *owner = nullptr);
    bool Execute();

private:
    bool Apply();
    TFormat &FFormat;
    std::map<std::string, TColorPanel *> FColors;
    std::map<std::string, TCheckBox *> FChecks;
    std::map<std::string, TEdit *> FValues;
    std::map<std::string, TComboBox *> FStyles;
    std::map<std::string, TSpinEdit *> FWidths;
};

class TChartParam : public TForm {
    Q_OBJECT
public:
    explicit TChartParam(TFormat &format, QWidget *owner = nullptr);
    bool Execute();

private:
    bool Apply();
    TFormat &FFormat;
    std::map<std::string, TEdit *> FEdits;
    std::map<std::string, TSpinEdit *> FSpins;
    std::map<std::string, TCheckBox *> FChecks;
    TColorPanel *FTitleColor;
};

class TDBSelsectTime : public TChartPeriodDialog {
public:
    TDBSelsectTime(TDateTime start, TDateTime end, QWidget *owner = nullptr)
        : TChartPeriodDialog(start, end, "日付時刻の指定が不正です", owner, "サンプリング") {
        UseScatterDialogFont(this);
    }
};

class TDBTimeScale : public TChartSpanDialog {
public:
    explicit TDBTimeScale(double date, QWidget *owner = nullptr)
        : TChartSpanDialog(date, "日付時刻の指定が不正です", 99999, 99999, owner) {
        UseScatterDialogFont(this);
    }
};
