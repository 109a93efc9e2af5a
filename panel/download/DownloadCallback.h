// CDownloadCallback: the panel's bind-status callback. Every block of a download is copied into
// the caller's memory file and the caller's event is signalled once per block.
#pragma once

#include "panel/download/BindStatusCallback.h"
#include "panel/download/MemFile.h"

class CDownloadCallback : public TBindStatusCallback {
public:
    CDownloadCallback() = default;
    ~CDownloadCallback() override;
    CDownloadCallback(const CDownloadCallback &) = delete;
    CDownloadCallback &operator=(const CDownloadCallback &) = delete;

    HRESULT QueryInterface(const std::string &iid, void **object) override;
    unsigned long AddRef() override { return ++m_nRefs; }
    // The callback lives on its caller's stack: a count of 0 does not delete it.
    unsigned long Release() override { return --m_nRefs; }
    HRESULT OnStartBinding(uint32_t) override { return S_OK; }
    HRESULT GetPriority(int32_t *) override { return E_NOTIMPL; }
    HRESULT OnLowResource(uint32_t) override { return S_OK; }
    HRESULT OnProgress(uint64_t, uint64_t, uint32_t, const std::string &) override { return S_OK; }
    HRESULT OnStopBinding(HRESULT, const std::string &) override { return S_OK; }
    HRESULT GetBindInfo(uint32_t *) override { return S_OK; }
    HRESULT OnDataAvailable(uint32_t flags, uint32_t size, uint32_t format, TStorageMedium *medium) override;
    HRESULT OnObjectAvailable(const std::string &, void *) override { return S_OK; }

    CMemFile *m_pTarget = nullptr; // not owned
    int m_hDataEvent = -1;         // an event descriptor (eventfd), owned; -1 for none
    unsigned long m_nRefs = 1;
};
