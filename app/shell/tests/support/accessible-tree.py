#!/usr/bin/python3
"""The accessibility tree of one running program, read over AT-SPI as a screen reader reads it.

accessible-tree.py PID            prints one JSON object per line for every object of the program's
                                  showing windows, depth first: its path of child indices from the
                                  application, role, name, states and action names.
accessible-tree.py PID focused    prints only the objects whose state says focused.

Exit status 2 when the program is not (yet) on the accessibility bus.
"""
import json
import sys

import pyatspi


def program(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def entry(node, path):
    states = node.getState()
    actions = []
    try:
        action = node.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    return {
        "path": path,
        "role": node.getRoleName(),
        "name": node.name or "",
        "states": sorted(pyatspi.stateToString(s) for s in states.getStates()),
        "actions": actions,
    }


def walk(node, path, out, only_focused):
    try:
        here = entry(node, path)
    except Exception:
        return  # gone while being read
    if path and "showing" not in here["states"]:
        return
    if not only_focused or "focused" in here["states"]:
        out.append(here)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, path + [i], out, only_focused)


def main():
    pid = int(sys.argv[1])
    only_focused = len(sys.argv) > 2 and sys.argv[2] == "focused"
    app = program(pid)
    if app is None:
        sys.exit(2)
    out = []
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None:
            walk(window, [i], out, only_focused)
    for item in out:
        print(json.dumps(item))


if __name__ == "__main__":
    main()
