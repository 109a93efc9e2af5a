// The type library of the event list control: its identifiers and the enumerations its
// interface names, with the values hosts store.
#pragma once

#include <cstdint>

inline constexpr const char *KvAlarmBoardLibraryId = "{DDB0E34B-9EB3-4FD9-B9C8-266915720234}";
inline constexpr const char *IKvEvGridId = "{49973196-E2EA-428B-AB2F-A39ED7308BF0}";
inline constexpr const char *IKvEvGridEventsId = "{C06B1A1F-D4DC-49BE-9C17-05CBDDA0D2D8}";
inline constexpr const char *KvEvGridClassId = "{3F0FB5A9-0A90-4112-9946-26C8D590EA7F}";
inline constexpr const char *KvEvGridProgId = "KvAlarmBoard.KvEvGrid";
inline constexpr const char *KvEvGridMimeType = "application/ryx-kgr";
inline constexpr const char *KvEvGridExtension = ".kgr";

// Scoped: the platform's own mouse-button names are plain.
enum class TxMouseButton : std::int32_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };
