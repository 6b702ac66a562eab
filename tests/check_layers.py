#!/usr/bin/env python3
"""Layers run one way: a folder includes only its own headers and those of the folders below it.

    platform <- classlib <- engine <- media <- objects <- core <- script <- app

Inside core/ its folders stand on floors of their own, and the same rule holds between them:

    menus <- pages <- project <- document <- container <- view, dialogs <- frame <- app

a folder includes its own headers and those of the floors below; two folders on one floor
(the page view and the dialog windows) include neither each other, and what they share as
windows of a container stands below them. The project's records hold the pages, and the main
frame holds the view and closes the dialogs, which is why they stand where they do. A folder of
core/ that is not listed fails, so a new one is given its floor.

Every include is resolved as the compiler resolves it (beside the including file first, then from
the root of the checkout), so a path through "../" cannot walk around the rule; an include that
climbs with "../" or starts with "./" is refused outright, since includes are written from the
root. tests/, bench/ and example/ may include anything. Exits 1 and lists every include that runs
upward; usage: check_layers.py [root]
"""
import os
import re
import sys

LAYERS = ["platform", "classlib", "engine", "media", "objects", "core", "script", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
CORE_FLOORS = [["menus"], ["pages"], ["project"], ["document"], ["container"], ["view", "dialogs"], ["frame"], ["app"]]
CORE_RANK = {name: i for i, floor in enumerate(CORE_FLOORS) for name in floor}
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
INCLUDE = re.compile(rb'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path, root):
    rel = os.path.relpath(path, root)
    if rel.startswith(".."):
        return None
    return rel.split(os.sep, 1)[0]


def core_folder_of(path, root):
    """The folder of core/ that holds the file; "" for a file straight under core/."""
    parts = os.path.relpath(path, root).split(os.sep)
    return parts[1] if len(parts) > 2 and parts[0] == "core" else ""


def core_finding(path, target, root):
    """Why an include inside core/ breaks its floors; None when it keeps them."""
    here, there = core_folder_of(path, root), core_folder_of(target, root)
    if here == there:
        return None
    for folder in (here, there):
        if folder not in CORE_RANK:
            return "core/%s has no floor in core's order" % folder
    if CORE_RANK[there] > CORE_RANK[here]:
        return "core/%s is above core/%s" % (there, here)
    if CORE_RANK[there] == CORE_RANK[here]:
        return "core/%s and core/%s share a floor" % (there, here)
    return None


def resolve(name, quote, including_dir, root):
    candidates = []
    if quote == b'"':
        candidates.append(os.path.join(including_dir, name))
    candidates.append(os.path.join(root, name))
    for c in candidates:
        if os.path.isfile(c):
            return os.path.normpath(c)
    return None


def check(root):
    root = os.path.abspath(root)
    bad = []
    for layer in LAYERS:
        top = os.path.join(root, layer)
        for folder, _, files in os.walk(top):
            for f in files:
                if not f.endswith(SOURCES):
                    continue
                path = os.path.join(folder, f)
                with open(path, "rb") as src:
                    for number, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        name = m.group(2).decode("utf-8", "replace")
                        where = "%s:%d: %s" % (os.path.relpath(path, root), number, line.decode("utf-8", "replace").strip())
                        if name.startswith("./") or "../" in name or "/.." in name:
                            bad.append(where + "  (includes are written from the root)")
                            continue
                        target = resolve(name, m.group(1), folder, root)
                        if target is None:
                            continue  # a system or third-party header
                        target_layer = layer_of(target, root)
                        if target_layer in RANK and RANK[target_layer] > RANK[layer]:
                            bad.append(where + "  (%s is above %s)" % (target_layer, layer))
                        elif layer == "core" and target_layer == "core":
                            finding = core_finding(path, target, root)
                            if finding:
                                bad.append(where + "  (%s)" % finding)
    return bad


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    bad = check(root)
    if bad:
        print("includes that run upward (order: %s; inside core: %s):"
              % (" ".join(LAYERS), " ".join(",".join(floor) for floor in CORE_FLOORS)))
        print("\n".join(bad))
        return 1
    print("layers run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
