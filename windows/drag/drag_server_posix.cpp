#include "windows/drag/drag_payload.h"
#include "windows/drag/drag_server.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

// On X11 every client can ask the owner of XdndSelection for the drag's data, name any window as the place for
// the answer, and ask as often as it likes; the answers come from our own process on Qt's connection. So we
// answer them ourselves, by these rules:
// - only while the payload is live: from the drag's start until its end, at most kLateRequestLimit after the
//   drop by the clock, however long the requests waited in the queue. When it ends we give up the selection,
//   so that the X server itself refuses later requests, and a request that reaches us after the end (it was
//   queued before) gets nothing, not even a refusal, since its window may belong to another client by now;
// - no more than kRequestsPerClient requests of one client in one drag, and kRequestsPerDrag of all clients
//   together: past that the payload is withdrawn, which stops a flood at the X server within a few requests
//   and leaves the password in the field;
// - never into one of our own windows nor a root window, nor into a property that the window system or the
//   toolkit give a meaning (WM_*, _NET_*, RESOURCE_MANAGER, ...); never for a request forged with SendEvent;
// - the password counts as handed over only when it was written, without an error, to a window of the client
//   that the drop went to (a compositor's bridge asks from another window of its own connection), or of
//   another client that the X server knows to be the same process (LibreOffice reads the data on a connection
//   of its own). A bystander may read it while the drag lasts, as X11 allows, but cannot make the field empty
//   itself;
// - a drop that the target finishes as a move (XdndFinished, version 5), after the drag had ended as a copy,
//   is told to whoever began the drag, once the target has the password and within kLateRequestLimit of the
//   drop.
// Answering never waits for the X server: a flood of requests would make every wait long, and the events read
// meanwhile pile up in memory. Whether a write reached its window, and which process a client is, is learnt
// from the order of what comes back (see confirmWrites and lookUpProcesses).
//
// Qt 6.4's own answer refuses a request whose time or window it cannot match to the drag (so a drop bridged to
// Wayland by the compositor received nothing), and converts the text for STRING and TEXT into an array that
// nobody overwrites.

