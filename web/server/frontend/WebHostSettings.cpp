// The ".kvw" document of the web server front end over the suite's XML document model: the
// element table fixes the order of writing and the names reading accepts.
#include "web/server/frontend/WebHostSettings.h"

#include "shared/services/secrets/PasswordProtection.h"

#include "platform/system/DocumentError.h"
#include "platform/system/KnownFolders.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/XMLParser.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

enum TKind { kText, kFlag, kPort, kPassword };

struct TElement {
    const char *Name;
    TKind Kind;
    std::string TWebHostSettings::*Text = nullptr;
    bool TWebHostSettings::*Flag = nullptr;
};

using S = TWebHostSettings;

const TElement Elements[] = {
    {"PORTNO", kPort},
    {"rootdir", kText, &S::RootDir},
    {"Repdir", kText, &S::RepDir},
    {"readpwd", kPassword, &S::ReadPwd},
    {"writepwd", kPassword, &S::WritePwd},
    {"EnableDefPath", kFlag, nullptr, &S::EnableDefPath},
    {"DefPath", kText, &S::DefPath},
    {"EnableTrend", kFlag, nullptr, &S::EnableTrend},
    {"EnableAlarm", kFlag, nullptr, &S::EnableAlarm},
    {"AlarmName", kText, &S::AlarmName},
    {"AlarmTName", kText, &S::AlarmTName},
    {"EnableALarmLog", kFlag, nullptr, &S::EnableAlarmLog},
    {"AlarmLogName", kText, &S::AlarmLogName},
    {"AlarmLogTName", kText, &S::AlarmLogTName},
    {"EnableScheduler", kFlag, nullptr, &S::EnableScheduler},
    {"SchedulerHost", kText, &S::SchedulerHost},
    {"EnableSecurity", kFlag, nullptr, &S::EnableSecurity},
    {"SecurityHost", kText, &S::SecurityHost},
    {"EnableBaServer", kFlag, nullptr, &S::EnableBaServer},
    {"BaServerHost", kText, &S::BaServerHost},
    {"EnableExcelServer", kFlag, nullptr, &S::EnableExcelServer},
    {"ExcelServerHost", kText, &S::ExcelServerHost},
    {"DSN", kText, &S::DSN},
    {"Uid", kText, &S::Uid},
    {"Pwd", kPassword, &S::Pwd},
    {"AlarmTab", kText, &S::AlarmTab},
    {"AlarmMsgTab", kText, &S::AlarmMsgTab},
    {"AlarmS1Tab", kText, &S::AlarmS1Tab},
    {"AlarmS2Tab", kText, &S::AlarmS2Tab},
    {"AlarmS3Tab", kText, &S::AlarmS3Tab},
    {"AlarmColTab", kText, &S::AlarmColTab},
};


// "%f" of the port, independent of the locale the desktop set.
std::string PortText(int port) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(port), std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// The leading decimal digits; 0 when there are none.
int ReadPort(const std::string &text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}

std::string FirstText(TDomNode *element) {
    for (TDomNode *child = element->FirstChild(); child; child = child->NextSibling())
        if (child->NodeType() == TEXT_NODE || child->NodeType() == CDATA_SECTION_NODE)
            return child->NodeValue();
    return {};
}

bool HasText(TDomNode *element) {
    for (TDomNode *child = element->FirstChild(); child; child = child->NextSibling())
        if (child->NodeType() == TEXT_NODE || child->NodeType() == CDATA_SECTION_NODE)
            return true;
    return false;
}

} // namespace

TWebHostSettings TWebHostSettings::Defaults() {
    TWebHostSettings settings;
    settings.RootDir = CommonAppDataFolder() + "/Ryx/KorWebAdapter/DirOzoz";
    return settings;
}

std::string BuildSettingsText(const TWebHostSettings &settings, TPasswordProtector &protector) {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement(WebSettingsRoot);
    doc.AppendChild(root);
    for (const TElement &e : Elements) {
        std::string value;
        switch (e.Kind) {
        case kText:
            value = settings.*e.Text;
            break;
        case kFlag:
            value = settings.*e.Flag ? "TRUE" : "FALSE";
            break;
        case kPort:
            value = PortText(settings.Port);
            break;
        case kPassword:
            value = protector.Protect(settings.*e.Text);
            break;
        }
        TDomElement *element = doc.CreateElement(e.Name);
        if (!value.empty())
            element->AppendChild(doc.CreateTextNode(value));
        root->AppendChild(element);
    }
    return doc.Text(2) + "\r\n";
}

