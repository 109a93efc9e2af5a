// AskThreeWay: the viewer's modal question with a message and three freely labelled buttons,
// used by a screen command of the control.
#pragma once

#include "platform/ui/Form.h"

#include <string>

// The dialog itself: the message read-only above the three buttons, which answer mrYes, mrNo
// and mrAbort.
class TThreeWayDialog : public TForm {
public:
    TThreeWayDialog(const std::string &message, const std::string &caption1, const std::string &caption2,
                    const std::string &caption3);

private:
    QRect Units(int x, int y, int w, int h) const;

    int FBaseX = 0;
    int FBaseY = 0;
};

// 6 for the first button, 7 for the second, 2 for the third, -1 when the dialog is closed in
// any other way (close box, Escape).
int AskThreeWay(const std::string &message, const std::string &caption1, const std::string &caption2,
                const std::string &caption3);
