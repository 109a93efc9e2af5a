// TFormSummWindow: the server-mode window of the event manager around the event engine. It shows
// the summary points in a grid with the document's columns, sort keys and row colours, repeats
// the first row in a summary line, lights the level lamp, and acknowledges, silences and sounds
// the alarms with the operation rights of the user-security library.
#pragma once

#include "events/manager/engine/FormSumm.h"
#include "events/manager/settings/RowColors.h"
#include "platform/ui/Color.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCanvas;
class TComboBox;
class TEdit;
class TKWavePlayer;
class TMOStringGrid;
class TPaintBox;
class TPanel;
class TSpeedButton;
class TTimer;
class TWaveOut;

class TFormSummWindow : public QWidget {
public:
    // Internal column numbers of the summary grid.
    enum TSummColumn {
        scRow = 0,
        scPoint = 1,
        scStatus1 = 2,
        scStatus2 = 3,
        scLevel = 4,
        scAck = 5,
        scStart = 6,
        scFinish = 7,
        scErrVal = 8,
        scRVal = 9,
        scCV = 10,
        scCStr = 11
    };
    static constexpr int ColumnCount = 12;
    static constexpr int SoundVolume = 75;

    explicit TFormSummWindow(QWidget *parent = nullptr, std::shared_ptr<TWaveOut> soundOutput = {});
    ~TFormSummWindow() override;

    TFormSumm &Engine() { return *FEngine; }

    // Starts and stops the engine with this window's hooks in place.
    bool DoStart(TDataObject *Data, std::string &ErrMsg, int &EPage, int &ELine);
    void DoStop();

    // Acknowledgement, silence and sound.
    void btnAllAckClick();
    void MOStringGrid1CheckCellClick(int ACol, bool Check, int ARow);
    void SuspendSound(TSSmode mode);
    void btnSlientClick();
    void ComboBox1Change();
    void PlayLevelSound(int level);

    // Grid, summary line and queries.
    void SetSumm();
    void SetFont();
    // The columns at their defined widths (time columns at least as wide as their texts), the
    // last one widened to the grid's edge.
    void FitColumns();
    void InitSort();
    void SortDefaultClick();
    std::string GetInternalText(int ACol, int ARow);
    void MOStringGrid1GetEditText(int ACol, int ARow, std::string &Value);
    void MOStringGrid1MouseDown(int X, int Y);
    void MOStringGrid1DblClick(int X, int Y);
    void Timer2Timer();
    void Panel1Resize();
    void RefreshSummary();
    bool GetRowColors(int index, TColor &color, bool &blink, TColor &bkColor);
    int CompareSummRows(const TPointItem1 *A, const TPointItem1 *B) const;
    // Text of a point (enabled-point list) for column xx; an int32 for xx 4; none when invalid.
    bool GetPointStatus(int yy, int xx, std::string &text, int &level, bool &isLevel);
    int GetPointCount() const;
    int GetErrorCount() const;
    // Rescales the window's parts to font size p.
    void SetScaleFactor(int p);

    // The window's parts, named as the form has them.
    TPanel *Panel1 = nullptr;
    TPaintBox *Shape1 = nullptr;
    TComboBox *ComboBox1 = nullptr;
    TSpeedButton *btnAllAck = nullptr;
    TSpeedButton *btnSlient = nullptr;
    TEdit *Edit1 = nullptr;
    TMOStringGrid *MOStringGrid1 = nullptr;
    std::unique_ptr<TTimer> Timer2;

    std::vector<int> fColIndex; // internal column of grid column c at c - 1
    std::vector<int> fColWidths; // the defined width of grid column c, before FitColumns
    bool fbRevColor = false;
    TColor fShapeColor = clWhite;
    std::unique_ptr<TKWavePlayer> fSound;
    // How a level's sound file is read: a file, or in a browser page a URL.
    std::function<std::string(const std::string &url)> fFetchUrl;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InstallHooks();
    void AckPoint(TPointItem1 &P, std::vector<TPointItem1 *> &acked, bool &counted);
    bool CheckUser(const TSecurityEntry &entry, const std::string &operation, std::string &user, std::string &comment);
    void SaveAckLog(const TPointItem1 &P, const std::string &operation, const std::string &user,
                    const std::string &comment);
    void SaveSoundLog(const TSecurityEntry &entry, const std::string &text, const std::string &user,
                      const std::string &comment);
    void WriteAckTags(const std::vector<TPointItem1 *> &points);
    void WriteSuspendTag();
    std::string StatusText(const std::string &code) const;
    std::string FormattedTime(const std::string &format, TDateTime value) const;
    std::string CurrentValueText(const TPointItem1 &P) const;
    std::vector<TPointItem1 *> *DisplayList() const;
    void DrawCell(int ACol, int ARow, const TRect &rect);
    void DrawSortMark(int ACol, const TRect &rect);
    void PaintShape(TCanvas &canvas);
    std::string LevelSoundBytes(const std::string &file);

    std::unique_ptr<TFormSumm> FEngine;
    std::unique_ptr<TRowColors> FColors;
    std::shared_ptr<TWaveOut> FSoundOutput;
    bool FInScan = false; // an all-acknowledge from the scan, under the scan lock
};
