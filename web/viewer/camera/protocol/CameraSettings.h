// The camera settings document (.kcam): the kind of camera of a panel and, per kind, its up
// to four camera entries and options. The viewer only reads it.
#pragma once

#include <array>
#include <string>

enum TCameraKind : int {
    CameraNone = 0,
    CameraPanasonicPsApi = 1,
    CameraCanonWebView = 2,
    CameraMelook = 3,
    CameraGeneral = 4,
    CameraNeca6 = 5,
};

// The kind for a CameraType text, compared exactly; CameraNone for any other.
TCameraKind CameraKindOf(const std::string &cameraType);

// Every field at the default that a panel starts from.
struct TCameraSettings {
    int Kind = CameraNone;
    std::string FileVersion;
    int ShowController = 1;

    std::string PsUser;
    std::string PsPassword;
    std::array<std::string, 4> PsCameras;
    std::array<int, 4> PsChannels{1, 1, 1, 1};
    int PsStreamFormat = 0;
    int PsResolution = 640;
    int PsPreset = 0;

    std::array<std::string, 4> CanonCameras;
    int CanonStreamFormat = 0;
    int CanonInitPtz = 0;
    std::string CanonInitQuery;

    std::array<std::string, 4> MelookCameras;
    int MelookRefreshIndex = -1;
    int MelookPreset = 0;

    std::array<std::string, 4> GeneralCameras;

    bool operator==(const TCameraSettings &) const = default;
};

// Reads the document at path into settings. A file that is missing or holds no root element
// leaves settings as they were and answers false with the reason.
bool ReadCameraSettings(const std::string &path, TCameraSettings &settings, std::string &error);
// The same from the document's bytes.
bool ReadCameraSettingsText(const std::string &bytes, TCameraSettings &settings, std::string &error);

// A PS-API camera entry "host[:port][,n]": port 80 and n 2 when absent, both as signed decimals.
struct TPsApiCamera {
    std::string Host;
    int Port = 80;
    int Number = 2;
};
TPsApiCamera PsApiCameraOf(const std::string &entry);

// An integer attribute's text as a signed decimal: leading blanks and a sign, digits up to the
// first other character, 0 without digits.
int SettingsInteger(const std::string &text);
