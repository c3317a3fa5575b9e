#!/usr/bin/env python3
"""Builds a Windows bitmap font file (NE container with one raster FNT 2.0
font) from a BDF font.

    make_fon.py SOURCE.bdf FACE OUTPUT.fon

Characters 32 to 255 are taken by their encoding (ISO 8859-1 fonts); a
character the source lacks is drawn blank. The output is byte-for-byte the
same for the same input.
"""

import struct
import sys

FIRST_CHAR = 32
LAST_CHAR = 255
POINTS = 10
RESOLUTION = 96
FONT_RESOURCE_ID = 1
ALIGN_SHIFT = 4


def parse_bdf(path):
    font = {"glyphs": {}, "properties": {}}
    with open(path, encoding="latin-1") as source:
        lines = iter(source.read().splitlines())
    for line in lines:
        words = line.split()
        if not words:
            continue
        key = words[0]
        if key == "FONTBOUNDINGBOX":
            font["bbox"] = tuple(int(v) for v in words[1:5])
        elif key in ("FONT_ASCENT", "FONT_DESCENT", "WEIGHT_NAME", "COPYRIGHT", "SLANT"):
            font["properties"][key] = line.split(None, 1)[1].strip().strip('"')
        elif key == "STARTCHAR":
            glyph = {}
            for inner in lines:
                parts = inner.split()
                if not parts:
                    continue
                if parts[0] == "ENCODING":
                    glyph["encoding"] = int(parts[1])
                elif parts[0] == "DWIDTH":
                    glyph["advance"] = int(parts[1])
                elif parts[0] == "BBX":
                    glyph["bbx"] = tuple(int(v) for v in parts[1:5])
                elif parts[0] == "BITMAP":
                    rows = []
                    for row in lines:
                        if row.strip() == "ENDCHAR":
                            break
                        rows.append(int(row.strip(), 16) if row.strip() else 0)
                    glyph["rows"] = rows
                    break
            if glyph.get("encoding", -1) >= 0:
                font["glyphs"][glyph["encoding"]] = glyph
    return font


