// The two outside components the feeder drives: the tag access `KvComApi` (numbered slots bound
// to tag names) and the server control `KvSrvCtl`. The feeder reads no result of either; their
// errors are theirs.
#pragma once

#include "platform/com/Variant.h"

#include <cstdint>
#include <string>

class TKvComApi {
public:
    virtual ~TKvComApi() = default;
    virtual void SetNodeName(const std::string &name) = 0;
    virtual void SetTagName(std::int32_t slot, const std::string &tagName) = 0;
    virtual void Connect() = 0;
    // Empty when the component gives no value.
    virtual TVariant Value(std::int16_t slot) = 0;
    virtual void SetValue(std::int16_t slot, const TVariant &value) = 0;
    virtual void SetBlockWrite(bool on) = 0;
    virtual void Flush() = 0;
    virtual void Disconnect() = 0;
};

class TKvSrvCtl {
public:
    virtual ~TKvSrvCtl() = default;
    virtual void SetDataSource(const std::string &name, const std::string &databaseFile) = 0;
    virtual void StartServer(const std::string &tagFile, const std::string &serverName) = 0;
    virtual void StopServer() = 0;
};
