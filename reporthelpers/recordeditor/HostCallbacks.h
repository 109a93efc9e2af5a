// The host's callbacks of a remote edit, in the C form the operator panel hands them over:
// 16-bit Booleans (0xFFFF true), UTF-16 texts, reply buffers freed by the procedure that came
// with them.
#pragma once

#include <cstdint>

extern "C" {
using PFreeProc = void (*)(void *pDat);
using PEditFunc = std::int32_t (*)(void *pThis, const void *pBuf, std::int32_t len, char16_t **pRBuf,
                                   std::int32_t *rLen, PFreeProc *pFree);
using PPrintFunc = std::int32_t (*)(void *pThis, const void *pBuf, double dt, const char16_t *pExt,
                                    const char16_t *pJRP);
}
