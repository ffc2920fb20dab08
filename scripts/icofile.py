"""Writes a Windows .ico file from 32-bit images (BMP header, pixels and mask, as the icon drawing
scripts make them), one per size."""
import struct


def write_ico(path, sizes, image):
    images = [image(size) for size in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)
