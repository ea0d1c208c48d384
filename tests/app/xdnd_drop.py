#!/usr/bin/python3
"""Drops files on a window of the X server, as a file manager does: the XDND protocol (up to
version 5, as far as the window speaks it) from a source window of its own, the files offered as
text/uri-list.

Usage: xdnd_drop.py WINDOW X Y FILE...
WINDOW is the window's id (as xdotool gives it), X and Y the point of the drop in the window.
Exits 0 once the target has taken the drop, 1 when it refused it or did not answer in 10 s.
Needs Debian's python3-xlib (run with the system's /usr/bin/python3).
"""

import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, error
from Xlib.protocol import event

XDND_VERSION = 5
TIMEOUT = 10.0


def uri_list(paths):
    return "".join("file://" + urllib.parse.quote(path) + "\r\n" for path in paths).encode()


def find_aware(disp, window):
    """The window that takes part in XDND (the given one, one of its ancestors, or the client
    window inside a window manager's frame) and the protocol's version it speaks."""
    aware = disp.intern_atom("XdndAware")
    candidates = []
    probe = window
    while probe is not None and probe.id != disp.screen().root.id:
        candidates.append(probe)
        probe = probe.query_tree().parent
    candidates += window.query_tree().children
    for candidate in candidates:
        version = candidate.get_full_property(aware, Xatom.ATOM)
        if version is not None:
            return candidate, min(XDND_VERSION, version.value[0])
    return window, XDND_VERSION


def main():
    if len(sys.argv) < 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    disp = display.Display()
    root = disp.screen().root
    target, version = find_aware(disp, disp.create_resource_object("window", int(sys.argv[1], 0)))
    atom = disp.intern_atom
    selection = atom("XdndSelection")
    uri_type = atom("text/uri-list")
    copy = atom("XdndActionCopy")
    payload = uri_list(sys.argv[4:])

    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    source.set_selection_owner(selection, X.CurrentTime)
    origin = target.translate_coords(root, 0, 0)
    x_root = -origin.x + int(sys.argv[2])
    y_root = -origin.y + int(sys.argv[3])

    def send(name, data):
        message = event.ClientMessage(window=target, client_type=atom(name), data=(32, data))
        target.send_event(message, event_mask=X.NoEventMask)
        disp.flush()

    send("XdndEnter", [source.id, version << 24, uri_type, 0, 0])
    send("XdndPosition", [source.id, 0, (x_root << 16) | (y_root & 0xFFFF), X.CurrentTime, copy])

    dropped = False
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if not disp.pending_events():
            time.sleep(0.01)
            continue
        ev = disp.next_event()
        if ev.type == X.SelectionRequest:
            # The target reads the offered data, at the drop or before it.
            prop = ev.property if ev.property != X.NONE else ev.target
            if ev.target == uri_type:
                ev.requestor.change_property(prop, uri_type, 8, payload)
            else:
                prop = X.NONE
            reply = event.SelectionNotify(time=ev.time, requestor=ev.requestor, selection=ev.selection,
                                          target=ev.target, property=prop)
            ev.requestor.send_event(reply)
            disp.flush()
        elif ev.type == X.ClientMessage and ev.client_type == atom("XdndStatus"):
            if dropped:
                continue
            if not ev.data[1][1] & 1:
                print("xdnd_drop: the window refuses the drop here", file=sys.stderr)
                send("XdndLeave", [source.id, 0, 0, 0, 0])
                return 1
            send("XdndDrop", [source.id, 0, X.CurrentTime, 0, 0])
            dropped = True
        elif ev.type == X.ClientMessage and ev.client_type == atom("XdndFinished"):
            return 0
    print("xdnd_drop: no answer from the window", file=sys.stderr)
    return 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except error.DisplayError as failure:
        print(f"xdnd_drop: {failure}", file=sys.stderr)
        sys.exit(1)
