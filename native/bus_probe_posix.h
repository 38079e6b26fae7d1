#pragma once

#include <functional>
#include <string>
#include <string_view>

// A look at a D-Bus message bus before a client library connects to it: libdbus, and QtDBus with it, waits
// without end for a bus that accepted the connection but never answers, and holds every other bus of the
// process meanwhile.

// The system bus's address as D-Bus clients find it: DBUS_SYSTEM_BUS_ADDRESS, or the standard socket.
std::string systemBusAddress();

// Whether a bus answers at ADDRESS, a list of D-Bus addresses of which the first local socket (unix:path= or
// unix:abstract=) is tried: it is sent the first line of a client's authentication and must reply. Waits as long
// as that takes, asking STOP every 50 ms whether to give up. False at once where nothing listens, and for a list
// without a local socket.
bool busAnswers(std::string_view address, const std::function<bool()>& stop);
