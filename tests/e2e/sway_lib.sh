# shellcheck shell=bash
# Helpers for the end-to-end tests under sway (with-sway), sourced after lib.sh: a pointer that sway itself sees
# (virtual_pointer, through wlroots' virtual-pointer protocol; XTEST moves only Xwayland's pointer, which cannot
# carry a drag to a Wayland window), and windows found and placed through sway's IPC: a Wayland client is not
# told where it is, and sway gives X windows no frame extents for lib.sh's waitWindow to wait on.

[[ -n ${SWAYSOCK:-} ]] || fail "not inside with-sway"
[[ -x ${GLYPHWARD_VIRTUAL_POINTER:-} ]] || fail "GLYPHWARD_VIRTUAL_POINTER does not name the virtual_pointer executable"
for tool in zenity swaymsg; do
    command -v "$tool" >/dev/null || {
        echo "$testName: $tool is not installed; skipping" >&2
        exit 77
    }
done

# --- sway's pointer ------------------------------------------------------------------------------------------

coproc pointerProc { "$GLYPHWARD_VIRTUAL_POINTER" 2>"$e2eTmp/pointer.stderr"; }
startedPids+=("$pointerProc_PID")
logs+=("$e2eTmp/pointer.stderr")
pointerIn=${pointerProc[1]}
pointerOut=${pointerProc[0]}

# pointer COMMAND...: one command to virtual_pointer, waiting until sway has handled it.
pointer()
{
    local answer
    echo "$*" >&"$pointerIn"
    IFS= read -r -t 10 answer <&"$pointerOut" || fail "no answer from the virtual pointer to: $*"
    [[ $answer == ok ]] || fail "virtual pointer: $*: $answer"
}
answer=
IFS= read -r -t 10 answer <&"$pointerOut" || true
[[ $answer == ok ]] || fail "the virtual pointer did not start"

# click X Y: two motions, then the left button. After one motion into an Xwayland window (Xwayland 22.1), the press
# that followed reached no key of the keypad, every time; a second motion first fixed it.
click()
{
    pointer move $(($1 - 1)) "$2"
    pointer move "$1" "$2"
    pointer down
    sleep 0.02
    pointer up
}

# clickKeysWayland NAME...: one click on the centre of each control, in order.
clickKeysWayland()
{
    local name
    for name; do
        controlRect "$name"
        click $((rectLeft + rectWidth / 2)) $((rectTop + rectHeight / 2))
    done
    sleep 0.1
    step "clicked $*"
}

# clickBackground: a click on the keypad left of its Caps key, where it has no control.
clickBackground()
{
    local x y
    read -r x y <<<"$keypadOrigin"
    click $((x + 3)) $((y + 36))
    sleep 0.1
}

