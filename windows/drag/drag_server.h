#pragma once

#include "windows/drag/drag_payload.h"

#include <QPointer>
#include <Qt>
#include <chrono>
#include <functional>
#include <memory>

// Serves one drag's payload to the drop target and ends it in time. This plain version lets the toolkit
// answer the target (the OLE data object on Windows asks DragPayload::retrieveData, which only the drop target
// can reach). Where the window system asks the drag's source on its own connection (X11), a version of its
// own answers the requests itself (makeDragServer).
class DragServer
{
public:
    // How long after the drop a target may still ask for the password.
    static constexpr std::chrono::milliseconds kLateRequestLimit{10000};

    virtual ~DragServer();

    // A drag of PAYLOAD begins; the payload of the drag before, if still live, is wiped: a target has until
    // then to read its drop. FINISHEDMOVE is called, at most once, where the window system lets the drop target
    // say after the drag's end that it performed a move.
    virtual void begin(DragPayload* payload, std::function<void()> finishedMove);
    // The drag ended with ACTION. A drag that dropped nothing ends its payload at once; otherwise the target
    // has kLateRequestLimit to ask for the data.
    virtual void dropped(Qt::DropAction action);

protected:
    DragPayload* payload() const { return m_payload.data(); }

private:
    QPointer<DragPayload> m_payload;
};

// The server for the window system the program runs on.
std::unique_ptr<DragServer> makeDragServer();

// The drop actions a drag of ours offers, a move always among them. An X11 target takes the action the source
// proposes (our move) unless its user holds a key for another. An OLE target chooses the effect itself from
// those allowed, and Qt's (like many) chooses copy whenever copy is allowed, which would leave the password in
// our field; a Wayland compositor likewise: on Windows and on Wayland a move is all that is offered.
Qt::DropActions offeredDropActions();

// The names under which a drag of ours offers the password's text. On Windows, text/plain, which the toolkit
// turns into the system's text formats (another name would only add a private format that no program asks
// for). Elsewhere text/plain;charset=utf-8 as well: X11 targets that know that name ask by it, and a Wayland
// compositor that carries the drag to an X11 program (wlroots) asks by it for a program that wants UTF8_STRING.
QStringList offeredTextFormats();
