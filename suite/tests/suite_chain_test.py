#!/usr/bin/env python3
"""The demo's chain on the bundled house, with small pictures: the colour import, the colour
given to the roof shape, the roofs, a render and a tour of three nodes. Checks that every output
is there and holds what the commands said, that both add-on commands write byte for byte the
same project with and without --render, and the plan plot drawn from the result.
Arguments: the emulator, modhost.exe, the repository's root."""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

emulator, modhost, top = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
palette = os.path.join(os.path.dirname(modhost), "RAL_Classic.pal")
house = os.path.join(top, "host", "projects", "house.json")
tour_file = os.path.join(top, "host", "tours", "house_around.json")
suite = os.path.join(top, "suite")
timeout = 300 * int(os.environ.get("TEST_TIME_SCALE", "1"))
failures = []


def modhost_run(*args):
    r = subprocess.run([emulator, modhost, *args], capture_output=True, stdin=subprocess.DEVNULL, timeout=timeout)
    return r.returncode, r.stdout.decode("utf-8", "replace") + r.stderr.decode("utf-8", "replace")


def script(name, *args):
    r = subprocess.run([sys.executable, os.path.join(suite, name), *args], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def expect(name, ok, detail=""):
    if not ok:
        failures.append(f"{name}: {detail}")


def ran(name, result, *texts):
    code, output = result
    missing = [t for t in texts if t not in output]
    expect(name, code == 0 and not missing, f"exit {code}, missing {missing}; output:\n{output[-800:]}")


def png_size(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def same_bytes(a, b):
    if not (os.path.exists(a) and os.path.exists(b)):
        return False
    with open(a, "rb") as f, open(b, "rb") as g:
        return f.read() == g.read()


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


with tempfile.TemporaryDirectory() as tmp:
    def at(name):
        return os.path.join(tmp, name)

    # The colour import, with and without a picture of its result.
    select = ["--pick", palette, "--sort", "code", "--select", "51,157,201"]
    ran("import", modhost_run("command", "Tintport.dll", house, *select, "--out", at("colours.json")),
        "materials 5 -> 8 (3 new, 0 changed)", "RAL 3009", "RAL 7016", "RAL 9001")
    ran("import --render", modhost_run("command", "Tintport.dll", house, *select, "--out", at("colours-r.json"),
                                       "--render", at("colours.png")), "picture of the project: 640 x 480")
    expect("import: the same project with --render", same_bytes(at("colours.json"), at("colours-r.json")))
    expect("import: its picture", png_size(at("colours.png")) == (640, 480), str(png_size(at("colours.png"))))
    materials = load(at("colours.json"))["attributes"]["materials"]
    expect("import: RAL 3009 is material 6 with its colour",
           materials[5]["name"] == "RAL 3009"
           and all(abs(got - want / 255) < 1e-12 for got, want in zip(materials[5]["colour"], (109, 52, 45))),
           json.dumps(materials[5:]))

    # The roof shape takes the imported colour; a material the project lacks changes nothing.
    ran("give", script("give_material.py", at("colours.json"), "5", "RAL 3009", at("coloured.json")),
        'mesh 5: material 6 "RAL 3009"')
    code, output = script("give_material.py", at("colours.json"), "5", "RAL 9999", at("nothing.json"))
    expect("give: an unknown material is refused, nothing written",
           code == 1 and "no material \"RAL 9999\"" in output and not os.path.exists(at("nothing.json")), output)
    roof_shape = [e for e in load(at("coloured.json"))["elements"] if e["type"] == "mesh" and e["index"] == 5]
    expect("give: the mesh's bytes", roof_shape and roof_shape[0]["meshBytes"] == [6, 6, 6], str(roof_shape[:1])[:200])

    # The roofs: four sloping faces of the hipped shape, with and without a picture.
    ran("roofs", modhost_run("command", "Canopia.dll", at("coloured.json"), "--answer", "1", "--out", at("result.json")),
        "roofs  0 -> 4", "groups 0 -> 1", "mesh 5: 4 of 5 polygons gave roofs")
    ran("roofs --render", modhost_run("command", "Canopia.dll", at("coloured.json"), "--answer", "1",
                                      "--out", at("result-r.json"), "--render", at("roofs.png")),
        "picture of the project: 640 x 480")
    expect("roofs: the same project with --render", same_bytes(at("result.json"), at("result-r.json")))
    expect("roofs: its picture", png_size(at("roofs.png")) == (640, 480), str(png_size(at("roofs.png"))))
    roofs = [e for e in load(at("result.json"))["elements"] if e["type"] == "roof"]
    expect("roofs: the roof shape's colour handed on", roofs and all(r["meshBytes"] == [6, 6, 6] for r in roofs),
           str([r["meshBytes"] for r in roofs]))

    # The result rendered small, and walked round in a tour of three small panoramas.
    ran("render", modhost_run("render", at("result.json"), at("view.png"), "--size", "160x120"))
    expect("render: the size asked for", png_size(at("view.png")) == (160, 120), str(png_size(at("view.png"))))
    tour = load(tour_file)
    tour["scene"] = "result.json"
    tour["panorama"] = {"width": 96, "height": 30, "supersampling": 1}
    with open(at("tour.json"), "w", encoding="utf-8") as f:
        json.dump(tour, f, ensure_ascii=False)
    ran("tour", modhost_run("vrtour", at("tour.json"), at("tour")), "3 panoramas of 96 x 30 rendered")
    for n in (1, 2, 3):
        expect(f"tour: panorama {n}", os.path.exists(at(f"tour/around_{n}.jpg")))
    for page in ("tour.ivr", "tour.html", "index.html"):
        expect(f"tour: {page}", os.path.exists(at(f"tour/{page}")))
    check = subprocess.run([sys.executable, os.path.join(top, "vrscene", "tests", "vrml_check.py"), at("tour/tour.ivr")],
                           capture_output=True, text=True)
    expect("tour: the scene reads", check.returncode == 0, check.stdout + check.stderr)

    # The plan of the result: the cut walls, panes and door hatched, the roofs dashed.
    ran("plan", script("plan_plot.py", at("result.json"), at("plan.plt")))
    with open(at("plan.plt"), "rb") as f:
        plot = f.read().decode("ascii")
    sections, roofs_drawn = plot.split("SP2;")[0], plot.split("LT2,1;")[1].split("LT;")[0]
    outlines = re.findall(r"PD(?:-?\d+,){7}-?\d+;", sections)  # a rectangle: four corners after its first
    expect("plan: 16 sections (6 walls, 9 panes, a door)", len(outlines) == 16, f"{len(outlines)} outlines")
    expect("plan: the 4 roofs' contours", roofs_drawn.count("PU") == 4, roofs_drawn[:200])

if failures:
    print("\n".join(failures))
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("the house went through the suite")
