"""Reads rows of the X screen straight from the server, a few milliseconds a
look, to tell the moment a test picture appears on screen."""
import ctypes
import ctypes.util
import os

_x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


# The bars of the test picture: fully saturated colours no screen of the app
# shows in a line across it.
_BARS = {(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (0, 1, 1), (1, 0, 1)}


class Screen:
    def __init__(self):
        self.display = _x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.display:
            raise RuntimeError("cannot open the display")
        self.root = _x11.XDefaultRootWindow(self.display)

    def close(self):
        _x11.XCloseDisplay(self.display)

    def row(self, y, width):
        """BGRX bytes of one screen row."""
        image = _x11.XGetImage(self.display, self.root, 0, y, width, 1, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return b""
        header = _XImage.from_address(image)
        data = ctypes.string_at(header.data, header.bytes_per_line)
        _x11.XFree(header.data)
        _x11.XFree(image)
        return data

    def shows_test_picture(self, width, height):
        """Whether a line across the screen at a quarter, half or three
        quarters of its height crosses three bars of the test picture."""
        for y in (height // 4, height // 2, 3 * height // 4):
            data = self.row(y, width)
            seen = set()
            for i in range(0, len(data) - 3, 16):
                b, g, r = data[i], data[i + 1], data[i + 2]
                if all(c > 190 or c < 60 for c in (r, g, b)):
                    colour = (int(r > 190), int(g > 190), int(b > 190))
                    if colour in _BARS:
                        seen.add(colour)
            if len(seen) >= 3:
                return True
        return False
