// Test support for the widgets: the application (Japanese locale), a shown and active window
// for a widget under test, typing into whatever has the focus, and where pictures go.
#pragma once

#include "platform/ui/Application.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// A top-level window that holds the widget under test, shown and active.
class TTestWindow {
public:
    explicit TTestWindow(int width = 640, int height = 260);
    ~TTestWindow();
    QWidget *Window() const { return fWindow.get(); }
    void Activate();

private:
    std::unique_ptr<QWidget> fWindow;
};

// Key clicks sent to the focus widget one by one, as a user types.
void TypeText(const QString &text);
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The folder for the pictures a test renders: $KV_UI_SNAPSHOTS, else a temporary folder.
std::string SnapshotFile(const std::string &name);
