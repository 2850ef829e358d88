"""A stand-in for the desktop's screen saver service on the session bus: answers
org.freedesktop.ScreenSaver's Inhibit and UnInhibit and writes one line per call to the log
file given as the only argument ("Inhibit <cookie> <application>|<reason>", "UnInhibit
<cookie>")."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.ScreenSaver"


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, "/org/freedesktop/ScreenSaver")
        self.log = log
        self.next_cookie = 1000

    def write(self, line):
        self.log.write(line + "\n")
        self.log.flush()

    @dbus.service.method(NAME, in_signature="ss", out_signature="u")
    def Inhibit(self, application, reason):
        self.next_cookie += 1
        self.write(f"Inhibit {self.next_cookie} {application}|{reason}")
        return self.next_cookie

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def UnInhibit(self, cookie):
        self.write(f"UnInhibit {int(cookie)}")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    with open(sys.argv[1], "a") as log:
        service = ScreenSaver(bus, log)
        name = dbus.service.BusName(NAME, bus)  # noqa: F841 (held while running)
        service.write("ready")
        GLib.MainLoop().run()


if __name__ == "__main__":
    main()
