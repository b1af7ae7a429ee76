#!/usr/bin/env python3
"""Fails when the folders of the tree include each other in a cycle.

Each folder is a room: product folders (shared/, clock_render/, ...) at the
top, and tests/NAME/ and tools/NAME/ each a room of its own. An #include
"a/b.h" in a file of room X is an arrow from X to the room of a/b.h. Arrows
must never lead back: a cycle means two rooms that can only be understood,
built and changed together. For each cycle the script names the include
lines that make it, so that the fix can start at one of them.

    folder_cycles.py [ROOT]   (default: the tree this script is in)
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".rc", ".in")
SKIPPED = {"build", ".git", "dist", "demo-out"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NESTED_ROOMS = {"tests", "tools"}


def room_of(path):
    parts = path.split("/")
    if len(parts) < 2:
        return None  # a file at the root belongs to no room
    if parts[0] in NESTED_ROOMS and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def arrows(root):
    """{(from room, to room): [(file, line number, include)]}"""
    found = {}
    for path in source_files(root):
        here = room_of(path)
        if here is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = room_of(match.group(1))
                if target is None or target == here:
                    continue
                if not os.path.isdir(os.path.join(root, target)):
                    continue  # a system or generated header, not a room of the tree
                found.setdefault((here, target), []).append((path, number, match.group(1)))
    return found


def strong_components(nodes, edges):
    """Tarjan's components, each a sorted list, in a stable order."""
    index, low, stack, on_stack, components = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges.get(node, ())):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            components.append(sorted(component))

    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return sorted(components)


def one_cycle(component, edges):
    """A shortest way from the component's first room back to itself."""
    start = component[0]
    inside = set(component)
    paths = {start: [start]}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for other in sorted(edges.get(node, ())):
            if other not in inside:
                continue
            if other == start:
                return paths[node] + [start]
            if other not in paths:
                paths[other] = paths[node] + [other]
                queue.append(other)
    return [start]


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    found = arrows(root)
    edges = {}
    for here, target in found:
        edges.setdefault(here, set()).add(target)
    nodes = set(edges) | {target for targets in edges.values() for target in targets}
    cycles = [c for c in strong_components(nodes, edges) if len(c) > 1]
    for component in cycles:
        way = one_cycle(component, edges)
        print("folders: %s include each other: %s" % (", ".join(component), " -> ".join(way)))
        for here, target in zip(way, way[1:]):
            for path, number, include in found[(here, target)]:
                print('  %s:%d: #include "%s"' % (path, number, include))
        print("  Move what both sides need into a folder that neither includes back (often shared/),"
              " or turn one arrow around.")
    if cycles:
        return 1
    print("folders: %d rooms, %d arrows, no cycle" % (len(nodes), sum(len(t) for t in edges.values())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
