/*
 * Runs one blocking libcurl transfer and turns its outcome into a result code and an error text.
 * libcurl calls WriteBlock for each piece of the body; it checks status and size, wraps the piece
 * in a TBlockStream and passes it to the callback. What WriteBlock finds is kept in a TTransfer,
 * which URLOpenStream reads after the transfer to choose the message. DownloadToMemory puts a
 * memory file behind the callback and copies the file out on success.
 */
#include "panel/download/UrlStream.h"

#include "panel/download/DownloadCallback.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/eventfd.h>

namespace {

// Borrows libcurl's buffer without copying, so it is valid only during the OnDataAvailable call it
// is made for.
class TBlockStream : public TDataStream {
public:
    TBlockStream(const char *data, std::size_t length) : FData(data), FLeft(length) {}
    HRESULT Read(void *buffer, uint32_t size, uint32_t *read) override {
        std::size_t n = std::min<std::size_t>(size, FLeft);
        std::memcpy(buffer, FData, n);
        FData += n;
        FLeft -= n;
        if (read)
            *read = uint32_t(n);
        // S_FALSE marks a short read, the end of this block only; a read of exactly the remaining
        // bytes still gives S_OK.
        return n < size ? S_FALSE : S_OK;
    }

private:
    const char *FData;
    std::size_t FLeft;
};

struct TTransfer {
    CURL *Curl = nullptr;
    TBindStatusCallback *Callback = nullptr;
    std::size_t MaxBytes = 0;
    std::size_t Received = 0;
    long Status = 0;
    bool TooLarge = false;
    bool CallbackFailed = false;
};

bool Success(long status) {
    return status >= 200 && status < 300;
}

// The return value steers libcurl: the full length goes on, CURL_WRITEFUNC_ERROR ends the
// transfer. The flags in the context keep the cause, which the resulting curl code alone does not
// tell.
std::size_t WriteBlock(char *data, std::size_t, std::size_t length, void *context) {
    auto &t = *static_cast<TTransfer *>(context);
    curl_easy_getinfo(t.Curl, CURLINFO_RESPONSE_CODE, &t.Status);
    if (!Success(t.Status))
        return CURL_WRITEFUNC_ERROR;
    // Received never exceeds MaxBytes, so the subtraction cannot wrap. With a limit of 1000 and
    // 600 received, a block of 400 passes and one of 401 is refused whole.
    if (length > t.MaxBytes - t.Received) {
        t.TooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    TBlockStream stream(data, length);
    TStorageMedium medium{&stream};
    // Must come before Received grows, or no block would be marked as the first.
    uint32_t flags = t.Received == 0 ? BSCF_FIRSTDATANOTIFICATION : BSCF_INTERMEDIATEDATANOTIFICATION;
    t.Received += length;
    if (Failed(t.Callback->OnDataAvailable(flags, uint32_t(length), 0, &medium))) {
        t.CallbackFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return length;
}

void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HRESULT URLOpenStream(const std::string &url, TBindStatusCallback &callback, const TDownloadLimits &limits,
                      std::string &error) {
    InitialiseCurl();
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        error = url + ": the download cannot start";
        return E_FAIL;
    }
    TTransfer t;
    t.Curl = curl.get();
    t.Callback = &callback;
    t.MaxBytes = limits.MaxBytes;
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Panel files come from web servers only; a redirect cannot lead to a local file.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.ConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.TotalTimeoutMs);
    // Refuses early when the server declares its length; a body without one is caught by the count
    // in WriteBlock.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
    // The document as the server has it now, not a cached copy.
    curl_slist *headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    // libcurl does not copy the list, so it has to live until the transfer is over.
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> headerList(headers, curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBlock);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

    callback.OnStartBinding(0);
    CURLcode code = curl_easy_perform(c);
    // Asked again here because an answer without a body never reaches WriteBlock.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.Status);
    curl_off_t expected = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    // The status goes before the curl code: a 404 whose body WriteBlock refused ends as a write
    // error, but is reported as status 404.
    if (code == CURLE_OK && !Success(t.Status))
        error = url + ": the server answers status " + std::to_string(t.Status);
    else if (code == CURLE_OK)
        error.clear();
    else if (t.Status != 0 && !Success(t.Status))
        error = url + ": the server answers status " + std::to_string(t.Status);
    else if (t.TooLarge || code == CURLE_FILESIZE_EXCEEDED)
        error = url + ": the download is larger than " + std::to_string(limits.MaxBytes) + " bytes";
    else if (t.CallbackFailed)
        error = url + ": the downloaded data could not be taken";
    else if (code == CURLE_PARTIAL_FILE && expected >= 0)
        error = url + ": the download ended after " + std::to_string(t.Received) + " of " + std::to_string(expected) +
                " bytes";
    else if (code == CURLE_OPERATION_TIMEDOUT)
        error = url + ": no complete answer within " + std::to_string(limits.TotalTimeoutMs) + " ms";
    else
        error = url + ": " + curl_easy_strerror(code);
    HRESULT result = error.empty() ? S_OK : E_FAIL;
    callback.OnProgress(t.Received, expected < 0 ? t.Received : uint64_t(expected), 0, url);
    callback.OnStopBinding(result, error);
    return result;
}

bool DownloadToMemory(const std::string &url, const TDownloadLimits &limits, std::string &bytes, std::string &error) {
    CDownloadCallback callback;
    CMemFile file(1024);
    callback.m_pTarget = &file;
    callback.m_hDataEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The download returns when the transfer has ended, so there is no wait on a first block
    // that may never come; a cut or refused transfer is an error, not a short document.
    if (Failed(URLOpenStream(url, callback, limits, error)))
        return false;
    // Reached only on success, so a failed download leaves the caller's bytes as they were.
    bytes.assign(file.GetLength(), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), bytes.size());
    return true;
}
