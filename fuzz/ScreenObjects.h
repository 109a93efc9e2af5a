// The objects of a screen document (.kda) as the archive reads them: the header, whose first
// four bytes give the object schema, then the counted objects. A damaged document raises
// EScreenFormat inside; what was read before it is kept.
#pragma once

#include "web/viewer/model/CData.h"
#include "web/viewer/model/CompressedFile.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenError.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

inline std::vector<std::unique_ptr<CData>> ReadScreenObjects(const std::string &path) {
    std::vector<std::unique_ptr<CData>> objects;
    try {
        CompressedFile file;
        file.Open(path, CPlainFile::modeRead);
        CScreenArchive ar(file, CScreenArchive::load);
        std::string header(CompressedFile::HeaderSize, '\0');
        ar.Read(header.data(), header.size());
        std::int32_t version;
        std::memcpy(&version, header.data(), 4);
        ar.SetObjectSchema(version);
        for (std::int32_t n = ar.ReadInt32(); n > 0; --n)
            if (std::unique_ptr<CData> object = ReadScreenObject(ar))
                objects.emplace_back(std::move(object));
    } catch (const EScreenFormat &) {
    }
    return objects;
}
