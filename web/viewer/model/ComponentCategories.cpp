// Category registration in HKCR: "Component Categories\{catid}" with the description under the
// locale's hexadecimal name, and "CLSID\{clsid}\Implemented Categories\{catid}".
#include "web/viewer/model/ComponentCategories.h"

#include "platform/com/ClassId.h"
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"

const char *const CATID_SafeForScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
const char *const CATID_SafeForInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";

namespace {
constexpr size_t MaxDescription = 127;
constexpr const char *Locale1033 = "409";
} // namespace

HRESULT RegisterComponentCategory(const std::string &categoryId, const std::string &description) {
    std::string id;
    // A malformed id is turned away before the registry is opened, and the key is built from the
    // normalised form.
    if (!TryNormaliseClassId(categoryId, id))
        return E_INVALIDARG;
    // The limit counts UTF-16 units, so the text is converted before the cut and back to UTF-8 for
    // writing.
    std::u16string text = Utf8ToUtf16(description);
    if (text.size() > MaxDescription)
        text.resize(MaxDescription);
    try {
        TRegistry reg(THive::HKCR);
        if (!reg.OpenKey("\\Component Categories\\" + id, true))
            return E_FAIL;
        reg.WriteString(Locale1033, Utf16ToUtf8(text));
    } catch (const ERegistryError &) {
        // Registry exceptions end here, so callers need to check only the result code.
        return E_FAIL;
    }
    return S_OK;
}

HRESULT RegisterClassCategory(const std::string &classId, const std::string &categoryId) {
    std::string cls, cat;
    if (!TryNormaliseClassId(classId, cls) || !TryNormaliseClassId(categoryId, cat))
        return E_INVALIDARG;
    try {
        TRegistry reg(THive::HKCR);
        // The key's presence is the whole record; no value is written under it.
        if (!reg.OpenKey("\\CLSID\\" + cls + "\\Implemented Categories\\" + cat, true))
            return E_FAIL;
    } catch (const ERegistryError &) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT RegisterSafetyCategories(const std::string &classId) {
    // The categories are registered before the class refers to them. Each step runs only if the
    // previous one succeeded, and the first failure code is returned; keys written by then are not
    // removed.
    HRESULT hr = RegisterComponentCategory(CATID_SafeForScripting, "Controls that are safely scriptable");
    if (Succeeded(hr))
        hr = RegisterComponentCategory(CATID_SafeForInitializing, "Controls safely initializable from persistent data");
    if (Succeeded(hr))
        hr = RegisterClassCategory(classId, CATID_SafeForScripting);
    if (Succeeded(hr))
        hr = RegisterClassCategory(classId, CATID_SafeForInitializing);
    return hr;
}
