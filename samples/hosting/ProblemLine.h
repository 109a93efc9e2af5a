// What a sample's embedded control cannot read (its document, the data the document names),
// said where the user looks: on standard error with the program's name and in a line of the
// window, which appears with the first problem; a snapshot then ends with a failure.
#pragma once

#include <QPointer>

#include <atomic>
#include <memory>
#include <string>

class QLabel;

class TProblemLine {
public:
    // Takes the process's problem route until it goes; line is the window's, hidden until used.
    TProblemLine(std::string program, QLabel *line);
    ~TProblemLine();
    TProblemLine(const TProblemLine &) = delete;
    TProblemLine &operator=(const TProblemLine &) = delete;

    bool Any() const { return FState->Any; }

private:
    struct TState {
        std::atomic<bool> Any = false;
        QPointer<QLabel> Line;
    };
    std::shared_ptr<TState> FState = std::make_shared<TState>();
};
