// Unix domain stream sockets for the tag server and its clients.
#pragma once

#include <cstddef>
#include <string>

// A connected socket, or -1 with the reason in error.
int ConnectUnixSocket(const std::string &path, std::string &error);
// A listening socket, readable and writable by this user only. A socket file left behind by a
// server of this user that is gone is replaced; one that still answers is an error.
int ListenUnixSocket(const std::string &path, std::string &error);
// Writes everything (no SIGPIPE); false when the peer is gone.
bool SendAll(int fd, const void *data, size_t size);
