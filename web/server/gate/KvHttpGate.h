// The flat exports of the web server library libKvHttpGate.so, as its front end calls them:
// plain C functions over integers, pointers and NUL-terminated ANSI texts; no exception
// crosses them. The setting exports keep their values across restarts.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define KV_HTTP_GATE_API __attribute__((visibility("default")))

// code 0 activity line, 1 viewer session opened (address, connection, screen name),
// 2 connection closed (same arguments). Called on the server's thread.
typedef int (*TKvHttpGateLog)(void *context, int code, int address, void *connection, const char *text);

// 1 listening, 0 not.
KV_HTTP_GATE_API int StartWeb(int port, TKvHttpGateLog log, void *logContext, const char *documentRoot,
                              const char *defaultDocument, const char *connectString, const char *readPassword,
                              const char *writePassword, int databaseAllowed, const char *alarmPage,
                              const char *alarmLogPage, const char *alarmTablePage, const char *alarmLogTablePage,
                              const char *alarmTable, const char *messageTable, const char *setTable1,
                              const char *setTable2, const char *setTable3, const char *colourTable);
KV_HTTP_GATE_API void StopWeb(void);
KV_HTTP_GATE_API void SetScheduler(const char *host);
KV_HTTP_GATE_API void SetSecurity(const char *host);
KV_HTTP_GATE_API void SetBaServer(const char *host);
KV_HTTP_GATE_API void SetExcelServer(const char *host);
KV_HTTP_GATE_API void SetREPDir(const char *dir);
// Buffers of 257 bytes; 1 connected (parts written back), 0 not (a message box said why).
KV_HTTP_GATE_API int TestODBCConnection(void *parent, char *dsn, char *uid, char *pwd, char *extra);
// Registers the host's SQL parameter parser for the data services.
KV_HTTP_GATE_API void DBParamCallBack(void *context, void *callback);

#ifdef __cplusplus
}
#endif
