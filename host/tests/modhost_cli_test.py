#!/usr/bin/env python3
"""modhost.exe from its command line, as a user meets it: exit codes, messages and files for bad
arguments, damaged and wrong modules, failed writes, its help, and runs where no display can show a
dialog (the null driver, and the X11 driver without an X server). Arguments: the emulator, modhost.exe, the host's source folder (host)."""
import concurrent.futures
import json
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

emulator, modhost, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
bin_dir = os.path.dirname(modhost)
failures = []
# How long one run may take before it counts as waiting for an answer that can't come (longer
# where 32-bit code runs through an emulator: cmake/run-tests.sh).
run_timeout = 120 * int(os.environ.get("TEST_TIME_SCALE", "1"))


def windows(path):
    return "Z:" + path.replace("/", "\\")


def run(*args, cwd=None, file_limit=None, env=None):
    if file_limit:
        # The prefix's server and its system processes must be up before a write-limited run:
        # started by that run, they would inherit the limit and die at their first large write.
        subprocess.run([emulator, "cmd", "/c", "exit"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=env)

    def limit():  # a full disk: writes beyond the limit fail (EFBIG) instead of killing the process
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))
    try:
        r = subprocess.run([emulator, modhost, *args], capture_output=True, stdin=subprocess.DEVNULL, cwd=cwd,
                           timeout=run_timeout, preexec_fn=limit if file_limit else None, env=env)
    except subprocess.TimeoutExpired:
        return 999, "", "timed out: waited for an answer"
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def check(name, result, code, *texts, absent=()):
    got, out, err = result
    both = out + err
    missing = [t for t in texts if t not in both]
    present = [t for t in absent if t in both]
    if got != code or missing or present:
        failures.append(f"{name}: exit {got} (wanted {code}); missing {missing}, unwanted {present}\n"
                        f"  stdout {out[-400:]!r}\n  stderr {err[-400:]!r}")


def scrambled(plain):
    """One stored line of a colour file as its writer makes it (ralimport/include/ColourFile.h)."""
    key, mask = 0xA7, 0x36
    return bytes((((c & ~mask) | (plain[(i + 1) % len(plain)] & mask)) ^ key) & 0xFF for i, c in enumerate(plain))


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False)


projects, scenes, tours = (os.path.join(source, d) for d in ("projects", "scenes", "tours"))
ral_studio, mesh_roofs = os.path.join(projects, "ral_studio.json"), os.path.join(projects, "mesh_roofs.json")
courtyard, house = os.path.join(scenes, "courtyard.json"), os.path.join(tours, "house.json")
palette = os.path.join(bin_dir, "RAL_Classic.pal")

