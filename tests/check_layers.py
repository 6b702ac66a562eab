#!/usr/bin/env python3
"""Layers run one way: a folder includes only its own headers and those of the folders below it.

    platform <- classlib <- engine <- media <- objects <- core <- script <- app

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
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
INCLUDE = re.compile(rb'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path, root):
    rel = os.path.relpath(path, root)
    if rel.startswith(".."):
        return None
    return rel.split(os.sep, 1)[0]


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
    return bad


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    bad = check(root)
    if bad:
        print("includes that run upward (order: %s):" % " ".join(LAYERS))
        print("\n".join(bad))
        return 1
    print("layers run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
