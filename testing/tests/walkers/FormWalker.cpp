// Showing each form of a walker's table offscreen and printing what does not fit.
#include "FormWalker.h"

#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/TextFit.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int RunFormWalk(int argc, char **argv, const TFormTable &forms) {
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto &[name, make] : forms)
            std::printf("%s\n", name.c_str());
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication application(argc, argv);
    TDialogDriver::SetAutoCancel(true);
    for (const auto &[name, make] : forms) {
        std::unique_ptr<QWidget> form = make();
        form->show();
        QCoreApplication::processEvents();
        std::printf("form %s\n", name.c_str());
        for (const std::string &line : TextOverflows(form.get()))
            std::printf("  %s\n", line.c_str());
        form->hide();
    }
    std::fflush(stdout);
    return 0;
}
