// The flat interface of libKvBuildingView.so, through which the web screen viewer, the operator
// panel and the scheduler draw and operate BA points in their own screens. Handles are the
// library's connection numbers; a device context is the host's QPainter*, a window its QWidget*.
// Strings are NUL-terminated in the system code page; those the library returns are given back
// with FreeString and nothing else.
#pragma once

#include <stdint.h>

#define KV_BA_EXPORT extern "C" __attribute__((visibility("default")))

KV_BA_EXPORT void SetCalMode(int32_t mode);
KV_BA_EXPORT intptr_t ConnectHost(void *ignored);
KV_BA_EXPORT intptr_t ConnectHttp(const char *host);
KV_BA_EXPORT void DisconnectHost(intptr_t handle);
KV_BA_EXPORT int32_t SetViewWinNo(intptr_t handle, int32_t number);
KV_BA_EXPORT int32_t DrawPoint(intptr_t handle, void *dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               const char *name, const char *layout, int32_t *bounds, uint8_t *descriptor);
KV_BA_EXPORT int32_t DrawPoint2(intptr_t handle, void *dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                const char *name, const char *layout, int32_t *bounds, uint8_t *descriptor,
                                int32_t *animating);
KV_BA_EXPORT int32_t DrawScaledPoint(intptr_t handle, void *dc, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom, const char *name, const char *layout, int32_t *bounds,
                                     uint8_t *descriptor, double scaleX, double scaleY, int32_t preview,
                                     int32_t placement, int32_t flags);
KV_BA_EXPORT int32_t DrawScaledPoint2(intptr_t handle, void *dc, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom, const char *name, const char *layout, int32_t *bounds,
                                      uint8_t *descriptor, double scaleX, double scaleY, int32_t preview,
                                      int32_t placement, int32_t flags, int32_t *animating);
KV_BA_EXPORT int32_t PointIsDirty(intptr_t handle, const char *name, uint8_t *descriptor);
KV_BA_EXPORT void PointClick(intptr_t handle, const char *name, void *owner, uint8_t *descriptor, int32_t ignored);
KV_BA_EXPORT void DoBaCmd(intptr_t handle, void *owner, const char *command, const char *argument);
KV_BA_EXPORT int16_t DoOperation(int32_t ignored, intptr_t handle, const char *text1, const char *text2,
                                 const char *text3);
KV_BA_EXPORT int16_t ShowPointDialog(void *owner, intptr_t handle, const char *caption, const char *selection,
                                     char **result);
KV_BA_EXPORT int16_t ShowCGroupDialog(void *owner, intptr_t handle, const char *caption, const char *selection,
                                      char **result);
KV_BA_EXPORT int16_t ShowOpeDialog(void *owner, intptr_t ignored, const char *caption, const char *text,
                                   char **result);
KV_BA_EXPORT int16_t ShowManuDialog(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
KV_BA_EXPORT int32_t ShowScheDialog(void *owner, const char *caption, int32_t *minutes, char **text);
KV_BA_EXPORT int32_t ShowScheDialog2(void *owner, intptr_t handle, const char *caption, const char *ignored,
                                     const char *groups, int32_t *minutes, char **text);
KV_BA_EXPORT void FreeString(char *text);
