// CPlainFile: the file class of the viewer, a binary file opened for reading or for writing.
// The compressed document stream is built on it.
#pragma once

#include "web/viewer/model/ScreenStream.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CPlainFile : public CScreenStream {
public:
    enum TOpenMode { modeRead, modeCreate };
    enum TSeekOrigin { begin = SEEK_SET, current = SEEK_CUR, end = SEEK_END };

    CPlainFile() = default;
    CPlainFile(const CPlainFile &) = delete;
    CPlainFile &operator=(const CPlainFile &) = delete;
    ~CPlainFile() override;

    // Raises EScreenFormat naming the path when the file cannot be opened.
    void Open(const std::string &path, TOpenMode mode);
    bool IsOpen() const { return FFile != nullptr; }

    size_t Read(void *buffer, size_t count) override;
    void Write(const void *buffer, size_t count) override;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin);
    virtual void SetLength(int64_t length);
    virtual void Close();

protected:
    std::FILE *FFile = nullptr;
    std::string FPath;
};