namespace {

enum Atom : std::size_t
{
    XdndSelection,
    XdndStatus,
    XdndFinished,
    XdndActionMove,
    Targets,
    Utf8String,
    Text,
    TextPlain,
    TextPlainUtf8,
    SecretHint,
    Scrub,
    Written,
    LookedUp,
    AtomCount
};

constexpr std::array<const char*, AtomCount> kAtomNames = {
    "XdndSelection",
    "XdndStatus",
    "XdndFinished",
    "XdndActionMove",
    "TARGETS",
    "UTF8_STRING",
    "TEXT",
    "text/plain",
    "text/plain;charset=utf-8",
    "x-kde-passwordManagerHint",
    "_GLYPHWARD_SCRUB",
    "_GLYPHWARD_WRITTEN",
    "_GLYPHWARD_LOOKED_UP",
};

// A drag's requests: a target asks for the list of formats and the text a few times at most, a compositor's
// bridge once for each format its client wants.
constexpr unsigned kRequestsPerClient = 32;
constexpr unsigned kRequestsPerDrag = 256;
// Atom names looked up once each; an attacker's supply of new atoms only makes us ask again.
constexpr std::size_t kAtomCacheLimit = 1024;

// Properties that mean something to the window manager, the desktop or a toolkit: the password must never be
// written into one of them. XdndSelection itself is where Qt's targets ask for the data to go.
bool isReservedPropertyName(std::string_view name)
{
    constexpr std::string_view kPrefixes[] = {"WM_",     "_NET_", "_XSETTINGS_",  "Xdnd",       "CUT_BUFFER", "_MOTIF_",
                                              "_XEMBED", "_XKB_", "_ICC_PROFILE", "_XROOTPMAP", "ESETROOT"};
    constexpr std::string_view kNames[] = {"RESOURCE_MANAGER", "SCREEN_RESOURCES"};
    if (name == "XdndSelection") {
        return false;
    }
    for (const std::string_view prefix : kPrefixes) {
        if (name.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    for (const std::string_view reserved : kNames) {
        if (name == reserved) {
            return true;
        }
    }
    return false;
}

class XcbDragServer : public DragServer, public QAbstractNativeEventFilter
{
public:
    explicit XcbDragServer(xcb_connection_t* connection) : m_connection(connection)
    {
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
        for (std::size_t i = 0; i < AtomCount; ++i) {
            cookies[i] =
                xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
        }
        for (std::size_t i = 0; i < AtomCount; ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            m_atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
        }
        xcb_prefetch_extension_data(connection, &xcb_res_id);
        const xcb_setup_t* setup = xcb_get_setup(connection);
        m_idMask = setup->resource_id_mask;
        m_ownClient = clientOf(setup->resource_id_base);
        for (auto roots = xcb_setup_roots_iterator(setup); roots.rem > 0; xcb_screen_next(&roots)) {
            m_roots.push_back(roots.data->root);
        }
    }

    ~XcbDragServer() override
    {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    bool valid() const
    {
        for (const xcb_atom_t atom : m_atoms) {
            if (atom == XCB_ATOM_NONE) {
                return false;
            }
        }
        return true;
    }

    void begin(DragPayload* payload, std::function<void()> finishedMove) override
    {
        DragServer::begin(payload, nullptr);
        for (const unsigned lookup : m_drag.lookups) {
            xcb_discard_reply(m_connection, lookup);
        }
        m_drag = Drag{};
        m_drag.finishedMove = std::move(finishedMove);
        // Qt's drag takes the selection as it starts.
        m_ownsSelection = true;
        if (payload) {
            QObject::connect(payload, &DragPayload::ended, &m_receiver, [this] { giveUpSelection(); });
        }
    }

    void dropped(Qt::DropAction action) override
    {
        m_drag.droppedAt = Clock::now();
        m_drag.dropped = true;
        m_drag.droppedAction = action;
        // A target may have read the text before the drop already, while the pointer was over it.
        if (DragPayload* live = livePayload(); live && action != Qt::IgnoreAction && targetWasServed()) {
            live->markHandedOver();
        }
        DragServer::dropped(action);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case 0:
            // An error: ours only when it is about one of the password's writes.
            return writeFailed(event->full_sequence);
        case XCB_CLIENT_MESSAGE: {
            const auto* clientMessage = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (clientMessage->type == m_atoms[Written]) {
                confirmWrites(clientMessage->data.data32[0]);
                return true;
            }
            if (clientMessage->type == m_atoms[LookedUp]) {
                collectProcesses();
                return true;
            }
            noteStatus(*clientMessage);
            noteFinished(*clientMessage);
            return false; // Qt's drag needs them too
        }
        case XCB_SELECTION_CLEAR:
            if (reinterpret_cast<const xcb_selection_clear_event_t*>(event)->selection == m_atoms[XdndSelection]) {
                m_ownsSelection = false;
            }
            return false;
        case XCB_SELECTION_REQUEST: {
            const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
            if (request->selection != m_atoms[XdndSelection]) {
                return false;
            }
            answer(*request, (event->response_type & 0x80) != 0);
            return true;
        }
        default:
            return false;
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Drag
    {
        // The window that last answered our drag's position: the one the drop goes to; and ours, the owner of the
        // drag's selection, once a request named it.
        xcb_window_t target = XCB_WINDOW_NONE;
        xcb_window_t source = XCB_WINDOW_NONE;
        // Process ids of clients, as the X server knows them; 0 where it does not, or has not said yet.
        std::map<uint32_t, uint32_t> pidOf;
        // Process look-ups whose answers are on their way.
        std::vector<unsigned> lookups;
        std::function<void()> finishedMove;
        // The clients that received the password during this drag.
        std::set<uint32_t> servedClients;
        // Writes of the password not yet known to have arrived: request sequence -> the requestor's client.
        std::map<uint32_t, uint32_t> pendingWrites;
        std::map<uint32_t, unsigned> requestsOf;
        unsigned requests = 0;
        bool dropped = false;
        Qt::DropAction droppedAction = Qt::IgnoreAction;
        Clock::time_point droppedAt;
    };

    uint32_t clientOf(uint32_t resource) const { return resource & ~m_idMask; }

    // Whether the drop target received the password. Where another client than the target's was served, the
    // answer may come only once the X server has said which processes they are: asked here, and settled again
    // when its answer is in (collectProcesses).
    bool targetWasServed()
    {
        if (m_drag.target == XCB_WINDOW_NONE || m_drag.servedClients.empty()) {
            return false;
        }
        const uint32_t targetClient = clientOf(m_drag.target);
        if (m_drag.servedClients.count(targetClient) > 0) {
            return true;
        }
        lookUpProcesses();
        const uint32_t targetPid = m_drag.pidOf[targetClient];
        if (targetPid == 0) {
            return false;
        }
        for (const uint32_t client : m_drag.servedClients) {
            if (m_drag.pidOf[client] == targetPid) {
                return true;
            }
        }
        return false;
    }

    // Asks the X server, in one request, for the process of the drop target's client and of each client served
    // that it was not asked about yet (only local clients have one: the X server reads it from the socket), and
    // then sends ourselves a message: the answer comes back before it, so that it is in when the message is.
    void lookUpProcesses()
    {
        std::vector<xcb_res_client_id_spec_t> specs;
        for (const uint32_t client : m_drag.servedClients) {
            if (m_drag.pidOf.count(client) == 0) {
                specs.push_back({client, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
            }
        }
        const uint32_t targetClient = clientOf(m_drag.target);
        if (m_drag.pidOf.count(targetClient) == 0) {
            specs.push_back({targetClient, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
        }
        // Any id of a client's names the client; the answer names it by its base.
        for (const xcb_res_client_id_spec_t& asked : specs) {
            m_drag.pidOf.emplace(asked.client, 0);
        }
        if (specs.empty() || m_drag.source == XCB_WINDOW_NONE || !hasResourceExtension()) {
            return;
        }
        m_drag.lookups.push_back(
            xcb_res_query_client_ids(m_connection, static_cast<uint32_t>(specs.size()), specs.data()).sequence);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_drag.source;
        message.type = m_atoms[LookedUp];
        xcb_send_event(m_connection, 0, m_drag.source, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

    // The answers to the look-ups, none of which has to be waited for by now; then the hand-over again.
    void collectProcesses()
    {
        for (const unsigned lookup : m_drag.lookups) {
            void* answer = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(m_connection, lookup, &answer, &error) == 0) {
                xcb_discard_reply(m_connection, lookup);
                continue;
            }
            std::free(error);
            auto* reply = static_cast<xcb_res_query_client_ids_reply_t*>(answer);
            if (!reply) {
                continue;
            }
            for (auto ids = xcb_res_query_client_ids_ids_iterator(reply); ids.rem > 0;
                 xcb_res_client_id_value_next(&ids)) {
                // What was asked (the client, the kind of id), and the length of the value that follows.
                const auto& [answered, length] = *ids.data;
                if ((answered.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 && length == sizeof(uint32_t)) {
                    m_drag.pidOf[clientOf(answered.client)] = *xcb_res_client_id_value_value(ids.data);
                }
            }
            std::free(reply);
        }
        m_drag.lookups.clear();
        DragPayload* live = payload();
        if (live && !live->wiped() && m_drag.dropped && targetWasServed()) {
            live->markHandedOver();
        }
    }

    // Whether the X server tells the process of a client: its extension list was asked for at the start.
    bool hasResourceExtension()
    {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_res_id);
        return extension && extension->present;
    }

    void noteStatus(const xcb_client_message_event_t& message)
    {
        if (message.type == m_atoms[XdndStatus] && message.format == 32 && !m_drag.dropped) {
            m_drag.target = message.data.data32[0];
        }
    }

    // XdndFinished from the drop target, sent to the window that its status went to: accepted (bit 0) and the
    // action it performed, a move.
    void noteFinished(const xcb_client_message_event_t& message)
    {
        if (message.type != m_atoms[XdndFinished] || message.format != 32 || !m_drag.dropped ||
            m_drag.droppedAction == Qt::IgnoreAction || message.window != m_drag.source ||
            message.data.data32[0] != m_drag.target || (message.data.data32[1] & 1) == 0 ||
            message.data.data32[2] != m_atoms[XdndActionMove] || Clock::now() - m_drag.droppedAt >= kLateRequestLimit) {
            return;
        }
        if (std::function<void()> finishedMove = std::exchange(m_drag.finishedMove, nullptr)) {
            finishedMove();
        }
    }

    // The payload while it may still be handed out; ended here once its time after the drop is up, whatever
    // the timers could do while a backlog of requests was being worked off.
    DragPayload* livePayload()
    {
        DragPayload* live = payload();
        if (!live || live->wiped()) {
            return nullptr;
        }
        if (m_drag.dropped && Clock::now() - m_drag.droppedAt >= kLateRequestLimit) {
            live->wipe();
            return nullptr;
        }
        return live;
    }

    void answer(const xcb_selection_request_event_t& request, bool forged)
    {
        DragPayload* live = livePayload();
        if (!live) {
            return;
        }
        if (++m_drag.requests > kRequestsPerDrag ||
            ++m_drag.requestsOf[clientOf(request.requestor)] > kRequestsPerClient) {
            std::cerr << "glyphward: the drag's data was asked for too often; it is withdrawn and the password "
                         "stays in the field\n";
            live->wipe();
            return;
        }
        // A requestor of before ICCCM 2 names no property: the target's name is the property then.
        const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        if (forged || !mayWriteTo(request.requestor, property)) {
            return;
        }
        // The X server names the selection's owner: Qt's window, where the drag's messages come to.
        m_drag.source = request.owner;
        const bool served = serve(*live, request, property);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = served ? property : xcb_atom_t{XCB_ATOM_NONE};
        // To a window destroyed meanwhile this fails, and Qt leaves the error unsaid.
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(m_connection);
    }

    bool mayWriteTo(xcb_window_t requestor, xcb_atom_t property)
    {
        if (requestor == XCB_WINDOW_NONE || clientOf(requestor) == m_ownClient) {
            return false;
        }
        for (const xcb_window_t root : m_roots) {
            if (requestor == root) {
                return false;
            }
        }
        const auto known = m_propertyAllowed.find(property);
        if (known != m_propertyAllowed.end()) {
            return known->second;
        }
        xcb_get_atom_name_reply_t* reply =
            xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, property), nullptr);
        if (!reply) {
            return false;
        }
        const std::string_view name(xcb_get_atom_name_name(reply),
                                    static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
        const bool allowed = !isReservedPropertyName(name);
        std::free(reply);
        if (m_propertyAllowed.size() >= kAtomCacheLimit) {
            m_propertyAllowed.clear();
        }
        m_propertyAllowed.emplace(property, allowed);
        return allowed;
    }

    // Writes what was asked for into the requestor's property; false for a format we do not offer.
    bool serve(const DragPayload& live, const xcb_selection_request_event_t& request, xcb_atom_t property)
    {
        const xcb_atom_t target = request.target;
        if (target == m_atoms[Targets]) {
            const std::array<xcb_atom_t, 7> targets = {
                m_atoms[Targets], m_atoms[Utf8String], m_atoms[TextPlainUtf8], m_atoms[TextPlain],
                XCB_ATOM_STRING,  m_atoms[Text],       m_atoms[SecretHint],
            };
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                static_cast<uint32_t>(targets.size()), targets.data());
            return true;
        }
        if (target == m_atoms[SecretHint]) {
            const QByteArray& hint = DragPayload::secretHintValue();
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, target, 8,
                                static_cast<uint32_t>(hint.size()), hint.constData());
            return true;
        }
        // The password is printable ASCII: the same bytes in UTF-8 and in Latin-1, which STRING means. TEXT
        // lets the owner choose the encoding, and says which by the property's type.
        xcb_atom_t type;
        if (target == m_atoms[Utf8String] || target == m_atoms[TextPlain] || target == m_atoms[TextPlainUtf8] ||
            target == XCB_ATOM_STRING) {
            type = target;
        } else if (target == m_atoms[Text]) {
            type = XCB_ATOM_STRING;
        } else {
            return false;
        }
        const SecretText password = live.secretCopy();
        if (password.empty()) {
            return false;
        }
        writeSecretProperty(request, property, type, password);
        return true;
    }

    // xcb copies a request that fits into its connection's output buffer and leaves it there after sending it.
    // With that buffer emptied first, the property's bytes sit at a known place in it, and a request of the
    // same shape on the selection owner's window (Qt's, in this process) then overwrites exactly them.
    //
    // The X server handles our requests in order, and puts an error before anything that it sends later: a
    // message to ourselves sent right after the write comes back after the write's error, if there is one
    // (writeFailed), and says that the write arrived otherwise (confirmWrites). It is sent before the
    // requestor is told, so it comes back before anything the requestor does about the answer.
    void writeSecretProperty(const xcb_selection_request_event_t& request, xcb_atom_t property, xcb_atom_t type,
                             const SecretText& value)
    {
        const auto length = static_cast<uint32_t>(value.size());
        xcb_flush(m_connection);
        const xcb_void_cookie_t written = xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                                              property, type, 8, length, value.data());
        xcb_flush(m_connection);
        const std::vector<char> zeros(value.size(), '\0');
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.owner, m_atoms[Scrub], type, 8, length,
                            zeros.data());
        xcb_delete_property(m_connection, request.owner, m_atoms[Scrub]);
        m_drag.pendingWrites.emplace(written.sequence, clientOf(request.requestor));

        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = request.owner;
        message.type = m_atoms[Written];
        message.data.data32[0] = written.sequence;
        xcb_send_event(m_connection, 0, request.owner, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
    }

    bool writeFailed(uint32_t sequence) { return m_drag.pendingWrites.erase(sequence) > 0; }

    // Every write up to SEQUENCE that has not failed by now has arrived.
    void confirmWrites(uint32_t sequence)
    {
        auto& pending = m_drag.pendingWrites;
        for (auto write = pending.begin(); write != pending.end() && write->first <= sequence;) {
            m_drag.servedClients.insert(write->second);
            write = pending.erase(write);
        }
        DragPayload* live = payload();
        if (live && m_drag.dropped && targetWasServed()) {
            live->markHandedOver();
        }
    }

    // Once the payload has ended, the X server answers every request for XdndSelection itself (nobody owns
    // it), so that a client asking after the end never reaches us. Only our own ownership is given up: Qt took
    // it when the drag began, and we learn of another client taking it from the SelectionClear that Qt's window
    // receives. Asking the X server instead would wait behind a flood.
    void giveUpSelection()
    {
        if (m_ownsSelection) {
            m_ownsSelection = false;
            xcb_set_selection_owner(m_connection, XCB_WINDOW_NONE, m_atoms[XdndSelection], XCB_CURRENT_TIME);
            xcb_flush(m_connection);
        }
    }

    xcb_connection_t* m_connection;
    std::array<xcb_atom_t, AtomCount> m_atoms{};
    uint32_t m_idMask = 0;
    uint32_t m_ownClient = 0;
    std::vector<xcb_window_t> m_roots;
    std::unordered_map<xcb_atom_t, bool> m_propertyAllowed;
    Drag m_drag;
    bool m_ownsSelection = false;
    // Receives the payload's signals for as long as this server exists.
    QObject m_receiver;
};

} // namespace

std::unique_ptr<DragServer> makeDragServer()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return std::make_unique<DragServer>();
    }
    auto server = std::make_unique<XcbDragServer>(x11->connection());
    if (!server->valid()) {
        return std::make_unique<DragServer>();
    }
    QCoreApplication::instance()->installNativeEventFilter(server.get());
    return server;
}

Qt::DropActions offeredDropActions()
{
    // A Wayland compositor settles on one action from both sides' lists: mutter takes copy whenever both may,
    // so that no drop would ever empty the field. On X11 the target takes the action we propose (a move), and
    // some (Chromium) refuse a drag that offers a move alone.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        return Qt::MoveAction;
    }
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList offeredTextFormats()
{
    return {DragPayload::textFormat(), DragPayload::utf8TextFormat()};
}
