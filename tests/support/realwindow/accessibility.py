# What an assistive technology sees of the application under test, through the accessibility
# bus (AT-SPI): one request a line on stdin, one JSON answer a line on stdout.
#
#   focus                     the focused object: {"role", "name", "description", "x", "y",
#                             "w", "h"} and its "text" when it holds one, or {} when nothing
#                             has the focus
#   find ROLE|NAME[|WITHIN]   the first object shown with that role and name (either may be
#                             empty: any; "text:T" for the object whose text is T,
#                             "prefix:P" for a name that starts with P), with its description,
#                             extents and states, only inside the top-level object whose name
#                             starts with WITHIN when given ("role:ROLE": whose role is ROLE);
#                             {} when none
#   act ROLE|NAME|ACTION      does the named action of that object (shown or not):
#                             {"done": true|false}; {} when there is no such object
#   text ROLE|NAME            the text of that object, {"text": ...}; {} when none
#   states ROLE|NAME          the first object with that role and name, shown or not (a closed
#                             menu's entry): {"role", "name", "description", "states"}; {}
#                             when none
#   windows                   the application's top-level objects: [{"role", "name", "states"}]
#   events                    the events the application sent since the last `events` (focus
#                             moves, states checked, selected or shown, names changed), oldest
#                             first: [{"type", "detail", "role", "name"}], a focus move with the
#                             "description" its object had as the event came
#   lastfocus                 the object of the last focus event: {"role", "name",
#                             "description"}, {} when none
#
# The application is the one of process PID (argument 1) on the desktop's accessibility bus.
import json
import os
import sys

import gi

gi.require_version('Atspi', '2.0')
import pyatspi  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402

STATES = {
    'showing': pyatspi.STATE_SHOWING,
    'focused': pyatspi.STATE_FOCUSED,
    'enabled': pyatspi.STATE_ENABLED,
    'sensitive': pyatspi.STATE_SENSITIVE,
    'active': pyatspi.STATE_ACTIVE,
    'modal': pyatspi.STATE_MODAL,
    'checked': pyatspi.STATE_CHECKED,
    'selected': pyatspi.STATE_SELECTED,
}

# What the application told, as it came (see `events`).
EVENTS = ('focus:', 'object:state-changed:focused', 'object:state-changed:checked',
          'object:state-changed:selected', 'object:state-changed:showing',
          'object:property-change:accessible-name')
told = []
last_focus = {}


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            # While events are listened to, the library would answer from what it kept, which
            # a change told by no event (a state, a name) leaves behind: every answer is asked.
            app.set_cache_mask(Atspi.Cache.NONE)
            app.clear_cache()
            return app
    return None


def states_of(acc):
    held = acc.getState()
    return [label for label, state in STATES.items() if held.contains(state)]


def extents_of(acc):
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return {'x': e.x, 'y': e.y, 'w': e.width, 'h': e.height}
    except Exception:
        return {}


def describe(acc):
    found = {'role': acc.getRoleName(), 'name': acc.name, 'description': acc.description,
             'states': states_of(acc)}
    found.update(extents_of(acc))
    return found


def walk(acc, shown_only):
    """Depth first, the object and then its children (only those shown when asked)."""
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        if shown_only and not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        yield from walk(child, shown_only)


def text_of(acc):
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None


def matches(acc, role, name):
    """NAME "text:T": whose text is T; "prefix:P": whose name starts with P."""
    if role and acc.getRoleName() != role:
        return False
    if name.startswith('text:'):
        return text_of(acc) == name[len('text:'):]
    if name.startswith('prefix:'):
        return acc.name.startswith(name[len('prefix:'):])
    return not name or acc.name == name


def first(app, role, name, shown_only):
    for acc in walk(app, shown_only):
        if matches(acc, role, name):
            return acc
    return None


def answer(app, line):
    command, _, argument = line.partition(' ')
    parts = argument.split('|')
    if command == 'focus':
        for acc in walk(app, True):
            if acc.getState().contains(pyatspi.STATE_FOCUSED):
                found = {'role': acc.getRoleName(), 'name': acc.name,
                         'description': acc.description}
                found.update(extents_of(acc))
                try:
                    text = acc.queryText()
                    found['text'] = text.getText(0, text.characterCount)
                except NotImplementedError:
                    pass
                return found
        return {}
    if command == 'find':
        scope = app
        if len(parts) > 2 and parts[2]:
            def scoped(top):
                if parts[2].startswith('role:'):
                    return top.getRoleName() == parts[2][len('role:'):]
                return top.name.startswith(parts[2])
            scope = next((app.getChildAtIndex(i) for i in range(app.childCount)
                          if app.getChildAtIndex(i) is not None
                          and scoped(app.getChildAtIndex(i))), None)
            if scope is None:
                return {}
        acc = first(scope, parts[0], parts[1], True)
        return describe(acc) if acc else {}
    if command == 'act':
        acc = first(app, parts[0], parts[1], False)
        if acc is None:
            return {}
        actions = acc.queryAction()
        for i in range(actions.nActions):
            if actions.getName(i) == parts[2]:
                return {'done': bool(actions.doAction(i))}
        return {'done': False}
    if command == 'text':
        acc = first(app, parts[0], parts[1], True)
        if acc is None:
            return {}
        text = acc.queryText()
        return {'text': text.getText(0, text.characterCount)}
    if command == 'states':
        acc = first(app, parts[0], parts[1], False)
        return describe(acc) if acc else {}
    if command == 'windows':
        return [describe(app.getChildAtIndex(i)) for i in range(app.childCount)
                if app.getChildAtIndex(i) is not None]
    return {'error': 'unknown request: ' + line}


def record(pid, event):
    """Keeps an event of the application under test, read at once (its object may go)."""
    global last_focus
    try:
        source = event.source
        if source is None or source.get_process_id() != pid:
            return
        seen = {'type': event.type, 'detail': event.detail1, 'role': source.getRoleName(),
                'name': source.name}
        if event.type.startswith('focus') or event.type.endswith(':focused'):
            # What a screen reader reads with the move, asked as the event comes.
            seen['description'] = source.description
    except Exception:  # the object went before it could be read
        return
    told.append(seen)
    if event.type.startswith('focus') or (event.type.endswith(':focused') and event.detail1):
        last_focus = {'role': seen['role'], 'name': seen['name'],
                      'description': seen.get('description', '')}


def main():
    pid = int(sys.argv[1])
    pending = bytearray()
    # The application answers an action once it is done, which may take seconds in a slow build
    # (a dialog built and shown): waited for as long as the tests wait for an answer, rather
    # than the library's 0.8 s, after which it would call the application hung.
    Atspi.set_timeout(10000, 15000)

    def handle(line):
        global told
        try:
            if line == 'events':
                result, told = told, []
            elif line == 'lastfocus':
                result = last_focus
            else:
                app = application(pid)
                result = answer(app, line) if app is not None else {'error': 'no application'}
        except Exception as error:  # the application may be changing under the request
            result = {'error': str(error)}
        sys.stdout.write(json.dumps(result) + '\n')
        sys.stdout.flush()

    def on_request(channel, condition):
        chunk = os.read(sys.stdin.fileno(), 65536)
        if not chunk:
            pyatspi.Registry.stop()
            return False
        pending.extend(chunk)
        while b'\n' in pending:
            at = pending.index(b'\n')
            line = pending[:at].decode('utf-8')
            del pending[:at + 1]
            handle(line)
        return True

    pyatspi.Registry.registerEventListener(lambda event: record(pid, event), *EVENTS)
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_request)
    pyatspi.Registry.start()


if __name__ == '__main__':
    main()
