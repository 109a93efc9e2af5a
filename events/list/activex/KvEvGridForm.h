// TKvEvGridForm: the borderless form the event list control shows in its host. It paints its
// colour, lays its one child over the whole form and reports the form events the control
// forwards to the host.
#pragma once

#include "platform/ui/Graphics.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class TKvEvGridForm : public QWidget {
public:
    TKvEvGridForm();

    std::string fCaption = "t";
    TColor fColor = clBtnFace;

    std::function<void()> OnActivate, OnDeactivate, OnClick, OnDblClick, OnPaint;
    std::function<void(std::int16_t &key)> OnKeyPress;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
