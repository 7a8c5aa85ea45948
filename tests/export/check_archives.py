"""Reads back the export archives with outside tools: zipfile (CRCs, stored entries), admesh for
every STL and ezdxf for every DXF. Run with Debian's /usr/bin/python3, which has ezdxf."""

import io
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import ezdxf

folder = sys.argv[1]
manifest = json.load(open(os.path.join(folder, "manifest.json")))
passed = 0
failed = 0


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("  FAIL", what)


def admesh_stats(data):
    with tempfile.NamedTemporaryFile(suffix=".stl") as f:
        f.write(data)
        f.flush()
        run = subprocess.run(["admesh", f.name], capture_output=True, text=True)
    text = run.stdout + run.stderr
    def number(label):
        m = re.search(re.escape(label) + r"\s*:\s*(\d+)", text)
        return int(m.group(1)) if m else None
    return run.returncode, "ASCII STL file" in text, {
        "facets": number("Number of facets"),
        "disconnected": number("Total disconnected facets"),
        "degenerate": number("Degenerate facets"),
        "backwards": number("Backwards edges"),
    }


for archive, expected in sorted(manifest.items()):
    path = os.path.join(folder, archive)
    with zipfile.ZipFile(path) as z:
        check(z.testzip() is None, f"{archive}: CRC check")
        infos = z.infolist()
        check([i.filename for i in infos] == expected["entries"], f"{archive}: entry names and order")
        check(all(i.compress_type == zipfile.ZIP_STORED for i in infos), f"{archive}: every entry stored")
        for info in infos:
            data = z.read(info)
            want = expected["triangles"].get(info.filename)
            where = f"{archive}/{info.filename}"
            if info.filename.endswith(".stl"):
                rc, ascii_stl, stats = admesh_stats(data)
                check(rc == 0 and ascii_stl, f"{where}: admesh reads it as ASCII STL")
                check(stats["facets"] == want, f"{where}: {stats['facets']} facets, expected {want}")
                check(stats["disconnected"] == 0 and stats["degenerate"] == 0 and stats["backwards"] == 0,
                      f"{where}: closed and consistent ({stats})")
            else:
                doc = ezdxf.read(io.StringIO(data.decode("utf-8")))
                entities = list(doc.modelspace())
                faces = [e for e in entities if e.dxftype() == "3DFACE"]
                check(len(faces) == want and len(entities) == want, f"{where}: {len(faces)} 3DFACEs, expected {want}")
                check(doc.header.get("$INSUNITS") == 4, f"{where}: millimetres")

print(f"export archives: {passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
