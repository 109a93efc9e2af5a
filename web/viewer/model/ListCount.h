// The entry count of a stored condition list: 16 and not stored in documents older than 102.
#pragma once

#include <cstddef>

class CScreenArchive;

// Raises EScreenFormat for a negative count.
size_t ReadListCount(CScreenArchive &ar);
