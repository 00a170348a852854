"""Reads a 32-bit PE file's bytes as the release checks need them: its sections by name, long
names included, the number of entries in its COFF symbol table, and its version resource."""
import struct

VERSION_INFO_KEY = "VS_VERSION_INFO\0".encode("utf-16-le")
FIXED_INFO_SIGNATURE = 0xFEEF04BD


def _file_header(data):
    """(section count, symbol table offset, symbol count, optional header size, the offset of
    the COFF file header) of a PE file."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    return struct.unpack_from("<2xH4xIIH", data, header + 4) + (header,)


def symbol_count(data):
    """The number of entries of the COFF symbol table, 0 when the file has none."""
    return _file_header(data)[2]


def sections(data):
    """{name: bytes} of every section, in the section table's order. A name longer than eight
    bytes is stored as "/<offset>" into the string table that follows the COFF symbol table
    (which holds no entries in a stripped file, but the string table is still there)."""
    count, symbols_at, symbol_count, optional_size, header = _file_header(data)
    strings_at = symbols_at + 18 * symbol_count
    table = header + 24 + optional_size
    found = {}
    for index in range(count):
        entry = table + 40 * index
        name = data[entry:entry + 8].rstrip(b"\0")
        if name.startswith(b"/"):
            start = strings_at + int(name[1:])
            name = data[start:data.index(b"\0", start)]
        virtual_size, _, raw_size, raw_at = struct.unpack_from("<4I", data, entry + 8)
        found[name.decode("ascii")] = data[raw_at:raw_at + min(virtual_size, raw_size)]
    return found


def _align(offset):
    return (offset + 3) & ~3


def _version_block(data, at):
    """(key, value bytes, [child blocks]) of one block of a version resource at offset at."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = _align(key_end + 2)
    value_size = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + value_size]
    children, child = [], _align(value_at + value_size)
    while child < at + length:
        children.append(_version_block(data, child))
        child = _align(child + struct.unpack_from("<H", data, child)[0])
    return key, value, children


def version_resource(data):
    """The version resource as ({"FileVersion": "1.2.3.0", "ProductVersion": ...} from its
    fixed part, {string name: text} from its string tables)."""
    at = data.index(VERSION_INFO_KEY) - 6
    _, fixed, children = _version_block(data, at)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != FIXED_INFO_SIGNATURE:
        raise ValueError("no fixed file information")

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    numbers = {"FileVersion": dotted(file_ms, file_ls),
               "ProductVersion": dotted(product_ms, product_ls)}
    strings = {}
    for key, _, tables in children:
        if key == "StringFileInfo":
            for _, _, entries in tables:
                for name, text, _ in entries:
                    strings[name] = text.decode("utf-16-le").split("\0")[0]
    return numbers, strings
