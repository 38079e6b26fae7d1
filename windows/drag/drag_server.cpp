#include "windows/drag/drag_server.h"

#include "windows/drag/drag_payload.h"

#include <QTimer>

DragServer::~DragServer() = default;

void DragServer::begin(DragPayload* payload, std::function<void()>)
{
    if (m_payload) {
        m_payload->wipe();
    }
    m_payload = payload;
}

void DragServer::dropped(Qt::DropAction action)
{
    DragPayload* live = m_payload.data();
    if (!live) {
        return;
    }
    if (action == Qt::IgnoreAction) {
        // No drop was made: nobody will ask for the text.
        live->wipe();
        return;
    }
    // Once the drop is made the target asks for the text; the toolkit keeps the drag until the target reports
    // that it has finished. A target that never does must not keep the payload readable for long.
    QTimer::singleShot(kLateRequestLimit, live, [live] { live->wipe(); });
}
