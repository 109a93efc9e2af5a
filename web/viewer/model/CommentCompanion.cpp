// Naming the comment companion of a tag reference.
#include "web/viewer/model/CommentCompanion.h"

std::string CommentCompanion(const std::string &tagReference) {
    if (tagReference.empty() || tagReference.front() != '[')
        return {};
    const size_t dollar = tagReference.rfind('$');
    if (dollar == std::string::npos)
        return {};
    return tagReference.substr(0, dollar + 1) + "WLCMT]";
}
