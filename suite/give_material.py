#!/usr/bin/env python3
"""Gives a mesh of a project a material of the project, by the material's name: the step a CAD
user takes by picking the material in the mesh's settings. It sets the mesh's three material
bytes (meshBytes) to the material's number, which Canopia hands on to the roofs it makes of the
mesh, and writes the project to OUT.json (replaced only when complete). Everything else in the
project stays as it was read.

    give_material.py PROJECT.json MESH_INDEX "MATERIAL NAME" OUT.json
"""
import json
import os
import sys


def give_material(project, mesh_index, name):
    if not isinstance(project, dict):
        raise ValueError("not a project: the file holds no JSON object")
    materials = project.get("attributes", {}).get("materials", [])
    numbers = [n for n, m in enumerate(materials, 1) if m["name"].casefold() == name.casefold()]
    if not numbers:
        raise ValueError('the project has no material "%s"' % name)
    if numbers[0] > 255:
        raise ValueError('material "%s" is number %d; a mesh holds material numbers up to 255' % (name, numbers[0]))
    meshes = [e for e in project.get("elements", []) if e["type"] in ("mesh", 10) and e.get("index") == mesh_index]
    if not meshes:
        raise ValueError("the project has no mesh %d" % mesh_index)
    meshes[0]["meshBytes"] = [numbers[0]] * 3
    return numbers[0]


def main(args):
    if len(args) != 4 or not args[1].isdigit():
        print('usage: give_material.py PROJECT.json MESH_INDEX "MATERIAL NAME" OUT.json', file=sys.stderr)
        return 2
    source, mesh_index, name, target = args[0], int(args[1]), args[2], args[3]
    try:
        with open(source, encoding="utf-8") as f:
            project = json.load(f)
        number = give_material(project, mesh_index, name)
    except (OSError, ValueError, KeyError, TypeError, AttributeError) as e:
        print("give_material.py: %s: %s; nothing written" % (source, e), file=sys.stderr)
        return 1
    temporary = target + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(project, f, ensure_ascii=False, indent=1)
    os.replace(temporary, target)
    print('mesh %d: material %d "%s" -> %s' % (mesh_index, number, name, target))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
