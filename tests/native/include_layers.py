#!/usr/bin/env python3
"""The desktop program's layers, kept by its #include lines.

Lowest first: common, the platform (its interfaces and its GTK, Linux, FFmpeg and fake
implementations), the app, the video, and the program's entry at the top of src/, which puts them
together. A file may include its own layer and those below it, never one above; the toolkit's
headers belong to the GTK platform and the entry, FFmpeg's to the FFmpeg platform.

Usage: include_layers.py SRC_DIR   (prints every breach; exits 1 if there is one; ctest runs it)
"""

import re
import sys
from pathlib import Path

LAYERS = ["common", "platform", "app", "video", "program"]
# Folders of src that hold no program code the layers cover: a build tool and the install rules.
OUTSIDE = {"tools", "install", "cmake"}

TOOLKIT = re.compile(r"^(gtk|gdk|glib|gio|webkit2|JavaScriptCore)/")
FFMPEG = re.compile(r"^lib(av|sw)\w*/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def layer_of(parts: tuple[str, ...]) -> str:
    """The layer of a path inside src: its first folder, or the entry's for a file at the top."""
    return parts[0] if len(parts) > 1 else "program"


def breaches(src: Path) -> list[str]:
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(src)
        if rel.parts[0] in OUTSIDE:
            continue
        layer = layer_of(rel.parts)
        if layer not in LAYERS:
            found.append(f"{rel}: {layer}/ is not one of the layers {LAYERS}")
            continue
        subfolder = rel.parts[1] if layer == "platform" and len(rel.parts) > 2 else None
        for quote, name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if quote == "<":
                if TOOLKIT.match(name) and not (subfolder == "gtk" or layer == "program"):
                    found.append(f"{rel} includes the toolkit's <{name}>")
                if FFMPEG.match(name) and subfolder != "ffmpeg":
                    found.append(f"{rel} includes FFmpeg's <{name}>")
                continue
            target = layer_of(Path(name).parts)
            if target in LAYERS and LAYERS.index(target) > LAYERS.index(layer):
                found.append(f'{rel} ({layer}) includes "{name}" ({target}, above it)')
    return found


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = breaches(Path(sys.argv[1]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
