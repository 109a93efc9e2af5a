#include "spc/charts/common/ChartButtonBar.h"

#include "spc/charts/common/GuardedHandler.h"

TButton *AddBarButton(QWidget *bar, const char *name, const char *caption, int width, std::function<void()> click) {
    auto *button = new TButton(bar, name, caption);
    button->resize(width, 25);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // Nothing above a button takes what its command raises (a file the paste cannot write).
    button->OnClick = [click = std::move(click)] { Guarded(click); };
    return button;
}

void CloseUpShownButtons(QWidget *bar, int step) {
    int x = 4;
    for (TButton *button : bar->findChildren<TButton *>(Qt::FindDirectChildrenOnly))
        if (!button->isHidden()) {
            button->move(x, 6);
            x += step;
        }
}