with tempfile.TemporaryDirectory() as tmp:
    def path(name):
        return os.path.join(tmp, name)

    # Fixtures: a project with nothing selected, a one-pixel panorama, a tour without nodes or
    # with a bad width, a truncated module, a file that is no module.
    project = json.load(open(mesh_roofs, encoding="utf-8"))
    project["selection"] = []
    write_json(path("unselected.json"), project)
    scene = json.load(open(os.path.join(scenes, "panorama.json"), encoding="utf-8"))
    scene["image"]["width"] = 1
    write_json(path("one_row.json"), scene)
    write_json(path("no_nodes.json"), {"nodes": []})
    tour = json.load(open(house, encoding="utf-8"))
    tour["panorama"]["width"] = 0
    write_json(path("narrow.json"), tour)
    # Commands that end with a warning: an element the selection names is missing, a mesh stands
    # on a story the project lacks, a colour file with no colours or with a faulty first line.
    project = json.load(open(mesh_roofs, encoding="utf-8"))
    project["selection"].append({"type": "mesh", "index": 99})
    write_json(path("missing_mesh.json"), project)
    project = json.load(open(mesh_roofs, encoding="utf-8"))
    project["elements"][1]["story"] = 7
    write_json(path("no_story.json"), project)
    open(path("empty.pal"), "wb").close()
    open(path("no_tab.pal"), "wb").write(scrambled(b"RAL 1000 205 186 136") + b"\r\n")
    # A tour without a scene (nothing rendered) whose first description the scene must cut.
    tour = json.load(open(house, encoding="utf-8"))
    del tour["scene"]
    tour["nodes"][0]["description"] = "Очень длинная гостиная"
    write_json(path("long_description.json"), tour)
    with open(os.path.join(bin_dir, "Canopia.dll"), "rb") as f:
        open(path("Cut.dll"), "wb").write(f.read(20000))
    open(path("NoModule.dll"), "wb").write(b"not a module at all\n" * 10)
    for name in ("mist.json", "courtyard.json", "tiles.png", "pavilion.obj"):
        shutil.copy(os.path.join(scenes, name), path(name))
    inputs = {name: open(path(name), "rb").read() for name in ("mist.json", "tiles.png")}
    # What the engine can't draw or the host can't hold, unknown keys and values out of range:
    # each refused when its file is read, before any work.
    def variant(source_file, name, change):
        value = json.load(open(source_file, encoding="utf-8"))
        change(value)
        write_json(path(name), value)
    variant(courtyard, "fine_grain.json", lambda v: (v["image"].update(width=2048), v["settings"].update(supersampling=16)))
    variant(courtyard, "huge_image.json", lambda v: (v["image"].update(width=4088, height=32767),
                                                     v["settings"].update(supersampling=1)))
    variant(courtyard, "tiny_fov.json", lambda v: v["camera"].update(fov=1e-300))
    variant(courtyard, "materal.json", lambda v: v["materials"][2].update(materal=1))
    variant(courtyard, "small.json", lambda v: v["image"].update(width=64, height=48))
    variant(path("mist.json"), "negative_fog.json", lambda v: v["settings"].update(fogDensity=-1))
    variant(courtyard, "ss16.json", lambda v: (v["image"].update(width=320, height=240), v["settings"].update(supersampling=16)))
    variant(house, "far_node.json", lambda v: v["nodes"][0].update(position=[1e30, 0, 0]))
    variant(house, "hotspot_angel.json", lambda v: v.update(hotspot_angel=20))
    variant(house, "fine_tour.json", lambda v: (v.update(scene="ss16.json"), v["panorama"].update(width=2048, height=500),
                                                     v["panorama"].pop("supersampling")))
    variant(mesh_roofs, "materal_project.json", lambda v: v["elements"][1].update(materal=1))

    usage_options = ["--out", "--fail", "--answer", "--fail-block", "--pick", "--select", "--sort", "--hold",
                     "--memory", "--rows", "--visibility", "--engine", "--module", "--threads", "--quiet"]
    # name, arguments, exit code, texts that must appear
    cases = [
        # No display in the build's prefix: say so instead of waiting for an answer.
        ("real dialogs, headless", ["command", "Tintport.dll", ral_studio], 3, "no display", "--pick FILE"),
        ("list dialog, headless", ["command", "Tintport.dll", ral_studio, "--pick", palette], 3, "--select ROWS"),
        ("alert, headless", ["command", "Canopia.dll", path("unselected.json")], 3, "alert", "--answer N"),
        # A command that ended with a warning failed, and its --out is not written.
        ("nothing selected", ["command", "Canopia.dll", path("unselected.json"), "--answer", "1", "--out",
                              path("refused_1.json")], 1, "alert ", "ended with the warning \"Select meshes"),
        ("selection names a missing mesh", ["command", "Canopia.dll", path("missing_mesh.json"), "--answer", "1", "--out",
                                            path("refused_2.json")], 1, "Индекс: 99", "nothing written to "),
        ("mesh on a missing story", ["command", "Canopia.dll", path("no_story.json"), "--answer", "1", "--out",
                                     path("refused_3.json")], 1, "ended with the warning \"Внутренныяя Add-On ошибка"),
        ("colour file without colours", ["command", "Tintport.dll", ral_studio, "--pick", path("empty.pal"), "--out",
                                         path("refused_4.json")], 1, "ended with the warning \"No Tintport have been found.\""),
        ("colour file, faulty line", ["command", "Tintport.dll", ral_studio, "--pick", path("no_tab.pal"), "--out",
                                      path("refused_5.json")], 1, "Syntax error at line 1.", "ended with the warning"),
        ("selection beyond the list", ["command", "Tintport.dll", ral_studio, "--pick", palette, "--select", "1,999", "--out",
                                       path("refused_6.json")], 2, "--select 1,999: the list has 214 rows"),
        ("imported and written", ["command", "Tintport.dll", ral_studio, "--pick", palette, "--select", "214", "--out",
                                  path("written.json")], 0, "materials 3 -> 4", {"absent": ("not written",)}),
        # Modules that are not what the sub-command needs.
        ("add-on as render engine", ["render", courtyard, path("x.png"), "--engine", "Canopia.dll"], 1,
         "Canopia.dll is no render engine"),
        ("VR engine as render engine", ["render", courtyard, path("x.png"), "--engine", "Panoweave.dll"], 1,
         "Panoweave.dll is no render engine"),
        ("truncated module", ["info", path("Cut.dll")], 1, "Cut.dll: cut short"),
        ("no module", ["info", path("NoModule.dll")], 1, "NoModule.dll is not a 32-bit PE file"),
        ("system error text", ["command", path("NoModule.dll"), mesh_roofs], 1, "error 193: "),
        ("missing module named", ["info", "Nowhere.dll"], 1, windows(os.path.join(bin_dir, "Nowhere.dll"))),
        # Arguments that name themselves.
        ("rows backwards", ["render", courtyard, path("x.png"), "--rows", "50-10"], 2, "--rows 50-10: the first column"),
        # --rows picks columns of a panorama (its strip's rows) and nothing else.
        ("rows of a perspective render", ["render", courtyard, path("x.png"), "--rows", "10-20"], 2, "no panorama camera"),
        ("rows of a parallel render", ["render", os.path.join(scenes, "elevation.json"), path("x.png"), "--rows", "10-20"], 2,
         "no panorama camera"),
        ("rows beyond the panorama", ["render", os.path.join(scenes, "panorama.json"), path("x.png"), "--rows", "0-1440"], 1,
         "within 0-1439: the strip's rows are the panorama's columns"),
        ("help says columns", ["help", "render"], 0, "the panorama's columns"),
        ("negative memory", ["render", courtyard, path("x.png"), "--memory", "-5"], 2, "--memory -5: must lie in 1.."),
        ("memory not a number", ["render", courtyard, path("x.png"), "--memory", "abc"], 2, "--memory abc: not a whole"),
        ("20 digits", ["render", courtyard, path("x.png"), "--fail-block", "9" * 20], 2, "--fail-block " + "9" * 20),
        ("slot out of range", ["command", "Canopia.dll", mesh_roofs, "--fail", "999=1"], 2, "--fail slot 999: must lie in 0.."),
        ("unknown option", ["render", courtyard, path("x.png"), "--colour"], 2, "unknown option --colour"),
        ("missing pick", ["command", "Tintport.dll", ral_studio, "--pick", path("none.pal")], 2, "--pick " + path("none.pal")),
        ("hold out of range", ["command", "Tintport.dll", ral_studio, "--hold", "-1"], 2, "--hold -1"),
        ("answer out of range", ["command", "Canopia.dll", mesh_roofs, "--answer", "0"], 2, "--answer 0: must lie in 1..3"),
        ("no threads", ["render", courtyard, path("x.png"), "--threads", "0"], 2, "--threads 0: must lie in 1..64"),
        ("too many threads", ["render", courtyard, path("x.png"), "--threads", "65"], 2, "--threads 65: must lie in 1..64"),
        ("tour threads not a number", ["vrtour", house, path("tour_d"), "--threads", "many"], 2,
         "--threads many: not a whole"),
        ("memory budget too small", ["render", courtyard, path("x.png"), "--memory", "1000"], 1,
         "the memory budget from --memory 1000 is too small for one band of this image; give at least", "nothing rendered"),
        ("sub-pixels beyond the engine", ["render", path("fine_grain.json"), path("x.png")], 1,
         "image.width: 2048 pixels times supersampling 16 is 32768 sub-pixels, beyond the 32767 the engine can draw"),
        ("image beyond the host", ["render", path("huge_image.json"), path("x.png")], 1,
         "image: 4088 x 32767 is 133951496 pixels, more than the"),
        ("field of view below the engine's", ["render", path("tiny_fov.json"), path("x.png")], 1,
         "camera.fov: 1e-300 is below the smallest the engine can draw"),
        ("unknown scene key", ["render", path("materal.json"), path("x.png")], 1, "materials[2].materal: unknown key"),
        ("fog density out of range", ["render", path("negative_fog.json"), path("x.png")], 1,
         "settings.fogDensity: -1 is out of range 0.."),
        ("tour node beyond the engine", ["vrtour", path("far_node.json"), path("tour_far")], 1,
         "node 1: \"position\" 1e+30 lies beyond"),
        ("tour panoramas beyond the engine at the scene's supersampling", ["vrtour", path("fine_tour.json"), path("tour_fine")], 1,
         "panorama.width: 2048 pixels times supersampling 16"),
        ("unknown tour key", ["vrtour", path("hotspot_angel.json"), path("tour_angel")], 1, "hotspot_angel: unknown key"),
        ("unknown project key", ["command", "Canopia.dll", path("materal_project.json"), "--answer", "1", "--out",
                                 path("refused_7.json")], 1, "elements[1].materal: unknown key"),
        # The image is written by its name's extension, never over the scene it is drawn from.
        ("output is the scene", ["render", path("mist.json"), path("mist.json")], 2, "must end in .png"),
        ("output is a texture", ["render", path("courtyard.json"), path("tiles.png")], 2, "which the scene is read from"),
        ("output is a texture, spelt otherwise", ["render", path("courtyard.json"), windows(path("TILES.PNG"))], 2,
         "which the scene is read from"),
        ("output without extension", ["render", courtyard, path("noext")], 2, "must end in .png, .jpg or .jpeg"),
        ("output of another kind", ["render", courtyard, path("x.bmp")], 2, "must end in .png, .jpg or .jpeg"),
        ("JPEG output", ["render", path("mist.json"), path("mist.jpg")], 0, "mist.jpg"),
        ("integer range", ["vrtour", path("narrow.json"), path("narrow")], 1, "1..32767", ),
        ("usage lists every option", [], 2, *usage_options),
        # Panorama strips of one row, and the callback request.
        ("one-row panorama", ["render", path("one_row.json"), path("one.png")], 1, "one pixel wide"),
        ("register only", ["render", courtyard, path("x.png"), "--rows", "0-0"], 0, "no image written"),
        # The visibility list: one line per element with its number, name and what the engine reported.
        ("visibility list", ["render", courtyard, path("vis.png"), "--visibility"], 0, "    1 ground                   visible",
         "    7 column 3                 not visible", "   11 plinth                   visible"),
        # Glass, a pane and a cut-out hedge show in the picture: listed visible.
        ("visibility of transparent elements", ["render", os.path.join(scenes, "glasshouse.json"), path("glass.png"),
                                                "--visibility"], 0, "    2 glass house              visible",
         "    6 hedge                    visible", "    7 screen                   visible", {"absent": ("not visible",)}),
        ("description cut in the scene", ["vrtour", path("long_description.json"), path("tour_long")], 0,
         "warning: node 1: the scene holds 31 bytes of a description, so \"Очень длинная гостиная\" is cut to "
         "\"Очень длинная го\""),
        # The engine's own split of the job's time, by pass and by kind of work.
        ("render stats", ["render", courtyard, path("stats.png"), "--stats"], 0, "render job: ", "passes (ms): clear ",
         " depth ", " shadow ", " colour ", " resolve ", "work (ms): polygon set-up ", "edge set-up ", "span fill ",
         "shading ", "host fetches", "samples shaded", "  threads: "),
        # Tours: nothing made for a tour that is refused.
        ("tour without nodes", ["vrtour", path("no_nodes.json"), path("tour_a")], 1, "has no nodes"),
        ("tour with no VR engine", ["vrtour", house, path("tour_b"), "--module", "Canopia.dll"], 1, "is no VR engine"),
        # Bare names beside modhost.exe whatever the current folder.
        ("bare name, info", ["info", "Canopia.dll"], 0, windows(os.path.join(bin_dir, "Canopia.dll"))),
        ("bare name, command", ["command", "Canopia.dll", mesh_roofs, "--answer", "1"], 0, "roofs  0 -> ",
         "mesh 1: 24 of 39 polygons gave roofs", "mesh 2: 4 of 4 polygons gave roofs",
         "result not written (give --out RESULT.json)"),
        ("bare name, engine", ["render", courtyard, path("bare.png"), "--engine", "Depthpaint.dll"], 0, "bare.png"),
        ("bare name, module", ["vrtour", house, path("tour_c"), "--module", "Panoweave.dll"], 0, "tour.ivr"),
    ]
    crlf = []
    for name, args, code, *texts in cases:
        absent = texts.pop()["absent"] if texts and isinstance(texts[-1], dict) else ()
        result = run(*args, cwd=tmp)
        check(name, result, code, *texts, absent=absent)
        if "\r" in result[1] + result[2]:
            crlf.append(name)
    if crlf:
        failures.append(f"console lines not ended by LF alone: {crlf}")
    for n in range(1, 8):
        if os.path.exists(path(f"refused_{n}.json")):
            failures.append(f"a command that failed wrote its --out refused_{n}.json")
    if not os.path.exists(path("written.json")):
        failures.append("a command that succeeded did not write its --out")
    for folder in ("tour_a", "tour_b", "tour_d", "narrow", "tour_far", "tour_fine", "tour_angel"):
        if os.path.exists(path(folder)):
            failures.append(f"a refused tour made its folder {folder}")
    if os.path.exists(path("one.png")) or os.path.exists(path("x.png")):
        failures.append("a refused render wrote an image")
    for name, before in inputs.items():
        if open(path(name), "rb").read() != before:
            failures.append(f"a render wrote over its own input {name}")
    if os.path.exists(path("noext")) or os.path.exists(path("x.bmp")):
        failures.append("a render wrote an image under a name that is no image's")
    if open(path("mist.jpg"), "rb").read(3) != b"\xff\xd8\xff":
        failures.append("mist.jpg holds no JPEG data")

    # Progress on standard error: a line per band, its count taken from the first band's rows;
    # none with --quiet (a good --threads is taken).
    code, out, err = run("render", courtyard, path("banded.png"), "--memory", "64000000", cwd=tmp)
    told = re.search(r"(\d+) bands?, ", out)
    bands = int(told.group(1)) if told else 0
    lines = [tuple(map(int, m)) for m in re.findall(r"^band (\d+) of (\d+): rows (\d+)-(\d+), \d+\.\d\d s\r?$", err, re.M)]
    rows_ok = bool(lines) and lines[0][2] == 0 and lines[-1][3] == 479 and all(
        b[2] == a[3] + 1 for a, b in zip(lines, lines[1:]))
    if code != 0 or bands < 2 or [(k, n) for k, n, _, _ in lines] != [(k, bands) for k in range(1, bands + 1)] or not rows_ok:
        failures.append(f"banded render: exit {code}, {bands} bands told, band lines {lines}\n  stderr {err[-400:]!r}")
    # The smallest --memory the message names renders (a band of one row); one byte less is refused.
    code, out, err = run("render", path("small.json"), path("x.png"), "--memory", "1000", cwd=tmp)
    smallest = re.search(r"give at least (\d+)", err)
    if not smallest:
        failures.append(f"no smallest memory figure named: {err[-400:]!r}")
    else:
        figure = int(smallest.group(1))
        check("the smallest memory named renders", run("render", path("small.json"), path("edge.png"), "--memory", str(figure),
                                                        "--quiet", cwd=tmp), 0, "48 bands")
        check("one byte less is refused", run("render", path("small.json"), path("x.png"), "--memory", str(figure - 1), cwd=tmp),
              1, f"give at least {figure}")
    check("quiet render", run("render", courtyard, path("quiet.png"), "--quiet", "--threads", "1", cwd=tmp), 0,
          "quiet.png", absent=("band ",))

    # String lists on one line each: line ends and tabs escaped.
    code, out, _ = run("info", "Canopia.dll")
    if "\r" in out.replace("\r\n", "\n") or "\t" in out or "\\r\\n" not in out:
        failures.append("info printed raw line ends or tabs in a string list")

    # Failed writes: the old file stays, no temporary is left, the message names the path given.
    old = b"the old file\n"
    writes = [
        ("render image", ["render", courtyard, "@"], "image.png", 2000),
        ("project dump", ["command", "Canopia.dll", mesh_roofs, "--answer", "1", "--out", "@"], "result.json", 2000),
        ("tour's first panorama", ["vrtour", house, "@@", "--jobs", "1"], "house_1.jpg", 2000),
    ]
    for name, args, target, limit in writes:
        folder = path("writes_" + target.replace(".", "_"))
        os.makedirs(folder)
        open(os.path.join(folder, target), "wb").write(old)
        given = windows(os.path.join(folder, target))
        args = [given if a == "@" else windows(folder) if a == "@@" else a for a in args]
        check(name + " to a full disk", run(*args, cwd=tmp, file_limit=limit), 1, "cannot write " + given)
        if open(os.path.join(folder, target), "rb").read() != old or os.listdir(folder) != [target]:
            failures.append(f"{name}: a failed write left {os.listdir(folder)} or changed the old file")
    check("render to a full device", run("render", courtyard, "Z:\\dev\\full"), 1, "cannot write Z:\\dev\\full")
    check("project to a full device", run("command", "Canopia.dll", mesh_roofs, "--answer", "1", "--out", "Z:\\dev\\full"),
          1, "cannot write Z:\\dev\\full")

