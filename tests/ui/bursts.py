"""Pointer input sent to the X server in one request, with no delay between the events: all
of them reach the player between two passes of its loop, every time. xdotool sends each
event on its own, so a busy machine decides whether a pass falls between them."""
from Xlib import X, display
from Xlib.ext import xtest


def move(x, y):
    return (X.MotionNotify, 0, x, y)


def down(button=1):
    return (X.ButtonPress, button, 0, 0)


def up(button=1):
    return (X.ButtonRelease, button, 0, 0)


def tap(x, y, button=1):
    return [move(x, y), down(button), up(button)]


def send(desktop, events):
    """Sends the events (move, down and up above) at once and returns when the X server has
    taken them all."""
    connection = display.Display(desktop.display)
    try:
        for kind, button, x, y in events:
            if kind == X.MotionNotify:
                xtest.fake_input(connection, kind, x=x, y=y)
            else:
                xtest.fake_input(connection, kind, button)
        connection.sync()
    finally:
        connection.close()
