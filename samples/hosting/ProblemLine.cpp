#include "samples/hosting/ProblemLine.h"

#include "platform/system/ProblemReport.h"

#include <QCoreApplication>
#include <QLabel>

#include <cstdio>

TProblemLine::TProblemLine(std::string program, QLabel *line) {
    FState->Line = line;
    line->hide();
    SetProblemHandler([state = FState, program = std::move(program)](const std::string &text) {
        state->Any = true;
        std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
        std::fflush(stderr);
        // Reports may come from a data thread; the label is the window's.
        QMetaObject::invokeMethod(qApp, [state, shown = QString::fromStdString(text)] {
            QLabel *label = state->Line;
            if (!label)
                return;
            label->setText(shown);
            label->show();
            QWidget *window = label->window();
            window->resize(window->width(), std::max(window->height(), window->sizeHint().height()));
        });
    });
}

TProblemLine::~TProblemLine() {
    SetProblemHandler({});
}
