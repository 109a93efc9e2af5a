// CPanelView: the child window of the operator panel that holds the 17 panel windows. It applies
// a panel document to them (and stores them back as one), keeps the stacking and keep-on-top
// rules, scales the windows with the control's size when the document gives a design size, and
// is the target the panel command language acts on.
#pragma once

#include "panel/commands/PanelCommands.h"
#include "panel/document/PanelDocument.h"
#include "panel/view/PanelWindow.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CPanelView : public QWidget, public TPanelCommandTarget {
public:
    explicit CPanelView(TPanelSettings &settings, QWidget *parent = nullptr);
    ~CPanelView() override;

    CPanelWindow &Window(int number) { return *FWindows[number]; }
    void Reset();
    // Applies what the reader read, as far as it got.
    void ApplyDocument(const TPanelReadResult &read);
    // The windows, stacking and settings as a document (the serializer's store mode).
    TPanelDocument StoreDocument() const;

    void SetBackColor(QColor colour);
    QColor BackColor() const { return FBackColor; }
    // The control's client size, the base of fit-to-size.
    void SetCurrentSize(QSize size);
    void FitWindowsToControl();
    bool FitToSize() const { return FDesignWidth >= 1 && FDesignHeight >= 1; }
    QSize DesignSize() const { return {FDesignWidth, FDesignHeight}; }
    void PlaceWindow(CPanelWindow &window);
    // The dragged window's rectangle back into design coordinates.
    void StoreDesignRect(CPanelWindow &window);
    void ApplyKeepOnTop();
    void RestoreStacking();
    // Numbers of the panel windows from the top of the z-order.
    std::vector<int> ZOrder() const;
    // The largest right and bottom edges of the visible windows, each at least 100.
    QSize VisibleExtent() const;

    const TPanelSecurityRecord &Security() const { return FSecurity; }
    int FirstVisibleWindow() const { return FFirstVisible; }
    void SetFirstVisibleWindow(int window) { FFirstVisible = window; }
    int BaViewWindow() const { return FBaRecord.ViewWindow; }

    virtual void RunPanelCommand(const TCommandSource &source, const std::string &command,
                                 const std::string &parameter);
    // A command record: run once the event loop returns.
    void PostCommand(const TCommandSource &source, const std::string &command, const std::string &parameter);
    void PrintWindowImage(QWidget *window);
    // Showing, hiding, moving or a new document: the control refits its scroll size.
    void NotifyWindowsChanged();

    // What the last ApplyDocument could not show, one line per window.
    std::vector<std::string> LoadProblems;
    // The folder of libKvPreviewer.so (the control's own folder).
    std::string ModuleFolder;
    std::function<void()> OnWindowsChanged;
    std::function<void(int code)> OnExitRequest;
    // The clock of the command guard; the steady clock when not set.
    std::function<std::uint64_t()> Clock;

    // --- TPanelCommandTarget
    bool ViewBlocked() override;
    bool SourceBlocked(const TCommandSource &source) override;
    void ShowPanelWindow(int window, int mode) override;
    void LoadDocument(int window, const std::string &path, const std::string &rename,
                      const std::string &caption) override;
    void StepHistory(int window, int direction) override;
    void PrintWindow(int window) override;
    void ClosePopup(int window) override;
    bool Confirm(const std::string &title, const std::string &question) override;
    void RequestExit(int code) override;
    std::optional<std::pair<std::string, std::string>> ShowMenu(const TCommandSource &source,
                                                                const std::string &menuFile) override;
    void ShowMelsecPanel(const std::string &text) override;
    void OpenPopup(const TCommandSource &source, const std::string &command, const std::string &parameter) override;
    void EditData(const TCommandSource &source, const std::string &parameter) override;
    bool HasSecuritySession() override { return false; }
    void LogOff() override {}
    void StartProgram(const std::vector<std::string> &argv) override;
    void OpenWithDesktop(const std::string &fileOrUrl) override;
    std::uint64_t TickCount() override;

    TPanelCommands &Commands() { return FCommands; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void ApplyWindow(int number, const TPanelWindowRecord &record);
    QRect Scaled(int x, int y, int w, int h, bool toWindow) const;

    TPanelSettings &FSettings;
    std::array<std::unique_ptr<CPanelWindow>, PanelWindowCount> FWindows;
    TPanelCommands FCommands{*this};
    QTimer FDeferredTimer;
    QColor FBackColor;
    int FFirstVisible = -1;
    int FDesignWidth = 0, FDesignHeight = 0;
    int FCurrentWidth = 0, FCurrentHeight = 0;
    std::array<std::int32_t, PanelWindowCount> FStacking{};
    TPanelSecurityRecord FSecurity;
    TPanelBaRecord FBaRecord;
    std::array<std::string, 2> FKeptRecords;
    TPanelHalfHeader FHalfHeader;
};
