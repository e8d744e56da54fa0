#!/usr/bin/env python3
"""Packs the icon's PNG sizes into one Windows icon file (.ico) for
velmora.exe. Each image stays a PNG inside the icon, as Windows Vista and
later read it.

    make-ico.py OUTPUT.ico 16x16.png 32x32.png ... 256x256.png
"""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ICON_HEADER = struct.Struct("<HHH")  # reserved, type (1: icon), image count
ICON_ENTRY = struct.Struct("<BBBBHHII")  # width, height, colours, reserved, planes, bits, size, offset


def png_size(data, name):
    """The width and height from a PNG's header chunk."""
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        sys.exit(f"make-ico.py: {name} is not a PNG file")
    return struct.unpack(">II", data[16:24])


def main(output, inputs):
    images = []
    for name in inputs:
        with open(name, "rb") as png:
            data = png.read()
        width, height = png_size(data, name)
        if width > 256 or height > 256:
            sys.exit(f"make-ico.py: {name} is larger than an icon may be (256 pixels)")
        images.append((width, height, data))
    images.sort(key=lambda image: image[0])
    offset = ICON_HEADER.size + ICON_ENTRY.size * len(images)
    header = ICON_HEADER.pack(0, 1, len(images))
    entries = b""
    for width, height, data in images:
        # 256 is written as 0: the field holds one byte.
        entries += ICON_ENTRY.pack(width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(output, "wb") as icon:
        icon.write(header + entries + b"".join(data for _, _, data in images))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: make-ico.py OUTPUT.ico IMAGE.png...")
    main(sys.argv[1], sys.argv[2:])
