// The camera settings document: documents written by lxml (Shift_JIS, as the suite's documents
// are) read back into the settings they were made from, the integer rule, and bad documents.
#include "testing/TempFolder.h"
#include "web/viewer/camera/protocol/CameraSettings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Writes root attributes and child elements with lxml; each element is "NAME a=v b=v".
std::string WriteWithLxml(TTempFolder &temp, const std::string &name, const std::string &rootAttrs,
                          const std::vector<std::string> &elements) {
    // The script is built as text and run by Python 3, which reads it as UTF-8, while the document
    // it writes is Shift_JIS. The reader therefore has to convert names such as 操作員 for the
    // comparison with the expected settings to hold.
    std::string script = "import sys\nfrom lxml import etree\nroot = etree.Element('root')\n";
    // Turns "a=1|b=2" into one set() call for each pair on the element variable named by target.
    // An empty string gives no calls.
    auto attrs = [](const std::string &target, const std::string &pairs) {
        std::string out;
        size_t at = 0;
        while (at < pairs.size()) {
            size_t end = pairs.find('|', at);
            if (end == std::string::npos)
                end = pairs.size();
            const std::string pair = pairs.substr(at, end - at);
            // Only the first '=' separates name and value, so "InitPTZ=pan=100&tilt=-20" sets
            // InitPTZ to "pan=100&tilt=-20".
            const size_t eq = pair.find('=');
            // The value is placed in a triple-quoted Python string as it stands. Characters such
            // as & and < need no escaping here, because lxml escapes them when it writes the
            // document.
            out += target + ".set('" + pair.substr(0, eq) + "', '''" + pair.substr(eq + 1) + "''')\n";
            at = end + 1;
        }
        return out;
    };
    script += attrs("root", rootAttrs);
    for (const std::string &e : elements) {
        // The element name ends at the first space, so later spaces belong to the values. An
        // element without a space, such as "PSAPI", gets no attributes.
        const size_t space = e.find(' ');
        script += "e = etree.SubElement(root, '" + e.substr(0, space) + "')\n";
        if (space != std::string::npos)
            script += attrs("e", e.substr(space + 1));
    }
    script += "etree.ElementTree(root).write(sys.argv[1], xml_declaration=True, encoding='Shift_JIS', "
              "pretty_print=True)\n";
    temp.Write(name + ".py", script);
    const std::string path = temp.File(name);
    EXPECT_EQ(RunProgram({"/usr/bin/python3", temp.File(name + ".py"), path}), 0);
    return path;
}

TEST(CameraSettingsDocument, RoundTripThroughLxml) {
    TTempFolder temp;
    TCameraSettings expected;
    expected.Kind = CameraMelook;
    expected.FileVersion = "1.0";
    expected.ShowController = 0;
    expected.PsUser = "操作員";
    expected.PsPassword = "p&<w>";
    expected.PsCameras = {"10.0.0.5,3", "10.0.0.6:8080", "", "cam4"};
    // The document gives channel1 and channel3 only, so the second and fourth places show the
    // default of 1. In the same way the absent camera3 leaves an empty string in the third place
    // of PsCameras.
    expected.PsChannels = {2, 1, 3, 1};
    expected.PsStreamFormat = 1;
    expected.PsResolution = 320;
    expected.PsPreset = 4;
    expected.CanonCameras = {"cam1:8080", "", "", ""};
    expected.CanonStreamFormat = 5;
    expected.CanonInitPtz = 1;
    expected.CanonInitQuery = "pan=100&tilt=-20";
    expected.MelookCameras = {"", "", "mcam:27010:28010", ""};
    // Refresh counts from 1 and the index from 0, so Refresh=5 is read as 4.
    expected.MelookRefreshIndex = 4;
    expected.MelookPreset = 2;
    expected.GeneralCameras = {"rtsp://a/1", "rtsp://b/2", "", ""};
    const std::string path = WriteWithLxml(
        temp, "all.kcam", "CameraType=Melook-VIEW|FileVersion=1.0|ShowController=0",
        {"PSAPI user=操作員|pass=p&<w>|camera1=10.0.0.5,3|camera2=10.0.0.6:8080|camera4=cam4|channel1=2|channel3=3|"
         "StreamFormat=1|Resolution=320|Preset=4",
         "CANONWEBVIEW camera1=cam1:8080|StreamFormat=5|EnableInitPTZ=1|InitPTZ=pan=100&tilt=-20",
         "MELOOKVIEW camera3=mcam:27010:28010|Refresh=5|Preset=2", "GENERALVIEW camera1=rtsp://a/1|camera2=rtsp://b/2",
         "OTHER camera1=ignored"});
    TCameraSettings read;
    std::string error;
    ASSERT_TRUE(ReadCameraSettings(path, read, error)) << error;
    EXPECT_EQ(read, expected);
}

