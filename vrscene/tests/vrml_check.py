#!/usr/bin/env python3
"""An independent reader of the scene files: tokenises and parses VRML 2.0 (classic
encoding) after the language's grammar, knows the standard nodes the scenes use and the
viewer's panorama node, and checks field types, value counts, names and routes.

When Debian's VRML/X3D converter (tovrmlx3d, package view3dscene) is installed, every scene is
also read by it; it must read the file to its end, and its only remarks may be the expected
ones: the panorama node is the viewer's own (unknown to a generic reader, and so are its
events), and the first routes name nodes defined further down.

The viewer resolves ROUTE statements after reading the whole file, so a route may name a
node defined further down (the scenes rely on it). The viewer also takes an exposedField in
a Script body (the first-view script has one), which the language's own Script grammar does
not list; both are accepted here and everything else is held to the grammar.

usage: vrml_check.py FILE.ivr...
       vrml_check.py --run "PROGRAM..." --out DIR TOUR.json...
         runs PROGRAM vrtour TOUR DIR/<tour name> for each tour and checks DIR/<name>/tour.ivr
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HEADER = "#VRML V2.0 utf8"
BAD_ID_CHARS = set(chr(c) for c in range(0x21)) | set('"#\',.[\\]{}\x7f')

# Interfaces of the nodes the scenes use: name -> (kind, type).
NODES = {
    "Switch": {"whichChoice": ("exposedField", "SFInt32"), "choice": ("exposedField", "MFNode")},
    "TimeSensor": {"loop": ("exposedField", "SFBool"), "enabled": ("exposedField", "SFBool"),
                   "cycleInterval": ("exposedField", "SFTime"), "startTime": ("exposedField", "SFTime"),
                   "stopTime": ("exposedField", "SFTime"), "isActive": ("eventOut", "SFBool"),
                   "cycleTime": ("eventOut", "SFTime"), "fraction_changed": ("eventOut", "SFFloat"),
                   "time": ("eventOut", "SFTime")},
    "Script": {"url": ("exposedField", "MFString"), "directOutput": ("field", "SFBool"),
               "mustEvaluate": ("field", "SFBool")},
    # The viewer's panorama node.
    "Vista": {"type": ("field", "SFString"), "filename": ("field", "SFString"),
              "position": ("field", "SFVec3f"), "vFov": ("field", "SFVec2f"),
              "pitchRange": ("field", "SFVec2f"), "zoomRange": ("field", "SFVec2f"),
              "description": ("field", "SFString"), "clickPt": ("eventOut", "SFVec2f"),
              "overPt": ("eventOut", "SFVec2f")},
}
FLOATS = {"SFFloat": 1, "SFTime": 1, "SFVec2f": 2, "SFVec3f": 3, "SFRotation": 4, "SFColor": 3}
NUMBER = re.compile(r"^[+-]?((\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?|0[xX][0-9a-fA-F]+)$")
INTEGER = re.compile(r"^[+-]?(\d+|0[xX][0-9a-fA-F]+)$")


class VrmlError(Exception):
    pass


class Token:
    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line


def tokenize(text):
    tokens, i, line, n = [], 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c in " \t\r,":  # commas are white space
            i += 1
        elif c == "#":
            while i < n and text[i] != "\n":
                i += 1
        elif c in "{}[]" or (c == "." and not text[i + 1:i + 2].isdigit()):
            tokens.append(Token(c, c, line))
            i += 1
        elif c == '"':
            start, i, value = line, i + 1, []
            while True:
                if i >= n:
                    raise VrmlError(f"line {start}: unterminated string")
                c = text[i]
                if c == '"':
                    i += 1
                    break
                if c == "\\":
                    if i + 1 >= n or text[i + 1] not in '"\\':
                        raise VrmlError(f"line {line}: a backslash in a string must escape '\"' or '\\'")
                    value.append(text[i + 1])
                    i += 2
                    continue
                if c == "\n":
                    line += 1
                value.append(c)
                i += 1
            tokens.append(Token("string", "".join(value), start))
        else:
            start = i
            stops = " \t\r\n,{}[]\"#" if c in "0123456789+-." else " \t\r\n,{}[]\"#."
            while i < n and text[i] not in stops:
                i += 1
            word = text[start:i]
            if NUMBER.match(word):
                tokens.append(Token("number", word, line))
            elif word[0] not in "0123456789+-" and not any(ch in BAD_ID_CHARS for ch in word):
                tokens.append(Token("id", word, line))
            else:
                raise VrmlError(f"line {line}: {word!r} is neither a name nor a number")
    return tokens


class Parser:
    def __init__(self, tokens):
        self.t, self.i = tokens, 0
        self.defs = {}        # name -> (node type, interface)
        self.routes = []      # (line, from node, from field, to node, to field)
        self.nodes = []       # (type, fields dict)

    def peek(self, k=0):
        return self.t[self.i + k] if self.i + k < len(self.t) else None

    def take(self, kind=None, text=None):
        tok = self.peek()
        if tok is None:
            raise VrmlError("unexpected end of file")
        if (kind and tok.kind != kind) or (text and tok.text != text):
            raise VrmlError(f"line {tok.line}: expected {text or kind}, found {tok.text!r}")
        self.i += 1
        return tok

    def scene(self):
        while self.peek():
            self.statement()

    def statement(self):
        tok = self.peek()
        if tok.kind == "id" and tok.text == "ROUTE":
            self.route()
        elif tok.kind == "id" and tok.text in ("PROTO", "EXTERNPROTO"):
            raise VrmlError(f"line {tok.line}: prototypes are not expected in a scene")
        else:
            self.node_statement()

    def node_statement(self):
        tok = self.take("id")
        if tok.text == "USE":
            name = self.take("id")
            if name.text not in self.defs:
                raise VrmlError(f"line {name.line}: USE of {name.text}, which is not defined before")
            return self.defs[name.text][0]
        name = None
        if tok.text == "DEF":
            name = self.take("id")
            if name.text in self.defs:
                raise VrmlError(f"line {name.line}: {name.text} is defined twice")
            tok = self.take("id")
        return self.node(tok, name)

    def node(self, type_tok, name):
        if type_tok.text not in NODES:
            raise VrmlError(f"line {type_tok.line}: unknown node type {type_tok.text}")
        interface = dict(NODES[type_tok.text])
        if name:
            self.defs[name.text] = (type_tok.text, interface)
        fields = {}
        self.take("{")
        while self.peek() and self.peek().kind != "}":
            self.body_element(type_tok.text, interface, fields)
        self.take("}")
        self.nodes.append((type_tok.text, fields, name.text if name else None))
        return type_tok.text

    def body_element(self, node_type, interface, fields):
        tok = self.take("id")
        if tok.text == "ROUTE":
            self.i -= 1
            return self.route()
        declarations = ("eventIn", "eventOut", "field", "exposedField")
        if node_type == "Script" and tok.text in declarations:
            ftype = self.take("id").text
            fname = self.take("id")
            if fname.text in interface and fname.text != "url":
                raise VrmlError(f"line {fname.line}: {fname.text} is declared twice")
            if not (ftype.startswith("SF") or ftype.startswith("MF")):
                raise VrmlError(f"line {fname.line}: {ftype} is no field type")
            interface[fname.text] = (tok.text, ftype)
            if tok.text in ("field", "exposedField"):
                fields[fname.text] = self.value(ftype, fname.line)
            return
        if tok.text not in interface:
            raise VrmlError(f"line {tok.line}: {node_type} has no field {tok.text}")
        kind, ftype = interface[tok.text]
        if kind not in ("field", "exposedField"):
            raise VrmlError(f"line {tok.line}: {tok.text} of {node_type} is an event, not a field")
        if tok.text in fields:
            raise VrmlError(f"line {tok.line}: {tok.text} is given twice")
        fields[tok.text] = self.value(ftype, tok.line)

    def value(self, ftype, line):
        if ftype == "MFNode":
            if self.peek().kind == "[":
                self.take("[")
                nodes = []
                while self.peek() and self.peek().kind != "]":
                    nodes.append(self.node_statement())
                self.take("]")
                return nodes
            return [self.node_statement()]
        if ftype.startswith("MF"):
            single = "SF" + ftype[2:]
            if self.peek().kind == "[":
                self.take("[")
                values = []
                while self.peek() and self.peek().kind != "]":
                    values.append(self.value(single, line))
                self.take("]")
                return values
            return [self.value(single, line)]
        if ftype == "SFString":
            return self.take("string").text
        if ftype == "SFBool":
            tok = self.take("id")
            if tok.text not in ("TRUE", "FALSE"):
                raise VrmlError(f"line {tok.line}: {tok.text} is no SFBool")
            return tok.text == "TRUE"
        if ftype == "SFInt32":
            tok = self.take("number")
            if not INTEGER.match(tok.text):
                raise VrmlError(f"line {tok.line}: {tok.text} is no SFInt32")
            return int(tok.text, 0)
        if ftype in FLOATS:
            values = [float(self.take("number").text) for _ in range(FLOATS[ftype])]
            return values[0] if len(values) == 1 else values
        raise VrmlError(f"line {line}: field type {ftype} is not expected in a scene")

    def route(self):
        line = self.take("id", "ROUTE").line
        a = self.take("id").text
        self.take(".")
        af = self.take("id").text
        self.take("id", "TO")
        b = self.take("id").text
        self.take(".")
        bf = self.take("id").text
        self.routes.append((line, a, af, b, bf))

    def event(self, node, field, out, line):
        if node not in self.defs:
            raise VrmlError(f"line {line}: ROUTE names {node}, which the file never defines")
        interface = self.defs[node][1]
        name = field
        if out and field.endswith("_changed"):
            name = field[:-8]
        if not out and field.startswith("set_"):
            name = field[4:]
        if name not in interface:
            raise VrmlError(f"line {line}: {node} has no event {field}")
        kind, ftype = interface[name]
        ok = kind == "exposedField" or kind == ("eventOut" if out else "eventIn")
        if not ok or (name != field and kind != "exposedField"):
            raise VrmlError(f"line {line}: {node}.{field} cannot be a route's {'source' if out else 'target'}")
        return ftype

    def check_routes(self):
        for line, a, af, b, bf in self.routes:
            if self.event(a, af, True, line) != self.event(b, bf, False, line):
                raise VrmlError(f"line {line}: ROUTE {a}.{af} TO {b}.{bf} joins events of different types")


def check_scene(data):
    """Returns a short summary, or raises VrmlError."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        raise VrmlError(f"not UTF-8, as the header declares: {e}")
    first = text.split("\n", 1)[0].rstrip("\r")
    if first != HEADER:
        raise VrmlError(f"the first line is {first!r}, not {HEADER!r}")
    p = Parser(tokenize(text))
    p.scene()
    p.check_routes()
    vistas = [n for n in p.nodes if n[0] == "Vista"]
    switches = [n for n in p.nodes if n[0] == "Switch"]
    if len(switches) != 1:
        raise VrmlError("a scene holds one Switch")
    choices = switches[0][1].get("choice", [])
    if choices != ["Vista"] * len(vistas):
        raise VrmlError("the Switch must choose among the panorama nodes only")
    links = [n for n in p.nodes if n[0] == "Script" and (n[2] or "").startswith("Link")]
    for _, fields, name in links:
        for key in ("xBounds", "yBounds"):
            lo, hi = fields[key]
            if not (0 <= lo <= hi <= 1):
                raise VrmlError(f"{name}: {key} {lo} {hi} are not ordered bounds within 0..1")
        if not 0 <= fields["switchTo"] < len(vistas):
            raise VrmlError(f"{name}: switchTo {fields['switchTo']} names no panorama")
    return f"{len(vistas)} panoramas, {len(links)} hot spots, {len(p.routes)} routes"


