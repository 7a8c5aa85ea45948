"""Reads back the export archives with outside tools: zipfile (CRCs, stored entries), admesh for
every STL and ezdxf for every DXF. Then every body is read as a CAD program would, merging points
closer than 1e-6 mm: it must be one closed, consistently wound shell (each edge on exactly two
faces) enclosing the volume the export meant, and a body joined from pieces must hold the union of
them. Run with Debian's /usr/bin/python3, which has ezdxf. The archives are read side by side, one
per core."""

import io
import json
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import ezdxf

# What the checks of one archive found; each archive is checked in a process of its own.
passed = 0
failures = []


def check(ok, what):
    global passed
    if ok:
        passed += 1
    else:
        failures.append(what)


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


MERGE = 1e-6
CELL = 4 * MERGE


def find_root(parent, i):
    """The root of i's set in a union-find forest, halving the path on the way."""
    while parent[i] != i:
        parent[i] = parent[parent[i]]
        i = parent[i]
    return i


def merged_ids(points):
    """An id per point, equal for points closer than MERGE (transitively), found on a grid."""
    exact = {}
    for p in points:
        exact.setdefault(p, len(exact))
    unique = list(exact)
    parent = list(range(len(unique)))

    def root(i):
        return find_root(parent, i)

    grid = {}
    for i, (x, y, z) in enumerate(unique):
        grid.setdefault((int(x // CELL), int(y // CELL), int(z // CELL)), []).append(i)
    limit = MERGE * MERGE
    for i, (x, y, z) in enumerate(unique):
        cx, cy, cz = int(x // CELL), int(y // CELL), int(z // CELL)
        # A point within MERGE lies in a neighbouring cell only when this one is that near its side.
        rx = [0] + ([-1] if x - cx * CELL < MERGE else []) + ([1] if (cx + 1) * CELL - x <= MERGE else [])
        ry = [0] + ([-1] if y - cy * CELL < MERGE else []) + ([1] if (cy + 1) * CELL - y <= MERGE else [])
        rz = [0] + ([-1] if z - cz * CELL < MERGE else []) + ([1] if (cz + 1) * CELL - z <= MERGE else [])
        for dx in rx:
            for dy in ry:
                for dz in rz:
                    for j in grid.get((cx + dx, cy + dy, cz + dz), ()):
                        if j > i:
                            qx, qy, qz = unique[j]
                            if (qx - x) ** 2 + (qy - y) ** 2 + (qz - z) ** 2 < limit:
                                a, b = root(i), root(j)
                                if a != b:
                                    parent[a] = b
    return [root(exact[p]) for p in points]


# A CAD program takes a facet whose corner lies this near the opposite edge's line for a line: it
# makes a self-intersecting wire of it (1e-7 mm is its point tolerance; readers in single
# precision move points by a few 1e-6 mm).
THIN = 1e-6


def facet_height(triangle):
    """The distance of a facet's corner from the line of its longest edge."""
    a, b, c = triangle
    edges = [(a, b, c), (b, c, a), (c, a, b)]
    p, q, r = max(edges, key=lambda e: sum((e[1][i] - e[0][i]) ** 2 for i in range(3)))
    u = [q[i] - p[i] for i in range(3)]
    v = [r[i] - p[i] for i in range(3)]
    cross = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = sum(x * x for x in u) ** 0.5
    return (sum(x * x for x in cross) ** 0.5) / length if length > 0 else 0.0


def solid_facts(triangles):
    """Shells, edges not on exactly two faces, edges wound the same way twice, degenerate faces,
    facets of no area and the enclosed volume of a triangle list read with merged points."""
    corners = [p for t in triangles for p in t]
    ids = merged_ids(corners)
    faces = [tuple(ids[3 * k:3 * k + 3]) for k in range(len(triangles))]
    degenerate = sum(1 for a, b, c in faces if a == b or b == c or c == a)
    directed = {}
    undirected = {}
    for f, (a, b, c) in enumerate(faces):
        for u, v in ((a, b), (b, c), (c, a)):
            if u == v:
                continue
            directed[(u, v)] = directed.get((u, v), 0) + 1
            undirected.setdefault((min(u, v), max(u, v)), []).append(f)
    parent = list(range(len(faces)))

    def root(i):
        return find_root(parent, i)

    for fs in undirected.values():
        for g in fs[1:]:
            a, b = root(fs[0]), root(g)
            if a != b:
                parent[a] = b
    volume = 0.0
    for (ax, ay, az), (bx, by, bz), (cx, cy, cz) in triangles:
        volume += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx)
    return {
        "thin": sum(1 for t in triangles if facet_height(t) < THIN),
        "shells": len({root(f) for f in range(len(faces))}),
        "open_or_shared": sum(1 for fs in undirected.values() if len(fs) != 2),
        "miswound": sum(1 for n in directed.values() if n != 1),
        "degenerate": degenerate,
        "volume": volume / 6,
    }


def stl_triangles(text):
    points = [tuple(float(v) for v in line.split()[1:4]) for line in text.splitlines() if line.lstrip().startswith("vertex")]
    return [tuple(points[k:k + 3]) for k in range(0, len(points) - 2, 3)]


def dxf_triangles(faces):
    return [tuple(tuple(f.dxf.get(k)) for k in ("vtx0", "vtx1", "vtx2")) for f in faces]


def check_solid(where, triangles, body):
    facts = solid_facts(triangles)
    check(facts["shells"] == 1 and facts["open_or_shared"] == 0 and facts["miswound"] == 0 and facts["degenerate"] == 0,
          f"{where}: one closed, consistently wound shell ({facts})")
    check(facts["thin"] == 0, f"{where}: {facts['thin']} facets of no area (thinner than {THIN} mm)")
    want = body["volume"]
    check(facts["volume"] > 0 and abs(facts["volume"] - want) <= 1e-3 * want,
          f"{where}: encloses {facts['volume']:.3f} mm3, the export meant {want:.3f}")
    union, joined = body["unionRayVolume"], body["joinedRayVolume"]
    check("notJoined" not in body and abs(joined - union) <= 1e-3 * union,
          f"{where}: {body['pieces']} pieces, union {union:.3f} mm3, joined body {joined:.3f} ({body.get('notJoined', 'joined')})")


def check_archive(folder, archive, expected):
    """(checks passed, failures) for one archive."""
    global passed
    passed = 0
    failures.clear()
    path = os.path.join(folder, archive)
    with zipfile.ZipFile(path) as z:
        check(z.testzip() is None, f"{archive}: CRC check")
        infos = z.infolist()
        check([i.filename for i in infos] == expected["entries"], f"{archive}: entry names and order")
        check(all(i.compress_type == zipfile.ZIP_STORED for i in infos), f"{archive}: every entry stored")
        for info in infos:
            data = z.read(info)
            body = expected["bodies"].get(info.filename)
            want = body["triangles"] if body else None
            where = f"{archive}/{info.filename}"
            if info.filename.endswith(".stl"):
                rc, ascii_stl, stats = admesh_stats(data)
                check(rc == 0 and ascii_stl, f"{where}: admesh reads it as ASCII STL")
                check(stats["facets"] == want, f"{where}: {stats['facets']} facets, expected {want}")
                check(stats["disconnected"] == 0 and stats["degenerate"] == 0 and stats["backwards"] == 0,
                      f"{where}: closed and consistent ({stats})")
                check_solid(where, stl_triangles(data.decode("ascii")), body)
            else:
                doc = ezdxf.read(io.StringIO(data.decode("utf-8")))
                entities = list(doc.modelspace())
                faces = [e for e in entities if e.dxftype() == "3DFACE"]
                check(len(faces) == want and len(entities) == want, f"{where}: {len(faces)} 3DFACEs, expected {want}")
                check(doc.header.get("$INSUNITS") == 4, f"{where}: millimetres")
                check_solid(where, dxf_triangles(faces), body)
    return passed, list(failures)


def check_folder(folder):
    """(checks passed, failures) for every archive of the folder's manifest."""
    manifest = json.load(open(os.path.join(folder, "manifest.json")))
    jobs = [(folder, archive, expected) for archive, expected in sorted(manifest.items())]
    with multiprocessing.Pool(len(os.sched_getaffinity(0))) as pool:
        results = pool.starmap(check_archive, jobs)
    return sum(p for p, _ in results), [f for _, fs in results for f in fs]


if __name__ == "__main__":
    total_passed, all_failures = check_folder(sys.argv[1])
    for what in all_failures:
        print("  FAIL", what)
    print(f"export archives: {total_passed} passed, {len(all_failures)} failed")
    sys.exit(1 if all_failures else 0)
