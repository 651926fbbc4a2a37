#!/usr/bin/env python3
"""Checks that the includes of game/ follow the floors written in docs/game.md.

docs/game.md holds two tables that this script reads, each between two marker comments:
  <!-- check_layers: floors -->        one row per folder of game/: its floor, its name, what it
  | floor | folder | holds | may include |   holds and the folders it may include (named in
  <!-- check_layers: end -->              backticks, "every folder below", or none); a folder may
                                          name only folders on lower floors
  <!-- check_layers: mutual pairs -->  pairs of files (path below game/, no extension) allowed
  | `stage/A`, `stage/B` | reason |     to include each other, each with its reason
  <!-- check_layers: end -->
It then reads every `#include "game/..."` line under game/ (and checks that engine/ includes
nothing of game/), and prints each include that runs against the table, each ring of files that
include each other (a file and its header count as one), each folder missing from the table and
each allowed pair that no longer includes each other. Exit status 1 when it printed anything.

  check_layers.py [--root DIR]   check the source tree at DIR (default: this script's checkout)
  check_layers.py --self-test    check that the checker itself catches planted faults
"""

import argparse
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:game|engine)/[^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".c", ".inl")
TICKED = re.compile(r"`([^`]+)`")
EVERY_FOLDER_BELOW = "every folder below"


def table_rows(text, name):
    """The cells of each body row of the table between "<!-- check_layers: name -->" and the next
    "<!-- check_layers: end -->", or None when there is no such table."""
    lines = text.splitlines()
    begin = f"<!-- check_layers: {name} -->"
    for i, line in enumerate(lines):
        if line.strip() == begin:
            rows = []
            for body in lines[i + 1:]:
                if body.strip() == "<!-- check_layers: end -->":
                    break
                if not body.strip().startswith("|"):
                    continue
                cells = [c.strip() for c in body.strip().strip("|").split("|")]
                if all(set(c) <= set("-: ") for c in cells):
                    continue  # the line under the header
                rows.append(cells)
            return rows[1:]  # the header row goes
    return None


