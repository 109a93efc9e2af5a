// The Qt application of the suite's programs, tests and controls: made once, offscreen when
// QT_QPA_PLATFORM says so or no display is there, with the IPA Gothic UI font so that
// Japanese forms look alike everywhere.
#pragma once

class QApplication;

class TApplication {
public:
    // A program's application; argc and argv must outlive it. Message boxes become Qt dialogs.
    // A program run with --snapshot waits on no dialog: each one is cancelled as it opens, said
    // on stderr, and the run then ends with 1 (Run).
    TApplication(int &argc, char **argv);
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;
    ~TApplication();

    int Run(); // the event loop, until the last window closes or Terminate

    // The process's application, made on first call when there is none (tests, libraries);
    // message boxes keep their handler (the recording one in tests).
    static QApplication *Ensure();
    // Ends the application Ensure made, once no widget is left; test environments call it in
    // their TearDown, so that the font libraries free what they hold before leak checks run.
    static void Release();
    static void Terminate(int exitCode = 0);
    // Runs pending events for a moment, as forms do while busy.
    static void ProcessMessages();

private:
    QApplication *fApp = nullptr;
    bool fOwned = false;
};

// The hourglass while a form is busy (queries, loading), restored when the guard goes.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};
