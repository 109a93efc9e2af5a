// KvFtpReceiver's settings in the current user's registry, key
// "Software\ryx\KorSeries\KorFTPS": PublicFolder, SavePath, and the login account (User, and
// Password kept protected).
#pragma once

#include <string>

struct TReceiverRegistry {
    std::string PublicFolder, SavePath, User, Password;
    // No public folder was stored: the first run.
    bool FirstRun = false;
};

extern const char *const ReceiverRegistryKey;
// The defaults of empty values: "$HOME/KorFTPData" and "$HOME/KorFTPData/%4Y%M%D/MEL%H%MI%S".
std::string DefaultPublicFolder();
std::string DefaultSavePath();

// Reads the values (creating the key), with the defaults filled in; ERegistryError or
// EPasswordProtection for a damaged hive or a password of another user.
TReceiverRegistry ReadReceiverRegistry();
void WriteReceiverPaths(const std::string &publicFolder, const std::string &savePath);
void WriteReceiverAccount(const std::string &user, const std::string &password);