# dragTo X Y [ANSWERED...]: presses on the field and takes the pointer to X Y as a hand would, in small steps,
# then lingers there, nudging, until the command ANSWERED succeeds (at most 3 s), or for a fixed 0.6 s without
# one (a Wayland target says nothing we can see), and drops.
dragTo()
{
    local tx=$1 ty=$2 sx sy i
    shift 2
    controlRect txtPWord
    sx=$((rectLeft + rectWidth / 2))
    sy=$((rectTop + rectHeight / 2))
    pointer move $((sx - 1)) "$sy"
    pointer move "$sx" "$sy"
    sleep 0.1
    pointer down
    sleep 0.1
    # Past Qt's drag distance.
    sx=$((sx + 15))
    pointer move "$sx" "$sy"
    for ((i = 1; i <= 10; i++)); do
        sleep 0.03
        pointer move $((sx + (tx - sx) * i / 10)) $((sy + (ty - sy) * i / 10))
    done
    for ((i = 1; i <= ($# ? 60 : 12); i++)); do
        sleep 0.05
        pointer move $((tx + i % 2)) "$ty"
        if (($#)) && "$@"; then
            break
        fi
    done
    pointer up
    step "dragged the field to $tx $ty"
}

# --- windows, through sway's IPC -----------------------------------------------------------------------------

# swayWindow PID: "SHELL X Y WIDTH HEIGHT" of the window of PID: xwayland or xdg_shell, and where its content
# lies on the screen (without sway's title bar and border). Fails while PID has no window.
swayWindow()
{
    swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys

def find(node):
    if node.get("pid") == int(sys.argv[1]) and node.get("shell"):
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child)
        if found:
            return found

node = find(json.load(sys.stdin))
if not node:
    sys.exit(1)
rect, inner = node["rect"], node["window_rect"]
print(node["shell"], rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"])
' "$1"
}

# waitSwayWindow PID WHAT: waits until the window of PID has held its place and size for 100 ms (sway floats or
# moves a window a frame or two after it maps), then prints it as swayWindow does. Fails at once if PID ends.
waitSwayWindow()
{
    local pid=$1 what=$2 before= after=
    settled()
    {
        kill -0 "$pid" 2>/dev/null || fail "$what exited before showing its window"
        before=$after
        after=$(swayWindow "$pid") || after=
        sleep 0.05
        [[ -n $after && $after == "$before" ]]
    }
    poll 10 settled || fail "no settled window of $what within 10s"
    echo "$after"
}

# placeWindow PID X Y WHAT: floats the window of PID with the top-left corner of sway's frame at X Y, clear of the
# keypad in the middle; prints where its content then lies, as swayWindow does.
placeWindow()
{
    local pid=$1 x=$2 y=$3 what=$4
    waitSwayWindow "$pid" "$what" >/dev/null
    swaymsg -q "[pid=$pid] floating enable, move position $x $y" || fail "sway could not place $what"
    placed() { read -r _ wx _ < <(swayWindow "$pid") && ((wx >= x && wx <= x + 4)); }
    poll 5 placed || fail "$what did not move to $x $y"
    waitSwayWindow "$pid" "$what"
}

# --- the keypad ----------------------------------------------------------------------------------------------

# startKeypadSway [ARG...]: runs the prepared copy (prepareKeypad, menu hidden) with ARGs where sway puts it, and
# sets keypadPid, keypadShell (xwayland or xdg_shell) and keypadOrigin, the top-left of its keys: below its own
# title bar of 30 pixels as a Wayland client, whose frame is its own.
startKeypadSway()
{
    step "starting the keypad${*:+ with $*}"
    launch "keypad$keypadCount" bash -c 'cd "$1" && exec "$2" "${@:3}"' keypad "$e2eTmp" "$keypadDir/glyphward" "$@"
    keypadPid=$launchedPid
    local x y w h
    read -r keypadShell x y w h <<<"$(waitSwayWindow "$keypadPid" "the keypad")"
    [[ $keypadShell == xdg_shell ]] && y=$((y + 30))
    keypadOrigin="$x $y"
    step "keypad on $keypadShell, ${w}x$h, keys at $keypadOrigin"
}

# --- drop targets --------------------------------------------------------------------------------------------

# startXTargetSway NAME KIND EXECUTABLE X Y [OPTION...]: a drop target on Xwayland (drop_target or xdnd_target, which
# take the same options), placed at X Y; as lib.sh's launchTarget.
startXTargetSway()
{
    local name=$1 kind=$2 exe=$3 x=$4 y=$5 wx wy w h
    shift 5
    targetOut[$name]="$e2eTmp/$name.text"
    targetHover[$name]="$e2eTmp/$name.hover"
    launch "$name" env QT_QPA_PLATFORM=xcb "$exe" --title "Glyphward $kind $name" --out "${targetOut[$name]}" \
        --hover "${targetHover[$name]}" --timeout 110 "$@"
    read -r _ wx wy w h <<<"$(placeWindow "$launchedPid" "$x" "$y" "$kind $name")"
    targetPoint[$name]="$((wx + w / 2)) $((wy + h / 2))"
    step "$kind $name ready${*:+ ($*)}, dropping at ${targetPoint[$name]}"
}

dragToXTarget()
{
    rm -f "${targetOut[$1]}" "${targetHover[$1]}"
    dragTo ${targetPoint[$1]} test -e "${targetHover[$1]}"
}

# startWaylandDialog X Y [BACKEND]: zenity's password dialog as a Wayland client (or, with BACKEND x11, an X11 one
# on Xwayland), placed at X Y. Its box and OK button lie where they do in Debian 12's zenity. Sets dialogPid,
# dialogBox and dialogOk ("X Y" each).
startWaylandDialog()
{
    local backend=${3:-wayland}
    launch dialog env GDK_BACKEND="$backend" zenity --password --title "Glyphward $backend target"
    dialogPid=$launchedPid
    local x y w h
    read -r _ x y w h <<<"$(placeWindow "$dialogPid" "$1" "$2" "zenity")"
    dialogBox="$((x + w - 98)) $((y + h - 71))"
    dialogOk="$((x + w - 49)) $((y + h - 20))"
    step "zenity on $backend, ${w}x$h at $x $y: box at $dialogBox"
}

# expectWaylandDialogAnswer TEXT: OK on the dialog; zenity then prints the password it holds, which must be
# exactly TEXT.
expectWaylandDialogAnswer()
{
    click $dialogOk
    waitExit "$dialogPid" "zenity"
    expectFileBytes "$e2eTmp/dialog.stdout" "$1"$'\n'
    step "zenity answered '$1'"
}

# launchGtk4Target: starts a GTK 4 password entry as a Wayland client (gtk4_target.py), to be placed later by
# startGtk4Target: it takes some seconds to show, which other work can use. Sets gtk4Pid.
gtk4Pid=
launchGtk4Target()
{
    if ! /usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "4.0")' 2>/dev/null; then
        echo "$testName: GTK 4's Python bindings are not installed; skipping" >&2
        exit 77
    fi
    launch gtk4 env GDK_BACKEND=wayland /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/gtk4_target.py" \
        "Glyphward GTK 4 target"
    gtk4Pid=$launchedPid
}

# startGtk4Target X Y: the GTK 4 entry (launched first if it was not), placed at X Y. Sets gtk4Point, the middle of
# the entry, which fills the window.
startGtk4Target()
{
    [[ -n $gtk4Pid ]] || launchGtk4Target
    local x y w h
    read -r _ x y w h <<<"$(placeWindow "$gtk4Pid" "$1" "$2" "the GTK 4 target")"
    gtk4Point="$((x + w / 2)) $((y + h / 2))"
    step "GTK 4 entry on Wayland, ${w}x$h at $x $y"
}

# expectGtk4Text TEXT: the GTK 4 entry holds exactly TEXT within 5 s.
expectGtk4Text()
{
    holds() { [[ $(tail -n 1 "$e2eTmp/gtk4.stdout") == "$1" ]]; }
    poll 5 holds "$1" || fail "the GTK 4 entry holds '$(tail -n 1 "$e2eTmp/gtk4.stdout")', expected '$1'"
    step "GTK 4 entry holds '$1'"
}