# What the generic reader may remark on a scene: the viewer's own panorama node, and the routes
# of the first nodes, whose targets are defined further down.
EXPECTED_REMARKS = [re.compile(p) for p in (
    r'Unknown node of type "Vista"',
    r'Node "Vista" is not allowed in the field "children" of the node "Switch"',
    r'Route source field/event name "(clickPt|overPt)" \(for node "Node\d+", type "Vista"\) not found',
    r'Route destination node name "(FirstDefaultView|myCamera)" not found',
    r'Cannot save VRML route: (source|destination) node not assigned',
)]


def check_with_converter(data):
    """Reads the scene with tovrmlx3d; returns None when it is not installed, else a summary."""
    converter = shutil.which("tovrmlx3d")
    if not converter:
        return None
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "scene.wrl")  # the converter goes by the file name
        with open(path, "wb") as f:
            f.write(data)
        done = subprocess.run([converter, path], capture_output=True, timeout=120)
    remarks = [line for line in done.stderr.decode("utf-8", "replace").splitlines() if line.strip()]
    unexpected = [r for r in remarks if not any(p.search(r) for p in EXPECTED_REMARKS)]
    if done.returncode != 0 or unexpected:
        raise VrmlError("tovrmlx3d: " + "; ".join(unexpected[:3] or [f"exit {done.returncode}"]))
    if b"DEF VistaSwitch Switch" not in done.stdout:
        raise VrmlError("tovrmlx3d read no scene")
    return f"tovrmlx3d read it ({len(remarks)} expected remarks)"


