// The published identities of the web screen viewer control KvWebScreen: its class, property
// page, interfaces and document type, and the texts its registration and about box show.
#pragma once

inline constexpr const char *KvWebScreenClassId = "{C114A7A5-A57F-49DD-B5E1-872AFE2FF887}";
inline constexpr const char *KvWebScreenProgId = "KVWEBSCREEN.KvWebScreenCtrl.1";
inline constexpr const char *KvWebScreenTypeName = "KvWebScreen Control";
inline constexpr const char *KvWebScreenLibId = "{C5FF992D-F2F1-497C-B4FA-C396195A10AE}";
inline constexpr const char *KvWebScreenDispatchName = "_DKvWebScreen";
inline constexpr const char *KvWebScreenDispatchIid = "{C13CAB7E-EC10-4CD7-95A6-033D69BC1588}";
inline constexpr const char *KvWebScreenEventsName = "_DKvWebScreenEvents";
inline constexpr const char *KvWebScreenEventsIid = "{E8E07A01-89F4-44F4-998A-2FC9C0B11587}";

inline constexpr const char *KvWebScreenPropPageClassId = "{885873CA-BFD3-42D8-B18B-47C5EC53C2CD}";
inline constexpr const char *KvWebScreenPropPageProgId = "KVWEBSCREEN.KvWebScreenPropPage.1";
inline constexpr const char *KvWebScreenPropPageTypeName = "KvWebScreen Property Page";

inline constexpr const char *KdaExtension = ".kda";
inline constexpr const char *KdaMimeType = "application/ryx-kda";

inline constexpr const char *KvWebScreenAboutCaption = "About KvWebScreen Control";
inline constexpr const char *KvWebScreenAboutText = "KvWebScreen Control, Version 6.1";
