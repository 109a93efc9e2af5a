// TKvMailSender: the mail control (class KvMailSender, interface IKvMailSender, events
// IKvMailSenderEvents). A push button whose own work is Execute (run a command line, usually a
// mail program with a job, and answer its exit code), Dialup and Hangup.
#pragma once

#include "platform/com/Control.h"
#include "platform/com/FontObject.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char *KvMailSenderClassId = "{F5EB03F7-55F9-4947-98CD-3F0204BAEEE9}";
inline constexpr const char *KvMailSenderProgId = "KvMailSenderXControl1.KvMailSender";

class QPushButton;

class TKvMailSender : public TControl {
public:
    TKvMailSender();
    ~TKvMailSender() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(75, 25); }

    // The command line's words as the system splits a command line: blanks separate, double
    // quotes group, a backslash before a quote makes it literal.
    static std::vector<std::string> SplitCommandLine(const std::string &commandLine);

    // The program's exit code. A program that cannot be started, or that has not ended within
    // ExecuteTimeoutMs (it is stopped then), fails the call with the reason instead: neither
    // can be taken for an exit code.
    std::int32_t Execute(const std::string &commandLine);
    int ExecuteTimeoutMs = 10 * 60 * 1000;
    std::int32_t Dialup();
    void Hangup();

protected:
    QWidget *CreateControlWidget() override;

private:
    QPushButton &Button();
    void Click();
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    std::string GetCaption();
    void SetCaption(const std::string &text);
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool value);
    std::int16_t GetDragCursor() const { return FDragCursor; }
    void SetDragCursor(std::int16_t value) { FDragCursor = value; }
    std::int32_t GetDragMode() const { return FDragMode; }
    void SetDragMode(std::int32_t value);
    bool GetEnabled();
    void SetEnabled(bool value);
    TAutoPtr<TFontObject> GetFont() const { return FFont; }
    void SetFont(TAutoPtr<TAutoObject> font) { FFont->AssignFrom(font); }
    bool GetVisible();
    void SetVisible(bool value);
    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
    std::int32_t GetVisibleDockClientCount() const { return 0; }
    std::int32_t DrawTextBiDiModeFlagsReadingOnly() const { return 0; }
    void InitiateAction() {}
    bool IsRightToLeft() const { return false; }
    bool UseRightToLeftReading() const { return false; }
    bool UseRightToLeftScrollBar() const { return false; }
    std::int16_t GetCursor() const { return FCursor; }
    void SetCursor(std::int16_t value) { FCursor = value; }
    void FontChanged();

    bool FCancel = false, FDefault = false, FDoubleBuffered = false;
    std::int16_t FDragCursor = -12, FCursor = 0;
    std::int32_t FDragMode = 0;
    TAutoPtr<TFontObject> FFont;
};