def run_tours(program, out_dir, tours):
    """Tours in a folder named "bad" must be refused, leaving the previous scene as it was."""
    failures = 0
    for tour in tours:
        name = os.path.splitext(os.path.basename(tour))[0]
        refused = os.path.basename(os.path.dirname(tour)) == "bad"
        target = os.path.join(out_dir, ("bad-" if refused else "") + name)
        scene = os.path.join(target, "tour.ivr")
        if refused:
            os.makedirs(target, exist_ok=True)
            with open(scene, "wb") as f:
                f.write(b"previous scene")
        done = subprocess.run(program + ["vrtour", tour, target], capture_output=True, text=True)
        if refused:
            with open(scene, "rb") as f:
                kept = f.read() == b"previous scene"
            if done.returncode == 0 or not kept or "modhost:" not in done.stderr:
                print(f"FAIL {name}: bad tour not refused cleanly (exit {done.returncode}, scene kept: {kept})")
                failures += 1
            else:
                print(f"ok   {name}: refused: {done.stderr.strip()}")
            continue
        if done.returncode != 0 or not os.path.exists(scene):
            print(f"FAIL {name}: modhost vrtour exited {done.returncode}: {done.stderr.strip()}")
            failures += 1
            continue
        failures += check_file(scene, name)
    return failures


