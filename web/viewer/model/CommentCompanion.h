// The comment companion of a tag: the tag beside it that holds the operator's comment on a
// write ([A$B.C$D] has the companion [A$B.C$WLCMT]).
#pragma once

#include <string>

// Empty when the text is no bracketed reference or holds no '$'.
std::string CommentCompanion(const std::string &tagReference);
