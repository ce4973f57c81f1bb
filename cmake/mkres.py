#!/usr/bin/env python3
"""Turns a module's readable resource description (UTF-8 JSON) into a windres script.

Every record is written as a binary file beside the script and linked as a PE resource
of language 1033. Texts are stored in Windows-1251; a text that code page cannot hold
stops the build.

Description keys:
  "STRS" / "STRF": {"id": ["item 1", "item 2", ...]}   string lists, items numbered from 1
  "records": [{"type": "TCNF", "id": 32500, "fields": [[kind, value...], ...]}]
  "files":   [{"type": "BITMAP", "id": 32500, "path": "icon.bmp"}]   path relative to the description

Field kinds: u8 u16 i16 u32 i32 f32 f64 (numbers), "bytes" (hex text), "chars" (text, no
terminator), "cstr" (text and NUL), ["text", N, s] (text NUL-padded to N bytes),
"rest32" (32-bit count of the bytes that follow it in the record).
"""
import json
import os
import struct
import sys

CODE_PAGE = "cp1251"
NUMBER_FORMATS = {"u8": "<B", "u16": "<H", "i16": "<h", "u32": "<I", "i32": "<i", "f32": "<f", "f64": "<d"}


class ResourceError(Exception):
    pass


def encode(text, where):
    try:
        return text.encode(CODE_PAGE)
    except UnicodeEncodeError as e:
        raise ResourceError(f"{where}: {text!r} has a character Windows-1251 cannot hold ({e.reason})")


def string_list(items, where):
    body = b"".join(encode(s, f"{where} item {i}") + b"\0" for i, s in enumerate(items, 1))
    return struct.pack("<I", len(body)) + body


def field_bytes(field, where):
    kind, args = field[0], field[1:]
    if kind in NUMBER_FORMATS:
        return struct.pack(NUMBER_FORMATS[kind], args[0])
    if kind == "bytes":
        return bytes.fromhex(args[0])
    if kind == "chars":
        return encode(args[0], where)
    if kind == "cstr":
        return encode(args[0], where) + b"\0"
    if kind == "text":
        size, text = args
        data = encode(text, where)
        if len(data) >= size:
            raise ResourceError(f"{where}: {text!r} does not fit {size} bytes with its terminator")
        return data.ljust(size, b"\0")
    raise ResourceError(f"{where}: unknown field kind {kind!r}")


def record_bytes(record):
    where = f"{record['type']} {record['id']}"
    parts, rest_at = [], []
    for field in record["fields"]:
        if field[0] == "rest32":
            rest_at.append(len(parts))
            parts.append(None)
        else:
            parts.append(field_bytes(field, where))
    for i in rest_at:
        following = sum(len(p) for p in parts[i + 1:] if p is not None)
        parts[i] = struct.pack("<I", following)
    return b"".join(parts)


def collect(desc, base_dir):
    """Yields (type, id, bytes or source path) for every resource of the description."""
    for kind in ("STRS", "STRF"):
        for list_id, items in desc.get(kind, {}).items():
            yield kind, int(list_id), string_list(items, f"{kind} {list_id}")
    for record in desc.get("records", []):
        yield record["type"], int(record["id"]), record_bytes(record)
    for entry in desc.get("files", []):
        yield entry["type"], int(entry["id"]), os.path.join(base_dir, entry["path"])


def main(source, rc_out):
    with open(source, encoding="utf-8") as f:
        desc = json.load(f)
    out_dir = os.path.dirname(os.path.abspath(rc_out))
    stem = os.path.splitext(os.path.basename(rc_out))[0]
    lines = ["LANGUAGE 9, 1"]
    for rtype, rid, content in collect(desc, os.path.dirname(os.path.abspath(source))):
        if isinstance(content, bytes):
            path = os.path.join(out_dir, f"{stem}.{rtype}.{rid}.bin")
            with open(path, "wb") as f:
                f.write(content)
        else:
            path = content
        type_name = rtype.upper()  # FindResource looks named types up in upper case
        lines.append(f'{rid} {type_name} "{path}"')
    with open(rc_out, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: mkres.py DESCRIPTION.json OUT.rc")
    try:
        main(sys.argv[1], sys.argv[2])
    except (ResourceError, KeyError, ValueError, OSError) as e:
        sys.exit(f"mkres: {e}")
