// The text of the dialog-window commands: kinds, numbers, quoted texts and the option prefix.
#include "panel/dialogs/DialogCommand.h"

#include <gtest/gtest.h>

TEST(DialogCommand, ReadsKindPositionSizeAndTexts) {
    struct Case {
        std::string command, argument;
        TDialogKind kind;
        int x, y, width, height;
        std::string caption, rename, option, path;
    } cases[] = {
        {"OneWindow100,50,400,300", "a.kvp", TDialogKind::OneWindow, 100, 50, 400, 300, "", "", "", "a.kvp"},
        {"onewindow 1 , 2 ,3, 4 \"Cap\" \"New\"", "b", TDialogKind::OneWindow, 1, 2, 3, 4, "Cap", "New", "", "b"},
        {"OtherWindow", "c", TDialogKind::OtherWindow, -1, -1, -1, -1, "", "", "", "c"},
        {"SHOWMODAL,,,\"Caption\"", "d", TDialogKind::ShowModal, -1, -1, -1, -1, "Caption", "", "", "d"},
        // The quoted texts are read only after the four numbers.
        {"ShowModal\"Caption\"", "d", TDialogKind::ShowModal, -1, -1, -1, -1, "", "", "", "d"},
        {"ShowModal-5,7,8,9", "d", TDialogKind::ShowModal, -5, 7, 8, 9, "", "", "", "d"},
        {"ShowModal10,20x,30,40\"C\"", "d", TDialogKind::ShowModal, 10, 20, -1, -1, "", "", "", "d"},
        {"ShowModal,,,,\"only caption", "d", TDialogKind::ShowModal, -1, -1, -1, -1, "", "", "", "d"},
        {"OtherWindow,,,,\"A\"\"B", ":NC:screen.kda", TDialogKind::OtherWindow, -1, -1, -1, -1, "A", "", "NC",
         "screen.kda"},
        {"OtherWindow", ":NC", TDialogKind::OtherWindow, -1, -1, -1, -1, "", "", "", ":NC"},
        {"OtherWindow", "::x", TDialogKind::OtherWindow, -1, -1, -1, -1, "", "", "", "x"},
        {"OtherWindow99999999999,1,1,1", "", TDialogKind::OtherWindow, 2147483647, 1, 1, 1, "", "", "", ""},
    };
    for (const Case &c : cases) {
        const TDialogCommand r = ParseDialogCommand(c.command, c.argument);
        EXPECT_EQ(r.Kind, c.kind) << c.command;
        EXPECT_EQ(r.X, c.x) << c.command;
        EXPECT_EQ(r.Y, c.y) << c.command;
        EXPECT_EQ(r.Width, c.width) << c.command;
        EXPECT_EQ(r.Height, c.height) << c.command;
        EXPECT_EQ(r.Caption, c.caption) << c.command;
        EXPECT_EQ(r.Rename, c.rename) << c.command;
        EXPECT_EQ(r.Option, c.option) << c.command;
        EXPECT_EQ(r.Path, c.path) << c.command;
    }
}

TEST(DialogCommand, OtherCommandsAreNotDialogs) {
    for (const char *command : {"ShowFile1", "OneWindo", "Other", "", "ShowMenu"})
        EXPECT_EQ(ParseDialogCommand(command, "x").Kind, TDialogKind::None) << command;
}
