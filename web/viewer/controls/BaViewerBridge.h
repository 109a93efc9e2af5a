// The screens' bridge to the BA viewer library: found through the registration of its control
// class, bound by export name once per process, with the one BA connection and the redraw
// flag every screen shares. Texts go to the library in the system code page, cut to 1023
// bytes. Without the library drawing, dirty checks and clicks answer -1 and commands do nothing.
#pragma once

#include <QRect>

#include <cstdint>
#include <string>

class QPainter;
class QWidget;

namespace BaBridge {

// 1 when the library is bound; a failed binding is not tried again in this process.
int BindBaViewer();
// The connection the screens draw with (0: none) and the redraw flag the library sets.
int32_t &ConnectionHandle();
int32_t &RedrawFlag();
// The connect callback the container registered for the screens (SetGetBaHandle): the number
// of a numbered callback and the context it is called with; 0 for none.
void SetConnectCallback(int32_t number, int32_t context);
// The connection, after asking the container's callback once when there is none (0: none).
int32_t AskConnection();

// The export's result, or -1 when it is missing. outBounds: left, top, right, bottom.
int DrawPoint(QPainter &dc, const QRect &rect, const std::string &text1, const std::string &text2,
              int32_t outBounds[4], uint8_t *pointDesc);
int DrawScaledPoint(QPainter &dc, const QRect &rect, const std::string &text1, const std::string &text2,
                    int32_t outBounds[4], uint8_t *pointDesc, double scaleX, double scaleY, int32_t mode, int32_t a,
                    int32_t b);
int PointIsDirty(const std::string &name, uint8_t *record);
int PointClick(const std::string &name, QWidget *window, uint8_t *record, int32_t flags);
void DoCommand(QWidget *window, const std::string &command, const std::string &argument);

// The ANSI form of a text the library takes: at most 1023 bytes.
std::string LibraryText(const std::string &utf8);

} // namespace BaBridge
