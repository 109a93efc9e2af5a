// TScreenDocument: one screen document (.kda) as the viewer holds it: the header with its size,
// display settings, background, passwords and timed action text, the picture table and the root
// group of the object tree. The reader takes the whole document or nothing, so a damaged file
// never replaces the screen shown; the writer makes the documents of the suite's own screens.
#pragma once

#include "platform/ui/Color.h"

#include <cstdint>
#include <memory>
#include <string>

class CGroup;
class CPixmaps;
class CScreenArchive;

// The version the writer stamps; every field of the layout is present from it on.
inline constexpr int32_t ScreenDocumentVersion = 500;

struct TScreenDocument {
    TScreenDocument();
    ~TScreenDocument();
    TScreenDocument(TScreenDocument &&) noexcept;
    TScreenDocument &operator=(TScreenDocument &&) noexcept;

    int32_t Version = ScreenDocumentVersion;
    int32_t DesignWidth = 640;
    int32_t DesignHeight = 480;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    int32_t ScaleX = 100; // percent
    int32_t ScaleY = 100;
    // 0 fixed position, 1 scroll bars, 2 stretch, 3 fixed and fitted keeping the aspect ratio.
    int32_t DisplayMode = 0;
    int32_t BlinkTime = 500; // ms
    uint8_t BackgroundKind = 0; // below 3 colour, 3 and above picture
    int16_t BackgroundPicture = 0;
    TColor BackgroundColour = 0xFFFFFF;
    int32_t TransitionEffect = 0;
    uint16_t EditorFlags = 0;
    uint8_t DrawingOptions = 0;
    int32_t ReferenceFlag = 0;
    int32_t ReferenceWidth = 640;
    int32_t ReferenceHeight = 480;
    int32_t LineStreamTime = 10000; // ms
    std::string ReadPassword;
    int32_t PasswordOption = 0;
    std::string TimedActionText;

    std::unique_ptr<CPixmaps> Pictures;
    std::unique_ptr<CGroup> Root;

    // Fields the viewer keeps but does not use, so that a document reads back as written.
    struct TKept {
        int32_t Header2 = 0;
        uint8_t Byte17 = 0, Byte18 = 0, Byte22 = 0, Byte28 = 0;
        int32_t Int19 = 0, Int20 = 0, Int34 = 0, Int35 = 0, Int37 = 0;
        int16_t Short23 = 0, Short24 = 0, Short25 = 0, Short26 = 0;
        std::string Text39, Text40;
    } Kept;

    void Serialize(CScreenArchive &ar);
};

// Reads the whole document of the file; raises EScreenFormat naming the cause and the document
// when the file cannot be opened or its contents are damaged or cut short. The document is
// named as the user knows it (name: a download's address), else by the path.
TScreenDocument ReadScreenDocument(const std::string &path, const std::string &name = {});
// Writes the document (plain body); raises EScreenFormat when the file cannot be written.
void WriteScreenDocument(const std::string &path, TScreenDocument &document);
