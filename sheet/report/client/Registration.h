// Sending the live sheet's registration request over TCP: the host the server name stands for
// (the host list "KorNet.cnf" in the folder the registry names) and the send that waits for the
// service's acknowledgement of at least 8 bytes.
#pragma once

#include <string>

class TClientSocket;

constexpr int RegistrationPort = 3778;

// The host to connect to for a server name: a line "NAME,host" of the host list, "localhost"
// for an empty name (and for LOCAL when the list has no line at all), else the name itself.
void ResolveServerHost(const std::string &serverName, std::string &host);

// Sends the request and receives until at least 8 bytes came; false, and the socket closed, when
// a send or receive fails or the peer closes first.
bool SendAndWaitAck(TClientSocket &socket, const std::string &request, std::string &reply);
