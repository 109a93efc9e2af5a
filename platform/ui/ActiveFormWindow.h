// TActiveFormWindow: the window of an ActiveX form, which is itself the control: it reports the
// form's own events (paint, click, double click, activation, typed keys, and with the later form
// mouse enter and leave) to its control, and lays out its aligned children.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class TActiveFormWindow : public QWidget {
    Q_OBJECT
public:
    TActiveFormWindow(const std::string &name, QSize size, bool mouseEnterLeave);

    // "OnPaint", "OnClick", "OnDblClick", "OnActivate", "OnDeactivate", "OnMouseEnter", "OnMouseLeave".
    std::function<void(const char *event)> OnFormEvent;
    // A typed character; the key the control's sinks leave, 0 to swallow it.
    std::function<std::int16_t(std::int16_t key)> OnKeyPress;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Fire(const char *event);
    bool FMouseEnterLeave;
};