namespace {

// The only top-level node that is no processing instruction or comment, or null.
TDomNode *SettingsRoot(TDomDocument &doc, int &nodes) {
    TDomNode *root = nullptr;
    nodes = 0;
    for (TDomNode *child = doc.FirstChild(); child; child = child->NextSibling()) {
        if (child->NodeType() == PROCESSING_INSTRUCTION_NODE || child->NodeType() == COMMENT_NODE)
            continue;
        ++nodes;
        root = child;
    }
    return nodes == 1 ? root : nullptr;
}

} // namespace

std::string SettingsTextProblem(const std::string &text) {
    try {
        TXMLParser parser;
        parser.SetText(text);
        std::unique_ptr<TDomDocument> doc = parser.CreateDocument();
        int nodes = 0;
        const TDomNode *root = SettingsRoot(*doc, nodes);
        if (!root || root->NodeType() != ELEMENT_NODE)
            return "it cannot be read as XML (no single top-level element)";
        if (root->NodeName() != WebSettingsRoot)
            return std::string("its root element is not ") + WebSettingsRoot;
        return {};
    } catch (const std::exception &error) {
        return std::string("it cannot be read as XML: ") + error.what();
    }
}

std::string SettingsFileProblem(const std::string &path) {
    try {
        std::string problem = SettingsTextProblem(LoadSettingsFile(path));
        return problem.empty() ? problem : DocumentOpenError(path, WebSettingsKind, problem);
    } catch (const std::exception &error) {
        return error.what();
    }
}

bool ReadSettingsText(const std::string &text, TWebHostSettings &settings, TPasswordProtector &protector,
                      std::vector<std::string> *problems) {
    TXMLParser parser;
    parser.SetText(text);
    std::unique_ptr<TDomDocument> doc = parser.CreateDocument();
    int nodes = 0;
    TDomNode *root = SettingsRoot(*doc, nodes);
    if (!root || root->NodeName() != WebSettingsRoot)
        return false;
    for (TDomNode *child = root->FirstChild(); child; child = child->NextSibling()) {
        if (child->NodeType() != ELEMENT_NODE)
            continue;
        for (const TElement &e : Elements) {
            if (child->NodeName() != e.Name)
                continue;
            std::string value = FirstText(child);
            switch (e.Kind) {
            case kText:
                settings.*e.Text = value;
                break;
            case kFlag:
                settings.*e.Flag = value == "TRUE";
                break;
            case kPort:
                settings.Port = HasText(child) ? ReadPort(value) : 0;
                break;
            case kPassword:
                try {
                    settings.*e.Text = protector.Unprotect(value);
                } catch (const EPasswordProtection &error) {
                    (settings.*e.Text).clear();
                    if (problems)
                        problems->push_back(std::string(e.Name) + ": " + error.what());
                }
                break;
            }
            break;
        }
    }
    return true;
}

std::string SettingsFileNotFound(const std::string &path) {
    return "File Not found " + path;
}

std::string LoadSettingsFile(const std::string &path) {
    std::error_code code;
    if (path.empty() || !std::filesystem::exists(path, code))
        throw std::runtime_error(SettingsFileNotFound(path));
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception &error) {
        throw std::runtime_error(DocumentOpenError(path, WebSettingsKind, error.what()));
    }
    TEncoding encoding = DetectEncoding(bytes);
    std::string_view mark = ByteOrderMark(encoding), body(bytes);
    if (body.substr(0, mark.size()) == mark)
        body.remove_prefix(mark.size());
    std::string decoded = DecodeText(body, encoding);
    std::string text;
    size_t start = 0;
    while (start < decoded.size()) {
        size_t end = decoded.find('\n', start);
        if (end == std::string::npos)
            end = decoded.size();
        size_t lineEnd = end > start && decoded[end - 1] == '\r' ? end - 1 : end;
        text.append(decoded, start, lineEnd - start);
        text += "\r\n";
        start = end + 1;
    }
    return text;
}

void SaveSettingsFile(const std::string &path, const std::string &text) {
    WriteFileBytes(path, EncodeText(text, enShiftJIS));
}
