// The view of a MELOOK camera: the receive thread registers a callback port with the camera's
// image service, takes the camera's connection on it and acknowledges the pictures it pushes
// block by block; commands go to the camera's command port, one connection each.
#pragma once

#include "web/viewer/camera/CameraView.h"
#include "web/viewer/camera/CameraWorkers.h"
#include "web/viewer/camera/protocol/MelookProtocol.h"

#include <string>
#include <thread>

class TSocket;

class CMelookCam : public TCameraView {
    Q_OBJECT
public:
    // Longest wait for the camera to connect back before registering again.
    static constexpr int CallbackWaitMs = 50000;

    CMelookCam(int slot, QWidget *panel);
    ~CMelookCam() override;

    void SetRefreshIndex(int index) { FRefreshIndex = index; }
    void SetPreset(int preset) { FPreset = preset; }
    int StartStream(const std::string &address);
    void StopStream();
    // 0 when there is no preset to recall.
    int RecallPreset();
    int SendPtz(int pan, int tilt, int zoom);
    // Queued to the command thread; answers 0 when there is no camera host.
    int SendMelookCommand(const std::string &command);
    void FlushCommands() { FCommands.Drain(); }

private:
    void ReceiveThread(TMelookAddress address);
    // One register, wait and receive round; true when a picture arrived.
    bool Attempt(const TMelookAddress &address);
    void ReceiveMelookImages(TSocket &camera);

    TMelookAddress FAddress;
    int FRefreshIndex = -1;
    int FPreset = 0;
    bool FDelivered = false; // receive thread: the callback connection brought a picture
    std::thread FThread;
    TCommandQueue FCommands;
};
