// Texts of result codes for messages.
#include "platform/com/ComResult.h"

#include <cstdio>

// A result code becomes its hex form, followed by a short name in parentheses when the code is one
// of those listed. The hex part is there in both cases, so an unlisted code can still be
// identified from a message.
std::string ResultText(HRESULT result) {
    // Stays null for a code without a case, which is how the return line tells the two forms
    // apart.
    const char *name = nullptr;
    switch (result) {
    case S_OK:
        name = "success";
        break;
    case S_FALSE:
        name = "false";
        break;
    case E_NOTIMPL:
        name = "not implemented";
        break;
    case E_NOINTERFACE:
        name = "no such interface";
        break;
    case E_POINTER:
        name = "invalid pointer";
        break;
    case E_FAIL:
        name = "unspecified failure";
        break;
    case E_UNEXPECTED:
        name = "unexpected failure";
        break;
    case E_OUTOFMEMORY:
        name = "out of memory";
        break;
    case E_INVALIDARG:
        name = "invalid argument";
        break;
    case DISP_E_MEMBERNOTFOUND:
        name = "member not found";
        break;
    case DISP_E_TYPEMISMATCH:
        name = "type mismatch";
        break;
    case DISP_E_UNKNOWNNAME:
        name = "unknown name";
        break;
    case DISP_E_EXCEPTION:
        name = "exception occurred";
        break;
    case DISP_E_OVERFLOW:
        name = "out of present range";
        break;
    case DISP_E_BADPARAMCOUNT:
        name = "invalid number of parameters";
        break;
    case REGDB_E_CLASSNOTREG:
        name = "class not registered";
        break;
    case CLASS_E_CLASSNOTAVAILABLE:
        name = "class not available";
        break;
    case CO_E_DLLNOTFOUND:
        name = "module not found";
        break;
    case CO_E_ERRORINDLL:
        name = "bad module";
        break;
    case SELFREG_E_CLASS:
        name = "class registration failed";
        break;
    }
    // The text needs 11 characters: "0x", eight digits and the terminating zero.
    char code[16];
    // HRESULT is signed and %X expects an unsigned value; E_FAIL, negative as a number, prints as
    // 0x80004005.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    return name ? std::string(code) + " (" + name + ")" : std::string(code);
}