# Projects drawn as scenes: the views and their options, elements that can't be built, the
# picture after a command (which leaves the command's result as it is), a tour of a project.
def png_pixel(path, x, y):
    """Pixel (x, y) of an 8-bit RGB PNG as modhost writes it, as (r, g, b)."""
    import struct
    import zlib
    data, pos, idat, width = open(path, "rb").read(), 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IHDR":
            width = struct.unpack(">I", data[pos + 8:pos + 12])[0]
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw, stride, prior = zlib.decompress(idat), width * 3, bytearray(width * 3)
    for row in range(y + 1):
        kind, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            a, b, c = line[i - 3] if i >= 3 else 0, prior[i], prior[i - 3] if i >= 3 else 0
            p = a + b - c
            guess = [0, a, b, (a + b) // 2, a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else
                     b if abs(p - b) <= abs(p - c) else c][kind]
            line[i] = (line[i] + guess) & 255
        prior = line
    return tuple(prior[x * 3:x * 3 + 3])


with tempfile.TemporaryDirectory() as tmp:
    def path(name):
        return os.path.join(tmp, name)

    studio = json.load(open(ral_studio, encoding="utf-8"))
    write_json(path("empty_roof.json"), dict(studio, elements=studio["elements"] + [
        {"type": "roof", "index": 1, "height": 3, "contours": []}]))
    broken = json.loads(json.dumps(studio))
    broken["elements"][0]["bodies"][0]["polygons"][1] = [5, 6, 99]
    write_json(path("missing_vertex.json"), broken)
    small = ["--size", "96x72", "--supersampling", "1", "--quiet"]
    camera = '{"kind": "parallel", "eye": [3, -10, 6], "target": [3, 2, 1.5], "width": 12}'
    cases = [
        ("project, default view", ["render", ral_studio, path("studio.png"), "--quiet"], 0, "640 x 480"),
        ("scene in a named view", ["render", courtyard, path("court_plan.png"), "--view", "plan", *small], 0, "96 x 72"),
        ("project, a camera", ["render", ral_studio, path("camera.png"), "--camera", camera, *small], 0, "camera.png"),
        ("roof that can't be built", ["render", path("empty_roof.json"), path("empty_roof.png"), *small], 0,
         "modhost: warning: roof 1: not drawn: its outline has fewer than three points"),
        ("polygon naming a missing vertex", ["render", path("missing_vertex.json"), path("refused_a.png"), *small], 1,
         "elements[0] (mesh): polygon vertex 99 is not a vertex of its body"),
        ("no such view", ["render", ral_studio, path("refused_b.png"), "--view", "aerial"], 2,
         "--view aerial: takes one of axo-sw, axo-se, axo-ne, axo-nw, south, east, north, west, plan, eye"),
        ("view and camera", ["render", ral_studio, path("refused_c.png"), "--view", "plan", "--camera", camera], 2,
         "give one of them"),
        ("camera not an object", ["render", ral_studio, path("refused_d.png"), "--camera", "[1, 2]"], 2,
         "--camera: a camera is a JSON object"),
        ("camera of no kind", ["render", ral_studio, path("refused_e.png"), "--camera", '{"kind": "fisheye"}'], 2,
         "--camera: camera.kind: must be perspective, parallel or panorama"),
        ("camera not JSON", ["render", ral_studio, path("refused_f.png"), "--camera", "{eye"], 2, "not a JSON camera"),
        ("size without height", ["render", ral_studio, path("refused_g.png"), "--size", "640"], 2, "--size 640: takes WxH"),
        ("size too wide", ["render", ral_studio, path("refused_h.png"), "--size", "5000x10"], 2,
         "--size width 5000: must lie in 1..4088"),
        ("supersampling 0", ["render", ral_studio, path("refused_i.png"), "--supersampling", "0"], 2,
         "--supersampling 0: must lie in 1..16"),
        ("picture over the project", ["command", "Canopia.dll", mesh_roofs, "--answer", "1", "--render", mesh_roofs], 2,
         "--render"),
        ("picture of no image kind", ["command", "Canopia.dll", mesh_roofs, "--answer", "1", "--render", path("x.bmp")], 2,
         "must end in .png"),
    ]
    cases += [("view " + v, ["render", ral_studio, path(v + ".png"), "--view", v, *small], 0, v + ".png")
              for v in ("axo-sw", "axo-se", "axo-ne", "axo-nw", "south", "east", "north", "west", "plan", "eye")]
    for name, args, code, *texts in cases:
        check(name, run(*args, cwd=tmp), code, *texts)
    for name in os.listdir(tmp):
        if name.startswith("refused_") and name.endswith(".png"):
            failures.append(f"a refused render wrote {name}")

    # --render reads the project the command left and writes nothing else: the result is byte for
    # byte the one written without it, and the input stays as it was.
    inputs = {p: open(p, "rb").read() for p in (mesh_roofs, ral_studio)}
    check("roofs, result alone", run("command", "Canopia.dll", mesh_roofs, "--answer", "1", "--out", path("plain.json")), 0)
    check("roofs, result and picture", run("command", "Canopia.dll", mesh_roofs, "--answer", "1", "--out",
                                           path("pictured.json"), "--render", path("roofs.png")), 0,
          "picture of the project: 640 x 480 -> ")
    if open(path("plain.json"), "rb").read() != open(path("pictured.json"), "rb").read():
        failures.append("--render changed the command's --out result")
    # The imported colour reaches the studio's top, which names the material "RAL 3000" (row 44 of
    # the colour file in the order of the codes): grey before, the colour's red after.
    check("studio before", run("render", ral_studio, path("before.png"), "--quiet"), 0)
    check("studio after the import", run("command", "Tintport.dll", ral_studio, "--pick", palette, "--select", "44",
                                         "--render", path("after.png")), 0, "materials")
    for p, before in inputs.items():
        if open(p, "rb").read() != before:
            failures.append(f"a command with --render changed its project {p}")
    if os.path.exists(path("before.png")) and os.path.exists(path("after.png")):
        grey, red = png_pixel(path("before.png"), 320, 240), png_pixel(path("after.png"), 320, 240)
        if max(grey) - min(grey) > 6 or not (red[0] > 2 * red[1] and red[0] > 2 * red[2]):
            failures.append(f"the studio's top: {grey} before the import, {red} after it (wanted grey, then red)")
    else:
        failures.append("the studio's pictures before and after the import were not written")

    # A tour whose model is a project.
    write_json(path("studio_tour.json"), {"scene": ral_studio, "panorama": {"width": 256, "height": 128},
                                          "images": "studio_#.jpg", "nodes": [{"position": [3, -6, 1.6]},
                                                                             {"position": [9, 2, 1.6]}], "links": [[1, 2]]})
    check("tour of a project", run("vrtour", path("studio_tour.json"), path("studio_tour")), 0,
          "2 panoramas of 256 x 128 rendered")

