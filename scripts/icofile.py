"""Writes a Windows .ico file from 32-bit images (BMP header, pixels and mask, as the icon drawing
scripts make them), one per size."""
import struct


def ico_image(size, pixel_at):
    """An .ico entry: BITMAPINFOHEADER + bottom-up BGRA pixels + AND mask. pixel_at(x, y) answers
    the (red, green, blue, alpha) of pixel (x, y), y downwards; alpha 0 is masked out."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    mask_row_bytes = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row_mask = bytearray(mask_row_bytes)
        for x in range(size):
            red, green, blue, alpha = pixel_at(x, y)
            pixels += bytes((blue, green, red, alpha))
            if alpha == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    return header + bytes(pixels) + bytes(mask)


def hard_edged_image(size, colour_at):
    """An .ico entry of a drawing without soft edges: colour_at(px, py) answers a pixel centre's
    (red, green, blue) in 0..1 coordinates (y downwards), or None where the icon is transparent."""
    def pixel_at(x, y):
        colour = colour_at((x + 0.5) / size, (y + 0.5) / size)
        return (0, 0, 0, 0) if colour is None else (*colour, 255)
    return ico_image(size, pixel_at)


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
