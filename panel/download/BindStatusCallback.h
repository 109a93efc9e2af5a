// The bind-status callback of a URL stream download, in the form the panel's download uses:
// the downloader reports the start, progress and end of the transfer and hands every block of
// data that arrives as a stream the callback reads from.
#pragma once

#include "platform/com/ComResult.h"

#include <cstdint>
#include <string>

// The data of one notification: Read copies up to size bytes and answers S_OK, or S_FALSE at
// the end of the data.
class TDataStream {
public:
    virtual ~TDataStream() = default;
    virtual HRESULT Read(void *buffer, uint32_t size, uint32_t *read) = 0;
};

struct TStorageMedium {
    TDataStream *Stream = nullptr;
};

// Flags of OnDataAvailable.
inline constexpr uint32_t BSCF_FIRSTDATANOTIFICATION = 0x01;
inline constexpr uint32_t BSCF_INTERMEDIATEDATANOTIFICATION = 0x02;

inline constexpr const char *IID_IUnknown = "IUnknown";
inline constexpr const char *IID_IBindStatusCallback = "IBindStatusCallback";

class TBindStatusCallback {
public:
    virtual ~TBindStatusCallback() = default;
    virtual HRESULT QueryInterface(const std::string &iid, void **object) = 0;
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;
    virtual HRESULT OnStartBinding(uint32_t reserved) = 0;
    virtual HRESULT GetPriority(int32_t *priority) = 0;
    virtual HRESULT OnLowResource(uint32_t reserved) = 0;
    virtual HRESULT OnProgress(uint64_t progress, uint64_t progressMax, uint32_t statusCode,
                               const std::string &statusText) = 0;
    virtual HRESULT OnStopBinding(HRESULT result, const std::string &error) = 0;
    virtual HRESULT GetBindInfo(uint32_t *bindFlags) = 0;
    virtual HRESULT OnDataAvailable(uint32_t flags, uint32_t size, uint32_t format, TStorageMedium *medium) = 0;
    virtual HRESULT OnObjectAvailable(const std::string &iid, void *object) = 0;
};
