// Showing a dialog modally, with a trace of the windows that the modal loop puts to sleep.
#include "shared/services/widgets/FormShowModalNested.h"

#include "platform/system/DebugLog.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// A window is named by its address: a window closed meanwhile is never touched again.
std::string WindowLine(const char *what, std::uintptr_t window) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %llx", what, static_cast<unsigned long long>(window));
    return line;
}

} // namespace

int FormShowModalNested(TForm *form) {
    std::vector<std::uintptr_t> listed;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == form)
            continue;
        QWidget *root = top->window();
        while (root->parentWidget())
            root = root->parentWidget()->window();
        if (root == form || !root->isEnabled() || !root->isVisible())
            continue;
        auto id = reinterpret_cast<std::uintptr_t>(root);
        if (std::find(listed.begin(), listed.end(), id) != listed.end())
            continue;
        DebugTrace(WindowLine("DisbaleWindow", id));
        listed.push_back(id);
    }
    int result = form->ShowModal();
    for (std::uintptr_t w : listed)
        DebugTrace(WindowLine("EnabeleWindow", w));
    return result;
}
