#!/usr/bin/python3
"""Stand-ins for the services that say the user has left, each on the bus the real one uses:

  session_stand_ins.py logind SESSION_ID CALL_LOG   on the system bus ($DBUS_SYSTEM_BUS_ADDRESS)
  session_stand_ins.py screensavers                 on the session bus ($DBUS_SESSION_BUS_ADDRESS)

logind answers GetSession(SESSION_ID) with /org/freedesktop/login1/session/SESSION_ID and GetSessionByPID with
/org/freedesktop/login1/session/pPID for the caller's own PID, and refuses anything else, as logind does; each
call is appended to CALL_LOG as "GetSession ID" or "GetSessionByPID PID". The screen savers own
org.freedesktop.ScreenSaver and org.gnome.ScreenSaver.

A test has a stand-in send a signal from its own connection, which owns the service's name, by calling
  glyphward.test.StandIn.Emit(PATH, INTERFACE, MEMBER, ARGUMENTS)
on /glyphward/test at the stand-in's name; ARGUMENTS is the signal's tuple in GVariant text, "(true,)" or "()".
The call returns once the signal is on its way. "ready" is printed once every name is owned."""

import os
import sys

from gi.repository import Gio, GLib

CONTROL_XML = """<node><interface name="glyphward.test.StandIn">
  <method name="Emit">
    <arg direction="in" type="s" name="path"/><arg direction="in" type="s" name="interface"/>
    <arg direction="in" type="s" name="member"/><arg direction="in" type="s" name="arguments"/>
  </method>
</interface></node>"""

LOGIN_XML = """<node><interface name="org.freedesktop.login1.Manager">
  <method name="GetSession"><arg direction="in" type="s"/><arg direction="out" type="o"/></method>
  <method name="GetSessionByPID"><arg direction="in" type="u"/><arg direction="out" type="o"/></method>
  <signal name="PrepareForSleep"><arg type="b"/></signal>
</interface></node>"""

SESSIONS = "/org/freedesktop/login1/session/"


def emit(connection, parameters, invocation):
    path, interface, member, arguments = parameters.unpack()
    connection.emit_signal(None, path, interface, member, GLib.Variant.parse(None, arguments, None, None))
    connection.flush_sync(None)
    invocation.return_value(None)


def serve_control(connection):
    interface = Gio.DBusNodeInfo.new_for_xml(CONTROL_XML).interfaces[0]
    connection.register_object("/glyphward/test", interface,
                               lambda c, s, p, i, m, parameters, invocation: emit(c, parameters, invocation))


def caller_pid(connection, sender):
    reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "GetConnectionUnixProcessID", GLib.Variant("(s)", (sender,)),
                                 GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
    return reply.unpack()[0]


def serve_logind(connection, session_id, call_log):
    def called(connection, sender, path, interface, method, parameters, invocation):
        (argument,) = parameters.unpack()
        with open(call_log, "a") as log:
            print(method, argument, file=log)
        if method == "GetSession" and argument == session_id:
            invocation.return_value(GLib.Variant("(o)", (SESSIONS + session_id,)))
        elif method == "GetSessionByPID" and argument == caller_pid(connection, sender):
            invocation.return_value(GLib.Variant("(o)", (SESSIONS + "p%d" % argument,)))
        elif method == "GetSession":
            invocation.return_dbus_error("org.freedesktop.login1.NoSuchSession", "No session '%s' known" % argument)
        else:
            invocation.return_dbus_error("org.freedesktop.login1.NoSessionForPID", "PID %d has no session" % argument)

    interface = Gio.DBusNodeInfo.new_for_xml(LOGIN_XML).interfaces[0]
    connection.register_object("/org/freedesktop/login1", interface, called)


def own(connection, name):
    reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "RequestName", GLib.Variant("(su)", (name, 4)), GLib.VariantType("(u)"),
                                 Gio.DBusCallFlags.NONE, -1, None)
    if reply.unpack()[0] != 1:
        sys.exit("cannot own %s" % name)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "logind":
        connection = Gio.bus_get_sync(Gio.BusType.SYSTEM, None)
        serve_logind(connection, sys.argv[2], sys.argv[3])
        names = ["org.freedesktop.login1"]
    elif len(sys.argv) == 2 and sys.argv[1] == "screensavers":
        connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        names = ["org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"]
    else:
        sys.exit(__doc__)
    serve_control(connection)
    for name in names:
        own(connection, name)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
