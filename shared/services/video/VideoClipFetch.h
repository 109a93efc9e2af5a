// Fetching a camera clip around a moment from the video recording service, directly over TCP
// (port 3802) or through the suite's web server ("/KvSVmsServer"), into a private temporary
// MP4 file of this user. The caller plays the file and removes it with RemoveVideoClip.
// Reply lengths are checked; a failed fetch leaves no file behind.
#pragma once

#include "platform/system/DateTime.h"
#include "shared/services/net/UrlUtil.h"

#include <cstdint>
#include <stdexcept>
#include <string>

constexpr int VideoServicePort = 3802;
// Larger replies are refused rather than filling the disk.
constexpr std::uint64_t MaxVideoClipBytes = 1ull << 31;

class EVideoClipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "KV", two zero bytes, total length, name length, the UTF-8 name, the start date-time as an
// IEEE double and the duration in seconds, all little-endian.
std::string BuildVideoRequest(const std::string &cameraUtf8, int durationSec, TDateTime start);

// The service's host: "localhost" unless the host list KorNet.cnf (in the folder of HKLM
// SOFTWARE\Ryx\Korvane\Net "path") has a line with a host after its first comma.
void VideoServerHost(std::string &host);

// This user's clip folder ("RyxKorvaneVMS" below the user's runtime or temporary folder, mode
// 0700, refused when it is a link or belongs to someone else); created when missing.
std::string VideoClipFolder();
// Whether a path is a clip file of that folder.
bool IsVideoClipFile(const std::string &path);
void RemoveVideoClip(const std::string &fileName);

// Raises EVideoClipError with "Socket error", "Host not found host=%s", "Can not connect
// host=%s", "Send error err=%d", "Recv error err=%d" (110 after receiveTimeoutMs of silence,
// 104 when the service hangs up early) or "Bad clip length %u".
void FetchVideoClipTcp(const std::string &cameraUtf8, int durationSec, std::string &fileName, TDateTime start,
                       int port = VideoServicePort, int receiveTimeoutMs = 30000);
// Through the web server; failures leave fileName empty without an error.
void FetchVideoClipHttp(const TSiteLocation &site, const std::string &baseUrl, const std::string &cameraUtf8,
                        std::string &fileName, int durationSec, TDateTime start);