# Help: every command explains every option its usage line names, the testing options apart under
# their heading and nowhere above it, each range a refusal names, and the command's guide.
TESTING_HEADING = "For testing only"
TESTING_OPTIONS = {"--fail", "--fail-block", "--hold", "--engine", "--module"}
GUIDES = {"command": "meshroofs/README.md", "render": "zbuffer/README.md", "vrtour": "vrscene/README.md",
          "info": "host/README.md"}


def options_in(text):
    return set(re.findall(r"--[a-z]+(?:-[a-z]+)*", text))


def explained(text):  # the options that start a line of their own, as an option's entry does
    return set(re.findall(r"^  (--[a-z]+(?:-[a-z]+)*)", text, re.M))


def check_testing_apart(name, text):
    above, heading, _ = text.partition(TESTING_HEADING)
    if not heading:
        failures.append(f"{name}: no heading for the testing options")
    if options_in(above) & TESTING_OPTIONS:
        failures.append(f"{name}: testing options {sorted(options_in(above) & TESTING_OPTIONS)} above their heading")


# The help runs change nothing, so they run side by side.
refusals = [  # command, option, a value out of its range
    ("render", "--memory", "0"), ("render", "--rows", "0-40000"), ("render", "--fail", "107=1"),
    ("render", "--fail-block", "0"), ("command", "--answer", "4"), ("command", "--fail", "391=1"),
    ("command", "--hold", "x"), ("command", "--fail", "1=1@-1"), ("vrtour", "--band-rows", "1"),
    ("vrtour", "--fail", "0:1=1"), ("vrtour", "--fail", "1:107=1"), ("vrtour", "--jobs", "0"),
]
plain = {"render": ["a.json", "b.png"], "command": ["a.dll", "b.json"], "vrtour": ["t.json", "out"]}
with tempfile.TemporaryDirectory() as tmp:
    asked_png = os.path.join(tmp, "asked.png")
    runs = {"list": ["help"], "bare": [], "unknown": ["help", "nosuch"], "unknown flag": ["nosuch", "--help"],
            "info usage": ["info"], "flag": ["render", courtyard, asked_png, "--memory", "1000", "--help"]}
    runs.update({("help", c): ["help", c] for c in GUIDES})
    runs.update({r: [r[0], *plain[r[0]], r[1], r[2]] for r in refusals})
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = dict(zip(runs, pool.map(lambda args: run(*args, cwd=tmp), runs.values())))
    if os.path.exists(asked_png):
        failures.append("render ... --help rendered instead of explaining")

