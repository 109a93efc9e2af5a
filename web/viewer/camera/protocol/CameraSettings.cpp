/*
 * Turns the bytes of a settings document into a TCameraSettings. ReadCameraSettings loads the file
 * and hands its bytes to ReadCameraSettingsText, which parses them, takes the panel-wide
 * attributes from the root and passes the root's children to ReadElement. Values gather in a local
 * object that is moved to the caller's only at the end, so a failed read changes nothing there.
 * SettingsInteger converts the numbers, also for PsApiCameraOf, which splits a single camera
 * entry.
 */
#include "web/viewer/camera/protocol/CameraSettings.h"

#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"

#include <algorithm>
#include <climits>

namespace {

struct TKindName {
    const char *Text;
    TCameraKind Kind;
};

constexpr TKindName KindNames[] = {
    {"PanasonicPS-API", CameraPanasonicPsApi}, {"CanonWEB-VIEW", CameraCanonWebView}, {"Melook-VIEW", CameraMelook},
    {"General-VIEW", CameraGeneral},           {"Neca6-VIEW", CameraNeca6},
};

// An attribute that cannot be read empties the field, so no earlier value survives.
void Text(const TDomElement *e, const char *name, std::string &field) {
    if (!ReadAttr(e, name, field))
        field.clear();
}

// The fallback stands in only when ReadAttr delivers no text; a text without digits, such as
// "auto", gives 0.
void Integer(const TDomElement *e, const char *name, int &field, int fallback) {
    std::string text;
    field = ReadAttr(e, name, text) ? SettingsInteger(text) : fallback;
}

void Cameras(const TDomElement *e, std::array<std::string, 4> &cameras) {
    for (int i = 0; i < 4; ++i)
        Text(e, ("camera" + std::to_string(i + 1)).c_str(), cameras[i]);
}

// Sections are read whatever the document's Kind is, and other element names are skipped. If a
// section occurs twice the later one wins entirely, because its missing attributes reset their
// fields too.
void ReadElement(const TDomElement *e, TCameraSettings &s) {
    const std::string name = e->NodeName();
    if (name == "PSAPI") {
        Text(e, "user", s.PsUser);
        Text(e, "pass", s.PsPassword);
        Cameras(e, s.PsCameras);
        for (int i = 0; i < 4; ++i)
            Integer(e, ("channel" + std::to_string(i + 1)).c_str(), s.PsChannels[i], 1);
        Integer(e, "StreamFormat", s.PsStreamFormat, 0);
        Integer(e, "Resolution", s.PsResolution, 640);
        Integer(e, "Preset", s.PsPreset, 0);
    } else if (name == "CANONWEBVIEW") {
        Cameras(e, s.CanonCameras);
        Integer(e, "StreamFormat", s.CanonStreamFormat, 0);
        Integer(e, "EnableInitPTZ", s.CanonInitPtz, 0);
        Text(e, "InitPTZ", s.CanonInitQuery);
    } else if (name == "MELOOKVIEW") {
        Cameras(e, s.MelookCameras);
        int refresh = 0;
        Integer(e, "Refresh", refresh, 0);
        // Refresh 5 becomes index 4, and 0 or a missing attribute becomes -1; MelookRegistration
        // adds the 1 back.
        s.MelookRefreshIndex = refresh - 1;
        Integer(e, "Preset", s.MelookPreset, 0);
    } else if (name == "GENERALVIEW") {
        Cameras(e, s.GeneralCameras);
    }
}

} // namespace

TCameraKind CameraKindOf(const std::string &cameraType) {
    for (const TKindName &k : KindNames)
        if (cameraType == k.Text)
            return k.Kind;
    return CameraNone;
}

int SettingsInteger(const std::string &text) {
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    long long value = 0;
    // Stopping at INT_MAX + 1 keeps long digit runs from overflowing and still lets "-2147483648"
    // through exactly; the clamp below brings a positive 2147483648 down to 2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

TPsApiCamera PsApiCameraOf(const std::string &entry) {
    TPsApiCamera camera;
    const size_t comma = entry.find(',');
    // Cutting at the comma first keeps a colon after it out of the port: "cam:8080,3" gives cam,
    // 8080 and 3. Without a comma, substr takes the whole entry.
    const std::string address = entry.substr(0, comma);
    const size_t colon = address.find(':');
    camera.Host = address.substr(0, colon);
    camera.Port = SettingsInteger(colon == std::string::npos ? "80" : address.substr(colon + 1));
    camera.Number = SettingsInteger(comma == std::string::npos ? "2" : entry.substr(comma + 1));
    return camera;
}

bool ReadCameraSettingsText(const std::string &bytes, TCameraSettings &settings, std::string &error) {
    std::unique_ptr<TDomDocument> doc;
    try {
        TXMLParser parser;
        const TEncoding encoding = DetectEncoding(bytes);
        std::string_view body(bytes);
        // The mark is dropped from the view, not from bytes, so DecodeText gets only what follows
        // it.
        if (!ByteOrderMark(encoding).empty() && body.starts_with(ByteOrderMark(encoding)))
            body.remove_prefix(ByteOrderMark(encoding).size());
        parser.SetText(DecodeText(body, encoding));
        doc = parser.CreateDocument();
    } catch (const std::exception &e) {
        error = std::string("not an XML document: ") + e.what();
        return false;
    }
    const TDomElement *root = RootOf(doc.get());
    if (!root) {
        error = "the document has no root element";
        return false;
    }
    TCameraSettings s;
    std::string type;
    Text(root, "CameraType", type);
    s.Kind = CameraKindOf(type);
    Text(root, "FileVersion", s.FileVersion);
    Integer(root, "ShowController", s.ShowController, 1);
    for (const TDomElement *e : ChildElements(root))
        ReadElement(e, s);
    settings = std::move(s);
    return true;
}

bool ReadCameraSettings(const std::string &path, TCameraSettings &settings, std::string &error) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &e) {
        error = e.what();
        return false;
    }
    if (!ReadCameraSettingsText(bytes, settings, error)) {
        // Document errors get the path in front; a read error above is passed on as the exception
        // worded it.
        error = path + ": " + error;
        return false;
    }
    return true;
}
