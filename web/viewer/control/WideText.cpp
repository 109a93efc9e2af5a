// Bounded UTF-8 to UTF-16 conversion over the platform's code-page layer.
#include "web/viewer/control/WideText.h"

#include "platform/system/CodePage.h"

int Utf8ToWide(std::u16string &out, const char *utf8) {
    out = Utf8ToUtf16(utf8 ? utf8 : "");
    if (out.size() + 1 > WideTextCapacity) {
        out.clear();
        return 0;
    }
    return static_cast<int>(out.size() + 1);
}
