// The three-way question dialog: a read-only message line and three buttons below it, laid out
// in dialog units of its 9-point Arial face (223 x 51 units).
#include "web/viewer/model/AskThreeWay.h"

#include "platform/ui/StdCtrls.h"

#include <QFontMetrics>

TThreeWayDialog::TThreeWayDialog(const std::string &message, const std::string &caption1,
                                 const std::string &caption2, const std::string &caption3) {
    setObjectName("AskThreeWay");
    QFont face;
    face.setFamilies({"Arial", "Liberation Sans", "IPAPGothic"});
    face.setPointSize(9);
    setFont(face);
    // Dialog base units: the average width of the Latin letters and the height of the font.
    const QFontMetrics metrics(face);
    FBaseX = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    FBaseY = metrics.height();
    SetBorderStyle(bsDialog);
    SetClientSize(223 * FBaseX / 4, 51 * FBaseY / 8);

    auto *edit = new TEdit(this, "Message201", message);
    edit->setReadOnly(true);
    edit->setGeometry(Units(4, 4, 216, 14));
    const std::string captions[3] = {caption1, caption2, caption3};
    const int results[3] = {mrYes, mrNo, mrAbort};
    for (int i = 0; i < 3; ++i) {
        auto *button = new TButton(this, "Button" + std::to_string(223 + i), captions[i], results[i]);
        button->setGeometry(Units(4 + 74 * i, 29, 68, 16));
    }
}

QRect TThreeWayDialog::Units(int x, int y, int w, int h) const {
    return QRect(x * FBaseX / 4, y * FBaseY / 8, w * FBaseX / 4, h * FBaseY / 8);
}

int AskThreeWay(const std::string &message, const std::string &caption1, const std::string &caption2,
                const std::string &caption3) {
    TThreeWayDialog dialog(message, caption1, caption2, caption3);
    switch (dialog.ShowModal()) {
    case mrYes:
        return 6;
    case mrNo:
        return 7;
    case mrAbort:
        return 2; // the third button answers as Cancel does
    default:
        return -1;
    }
}
