// FTP over libcurl for the CSV picker.
#include "shared/services/logger/FtpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// Fetches listings and files through one libcurl easy handle. Connect creates the handle, sets the
// options that hold for the whole session and logs in; the log-in check, List and Get then build a
// URL with FolderUrl and run it through Perform, which gathers the bytes with Collect. The current
// folder exists only as the names in fFolders, so every request names its full path.
// ParseFtpListLine stands apart and needs no connection.
std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The piece before the first space (trimmed) and the trimmed rest.
void SplitFirst(const std::string &text, std::string &piece, std::string &rest) {
    // text and rest may be the same string, as ParseFtpListLine passes them: the new rest is built
    // as a temporary before it is assigned. piece must be a different string, because it is
    // written while text is still needed.
    size_t at = text.find(' ');
    piece = Trim(text.substr(0, at));
    rest = at == std::string::npos ? std::string() : Trim(text.substr(at + 1));
}

// State of one transfer. Over lets Perform tell a stop at the limit from any other write error.
struct TCollected {
    std::string &Out;
    size_t Limit;
    bool Over = false;
};

size_t Collect(char *data, size_t size, size_t count, void *user) {
    auto *collected = static_cast<TCollected *>(user);
    // Comparing with the room left avoids a sum that could overflow. Out starts empty and never
    // grows past Limit, so the subtraction cannot wrap; exactly Limit bytes are still accepted.
    if (size * count > collected->Limit - collected->Out.size()) {
        collected->Over = true;
        return 0; // ends the transfer with a write error
    }
    collected->Out.append(data, size * count);
    return size * count;
}

CURL *Handle(void *p) {
    return static_cast<CURL *>(p);
}

} // namespace

TFtpListEntry ParseFtpListLine(const std::string &line) {
    TFtpListEntry entry;
    std::string date, time, rest, mark;
    SplitFirst(Trim(line), date, rest);
    SplitFirst(rest, time, rest);
    entry.DateTime = date + " " + time;
    if (!rest.empty() && rest[0] != '<') {
        std::int64_t size = 0;
        size_t i = 0;
        // The loop ends once the value passes INT32_MAX, so a long run of digits cannot overflow:
        // 99999999999 stops at 9999999999 and gives Size 0, as does a field without leading
        // digits.
        for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && size <= INT32_MAX; ++i)
            size = size * 10 + (rest[i] - '0');
        entry.Size = i > 0 && size <= INT32_MAX ? std::int32_t(size) : 0;
    }
    SplitFirst(rest, mark, rest);
    entry.Name = rest;
    return entry;
}

TFtpClient::TFtpClient() {
    static std::once_flag once;
    // libcurl's global set-up is per process, so it runs once however many clients are created.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TFtpClient::~TFtpClient() {
    Disconnect();
}

std::string TFtpClient::FolderUrl() const {
    std::string url = "ftp://" + fHost + "/";
    for (const std::string &folder : fFolders) {
        // Escaping turns "LOG 2026" into "LOG%202026". The text belongs to libcurl and is released
        // with curl_free, which accepts null.
        char *escaped = curl_easy_escape(Handle(fCurl), folder.c_str(), int(folder.size()));
        url += std::string(escaped ? escaped : "") + "/";
        curl_free(escaped);
    }
    return url;
}

// Needs a live handle; Connect, List and Get see to that. After a failed transfer out can hold
// part of the data, except past the limit, where it is cleared.
bool TFtpClient::Perform(const std::string &url, bool list, std::string &out, std::string &error) {
    CURL *curl = Handle(fCurl);
    char message[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    TCollected collected{out, MaxTransferBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);
    // The handle keeps its options between transfers, so a download has to take back the LIST of
    // an earlier listing.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, list ? "LIST" : nullptr);
    CURLcode code = curl_easy_perform(curl);
    // message is a local array and the handle outlives it, so the pointer must not stay behind.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (collected.Over) {
        out.clear();
        error =
            (list ? "the listing of " : "") + url + " is longer than " + std::to_string(MaxTransferBytes) + " bytes";
        return false;
    }
    if (code != CURLE_OK) {
        error = message[0] ? message : curl_easy_strerror(code);
        return false;
    }
    return true;
}

void TFtpClient::Connect(const std::string &host, const std::string &user, const std::string &password) {
    Disconnect();
    CURL *curl = curl_easy_init();
    if (!curl)
        throw EFtpError("FTP client cannot start");
    // Stored before the log-in, because FolderUrl and Perform work on fCurl and Disconnect frees
    // it if the log-in fails.
    fCurl = curl;
    fHost = host;
    fFolders.clear();
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy also overrides proxy settings from the environment.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(ConnectTimeoutSec));
    // Together with the next option this ends a transfer that stays below 1 byte per second for
    // StallTimeoutSec; a slow but moving one may take as long as it needs.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(StallTimeoutSec));
    // Logging in: an empty listing of the log-in folder proves the account.
    std::string listing, error;
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    bool ok = Perform(FolderUrl(), false, listing, error);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    if (!ok) {
        Disconnect();
        throw EFtpError("FTP " + host + ": " + error);
    }
    char *entry = nullptr;
    curl_easy_getinfo(curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    // The path belongs to the handle, so it is copied; "/" stands in when the server reported
    // none.
    fEntryPath = entry ? entry : "/";
}

bool TFtpClient::List(std::string &listing) {
    listing.clear();
    std::string error;
    return fCurl && Perform(FolderUrl(), true, listing, error);
}

void TFtpClient::ChangeDir(const std::string &name) {
    // Nothing is sent here, so a folder that does not exist shows only when the next List or Get
    // fails.
    fFolders.push_back(name);
}

std::string TFtpClient::CurrentDir() const {
    std::string path = fEntryPath;
    for (const std::string &folder : fFolders) {
        // "/" and "LOG 2026" give "/LOG 2026", while "/home" gives "/home/LOG 2026".
        if (path.empty() || path.back() != '/')
            path += "/";
        path += folder;
    }
    return path;
}

bool TFtpClient::Get(const std::string &name, std::string &data, std::string *error) {
    std::string bytes, text;
    if (!fCurl) {
        if (error)
            *error = "not connected";
        return false;
    }
    char *escaped = curl_easy_escape(Handle(fCurl), name.c_str(), int(name.size()));
    std::string url = FolderUrl() + (escaped ? escaped : "");
    curl_free(escaped);
    // The bytes gather in a local string and are moved out only after success, so a transfer that
    // breaks midway leaves data as it was.
    if (!Perform(url, false, bytes, text)) {
        if (error)
            *error = text;
        return false;
    }
    data = std::move(bytes);
    return true;
}

void TFtpClient::Disconnect() {
    if (fCurl)
        curl_easy_cleanup(Handle(fCurl));
    // Null marks the client as disconnected and lets Disconnect run again, as the destructor may
    // do after an explicit call.
    fCurl = nullptr;
}
