#!/usr/bin/env python3
"""Fails when a source folder includes a folder on a higher layer.

Each folder under src/ sits on a layer; a folder may include folders on its
own or a lower layer, never a higher one, and two folders of one layer may not
include each other, so that dependencies point one way. The add-ons library
stands apart and uses only common and store. The windows' folders (the
layer below the program) meet only through the shell interface, so none of
them includes another.
"""
import pathlib
import re
import sys

LAYERS = {
    "common": 0,
    "store": 0,
    "settings": 1,
    "formats": 1,
    "text": 2,
    "convert": 2,
    "graph/effects": 2,
    "utilities/core": 2,
    "net/core": 2,
    "editing": 3,
    "shell": 4,
    "app": 5,
    "settings_ui": 5,
    "utilities/ui": 5,
    "graph/editor": 5,
    "net/ui": 5,
    "program": 6,
}
# The layer whose folders may not include one another.
WINDOWS_LAYER = 5
# Folders outside the ladder and the only folders they may use.
APART = {"addons": {"addons", "common", "store"}}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(relative: str):
    """The folder a path under src/ belongs to, or None."""
    for name in sorted(list(LAYERS) + list(APART), key=len, reverse=True):
        if relative == name or relative.startswith(name + "/"):
            return name
    return None


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    problems = []
    uses = {}  # folder -> folder it includes -> the first place it does
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        relative = path.relative_to(src).as_posix()
        own = folder_of(relative)
        if own is None:
            problems.append(f"{relative}: folder has no layer in scripts/check_layers.py")
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if "/" not in included:
                continue  # a header beside the file, or a generated one
            target = folder_of(included)
            if target is None:
                if (src / included).exists():
                    problems.append(f"{relative}: includes {included}, a folder without a layer")
                continue
            if own in APART:
                allowed = target in APART[own]
            elif target in APART:
                allowed = False
            elif LAYERS[own] == WINDOWS_LAYER and target != own:
                allowed = LAYERS[target] < WINDOWS_LAYER
            else:
                allowed = LAYERS[target] <= LAYERS[own]
            if not allowed:
                problems.append(f"{relative}: includes {included} ({target}) from {own}")
            elif target != own:
                uses.setdefault(own, {}).setdefault(target, f"{relative}: includes {included}")
    for own, targets in sorted(uses.items()):
        for target, place in sorted(targets.items()):
            if own in uses.get(target, {}) and own < target:
                problems.append(f"{own} and {target} include each other: {place}; "
                                f"{uses[target][own]}")
    for line in problems:
        print(line)
    print(f"check_layers: {len(problems)} include(s) against the layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
