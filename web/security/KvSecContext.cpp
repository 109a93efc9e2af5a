// Contexts of the user-security library over the process's named state block.
#include "web/security/KvSecContext.h"

TKvSecContext *TKvSecContext::Create() {
    auto *context = new TKvSecContext;
    if (!context->FMapping.Create(KvSecBlockName(), sizeof(TKvSecProcessBlock)) ||
        context->FMapping.Size() < sizeof(TKvSecProcessBlock)) {
        delete context;
        return nullptr;
    }
    if (!context->FMapping.AlreadyExisted()) {
        TKvSecProcessBlock &block = context->Block();
        block.Transport = ktNone;
        block.Reserved300 = 0;
        block.Reserved304 = 0;
    }
    // Held open as the other contexts do; no operation waits on it.
    context->FMutex.Create(KvSecBlockName() + "Mutex");
    return context;
}

TKvSecContext *KvSecContextOf(const intptr_t *handle) {
    return handle ? reinterpret_cast<TKvSecContext *>(*handle) : nullptr;
}

TKvSecContext *KvSecResolve(intptr_t *handle) {
    if (!handle)
        return nullptr;
    if (*handle)
        return reinterpret_cast<TKvSecContext *>(*handle);
    TKvSecContext *context = TKvSecContext::Create();
    *handle = reinterpret_cast<intptr_t>(context);
    return context;
}