def render_cell(glyph, cell_width, cell_height, ascent):
    """The glyph as rows of booleans inside the cell (baseline at `ascent`)."""
    cell = [[False] * cell_width for _ in range(cell_height)]
    if glyph is None:
        return cell
    width, height, x_off, y_off = glyph["bbx"]
    row_bits = ((width + 7) // 8) * 8
    top = ascent - (y_off + height)
    for r, bits in enumerate(glyph["rows"][:height]):
        y = top + r
        if not 0 <= y < cell_height:
            continue
        for c in range(width):
            x = x_off + c
            if 0 <= x < cell_width and bits & (1 << (row_bits - 1 - c)):
                cell[y][x] = True
    return cell


def column_major_bytes(cell, cell_width):
    """FNT glyph bitmaps: one byte column (8 pixels) after the other, each
    holding every row from top to bottom."""
    out = bytearray()
    for column in range((cell_width + 7) // 8):
        for row in cell:
            value = 0
            for bit in range(8):
                x = column * 8 + bit
                if x < cell_width and row[x]:
                    value |= 0x80 >> bit
            out.append(value)
    return out


def build_fnt(font, face):
    bbox_width, bbox_height, _, _ = font["bbox"]
    ascent = int(font["properties"].get("FONT_ASCENT", bbox_height))
    descent = int(font["properties"].get("FONT_DESCENT", 0))
    height = ascent + descent
    width = max([g.get("advance", bbox_width) for g in font["glyphs"].values()] + [bbox_width])
    weight = 700 if font["properties"].get("WEIGHT_NAME", "").lower() == "bold" else 400
    count = LAST_CHAR - FIRST_CHAR + 1

    header_size = 118
    table_size = (count + 1) * 4
    bits_offset = header_size + table_size
    bitmaps = bytearray()
    table = bytearray()
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        cell = render_cell(font["glyphs"].get(code), width, height, ascent)
        table += struct.pack("<HH", width, bits_offset + len(bitmaps))
        bitmaps += column_major_bytes(cell, width)
    # The extra entry after the last character: a blank of the same size.
    table += struct.pack("<HH", width, bits_offset + len(bitmaps))
    bitmaps += bytes(((width + 7) // 8) * height)
    face_offset = bits_offset + len(bitmaps)
    face_bytes = face.encode("ascii") + b"\0"
    total = face_offset + len(face_bytes)

    copyright_text = b"Glyphs: public domain (misc-fixed). Share and enjoy."
    header = struct.pack(
        "<HI60sHHHHHHHBBBHBHHBHHBBBBHIIII",
        0x0200, total, copyright_text.ljust(60, b"\0")[:60], 0, POINTS, RESOLUTION, RESOLUTION,
        ascent, 0, 0, 0, 0, 0, weight, 0, width, height, 0x30, width, width,
        FIRST_CHAR, LAST_CHAR, ord("?") - FIRST_CHAR, ord(" ") - FIRST_CHAR,
        ((width + 7) // 8) * count, 0, face_offset, 0, bits_offset)
    header += b"\0"  # dfReserved
    assert len(header) == header_size
    fnt = header + table + bitmaps + face_bytes
    assert len(fnt) == total
    return fnt


def font_dir(fnt, face):
    """RT_FONTDIR: one entry with the header fields up to dfFace."""
    entry = struct.pack("<H", FONT_RESOURCE_ID) + fnt[:109] + struct.pack("<I", 0)
    entry += b"\0" + face.encode("ascii") + b"\0"
    return struct.pack("<H", 1) + entry


def pad_to_alignment(data):
    unit = 1 << ALIGN_SHIFT
    return data + bytes((-len(data)) % unit)


def build_ne(face, fnt):
    directory = font_dir(fnt, face)
    description = ("FONTRES 100,%d,%d : %s %d" % (RESOLUTION, RESOLUTION, face, POINTS)).encode("ascii")
    module_name = face.upper().encode("ascii")

    ne_offset = 0x80
    ne_header_size = 0x40
    # Resource table: shift, RT_FONTDIR block, RT_FONT block, end, names.
    resource_table_size = 2 + (8 + 12) + (8 + 12) + 2 + len(b"\x07FONTDIR") + 1
    resident_names = bytes([len(module_name)]) + module_name + b"\0\0" + b"\0"
    resident_offset = ne_header_size + resource_table_size
    module_ref_offset = resident_offset + len(resident_names)
    imported_offset = module_ref_offset
    entry_offset = imported_offset + 1
    entry_table = b"\0\0"
    nonresident_names = bytes([len(description)]) + description + b"\0\0" + b"\0"
    nonresident_file_offset = ne_offset + entry_offset + len(entry_table)

    head_end = nonresident_file_offset + len(nonresident_names)
    unit = 1 << ALIGN_SHIFT
    dir_file_offset = (head_end + unit - 1) // unit * unit
    dir_data = pad_to_alignment(directory)
    font_file_offset = dir_file_offset + len(dir_data)
    font_data = pad_to_alignment(fnt)

    resource_table = struct.pack("<H", ALIGN_SHIFT)
    name_offset = resource_table_size - len(b"\x07FONTDIR") - 1
    resource_table += struct.pack("<HHI", 0x8007, 1, 0)
    resource_table += struct.pack("<HHHHHH", dir_file_offset >> ALIGN_SHIFT, len(dir_data) >> ALIGN_SHIFT,
                                  0x0C50, name_offset, 0, 0)
    resource_table += struct.pack("<HHI", 0x8008, 1, 0)
    resource_table += struct.pack("<HHHHHH", font_file_offset >> ALIGN_SHIFT, len(font_data) >> ALIGN_SHIFT,
                                  0x1C30, 0x8000 | FONT_RESOURCE_ID, 0, 0)
    resource_table += struct.pack("<H", 0) + b"\x07FONTDIR" + b"\0"
    assert len(resource_table) == resource_table_size

    ne_header = struct.pack(
        "<2sBBHHIHHHHIIHHHHHHHHIHHHBBHHHH",
        b"NE", 5, 10, entry_offset, len(entry_table), 0, 0x8000, 0, 0, 0, 0, 0, 0, 0,
        len(nonresident_names), ne_header_size, ne_header_size, resident_offset, module_ref_offset,
        imported_offset, nonresident_file_offset, 0, ALIGN_SHIFT, 2, 2, 0, 0, 0, 0, 0x0300)
    assert len(ne_header) == ne_header_size

    stub_code = b"\x0e\x1f\xba\x0e\x00\xb4\x09\xcd\x21\xb8\x01\x4c\xcd\x21This is a font file.\r\n$"
    mz = bytearray(0x40)
    struct.pack_into("<2sHHHHHHHHHHHHH", mz, 0, b"MZ", 0x90, 3, 0, 4, 0, 0xFFFF, 0, 0xB8, 0, 0, 0, 0x40, 0)
    struct.pack_into("<I", mz, 0x3C, ne_offset)
    image = bytes(mz) + stub_code
    image = image.ljust(ne_offset, b"\0")
    image += ne_header + resource_table + resident_names + b"\0" + entry_table + nonresident_names
    image = image.ljust(dir_file_offset, b"\0")
    image += dir_data + font_data
    return image


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    source, face, output = argv[1:]
    font = parse_bdf(source)
    fnt = build_fnt(font, face)
    with open(output, "wb") as out:
        out.write(build_ne(face, fnt))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
