// One handle of the user-security library: the process's state block mapped into this context
// and its named mutex held open. Every context of a process maps the same block.
#pragma once

#include "platform/system/NamedMutex.h"
#include "platform/system/SharedMemory.h"
#include "web/security/KvSecProcessBlock.h"

#include <cstdint>

class TKvSecContext {
public:
    virtual ~TKvSecContext() = default;
    TKvSecContext(const TKvSecContext &) = delete;
    TKvSecContext &operator=(const TKvSecContext &) = delete;

    // A new context on the process's block (created zeroed by the first one), or null when the
    // block cannot be opened or created.
    static TKvSecContext *Create();
    TKvSecProcessBlock &Block() const { return *static_cast<TKvSecProcessBlock *>(FMapping.Data()); }

private:
    TKvSecContext() = default;
    TSharedMemory FMapping;
    TNamedMutex FMutex;
};

// A handle variable holds a TKvSecContext* (0 for none).
TKvSecContext *KvSecContextOf(const intptr_t *handle);
// The caller's context, created on demand and stored in the variable; null when there is no
// variable or the block cannot be opened.
TKvSecContext *KvSecResolve(intptr_t *handle);
