// Test support of the live controls: the viewer window stand-in that records what the control
// windows send it, controls framed at a pixel rectangle, bound tag tables, and the offscreen
// rendering of static images and live windows.
#pragma once

#include "platform/ui/Bitmap.h"
#include "web/viewer/controls/CKvCtl.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/TagValueTable.h"

#include <QWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct TSentMessage {
    int Message;
    intptr_t WParam;
    intptr_t LParam;
    friend bool operator==(const TSentMessage &, const TSentMessage &) = default;
    friend void PrintTo(const TSentMessage &m, std::ostream *os) {
        *os << "{" << m.Message << ", " << m.WParam << ", " << m.LParam << "}";
    }
};

class TViewerWindow : public QWidget, public IControlParent {
public:
    TViewerWindow();
    intptr_t ControlMessage(int message, intptr_t wParam, intptr_t lParam) override;
    std::vector<TSentMessage> Sent;
    // Called as each message comes, to see the control as the viewer would then.
    std::function<void()> OnSent;
    // Answers the document fetch of the document host.
    std::function<std::string(const std::string &)> Fetch;
};

// The control at the pixel rectangle (document units are sixteenths).
void Frame(CKvCtl &control, int left, int top, int right, int bottom);

// Tags and variables with the expressions of the control bound to them.
struct TBoundTags {
    TagValueTable Tags;
    TagValueTable Variables;
    ExprContext Context;
    TBoundTags() {
        Tags.Init();
        Variables.Init();
    }
    void Bind(CData &object);
    void SetNumber(const std::string &name, double value);
    void SetText(const std::string &name, const std::string &value);
    bool Update(CData &object);
};

// The control's static image on white, saved for viewing under the name.
TBitmap StaticImage(CKvCtl &control, int width, int height, const std::string &name, int pass = 0);
// The live window as it paints itself, saved for viewing.
QImage WindowImage(QWidget *window, const std::string &name);
void SaveImageForViewing(const QImage &image, const std::string &name);
