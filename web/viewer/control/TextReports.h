// Reports of the texts a viewer control displays to a local collecting tool (the lookup
// service): the service keeps a pipe at LookupPipePath() open and has written its UDP port into
// it; each text a control shows is sent once for that control as a datagram to that port on
// 127.0.0.1. The first control of a process reads the port; without the pipe, or without a port
// in it, nothing is reported.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TTextReports {
public:
    // The pipe of the lookup service: KORVANE_LOOKUP_PIPE, else KvLookup in the user's runtime
    // folder ($XDG_RUNTIME_DIR); empty without either.
    static std::string LookupPipePath();
    // The process's port, read from the pipe when no control has read it yet: the service has
    // written it before the viewer starts.
    explicit TTextReports(const std::string &pipePath);
    // The port the service wrote into its pipe; 0 without the pipe or a port in it.
    static uint16_t ReadPort(const std::string &pipePath);
    TTextReports(const TTextReports &) = delete;
    TTextReports &operator=(const TTextReports &) = delete;

    bool Active() const { return FPort != 0; }
    uint16_t Port() const { return FPort; }
    // Sends text once for this control, with the control's document name; a text of nothing
    // but characters from the space to "@" and underscores (numbers, times) is not a text.
    void Report(const std::string &text, const std::string &filename);

    static constexpr size_t DatagramSize = 1028;
    // The datagram: int32 1, then the text and the document name as UTF-16LE of at most 255
    // units with their terminating NUL, 512 bytes each.
    static std::vector<uint8_t> Datagram(const std::string &text, const std::string &filename);
    static bool IsReported(const std::string &text);

private:
    uint16_t FPort = 0;
    std::set<std::string> FReported;
};