code, listing, err = results["list"]
commands = re.findall(r"^  modhost (\S+)", listing.partition(TESTING_HEADING)[0], re.M)
if code != 0 or set(commands) != set(GUIDES) | {"help"}:
    failures.append(f"modhost help: exit {code}, commands {commands}; stderr {err[-300:]!r}")
check_testing_apart("modhost help", listing)
check_testing_apart("modhost alone", results["bare"][2])
for name in ("unknown", "unknown flag"):
    check(name + " command", results[name], 2, "unknown command nosuch", "commands:", *GUIDES)
if results["flag"][:2] != (0, results[("help", "render")][1]):
    failures.append(f"render ... --help: exit {results['flag'][0]}, or not what help render says")

# Each command's usage line, as its refusals print it.
usages = {}
for key, (_, _, err) in results.items():
    for line in err.splitlines():
        if re.match(r"usage: modhost (command|info|render|vrtour) ", line + " "):
            usages[line.split()[2]] = line
for command, guide in GUIDES.items():
    code, text, _ = results[("help", command)]
    usage = usages.get(command, "")
    missing = options_in(usage) - explained(text)
    if code != 0 or not usage or missing:
        failures.append(f"help {command}: exit {code}, usage line {usage!r}; options not explained {sorted(missing)}")
    if guide not in text:
        failures.append(f"help {command}: names no guide {guide}")
    if options_in(usage) & TESTING_OPTIONS:
        check_testing_apart("help " + command, text)

