#!/usr/bin/python3
"""What a screen reader finds in the running window, read over the accessibility bus (AT-SPI).

Usage: accessibility_test.py <window description (JSON, from korvaline-accessible-table)>

The window must be up, with the keyboard's focus, on the display and the session bus of the
environment. Checks, against the window's own tables:
  - each control of the table of accessible names has its role, name and description, and the
    labelled-by relation to the label that names it, where the toolkit ties one (a label is the
    buddy of one control, the first it names), and the combo box's value is still its text;
  - every control that takes the focus has a name, and none is called by its layout name;
  - each edit is enabled and read-only as the table says (the output path read-only text in the
    text colour);
  - Tab goes through the tab order, each stop focused in turn under its name (a control the table
    makes no tab stop, the output path, passed over), and back to the first.
Prints what differs and exits 1 on a failure."""

import json
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The roles a control of each kind has on the bus.
ROLES = {
    "panel": Atspi.Role.PANEL,
    "picture": Atspi.Role.IMAGE,
    "button": Atspi.Role.PUSH_BUTTON,
    "edit": Atspi.Role.TEXT,
    "label": Atspi.Role.LABEL,
    "combobox": Atspi.Role.COMBO_BOX,
    "groupbox": Atspi.Role.PANEL,
    "checkbox": Atspi.Role.CHECK_BOX,
    "checkgroup": Atspi.Role.PANEL,
    "memo": Atspi.Role.TEXT,
}
# Each wait's bound, in seconds.
BOUND = 10

failures = []


def fail(text):
    failures.append(text)
    print("FAILED: " + text)


def wait_for(what, probe):
    """probe's first value that is not None, asked until BOUND seconds have passed."""
    deadline = time.monotonic() + BOUND
    while True:
        value = probe()
        if value is not None or time.monotonic() > deadline:
            if value is None:
                raise SystemExit("FAILED: waited %d s for %s" % (BOUND, what))
            return value
        time.sleep(0.05)


def children(accessible):
    return [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]


def find_frame(caption):
    desktop = Atspi.get_desktop(0)
    for application in children(desktop):
        if application is None:
            continue
        # The states change as the keys move the focus: read them from the window each time.
        application.set_cache_mask(Atspi.Cache.NONE)
        for frame in children(application):
            if frame is not None and frame.get_name() == caption:
                return frame
    return None


def labelled_by(accessible):
    targets = []
    for relation in accessible.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            targets += [relation.get_target(i) for i in range(relation.get_n_targets())]
    return targets


def has_state(accessible, state):
    return accessible.get_state_set().contains(state)


