"""The accessibility client of scripts/test-accessibility: drives the demo through the AT-SPI2
bus as a screen reader would, with keys typed by xdotool, and checks what the bus reports.
Exits non-zero, naming the check, on the first failure."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

EVENTS = []


def heard(event):
    EVENTS.append((event.type, event.source.accessibleId if event.source else "", event.detail1))


def pump():
    while GLib.MainContext.default().iteration(False):
        pass

# The demo's tab order.
TAB_ORDER = ["diLogo", "dsLogo", "dkLogo", "DIBKnob1", "DIBKnob2", "DIBButton1", "DIBButton3",
             "DIBButton2", "DIBButton4", "DIBKnob3", "DIBFadeLabel1", "DIBFadeLabel2",
             "DIBFadeLabel3", "DIBFadeLabel4"]


def fail(what):
    print("accessibility: FAILED: " + what, file=sys.stderr)
    sys.exit(1)


def wait_for(what, test, seconds=5.0):
    end = time.time() + seconds
    while time.time() < end:
        pump()
        if test():
            return
        time.sleep(0.05)
    fail(what)


def find_app(name):
    end = time.time() + 20
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    fail("the application %s is not on the bus" % name)


def walk(node):
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i))


def has(node, state):
    return node.getState().contains(state)


def grab(box):
    """The screen's pixels in box (x, y, w, h) as PNG bytes."""
    x, y, w, h = box
    return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                           "rgb:-"], check=True, capture_output=True).stdout


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def saw(kind, source):
    return lambda: any(str(t).startswith(kind) and s == source for t, s, _ in EVENTS)


def main():
    for kind in ("object:state-changed:focused", "object:state-changed:checked", "object:property-change:accessible-value",
                 "object:property-change:accessible-name"):
        pyatspi.Registry.registerEventListener(heard, kind)
    app = find_app("veneer-demo")
    nodes = {n.accessibleId: n for n in walk(app) if n.accessibleId}
    frame = app.getChildAtIndex(0)
    if frame.getRoleName() != "frame":
        fail("the application's child is a %s, not a frame" % frame.getRoleName())
    focusable = [n for n in walk(app) if has(n, pyatspi.STATE_FOCUSABLE)]
    for n in focusable:
        print("  %-14s %-12s %s" % (n.getRoleName(), n.accessibleId, n.name))
    if len(focusable) < 14:
        fail("%d focusable controls, fewer than 14" % len(focusable))
    if sorted(n.accessibleId for n in focusable) != sorted(TAB_ORDER):
        fail("the focusable controls are not the tab order's")

    # The logo slider's value, set through Value, changes the logo's opacity on screen.
    slider = nodes["dsLogo"].queryValue()
    print("dsLogo value %g in %g..%g step %g" % (slider.currentValue, slider.minimumValue, slider.maximumValue,
                                                  slider.minimumIncrement))
    logo = nodes["diLogo"].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    box = (logo.x, logo.y, logo.width, logo.height)
    before = grab(box)
    target = slider.minimumValue + 128 if slider.currentValue != slider.minimumValue + 128 else slider.minimumValue
    slider.currentValue = target
    wait_for("the slider's value did not become %g" % target, lambda: nodes["dsLogo"].queryValue().currentValue == target)
    wait_for("the logo looks the same after the slider moved", lambda: grab(box) != before)
    wait_for("no value-change event from dsLogo", saw("object:property-change:accessible-value", "dsLogo"))

    # A check box pressed through Action is checked.
    box1 = nodes["DIBCheckBox1"]
    action = box1.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "press" not in names:
        fail("DIBCheckBox1 has no press action: %s" % names)
    was = has(box1, pyatspi.STATE_CHECKED)
    action.doAction(names.index("press"))
    wait_for("DIBCheckBox1 checked state did not change", lambda: has(box1, pyatspi.STATE_CHECKED) != was)
    wait_for("no checked event from DIBCheckBox1", saw("object:state-changed:checked", "DIBCheckBox1"))

    # Tab typed on the window moves the focus along the tab order.
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Form1$"], check=True, capture_output=True,
                            text=True).stdout.split()[0]
    xdotool("windowfocus", "--sync", window)
    nodes["diLogo"].queryComponent().grabFocus()
    wait_for("diLogo did not take the focus", lambda: has(nodes["diLogo"], pyatspi.STATE_FOCUSED))
    for name in TAB_ORDER[1:5]:
        xdotool("key", "Tab")
        wait_for("Tab did not move the focus to %s" % name, lambda: has(nodes[name], pyatspi.STATE_FOCUSED))
        wait_for("no focus event from %s" % name, saw("object:state-changed:focused", name))
        print("Tab: focus on", name)
    # Typing on the logo appends to the form's caption, which the bus reports as its name.
    nodes["diLogo"].queryComponent().grabFocus()
    wait_for("diLogo did not take the focus again", lambda: has(nodes["diLogo"], pyatspi.STATE_FOCUSED))
    caption = frame.name
    # A character beyond ASCII reaches the bus as itself.
    xdotool("type", "ab\u00e9")
    wait_for("the frame's name did not become %sab\u00e9" % caption, lambda: frame.name == caption + "ab\u00e9")
    wait_for("no name-change event from the frame", saw("object:property-change:accessible-name", "Form1"))
    print("caption after typing:", frame.name)
    print("accessibility: all checks passed")


main()
