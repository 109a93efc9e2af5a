// The screen document's header and body in file order, read and written through the archive.
#include "web/viewer/control/ScreenDocument.h"

#include "web/viewer/model/CompressedFile.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CPixmaps.h"

namespace {

// The writer's picture table: no slots and the three fixed entries unused.
constexpr int32_t FixedPictureEntries = 3;

// Writes five integers, 0, 3, 0, 0, 0, in place of the pictures held in memory, so pictures of a
// loaded document are not stored again.
void WritePictureTable(CScreenArchive &ar) {
    ar.WriteInt32(0);
    ar.WriteInt32(FixedPictureEntries);
    for (int32_t i = 0; i < FixedPictureEntries; ++i)
        ar.WriteInt32(0);
}

// Copies the member's raw bytes, so its type fixes the size in the file: changing an int16_t
// member to int32_t would shift all that follows. Strings must go through TextField.
template <class T> void Field(CScreenArchive &ar, T &value) {
    if (ar.IsStoring())
        ar.Write(&value, sizeof value);
    else
        ar.Read(&value, sizeof value);
}

void TextField(CScreenArchive &ar, std::string &text) {
    if (ar.IsStoring())
        ar.WriteString(text);
    else
        text = ar.ReadString();
}

} // namespace

TScreenDocument::TScreenDocument() : Pictures(std::make_unique<CPixmaps>()), Root(std::make_unique<CGroup>()) {}
// Defined here, where CPixmaps and CGroup are complete types, as unique_ptr needs to delete them.
TScreenDocument::~TScreenDocument() = default;
TScreenDocument::TScreenDocument(TScreenDocument &&) noexcept = default;
TScreenDocument &TScreenDocument::operator=(TScreenDocument &&) noexcept = default;

// One routine serves both directions, which keeps reading and writing in the same order. The order
// of the calls is the file layout, so a new field needs a version test and a fixed place.
void TScreenDocument::Serialize(CScreenArchive &ar) {
    Field(ar, Version);
    // The version must be known before the tests below, which decide the fields that are present.
    ar.SetObjectSchema(Version);
    if (ar.VersionAtLeast(102)) {
        Field(ar, Kept.Header2);
        if (ar.IsStoring())
            ar.WriteInt32(0); // no preview picture
        else
            Pictures->SerializePreview(ar);
    }
    if (ar.IsStoring())
        WritePictureTable(ar);
    else
        Pictures->Serialize(ar);
    Field(ar, DesignWidth);
    Field(ar, DesignHeight);
    Field(ar, ScrollX);
    Field(ar, ScrollY);
    Field(ar, ScaleX);
    Field(ar, ScaleY);
    Field(ar, DisplayMode);
    Field(ar, BlinkTime);
    Field(ar, BackgroundKind);
    Field(ar, BackgroundPicture);
    // Colours are stored red, green, blue, 0: the byte order of TColor.
    Field(ar, BackgroundColour);
    Field(ar, TransitionEffect);
    Field(ar, Kept.Byte17);
    Field(ar, Kept.Byte18);
    Field(ar, Kept.Int19);
    Field(ar, Kept.Int20);
    Field(ar, EditorFlags);
    Field(ar, Kept.Byte22);
    Field(ar, Kept.Short23);
    Field(ar, Kept.Short24);
    Field(ar, Kept.Short25);
    Field(ar, Kept.Short26);
    Field(ar, DrawingOptions);
    Field(ar, Kept.Byte28);
    // When an older document is loaded, skipped fields keep their defaults: 640 x 480 for the
    // reference size and 10000 ms for LineStreamTime.
    if (ar.VersionAtLeast(102)) {
        Field(ar, ReferenceFlag);
        Field(ar, ReferenceWidth);
        Field(ar, ReferenceHeight);
        Field(ar, LineStreamTime);
    }
    if (ar.VersionAtLeast(103))
        TextField(ar, ReadPassword);
    if (ar.VersionAtLeast(105)) {
        Field(ar, Kept.Int34);
        Field(ar, Kept.Int35);
    } else {
        // Before version 105 these two have no place in the file and repeat Int19 and Int20, which
        // must therefore be read first.
        Kept.Int34 = Kept.Int19;
        Kept.Int35 = Kept.Int20;
    }
    if (ar.VersionAtLeast(500)) {
        Field(ar, PasswordOption);
        Field(ar, Kept.Int37);
        TextField(ar, TimedActionText);
        TextField(ar, Kept.Text39);
        TextField(ar, Kept.Text40);
    }
    Root->Serialize(ar);
    // Runs once the whole tree is in memory; storing needs no such step.
    if (ar.IsLoading())
        Root->FinishLoad();
}

TScreenDocument ReadScreenDocument(const std::string &path, const std::string &name) {
    const std::string &shown = name.empty() ? path : name;
    TScreenDocument document;
    try {
        // The file is declared before the archive, so it outlives the archive that reads through
        // it.
        CompressedFile file;
        file.Open(path, CPlainFile::modeRead);
        CScreenArchive ar(file, CScreenArchive::load);
        document.Serialize(ar);
    } catch (const EScreenFormat &e) {
        // Adds the document's name to the cause. The half-read document is local and is dropped
        // with the exception, leaving the caller's own untouched.
        throw EScreenFormat(std::string("the screen document ") + shown + " cannot be read: " + e.what());
    } catch (const std::bad_alloc &) {
        // A damaged length can ask for a huge block; callers get the same exception type as for
        // other damage.
        throw EScreenFormat("the screen document " + shown + " asks for more memory than there is");
    }
    // Checked outside the try block, so this message does not get the prefix added above.
    if (document.DesignWidth <= 0 || document.DesignHeight <= 0)
        throw EScreenFormat("the screen document " + shown + " has no size (" + std::to_string(document.DesignWidth) +
                            " x " + std::to_string(document.DesignHeight) + ")");
    return document;
}

void WriteScreenDocument(const std::string &path, TScreenDocument &document) {
    CompressedFile file;
    file.Open(path, CPlainFile::modeCreate);
    {
        CScreenArchive ar(file, CScreenArchive::store);
        // Stores document.Version as it stands: a document loaded as version 102 is written in the
        // 102 layout, without the later fields.
        document.Serialize(ar);
        // Flushed and ended in its own scope, before the file beneath it is closed.
        ar.Flush();
    }
    file.Close();
}