def describe(accessible):
    if accessible is None:
        return "nothing"
    return "%s %r" % (accessible.get_role_name(), accessible.get_name())


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        form = json.load(file)
    controls = {control["name"]: control for control in form["controls"]}

    frame = wait_for("the window on the accessibility bus", lambda: find_frame(form["window"]))

    # The window's accessible children come in the order its controls were made: the layout's.
    found = {}

    def map_children(parent_name, accessible):
        rows = [control for control in form["controls"] if control["parent"] == parent_name]
        kids = children(accessible)
        if len(kids) < len(rows):
            fail("%s has %d accessible children, the layout %d" % (parent_name or "the window", len(kids), len(rows)))
            return
        for row, kid in zip(rows, kids):
            found[row["name"]] = kid
            if kid.get_role() != ROLES[row["kind"]]:
                fail("%s is a %s, expected %s" % (row["name"], kid.get_role_name(), ROLES[row["kind"]].value_nick))
            map_children(row["name"], kid)

    map_children("", frame)
    if failures:
        return

    # The check items of each check group, in their order.
    items = {}
    for row in form["controls"]:
        if row["kind"] == "checkgroup":
            items[row["name"]] = children(found[row["name"]])
            names = [item.get_name() for item in items[row["name"]]]
            if names != form["kinds"]:
                fail("%s's items are %s, expected %s" % (row["name"], names, form["kinds"]))

    # The table of accessible names.
    tied = set()
    for info in form["accessible"]:
        accessible = found[info["control"]]
        if accessible.get_name() != info["name"]:
            fail("%s is named %r, expected %r" % (info["control"], accessible.get_name(), info["name"]))
        if accessible.get_description() != info["description"]:
            fail("%s is described %r, expected %r" % (info["control"], accessible.get_description(),
                                                      info["description"]))
        label = info["labelledBy"]
        targets = labelled_by(accessible)
        if label and controls[label]["kind"] == "label" and label not in tied:
            tied.add(label)
            if targets != [found[label]]:
                fail("%s is labelled by %s, expected %s" % (info["control"], [describe(t) for t in targets], label))
            elif found[label].get_name() != info["name"]:
                fail("%s's label %s says %r" % (info["control"], label, found[label].get_name()))
        print("ok: %s, %s %r%s%s" % (info["control"], accessible.get_role_name(), accessible.get_name(),
                                     " (%s)" % info["description"] if info["description"] else "",
                                     ", labelled by %s" % label if targets else ""))

    # A combo box is named as its label, and its value is the text of its edit field.
    for row in form["controls"]:
        if row["kind"] == "combobox":
            fields = [kid for kid in children(found[row["name"]]) if kid.get_role() == Atspi.Role.TEXT]
            value = Atspi.Text.get_text(fields[0], 0, -1) if fields else None
            if value != row["caption"]:
                fail("%s holds %r, expected %r" % (row["name"], value, row["caption"]))
            elif fields[0].get_name() != found[row["name"]].get_name():
                fail("%s's edit field is named %r" % (row["name"], fields[0].get_name()))

    # Every control that takes the focus says what it is, and no layout name comes out.
    focusable = [found[row["name"]] for row in form["controls"] if has_state(found[row["name"]], Atspi.StateType.FOCUSABLE)]
    focusable += [item for group in items.values() for item in group]
    for accessible in focusable:
        if not accessible.get_name().strip():
            fail("a focusable %s has no name" % accessible.get_role_name())
    for row in form["controls"]:
        if found[row["name"]].get_name() == row["name"]:
            fail("%s is called by its layout name" % row["name"])

    # Each edit is enabled and read-only as the table says: the output path is read-only text,
    # enabled (in the text colour), and passed over by Tab below.
    for row in form["controls"]:
        if row["kind"] == "edit":
            states = found[row["name"]].get_state_set()
            if (states.contains(Atspi.StateType.READ_ONLY) != row["readOnly"]
                    or states.contains(Atspi.StateType.ENABLED) != row["enabled"]):
                fail("%s is %s, expected %s and %s" % (row["name"], [s.value_nick for s in states.get_states()],
                                                       "enabled" if row["enabled"] else "disabled",
                                                       "read-only" if row["readOnly"] else "editable"))
    if failures:
        return

    # The Tab stops, in order: a group box's check box and then its check items.
    stops = []
    for name in form["tabOrder"]:
        row = controls[name]
        if row["kind"] == "groupbox":
            for child in form["controls"]:
                if child["parent"] == name and child["kind"] == "checkbox":
                    stops.append((child["name"], found[child["name"]]))
                elif child["parent"] == name and child["kind"] == "checkgroup":
                    stops += [("%s item %d" % (child["name"], i), item) for i, item in enumerate(items[child["name"]])]
        elif row["kind"] not in ("panel", "label", "picture") and row["enabled"] and row["tabStop"]:
            stops.append((name, found[name]))
    everything = [accessible for _, accessible in stops] + [found[row["name"]] for row in form["controls"]]

    def focused():
        now = [accessible for accessible in everything if has_state(accessible, Atspi.StateType.FOCUSED)]
        return now[0] if now else None

    def expect_focus(index):
        name, accessible = stops[index % len(stops)]
        deadline = time.monotonic() + BOUND
        while focused() != accessible:
            if time.monotonic() > deadline:
                fail("stop %d: %s expected, %s has the focus" % (index, name, describe(focused())))
                return False
            time.sleep(0.02)
        print("ok: stop %d, %s: %s%s" % (index, name, describe(accessible),
                                         " (%s)" % accessible.get_description() if accessible.get_description() else ""))
        return True

    if not expect_focus(0):
        return
    for index in range(1, len(stops) + 1):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        if not expect_focus(index):
            return


main()
if failures:
    sys.exit(1)
print("all checks passed")
