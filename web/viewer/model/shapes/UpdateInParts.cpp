// Splitting the root's members into runs, one a thread, and joining their logs in order.
#include "web/viewer/model/shapes/UpdateInParts.h"

#include "platform/ui/BandPainting.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/ShapeKinds.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <latch>
#include <vector>

namespace {

// Fewer members than this a part cost more to hand over than to update.
constexpr int MinMembersPerPart = 128;

} // namespace

bool UpdatesAlone(const CData &object) {
    return IsPlainShape(object, false);
}

bool UpdateMembersInParts(CGroup &root, TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                          UpdateRegion &region, int force, const std::string &screenPath) {
    const int members = root.MemberCount();
    // A band's thread has no workers to hand parts to.
    if (members < 2 * MinMembersPerPart || InBandPainting())
        return false;
    // A tag reference reads the value type a variable reference gives, and the outside libraries
    // may not be called from several threads.
    if (&tags == &variables || context.FUserSecurity != nullptr || context.FIpSource != nullptr)
        return false;
    const int parts = std::min(BandWorkerCount(), members / MinMembersPerPart);
    if (parts < 2)
        return false;

    // The screen's answer is kept until a member list changes. Until then each part looks at its
    // own members first (walking them all on one thread costs a third of the update), and none
    // updates before every part has looked.
    struct TKept {
        const CGroup *Root = nullptr;
        uint64_t Changes = 0;
        bool Alone = false;
    };
    thread_local TKept kept;
    const uint64_t changes = CGroup::MemberListChanges();
    const bool known = kept.Root == &root && kept.Changes == changes;
    if (known && !kept.Alone)
        return false;
    std::latch looked(known ? 0 : parts);
    std::atomic<bool> alone{true};
    std::vector<UpdateRegion> logs(static_cast<size_t>(parts), UpdateRegion::Log());
    std::vector<TValueTypeLog> types(static_cast<size_t>(parts));
    const std::function<void(int)> run = [&](int part) {
        const int first = static_cast<int>(static_cast<long long>(members) * part / parts);
        const int end = static_cast<int>(static_cast<long long>(members) * (part + 1) / parts);
        if (!known) {
            for (int i = first; i < end; ++i)
                if (!UpdatesAlone(*root.Member(i))) {
                    alone.store(false, std::memory_order_relaxed);
                    break;
                }
            looked.arrive_and_wait();
            if (!alone.load(std::memory_order_relaxed))
                return;
        }
        const TValueTypeLog::TOpen open(types[static_cast<size_t>(part)]);
        UpdateRegion &log = logs[static_cast<size_t>(part)];
        for (int i = first; i < end; ++i)
            root.Member(i)->UpdateDynamics(tags, variables, context, log, force, 0, screenPath);
    };
    // What did update is repainted and typed even when a part failed, before the failure passes on.
    const auto join = [&] {
        for (int part = 0; part < parts; ++part) {
            region.AddLogged(logs[static_cast<size_t>(part)]);
            types[static_cast<size_t>(part)].Apply();
        }
    };
    try {
        RunOnBandWorkers(parts, run);
    } catch (...) {
        join();
        throw;
    }
    kept = {&root, changes, alone.load(std::memory_order_relaxed)};
    if (!kept.Alone)
        return false;
    join();
    return true;
}
