// TKvCLineA: the pen line attribute dialog ("線属性変更") that the chart's legend grid opens:
// colour, marker, line style and width, title, unit, scale, decimals, control lines, band mode,
// bar width and offset and the axis options of one pen, or of all visible pens at once, where
// a control whose pens differ stays undecided and is left alone on confirmation.
#pragma once

#include "platform/ui/Form.h"
#include "trend/control/chart/KvSeriesAttributes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TPanel;
class TSpeedButton;
class TSpinEdit;

class TKvCLineA : public TForm {
    Q_OBJECT
public:
    explicit TKvCLineA(QWidget *owner = nullptr);

    // One pen; true when confirmed, and only then are the values written back.
    bool DoEdit(TColor &cl, TKvMarkerStyle &mk, std::uint8_t &ps, int &lw, int &ms, int &zerop, std::string &cap,
                std::string &uni, double &min, double &max, std::array<bool, 4> &FbLine,
                std::array<std::string, 4> &FstrLine, int &GrapMode, int &BitPos, int &BitWidth, int &PowerFactor,
                int &BGrapWidth, int &bGrapOffset, bool &bUpTime, bool &bSameGrap, bool &bLeftY, bool &bStacked);
    // All visible pens; true when confirmed.
    bool DoEdit(TSerAttrs &attrs);

    // The tag picker behind a control line box (0 HiHi .. 3 LoLo).
    void PickControlLineTag(int line);

    TPanel *Panel1;
    TButton *Button3;
    std::array<TSpeedButton *, 8> MarkerButtons; // sbMNone .. sbBarGrap, by marker style
    std::array<TSpeedButton *, 5> StyleButtons;  // SpeedButton8 .. SpeedButton12
    TSpinEdit *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4, *SpinEdit5;
    TSpinEdit *SpinEdit6, *SpinEdit7, *SpinEdit8, *SpinEdit9, *SpinEdit10, *SpinEdit11;
    TEdit *Edit1, *Edit2, *Edit3, *Edit4;
    TComboBox *cmbPF;
    std::array<TCheckBox *, 4> LineChecks;        // CheckBox1 .. CheckBox4
    std::array<TEdit *, 4> ButtonEdits;           // ButtonEditHIHI .. ButtonEditLOLO
    std::array<TSpeedButton *, 4> ButtonEditBtns; // their tag buttons
    TCheckBox *CheckBox5, *CheckBox7, *CheckBox8, *CheckBox9, *CheckBox10;
    TButton *Button1, *Button2;

    bool fbBulk = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls from one pen's values.
    void Fill(const TKvSeriresAttibutes &pen);
    // Controls whose value differs from pen's become undecided.
    void MarkDiffering(const TKvSeriresAttibutes &first, const TKvSeriresAttibutes &pen);
    void ApplyBulk(TKvSeriresAttibutes &pen) const;
    void ChooseColor();
    void WidthChanged();
    void StyleClicked();
    void OkClick();
    bool ScaleAcceptable();
    void SetStayOnTop(bool on);
    void Undecided(TSpinEdit *box);
    void FormShow();

    int PressedMarker() const;  // -1 when none is pressed
    int PressedStyle() const;   // the style value, -1 when none
    void PressStyle(int style); // dot (2) presses none

    TColor fColor = 0;
    bool fLoading = false;
    std::vector<TSpinEdit *> fUndecided;
};

// Line style values of the style buttons, in button order.
constexpr std::array<int, 5> KvLineStyleButtons{0, 1, 3, 4, 5};
