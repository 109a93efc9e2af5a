/*
 * Keeps one process-wide engine behind a lock: Install replaces it and Engine hands out shared
 * ownership, so an engine in use survives a later Install.
 */
#include "sheet/file/RenderEngine.h"

#include <mutex>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

namespace {

std::mutex EngineLock;

std::shared_ptr<TRenderEngine> &Slot() {
    // Made on first use, so an Install during static initialization finds it ready.
    static std::shared_ptr<TRenderEngine> engine;
    return engine;
}

} // namespace

std::shared_ptr<TRenderEngine> TRenderEngineFactory::Engine() {
    std::lock_guard lock(EngineLock);
    if (!Slot())
        throw Exception(u"The render engine has not been initialized for the current platform.");
    return Slot();
}

void TRenderEngineFactory::Install(std::shared_ptr<TRenderEngine> engine) {
    std::lock_guard lock(EngineLock);
    Slot() = std::move(engine);
}

} // namespace sheet
