"""A stand-in for the desktop's screen saver service on the session bus: answers
org.freedesktop.ScreenSaver's Inhibit and UnInhibit and writes one line per call to the log
file given as the first argument ("Inhibit <cookie> <application>|<reason>", "UnInhibit
<cookie>").

With "answer-when-paused" as the second argument, each Inhibit's answer waits until the
player announces on the bus that it is paused (then "Answered <cookie>" is written): the
player has given the screen saver back before it learns its cookie."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.ScreenSaver"


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus, log, hold_answers):
        super().__init__(bus, "/org/freedesktop/ScreenSaver")
        self.log = log
        self.next_cookie = 1000
        self.hold_answers = hold_answers
        self.held = []  # (cookie, reply) of answers not given yet
        if hold_answers:
            bus.add_signal_receiver(self.player_changed, signal_name="PropertiesChanged",
                                    dbus_interface="org.freedesktop.DBus.Properties",
                                    path="/org/mpris/MediaPlayer2")

    def player_changed(self, interface, changed, invalidated):
        if str(changed.get("PlaybackStatus", "")) != "Paused":
            return
        for cookie, reply in self.held:
            self.write(f"Answered {cookie}")
            reply(cookie)
        self.held = []

    def write(self, line):
        self.log.write(line + "\n")
        self.log.flush()

    @dbus.service.method(NAME, in_signature="ss", out_signature="u",
                         async_callbacks=("reply", "error"))
    def Inhibit(self, application, reason, reply, error):
        self.next_cookie += 1
        self.write(f"Inhibit {self.next_cookie} {application}|{reason}")
        if self.hold_answers:
            self.held.append((self.next_cookie, reply))
        else:
            reply(self.next_cookie)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def UnInhibit(self, cookie):
        self.write(f"UnInhibit {int(cookie)}")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    with open(sys.argv[1], "a") as log:
        service = ScreenSaver(bus, log, sys.argv[2:] == ["answer-when-paused"])
        name = dbus.service.BusName(NAME, bus)  # noqa: F841 (held while running)
        service.write("ready")
        GLib.MainLoop().run()


if __name__ == "__main__":
    main()