# Each range a refusal names is the one the help gives.
for refusal in refusals:
    code, _, err = results[refusal]
    ranges = re.findall(r"-?\d+\.\.\d+", err)
    if code != 2 or not ranges or ranges[-1] not in results[("help", refusal[0])][1]:
        failures.append(f"{' '.join(refusal)}: exit {code}, range {ranges} not in its help; stderr {err[-200:]!r}")

# The X11 driver configured but no X server to reach: Wine then loads no graphics driver at all,
# and modhost must say that no display can show the dialog instead of waiting for one. The runs
# use a prefix of their own, the build's with the X11 driver: its registry copied and changed,
# its files linked (nothing here writes them), and a server of its own, stopped at the end.
base_prefix = os.environ.get("WINEPREFIX", os.path.join(os.path.dirname(bin_dir), "wine"))
with tempfile.TemporaryDirectory(dir=os.path.dirname(bin_dir), prefix="modhost-x11-") as tmp:
    prefix = os.path.join(tmp, "wine")
    os.makedirs(os.path.join(prefix, "dosdevices"))
    subprocess.run(["cp", "-al", os.path.join(base_prefix, "drive_c"), prefix], check=True)
    for name in ("system.reg", "userdef.reg", ".update-timestamp"):  # the stamp keeps wineboot away
        shutil.copy(os.path.join(base_prefix, name), prefix)
    user = open(os.path.join(base_prefix, "user.reg"), encoding="utf-8").read()
    user, n = re.subn(r'(\[Software\\\\Wine\\\\Drivers\][^\[]*?"Graphics"=)"null"', r'\1"x11"', user)
    if n != 1:
        failures.append("the build's prefix names no null graphics driver to replace")
    open(os.path.join(prefix, "user.reg"), "w", encoding="utf-8").write(user)
    os.symlink("../drive_c", os.path.join(prefix, "dosdevices", "c:"))
    os.symlink("/", os.path.join(prefix, "dosdevices", "z:"))
    nowhere = next(n for n in range(1000, 2000) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["WINEPREFIX"] = prefix
    try:
        for name, display in (("DISPLAY unset", None), ("DISPLAY names no server", f":{nowhere}")):
            run_env = dict(env, **({"DISPLAY": display} if display else {}))
            out = os.path.join(tmp, "ral.json")
            check("X11 driver, " + name, run("command", "Tintport.dll", ral_studio, "--out", windows(out), cwd=tmp,
                                             env=run_env), 3,
                  "no display can show the add-on's dialogs", "the X11 driver needs DISPLAY", "--pick FILE",
                  "nothing written")
            if os.path.exists(out):
                failures.append(f"X11 driver, {name}: a run that could show no dialog wrote its project")
            subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL, capture_output=True)
    finally:
        subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL, capture_output=True)

for f in failures:
    print(f)
print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