def read_rules(doc_path, problems):
    """(floor by folder, what each folder may include, allowed pairs) from the doc; problems get
    what is wrong with the doc itself."""
    try:
        with open(doc_path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        problems.append(f"{doc_path}: cannot read the floors ({e.strerror})")
        return {}, {}, {}
    floors, wanted = {}, {}
    rows = table_rows(text, "floors")
    if rows is None:
        problems.append(f"{doc_path}: no table of floors (<!-- check_layers: floors -->)")
        rows = []
    for cells in rows:
        if len(cells) != 4 or not cells[0].isdigit() or not TICKED.fullmatch(cells[1]):
            problems.append(f"{doc_path}: floors row not '| floor | `folder/` | holds | may include |': {' | '.join(cells)}")
            continue
        folder = TICKED.fullmatch(cells[1]).group(1).rstrip("/")
        if folder in floors:
            problems.append(f"{doc_path}: folder {folder}/ is listed twice")
        floors[folder] = int(cells[0])
        wanted[folder] = cells[3]
    may_include = {}
    for folder, text_of in wanted.items():
        if EVERY_FOLDER_BELOW in text_of:
            may_include[folder] = {f for f, n in floors.items() if n < floors[folder]}
            continue
        allowed = set()
        for name in TICKED.findall(text_of):
            other = name.rstrip("/")
            if other not in floors:
                problems.append(f"{doc_path}: {folder}/ may include {other}/, which is on no floor")
            elif floors[other] >= floors[folder]:
                problems.append(f"{doc_path}: {folder}/ (floor {floors[folder]}) may include {other}/ "
                                f"(floor {floors[other]}): only lower floors may be named")
            else:
                allowed.add(other)
        may_include[folder] = allowed
    pairs = {}
    for cells in table_rows(text, "mutual pairs") or []:
        units = TICKED.findall(cells[0]) if cells else []
        if len(units) != 2 or len(cells) < 2 or not cells[1]:
            problems.append(f"{doc_path}: mutual pair not '| `a/File`, `b/Other` | reason |': {' | '.join(cells)}")
            continue
        pairs[frozenset(units)] = cells[1]
    return floors, may_include, pairs


def source_files(top):
    for root, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(root, name)


def includes_of(path):
    """(line number, included path) of every quoted game/ or engine/ include of a file."""
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                out.append((number, m.group(1)))
    return out


def unit_of(path_below_game):
    """A file and its header are one unit: "stage/Character" for stage/Character.cpp and .h."""
    return os.path.splitext(path_below_game)[0]


def rings(edges):
    """The strongly connected sets of more than one unit (Tarjan, without recursion)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                ring = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    ring.append(member)
                    if member == node:
                        break
                if len(ring) > 1:
                    found.append(sorted(ring))
    return sorted(found)


def check(root):
    """Every problem found in the tree at `root`, one printable line each."""
    problems = []
    doc = os.path.join(root, "docs", "game.md")
    floors, may_include, pairs = read_rules(doc, problems)
    game = os.path.join(root, "game")

    folders = sorted(d for d in os.listdir(game) if os.path.isdir(os.path.join(game, d))) if os.path.isdir(game) else []
    for folder in folders:
        if folder not in floors:
            problems.append(f"game/{folder}/: not placed on a floor in docs/game.md (its floors table)")
    for folder in sorted(floors):
        if folder not in folders:
            problems.append(f"docs/game.md: floor listed for game/{folder}/, which does not exist")

    engine = os.path.join(root, "engine")
    if os.path.isdir(engine):
        for path in source_files(engine):
            for number, included in includes_of(path):
                if included.startswith("game/"):
                    problems.append(f"{os.path.relpath(path, root)}:{number}: the engine includes the game: {included}")

    edges, lines = {}, {}
    for path in source_files(game) if os.path.isdir(game) else []:
        below = os.path.relpath(path, game).replace(os.sep, "/")
        folder = below.split("/")[0] if "/" in below else ""
        unit = unit_of(below)
        for number, included in includes_of(path):
            if not included.startswith("game/"):
                continue
            target = included[len("game/"):]
            target_folder = target.split("/")[0] if "/" in target else ""
            where = f"game/{below}:{number}"
            if target_folder != folder:
                if folder in floors and target_folder in floors:
                    mine, theirs = floors[folder], floors[target_folder]
                    if theirs > mine:
                        problems.append(f"{where}: includes {included}, a higher floor "
                                        f"({folder}/ is on floor {mine}, {target_folder}/ on {theirs})")
                    elif theirs == mine:
                        problems.append(f"{where}: includes {included}, a folder on its own floor {mine} "
                                        f"({folder}/ and {target_folder}/ do not include each other)")
                    elif target_folder not in may_include.get(folder, set()):
                        problems.append(f"{where}: includes {included}, but {folder}/ may not include "
                                        f"{target_folder}/ (docs/game.md, its floors table)")
                elif target_folder not in floors and target_folder not in folders:
                    problems.append(f"{where}: includes {included}, which is in no folder of game/")
            target_unit = unit_of(target)
            if target_unit != unit:
                edges.setdefault(unit, set()).add(target_unit)
                lines.setdefault((unit, target_unit), f"game/{below}:{number}")

    for pair, reason in sorted(pairs.items(), key=lambda p: sorted(p[0])):
        a, b = sorted(pair)
        if not (b in edges.get(a, ()) and a in edges.get(b, ())):
            problems.append(f"docs/game.md: {a} and {b} are allowed to include each other, but no longer do; "
                            f"take the pair off the list")
    # A ring is allowed only when each of its includes is one of an allowed pair's.
    for ring in rings(edges):
        members = set(ring)
        inside = [(u, v) for u in ring for v in sorted(edges.get(u, ())) if v in members]
        if all(frozenset(e) in pairs for e in inside):
            continue
        where = "; ".join(f"{lines[e]} -> {e[1]}" for e in inside if frozenset(e) not in pairs)
        problems.append(f"files that include each other: {', '.join(ring)} ({where})")
    return problems


def self_test():
    """Plants each kind of fault in a small tree and checks that check() reports it."""
    def problems_of(files):
        with tempfile.TemporaryDirectory(prefix="check_layers.") as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            return check(root)

    doc = ("# floors\n<!-- check_layers: floors -->\n"
           "| floor | folder | what it holds | may include |\n|---|---|---|---|\n"
           "| 0 | `base/` | the log | none |\n"
           "| 0 | `data/` | the data | none |\n"
           "| 1 | `kit/` | widgets | `base/` |\n"
           "| 1 | `stage/` | the room | every folder below |\n"
           "| 2 | `flow/` | states | every folder below |\n"
           "<!-- check_layers: end -->\n\n"
           "<!-- check_layers: mutual pairs -->\n| files | why |\n|---|---|\n"
           "| `stage/A`, `stage/AHandler` | a class and its handler |\n<!-- check_layers: end -->\n")
    clean = {
        "docs/game.md": doc,
        "game/base/Log.h": "#pragma once\n",
        "game/data/Data.h": "#pragma once\n",
        "game/kit/Kit.h": '#include "game/base/Log.h"\n',
        "game/stage/A.h": '#include "game/base/Log.h"\n',
        "game/stage/A.cpp": '#include "game/stage/A.h"\n#include "game/stage/AHandler.h"\n',
        "game/stage/AHandler.cpp": '#include "game/stage/A.h"\n',
        "game/stage/AHandler.h": "#pragma once\n",
        "game/flow/Flow.cpp": '#include "game/kit/Kit.h"\n#include "game/stage/A.h"\n',
        "engine/core/Core.h": "#pragma once\n",
    }
    cases = [
        ("a clean tree", {}, None),
        ("an include of a higher floor", {"game/base/Log.cpp": '#include "game/flow/Flow.h"\n'}, "a higher floor"),
        ("an include across one floor", {"game/kit/Kit.cpp": '#include "game/stage/A.h"\n'}, "on its own floor"),
        ("a ring of files", {"game/flow/B.h": '#include "game/flow/C.h"\n', "game/flow/C.cpp": '#include "game/flow/B.h"\n'},
         "include each other: flow/B, flow/C"),
        ("a ring through an allowed pair", {"game/stage/AHandler.h": '#include "game/stage/B.h"\n',
                                            "game/stage/B.cpp": '#include "game/stage/A.h"\n'},
         "include each other: stage/A, stage/AHandler, stage/B"),
        ("a stale allowed pair", {"game/stage/AHandler.cpp": "\n"}, "no longer do"),
        ("a folder on no floor", {"game/extra/X.h": "#pragma once\n"}, "not placed on a floor"),
        ("the engine including the game", {"engine/core/Core.cpp": '#include "game/base/Log.h"\n'}, "the engine includes the game"),
        ("an include of a lower folder not named", {"game/kit/Kit.cpp": '#include "game/data/Data.h"\n'},
         "kit/ may not include data/"),
        ("a doc naming a higher folder", {"docs/game.md": doc.replace("| `base/` |\n", "| `flow/` |\n")},
         "only lower floors may be named"),
        ("a pair without its reason", {"docs/game.md": doc.replace(" a class and its handler ", " ")}, "mutual pair not"),
        ("no floors written", {"docs/game.md": "# nothing\n"}, "no table of floors"),
    ]
    failed = 0
    for name, changes, expected in cases:
        files = dict(clean)
        files.update(changes)
        found = problems_of(files)
        ok = (not found) if expected is None else any(expected in p for p in found)
        if not ok:
            failed += 1
            print(f"self-test: {name}: expected {expected or 'no problem'!r}, got {found}")
    print(f"self-test: {len(cases) - failed} of {len(cases)} planted cases reported as expected")
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    problems = check(args.root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} problem(s); the floors of game/ are in docs/game.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
