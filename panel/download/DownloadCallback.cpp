/*
 * Receives download blocks and passes each one on: the bytes go to the target first, then the
 * event is signalled, so a woken waiter finds them already handed over. Target and event are both
 * optional.
 */
#include "panel/download/DownloadCallback.h"

#include <cstdint>
#include <memory>
#include <unistd.h>

CDownloadCallback::~CDownloadCallback() {
    if (m_hDataEvent != -1)
        ::close(m_hDataEvent);
}

HRESULT CDownloadCallback::QueryInterface(const std::string &iid, void **object) {
    if (iid == IID_IUnknown || iid == IID_IBindStatusCallback) {
        *object = static_cast<TBindStatusCallback *>(this);
        // The caller gets a counted reference and has to balance it with Release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CDownloadCallback::OnDataAvailable(uint32_t, uint32_t size, uint32_t, TStorageMedium *medium) {
    if (!medium || !medium->Stream)
        return S_OK;
    // A size of 0 still gets a one-byte buffer.
    auto buffer = std::make_unique<char[]>(size ? size : 1);
    uint32_t read = 0;
    HRESULT result = medium->Stream->Read(buffer.get(), size, &read);
    if (m_pTarget)
        m_pTarget->Write(buffer.get(), read);
    if (m_hDataEvent != -1) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_hDataEvent, &one, sizeof one);
    }
    return result;
}
