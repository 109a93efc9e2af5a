// The URL stream download over libcurl: fetches an http or https URL and hands every block
// that arrives to a bind-status callback, on the calling thread, returning when the transfer
// has ended. Only a complete 2xx answer within the limits is a success; anything else is an
// error that names the URL and the cause, and its bytes are not delivered past the failure.
#pragma once

#include "panel/download/BindStatusCallback.h"

#include <cstddef>
#include <string>

struct TDownloadLimits {
    long ConnectTimeoutMs = 10000;
    long TotalTimeoutMs = 30000;
    std::size_t MaxBytes = 16 * 1024 * 1024;
};

// S_OK, or E_FAIL with error set.
HRESULT URLOpenStream(const std::string &url, TBindStatusCallback &callback, const TDownloadLimits &limits,
                      std::string &error);

// The caller's side: a CDownloadCallback into a memory file (growth step 1024) with its event,
// the download, then the file read from its start. False with error when the download failed.
bool DownloadToMemory(const std::string &url, const TDownloadLimits &limits, std::string &bytes, std::string &error);