TEST(CameraSettingsDocument, DefaultsAndKinds) {
    TTempFolder temp;
    // Type names are compared exactly: "canonweb-view" differs only in case and still gives kind
    // 0, as an empty type does.
    const struct {
        const char *Type;
        int Kind;
    } kinds[] = {{"PanasonicPS-API", 1}, {"CanonWEB-VIEW", 2}, {"Melook-VIEW", 3}, {"General-VIEW", 4},
                 {"Neca6-VIEW", 5},      {"canonweb-view", 0}, {"", 0}};
    for (const auto &k : kinds) {
        const std::string path =
            WriteWithLxml(temp, "k.kcam", std::string("CameraType=") + k.Type, {"MELOOKVIEW camera1=m", "PSAPI"});
        TCameraSettings read;
        // A value left from before must not survive a successful read. The document has a PSAPI
        // element without Preset, so the 9 has to go back to the default for the comparison below
        // to hold.
        read.PsPreset = 9;
        std::string error;
        ASSERT_TRUE(ReadCameraSettings(path, read, error)) << error;
        EXPECT_EQ(read.Kind, k.Kind) << k.Type;
        // Everything else at its default: Refresh absent gives index -1, the PS-API defaults.
        TCameraSettings expected;
        expected.Kind = k.Kind;
        expected.MelookCameras[0] = "m";
        EXPECT_EQ(read, expected) << k.Type;
    }
}

TEST(CameraSettingsDocument, IntegerAttributes) {
    // Leading blanks and a sign are accepted, reading stops at the first character that is not a
    // digit, and text without leading digits gives 0. Values beyond the int range stop at its
    // ends, so 99999999999 becomes 2147483647.
    const struct {
        const char *Text;
        int Value;
    } cases[] = {{"12", 12},   {"  -7", -7}, {"+3x", 3}, {"x3", 0}, {"", 0},
                 {"0005", 5}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const auto &c : cases)
        EXPECT_EQ(SettingsInteger(c.Text), c.Value) << c.Text;
}

TEST(CameraSettingsDocument, PsApiEntries) {
    // Without ":port" the port is 80, and without ",number" the number is 2. A part that is
    // present but not numeric gives 0 instead of its default, as "cam:x,y" shows, and a blank
    // after the comma is skipped.
    const struct {
        const char *Entry, *Host;
        int Port, Number;
    } cases[] = {{"10.0.0.5,3", "10.0.0.5", 80, 3},
                 {"10.0.0.5:8080", "10.0.0.5", 8080, 2},
                 {"cam:81, 4", "cam", 81, 4},
                 {"cam:x,y", "cam", 0, 0}};
    for (const auto &c : cases) {
        const TPsApiCamera camera = PsApiCameraOf(c.Entry);
        EXPECT_EQ(camera.Host, c.Host) << c.Entry;
        EXPECT_EQ(camera.Port, c.Port) << c.Entry;
        EXPECT_EQ(camera.Number, c.Number) << c.Entry;
    }
}

TEST(CameraSettingsDocument, UnreadableDocumentKeepsTheSettings) {
    TTempFolder temp;
    // The text breaks off after a complete camera1 attribute, so a reader that stored values while
    // parsing would replace "kept" with "x". The second document is a declaration with no root
    // element.
    temp.Write("broken.kcam", "<root CameraType=\"CanonWEB-VIEW\"><CANONWEBVIEW camera1=\"x\">");
    temp.Write("empty.kcam", "<?xml version=\"1.0\"?>\r\n");
    TCameraSettings settings;
    settings.Kind = CameraCanonWebView;
    settings.CanonCameras[0] = "kept";
    const TCameraSettings before = settings;
    for (const char *name : {"missing.kcam", "broken.kcam", "empty.kcam"}) {
        std::string error;
        EXPECT_FALSE(ReadCameraSettings(temp.File(name), settings, error)) << name;
        // The message has to name the document, so that a user can tell which one failed.
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_EQ(settings, before) << name;
    }
}

} // namespace
