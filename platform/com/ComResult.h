// Result codes of the automation layer, with the values and names of the COM codes they stand
// for, so that controls report the same results their hosts and documents expect. Results
// cross the module boundary; exceptions stay inside a module.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

using HRESULT = std::int32_t;

constexpr HRESULT MakeResult(std::uint32_t code) {
    return static_cast<HRESULT>(code);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeResult(0x80004003u);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeResult(0x80020003u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeResult(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeResult(0x80020006u);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeResult(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeResult(0x8002000Au);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeResult(0x8002000Eu);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeResult(0x80040111u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeResult(0x8004018Fu);
inline constexpr HRESULT CO_E_ERRORINDLL = MakeResult(0x800401F9u);
inline constexpr HRESULT SELFREG_E_CLASS = MakeResult(0x80040201u);

constexpr bool Succeeded(HRESULT result) {
    return result >= 0;
}
constexpr bool Failed(HRESULT result) {
    return result < 0;
}

// "0x80020005 (type mismatch)": the form in which results appear in messages.
std::string ResultText(HRESULT result);

// Raised by the layer's throwing helpers (CreateObject, TAutoObject::Get/Put/Call) when a
// call answers a failure; Code() is that result.
class EAutomationError : public std::runtime_error {
public:
    EAutomationError(HRESULT code, const std::string &message) : std::runtime_error(message), FCode(code) {}
    HRESULT Code() const { return FCode; }

private:
    HRESULT FCode;
};
