"""Writes the items of one STRF list of a module's resource description as a C array of
Windows-1251 string literals: strf_table.py RES.json LIST OUT.inc"""
import json
import sys

source, list_id, out = sys.argv[1], sys.argv[2], sys.argv[3]
items = json.load(open(source, encoding="utf-8"))["STRF"][list_id]


def literal(text):
    return '"' + "".join(chr(b) if 32 <= b < 127 and b not in (34, 92) else "\\%03o" % b
                         for b in text.encode("cp1251")) + '"'


with open(out, "w") as f:
    f.write("// Generated from %s, STRF %s.\n" % (source.split("/")[-1], list_id))
    f.write("static const char* const kTemplateLines[] = {\n")
    for item in items:
        f.write("    %s,\n" % literal(item))
    f.write("};\n")