def check_file(path, label=None):
    try:
        with open(path, "rb") as f:
            data = f.read()
        summary = check_scene(data)
        converter = check_with_converter(data)
        summary += "; " + (converter or "tovrmlx3d not installed")
        print(f"ok   {label or path}: {summary}")
        return 0
    except (VrmlError, OSError) as e:
        print(f"FAIL {label or path}: {e}")
        return 1


BROKEN = [
    ("unterminated string", 'DEF S Switch { choice [] }\nDEF A Script { url "rst:link }'),
    ("unbalanced braces", 'DEF S Switch { choice [ ] '),
    ("stray quote escape", 'DEF S Switch { choice [] }\nDEF A Script { url "a\\b" }'),
    ("route to nowhere", 'DEF S Switch { choice [] }\nROUTE S.whichChoice_changed TO Nowhere.set_x'),
    ("wrong value count", 'DEF S Switch { choice [] }\nDEF L Script { field SFVec2f xBounds 0.5 }'),
    ("unknown field", 'DEF S Switch { choice [] whatever 1 }'),
    ("route of mixed types", 'DEF S Switch { choice [] }\nDEF T TimeSensor { }\nROUTE T.isActive TO S.set_whichChoice'),
    ("bounds out of order", 'DEF S Switch { choice [ DEF N Vista { } ] }\nDEF Link0_0_0 Script { '
                            'field SFVec2f xBounds 0.6 0.4 field SFVec2f yBounds 0 1 field SFInt32 switchTo 0 }'),
]


def self_test():
    """The checker must refuse each broken scene and read a minimal good one."""
    failures = 0
    good = HEADER + '\nDEF S Switch { choice [ DEF N Vista { filename "a\\"b.jpg" } ] }\n' \
        'DEF Link0_0_0 Script { field SFVec2f xBounds 0.1 0.2 field SFVec2f yBounds 0 1 ' \
        'field SFInt32 switchTo 0 eventIn SFVec2f clickPt ROUTE N.clickPt TO Link0_0_0.clickPt }\n'
    try:
        check_scene(good.encode())
    except VrmlError as e:
        print(f"FAIL self-test: a good scene was refused: {e}")
        failures += 1
    for name, body in BROKEN:
        try:
            check_scene((HEADER + "\n" + body + "\n").encode())
            print(f"FAIL self-test: {name} was not noticed")
            failures += 1
        except VrmlError:
            pass
    for name, data in (("bad header", b"#VRML V1.0 ascii\n"), ("not UTF-8", (HEADER + '\n"\xc4"').encode("latin-1"))):
        try:
            check_scene(data)
            print(f"FAIL self-test: {name} was not noticed")
            failures += 1
        except VrmlError:
            pass
    for name, body in BROKEN[:2]:  # the generic reader must notice broken structure too
        try:
            if check_with_converter((HEADER + "\n" + body + "\n").encode()) is not None:
                print(f"FAIL self-test: tovrmlx3d did not notice the {name}")
                failures += 1
        except VrmlError:
            pass
    return failures


def main(argv):
    if argv == ["--self-test"]:
        failures = self_test()
        checks = len(BROKEN) + 3 + (2 if shutil.which("tovrmlx3d") else 0)
        print(f"{checks - failures} passed, {failures} failed")
        return 1 if failures else 0
    if len(argv) >= 4 and argv[0] == "--run" and argv[2] == "--out":
        failures = run_tours(shlex.split(argv[1]), argv[3], argv[4:])
        count = len(argv) - 4
    elif argv and not argv[0].startswith("--"):
        failures = sum(check_file(p) for p in argv)
        count = len(argv)
    else:
        sys.exit(__doc__)
    print(f"{count - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
