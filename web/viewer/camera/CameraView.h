// The base of the camera views of the camera panel: a child window for slot 0 to 3 (control
// id 0xF1000 + slot) with the grey background, the current frame drawn fitted and centred, and
// the one-frame mailbox through which a receive thread hands decoded frames to the window
// thread. Frames are decoded on the receive thread, so the window thread never waits on a
// camera.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <optional>

inline constexpr QRgb CameraBackground = qRgb(120, 120, 120);
inline constexpr int CameraViewIdBase = 0xF1000;
// Frame paints closer together than this are left to the next paint.
inline constexpr int MinPaintIntervalMs = 10;

// Where a picture of iw x ih goes in a client area of cw x ch: as large as fits, centred.
QRect FittedRect(int iw, int ih, int cw, int ch);

class TCameraView : public QWidget {
    Q_OBJECT
public:
    TCameraView(int slot, QWidget *panel);
    ~TCameraView() override;

    int Slot() const { return FSlot; }
    bool HasFrame() const { return !FCurrent.isNull(); }
    const QImage &CurrentFrame() const { return FCurrent; }
    // Frames dropped as undecodable since the view was made.
    int DamagedFrames() const { return FDamaged.load(); }
    // Frames taken from the mailbox and frames painted since the view was made.
    int ReceivedFrames() const { return FReceived; }
    int ShownFrames() const { return FShown; }

signals:
    // A left-button press on a view that selects its cell.
    void Selected(int slot);

protected:
    // Receive thread: a decoded frame into the mailbox when it is empty (else it is dropped);
    // answers whether it was taken. An empty image announces a lost connection.
    bool PutFrame(QImage frame);
    // Receive thread: true when the mailbox is free, so decoding the next picture is worth it.
    bool MailboxFree();
    void NoteDamaged(const std::string &why);
    // The client size for decoding a fitted frame off the window thread.
    QSize ClientSize() const { return {FWidth.load(), FHeight.load()}; }
    void RefreshClientSize();
    qint64 SinceLastDisplayMs() const { return NowMs() - FLastDisplayMs.load(); }

    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;

    bool FSelectsOnClick = true;

    // A view without a lost-connection state keeps its last frame when the stream breaks.
    bool FClearOnLoss = false;
    std::atomic<bool> FStop{false};
    std::atomic<qint64> FLastDisplayMs{0};

private:
    void OnFrame();
    static qint64 NowMs();

    int FSlot;
    std::mutex FMailboxLock;
    std::optional<QImage> FMailbox;
    QImage FCurrent;
    QTimer FLatePaint;
    std::atomic<int> FDamaged{0};
    std::atomic<int> FWidth{0};
    std::atomic<int> FHeight{0};
    int FReceived = 0;
    int FShown = 0;
    // The mean paint time of every so many painted frames goes to the debug output.
    static constexpr int ReportEvery = 11;
    qint64 FPaintTotalMs = 0;
};
