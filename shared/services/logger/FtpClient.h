// The FTP client of the CSV picker over libcurl: one control connection kept across listing,
// folder changes and the download, passive mode over IPv4. Names from the server's listing
// are sent escaped, so that a name can never reach another folder or another command.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

class EFtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One line of an MS-DOS style listing: date, time, size or "<DIR>", name.
struct TFtpListEntry {
    std::string Name;
    std::string DateTime;   // date, one space, time
    std::int32_t Size = -1; // -1 for a folder
};

// Splits a listing line at its first space three times, trimming each piece and the rest.
TFtpListEntry ParseFtpListLine(const std::string &line);

class TFtpClient {
public:
    // Seconds allowed to connect, and for a transfer that moves nothing at all.
    int ConnectTimeoutSec = 30;
    int StallTimeoutSec = 60;
    // The most one listing or one file may bring: a server that never ends a transfer must not
    // fill the memory.
    size_t MaxTransferBytes = 256u << 20;

    TFtpClient();
    ~TFtpClient();
    TFtpClient(const TFtpClient &) = delete;
    TFtpClient &operator=(const TFtpClient &) = delete;

    // host may carry ":port". Connects and logs in; EFtpError with the server's complaint.
    void Connect(const std::string &host, const std::string &user, const std::string &password);
    bool Connected() const { return fCurl != nullptr; }
    // The listing of the current folder, false when it cannot be fetched.
    bool List(std::string &listing);
    void ChangeDir(const std::string &name);
    // The server's path of the current folder ("/" at the log-in folder of most servers).
    std::string CurrentDir() const;
    // The file of the current folder; false (data untouched, error text set) when any part fails.
    bool Get(const std::string &name, std::string &data, std::string *error = nullptr);
    void Disconnect();

private:
    std::string FolderUrl() const;
    bool Perform(const std::string &url, bool list, std::string &out, std::string &error);

    void *fCurl = nullptr;
    std::string fHost;
    std::string fEntryPath;
    std::vector<std::string> fFolders;
};
