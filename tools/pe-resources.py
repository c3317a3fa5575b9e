#!/usr/bin/env python3
"""Lists what a Windows program carries in its resources, one fact a line:

  icon 16 24 32 48 64 256          sizes of the first icon group's images
  fixed FileVersion 1.0.0.0        the binary version numbers
  string ProductName Tavik ...     the version information's texts
  manifest dpiAware true/pm        settings of the manifest
  manifest supportedOS {8e0f...}

The icon sizes are read from the images themselves (PNG header or bitmap
header), not from the group's directory alone, so a group that promises a
size it does not hold shows up. Exits 2 when the file is no PE program.
Usage: pe-resources.py PROGRAM.exe
"""
import struct
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


class NotPE(Exception):
    pass


def read_resources(data):
    """{(type, name, language): bytes} of every resource in the file."""
    if data[:2] != b"MZ":
        raise NotPE("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise NotPE("no PE signature")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    resource_rva, resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if resource_rva == 0 or resource_size == 0:
        return {}
    table = optional + optional_size
    spans = []
    for i in range(sections):
        vsize, vaddr, raw_size, raw_ptr = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        spans.append((vaddr, max(vsize, raw_size), raw_ptr))

    def offset(rva):
        for vaddr, size, raw in spans:
            if vaddr <= rva < vaddr + size:
                return rva - vaddr + raw
        raise NotPE("resource address 0x%x outside every section" % rva)

    base = offset(resource_rva)

    def name_of(field):
        if field & 0x80000000:
            at = base + (field & 0x7FFFFFFF)
            length = struct.unpack_from("<H", data, at)[0]
            return data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        return field

    found = {}

    def walk(at, path):
        named, numbered = struct.unpack_from("<HH", data, at + 12)
        for i in range(named + numbered):
            field, target = struct.unpack_from("<II", data, at + 16 + 8 * i)
            key = path + (name_of(field),)
            if target & 0x80000000:
                if len(key) < 3:
                    walk(base + (target & 0x7FFFFFFF), key)
            elif len(key) == 3:
                rva, size = struct.unpack_from("<II", data, base + target)
                start = offset(rva)
                found[key] = data[start:start + size]

    walk(base, ())
    return found


def image_size(blob):
    """Width of one icon image: PNG or a bitmap whose height counts the mask."""
    if blob[:8] == b"\x89PNG\r\n\x1a\n":
        width, height = struct.unpack_from(">II", blob, 16)
        return width if width == height else None
    header, width, height = struct.unpack_from("<Iii", blob, 0)
    return width if header >= 40 and height == 2 * width else None


def icon_sizes(resources):
    groups = sorted((k for k in resources if k[0] == RT_GROUP_ICON), key=lambda k: str(k[1]))
    if not groups:
        return []
    group = resources[groups[0]]
    count = struct.unpack_from("<H", group, 4)[0]
    icons = {k[1]: v for k, v in resources.items() if k[0] == RT_ICON}
    sizes = []
    for i in range(count):
        icon_id = struct.unpack_from("<H", group, 6 + 14 * i + 12)[0]
        blob = icons.get(icon_id)
        size = image_size(blob) if blob else None
        sizes.append(str(size) if size else "missing(%d)" % icon_id)
    return sizes


def version_nodes(blob, at, end, out):
    """Walks the nested version blocks; texts go to out as (key, value)."""
    while at + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", blob, at)
        if length == 0:
            break
        stop = min(at + length, end)
        key_end = at + 6
        while key_end + 1 < stop and blob[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = blob[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if kind == 1 else value_length
        value = blob[value_at:value_at + value_bytes]
        if key == "VS_VERSION_INFO" and len(value) >= 52:
            signature, _, fmsb, flsb, pmsb, plsb = struct.unpack_from("<IIIIII", value)
            if signature == 0xFEEF04BD:
                out.append(("fixed", "FileVersion", "%d.%d.%d.%d" % (fmsb >> 16, fmsb & 0xFFFF, flsb >> 16, flsb & 0xFFFF)))
                out.append(("fixed", "ProductVersion", "%d.%d.%d.%d" % (pmsb >> 16, pmsb & 0xFFFF, plsb >> 16, plsb & 0xFFFF)))
        elif kind == 1 and value_length:
            out.append(("string", key, value.decode("utf-16-le").rstrip("\0")))
        children = (value_at + value_bytes + 3) & ~3
        version_nodes(blob, children, stop, out)
        at = (stop + 3) & ~3


def manifest_facts(text):
    facts = []
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        return [("manifest", "error", str(error))]
    for element in root.iter():
        tag = element.tag.split("}")[-1]
        if tag in ("dpiAware", "dpiAwareness"):
            facts.append(("manifest", tag, (element.text or "").strip()))
        elif tag == "supportedOS":
            facts.append(("manifest", tag, element.get("Id", "")))
    return facts


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        resources = read_resources(data)
    except (NotPE, struct.error) as error:
        print("not a PE program: %s" % error, file=sys.stderr)
        return 2
    lines = []
    sizes = icon_sizes(resources)
    if sizes:
        lines.append("icon " + " ".join(sizes))
    for key, blob in sorted(resources.items(), key=lambda kv: str(kv[0])):
        if key[0] == RT_VERSION:
            out = []
            version_nodes(blob, 0, len(blob), out)
            lines += ["%s %s %s" % fact for fact in out]
        elif key[0] == RT_MANIFEST:
            lines += ["%s %s %s" % fact for fact in manifest_facts(blob.decode("utf-8", "replace").lstrip("\ufeff"))]
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
