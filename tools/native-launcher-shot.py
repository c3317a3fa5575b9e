#!/usr/bin/env python3
"""Starts the native tg-launcher on the current X display, measures the time
to its first frame (the window's centre no longer black), waits for the
picture to settle and saves the window's client area as a 32-bit top-down
BMP, the format launcher-driver.exe reads and writes. Then ends the program
with SIGTERM (an orderly quit).

usage: native-launcher-shot.py LAUNCHER WORKDIR OUT.bmp
The launcher runs in WORKDIR (which holds resources/); the pointer is moved
to the screen's corner first so that no button shows its hover look."""
import ctypes
import os
import signal
import struct
import subprocess
import sys
import time

X = ctypes.cdll.LoadLibrary("libX11.so.6")
X.XOpenDisplay.restype = ctypes.c_void_p
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X.XGetPixel.restype = ctypes.c_ulong
X.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
X.XDestroyImage.argtypes = [ctypes.c_void_p]
X.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
    [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
X.XFlush.argtypes = [ctypes.c_void_p]
X.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                         ctypes.POINTER(ctypes.c_uint)]
X.XFree.argtypes = [ctypes.c_void_p]


class Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


X.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]


def mapped_windows(display, root):
    parent, root_out = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not X.XQueryTree(display, root, ctypes.byref(root_out), ctypes.byref(parent), ctypes.byref(children),
                        ctypes.byref(count)):
        return []
    found = []
    for i in range(count.value):
        attributes = Attributes()
        X.XGetWindowAttributes(display, children[i], ctypes.byref(attributes))
        if attributes.map_state == 2 and attributes.width > 1:  # IsViewable
            found.append((attributes.x, attributes.y, attributes.width, attributes.height))
    if children:
        X.XFree(children)
    return found


def grab(display, root, x, y, width, height):
    image = X.XGetImage(display, root, x, y, width, height, 0xFFFFFFFF, 2)
    if not image:
        return None
    rows = []
    for row in range(height):
        line = bytearray()
        for column in range(width):
            pixel = X.XGetPixel(image, column, row)
            line += struct.pack("<BBBB", pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF, 0)
        rows.append(bytes(line))
    X.XDestroyImage(image)
    return rows


def centre_black(display, root, x, y, width, height):
    image = X.XGetImage(display, root, x + width // 2, y + height // 2, 1, 1, 0xFFFFFFFF, 2)
    if not image:
        return True
    pixel = X.XGetPixel(image, 0, 0) & 0xFFFFFF
    X.XDestroyImage(image)
    return pixel == 0


def main():
    launcher, workdir, out = sys.argv[1:4]
    display = X.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    root = X.XDefaultRootWindow(display)
    X.XWarpPointer(display, 0, root, 0, 0, 0, 0, 0, 0)
    X.XFlush(display)
    before = set(mapped_windows(display, root))
    started = time.monotonic()
    program = subprocess.Popen([os.path.abspath(launcher)], cwd=workdir, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    window = None
    first_frame = None
    while time.monotonic() - started < 60 and program.poll() is None:
        if window is None:
            new = [w for w in mapped_windows(display, root) if w not in before]
            window = new[0] if new else None
        if window and not centre_black(display, root, *window):
            first_frame = time.monotonic() - started
            break
        time.sleep(0.002)
    if first_frame is None:
        program.kill()
        sys.exit("the launcher drew no frame")
    print("figure: native first frame after %.0f ms" % (first_frame * 1000))
    time.sleep(2.0)  # let the first animations settle, as the Wine run does
    rows = grab(display, root, *window)
    program.send_signal(signal.SIGTERM)
    try:
        program.wait(timeout=20)
    except subprocess.TimeoutExpired:
        program.kill()
    width, height = window[2], window[3]
    with open(out, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + width * height * 4, 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 32, 0, 0, 0, 0, 0, 0))
        for row in rows:
            f.write(row)


main()
