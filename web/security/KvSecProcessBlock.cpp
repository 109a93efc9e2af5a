// Naming of the per-process login block, the rights bitmap test and the activity tick.
#include "web/security/KvSecProcessBlock.h"

#include <unistd.h>

#include <chrono>

const std::string &KvSecBlockName() {
    static const std::string name = "KvGuard" + std::to_string(static_cast<int>(::getpid()));
    return name;
}

bool KvSecRightHeld(const uint8_t (&rights)[32], int right) {
    if (right < 0 || right > 255)
        return false;
    if (right == 0)
        return true;
    return (rights[right / 8] >> (right % 8)) & 1;
}

bool KvSecHasRight(const uint8_t (&rights)[32], int right1, int right2) {
    if (right1 == 0 || KvSecRightHeld(rights, right1))
        return true;
    if (right2 == 0)
        return false;
    return KvSecRightHeld(rights, right2);
}

uint32_t KvSecTickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
