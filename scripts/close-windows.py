#!/usr/bin/env python3
"""Asks the X windows of a session's processes to close, as a window manager's close box does.

    close-windows.py SESSION

Every window on $DISPLAY whose _NET_WM_PID is a process of the session SESSION (its leader's
pid), that a window manager manages (not override-redirect) and that takes WM_DELETE_WINDOW
(ICCCM) is sent that message; Wine turns it into the window's close box (WM_SYSCOMMAND SC_CLOSE,
then WM_CLOSE), unless the window is disabled, as a window is while a modal box of its own is up
(the box is then among the windows asked). Prints nothing. Exit code: 0 when at least one
window was asked, 1 when none was found, 2 when the display cannot be opened.
"""
import ctypes
import ctypes.util
import os
import sys

Window = ctypes.c_ulong
Atom = ctypes.c_ulong
XA_CARDINAL = 6
XA_ATOM = 4
CLIENT_MESSAGE = 33
NO_EVENT_MASK = 0


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                   Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_void_p)]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

# A window that goes away while it is looked at raises BadWindow: ignored, not the end of the script.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, error: 0)
x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]


def property_values(display, window, name, kind):
    """The 32-bit values of the window's property, as a list (empty when it has none)."""
    actual_type, actual_format = Atom(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, name, 0, 64, 0, kind, ctypes.byref(actual_type),
                              ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or not data:
        return []
    try:
        if actual_type.value != kind or actual_format.value != 32:
            return []
        # Xlib hands 32-bit items over as C longs.
        return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
    finally:
        x11.XFree(data)


def managed(display, window):
    """A window a window manager would give a close box: not override-redirect (menus, popups,
    Wine's hidden helper windows are)."""
    attributes = XWindowAttributes()
    return bool(x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))) and \
        not attributes.override_redirect


def windows_below(display, window):
    """Every window under the given one, depth first (a window manager reparents its clients)."""
    root, parent = Window(), Window()
    children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
    if not x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return
    found = [children[i] for i in range(count.value)]
    if children:
        x11.XFree(children)
    for child in found:
        yield child
        yield from windows_below(display, child)


def session_processes(session):
    """The pids of the session's processes, from /proc."""
    pids = set()
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as stat:
                # pid (comm) state ppid pgrp session ...: the name may hold blanks and parentheses.
                fields = stat.read().rsplit(b")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if len(fields) > 3 and fields[3] == str(session).encode():
            pids.add(int(name))
    return pids


def main(args):
    if len(args) != 1 or not args[0].isdigit():
        print("usage: close-windows.py SESSION", file=sys.stderr)
        return 2
    pids = session_processes(int(args[0]))
    display = x11.XOpenDisplay(None)
    if not display:
        return 2
    x11.XSetErrorHandler(ignore_errors)
    net_wm_pid = x11.XInternAtom(display, b"_NET_WM_PID", 0)
    protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete_window = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    asked = 0
    for window in windows_below(display, x11.XDefaultRootWindow(display)):
        if not pids.intersection(property_values(display, window, net_wm_pid, XA_CARDINAL)):
            continue
        if delete_window not in property_values(display, window, protocols, XA_ATOM) or not managed(display, window):
            continue
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = delete_window
        event.xclient.data[1] = 0  # CurrentTime
        if x11.XSendEvent(display, window, 0, NO_EVENT_MASK, ctypes.byref(event)):
            asked += 1
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    return 0 if asked else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
