// Picture buttons for a chart hosted inside an MDI child window, where the style's tool
// buttons do not fit the host's look: each button of the bar and the side panels gets a
// TKBmpButton face with the chart's pictures. The chart keeps addressing its own buttons, which
// stay beneath the faces as their state: every move, size, visibility, caption, enabled and
// pressed change of a chart button is mirrored onto its face, and a click on the face is a
// click of the chart button.
#pragma once

#include <QObject>
#include <map>
#include <string>

class TKBmpButton;
class TKvChart;
class TSpeedButton;

class TKvBitmapButtons : public QObject {
    Q_OBJECT
public:
    explicit TKvBitmapButtons(TKvChart &chart);
    ~TKvBitmapButtons() override;

    // 2 once the buttons were replaced.
    int fMdiChild = 0;

    // After in-place activation: the first time the chart sits inside an MDI child window
    // (a QMdiSubWindow among its ancestors), the buttons get their picture faces.
    void OnInplace(QObject *sender);
    static bool InMdiChild(const QWidget *widget);
    void UseBitmapButtons();
    // The face of a chart button, made on the first call.
    TKBmpButton *ReplaceWithBitmapButton(TSpeedButton *button);
    TKBmpButton *FaceOf(const TSpeedButton *button) const;
    // On the face when the button has one, else on the button itself.
    bool LoadGlyph(TSpeedButton *button, const std::string &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Mirror(TSpeedButton *button, TKBmpButton *face);

    TKvChart &FChart;
    std::map<const TSpeedButton *, TKBmpButton *> FFaces;
};
