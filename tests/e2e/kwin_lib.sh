# shellcheck shell=bash
# Helpers for the end-to-end tests under KDE's compositor (with-kwin), sourced after lib.sh: KWin's own pointer,
# driven through its fake-input protocol (kwin_input, named by GLYPHWARD_KWIN_INPUT; XTEST moves only Xwayland's
# pointer, which cannot carry a drag to a Wayland window), and the Wayland windows a test needs to find. KWin
# puts every new window in the middle of the screen (with-kwin asks for that).

[[ -n ${WAYLAND_DISPLAY:-} ]] || fail "not inside with-kwin"
[[ -x ${GLYPHWARD_KWIN_INPUT:-} ]] || fail "GLYPHWARD_KWIN_INPUT does not name the kwin_input executable"
command -v zenity >/dev/null || {
    echo "$testName: zenity is not installed; skipping" >&2
    exit 77
}

# --- KWin's pointer ------------------------------------------------------------------------------------------

coproc pointerProc { "$GLYPHWARD_KWIN_INPUT" 2>"$e2eTmp/pointer.stderr"; }
startedPids+=("$pointerProc_PID")
logs+=("$e2eTmp/pointer.stderr")
pointerIn=${pointerProc[1]}
pointerOut=${pointerProc[0]}

# pointer COMMAND...: one command to kwin_input, waiting until KWin has handled it.
pointer()
{
    local answer
    echo "$*" >&"$pointerIn"
    IFS= read -r -t 10 answer <&"$pointerOut" || fail "no answer from KWin's pointer to: $*"
    [[ $answer == ok ]] || fail "KWin's pointer: $*: $answer"
}
answer=
IFS= read -r -t 20 answer <&"$pointerOut" || true
[[ $answer == ok ]] || fail "KWin's pointer did not start: $answer"

# click X Y: a left click, with the few milliseconds between press and release that a hand leaves.
click()
{
    pointer move "$1" "$2"
    pointer down
    sleep 0.02
    pointer up
}

# clickKeysWayland NAME...: clickKeys with KWin's pointer.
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

# dragTo X Y [ANSWERED...]: as lib.sh's dragField, with KWin's pointer, moved like a hand: a path of small steps
# from the field to X Y over about half a second, then nudges over the target until ANSWERED succeeds (at most
# 3 s), or for a fixed 0.6 s without it (a Wayland target says nothing that we can see).
dragTo()
{
    local tx=$1 ty=$2 sx sy i
    shift 2
    controlRect txtPWord
    sx=$((rectLeft + rectWidth / 2))
    sy=$((rectTop + rectHeight / 2))
    pointer move "$sx" "$sy"
    sleep 0.1
    pointer down
    sleep 0.1
    pointer move $((sx + 15)) "$sy"
    for ((i = 1; i <= 10; i++)); do
        sleep 0.05
        pointer move $((sx + 15 + (tx - sx - 15) * i / 10)) $((sy + (ty - sy) * i / 10))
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

# dragToXTarget NAME: dragTo a target of lib.sh's launchTarget, until it has answered the drag.
dragToXTarget()
{
    rm -f "${targetOut[$1]}" "${targetHover[$1]}"
    dragTo ${targetPoint[$1]} test -e "${targetHover[$1]}"
}

# --- Wayland windows -----------------------------------------------------------------------------------------

# waylandGeometry NAME: the window of the client launched as NAME with WAYLAND_DEBUG=1, once it has told KWin
# its size (xdg_surface.set_window_geometry). A Wayland client is not told where it is: alone in the middle of the
# 1280x800 screen is where KWin puts it. Sets windowX, windowY, windowWidth and windowHeight.
waylandGeometry()
{
    local name=$1
    shown() { grep -q 'set_window_geometry' "$e2eTmp/$name.stderr"; }
    poll 10 shown || fail "$name did not show its window on Wayland within 10s"
    # Its first size may not be its last.
    sleep 0.5
    read -r windowWidth windowHeight < <(grep -o 'set_window_geometry([0-9, ]*)' "$e2eTmp/$name.stderr" |
        tail -n 1 | tr -dc '0-9,\n' | awk -F, '{ print $3, $4 }')
    windowX=$(((1280 - windowWidth) / 2))
    windowY=$(((800 - windowHeight) / 2))
}

# startWaylandDialog: zenity's password dialog on Wayland (GTK 3). The box and the OK button lie where they do in
# Debian 12's zenity. Sets dialogPid, dialogBox and dialogOk ("X Y" each).
startWaylandDialog()
{
    launch dialog env GDK_BACKEND=wayland WAYLAND_DEBUG=1 zenity --password --title "Glyphward Wayland target"
    dialogPid=$launchedPid
    waylandGeometry dialog
    dialogBox="$((windowX + windowWidth - 98)) $((windowY + windowHeight - 71))"
    dialogOk="$((windowX + windowWidth - 49)) $((windowY + windowHeight - 20))"
    step "zenity on Wayland, ${windowWidth}x$windowHeight at $windowX $windowY: box at $dialogBox"
}

# startGtk4Wayland: a GTK 4 password entry on Wayland (gtk4_target.py), which prints its text on each change.
# The entry fills the window below GTK's own title bar. Sets gtk4Pid and gtk4Point.
startGtk4Wayland()
{
    /usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "4.0")' 2>/dev/null || {
        echo "$testName: GTK 4 for Python (gir1.2-gtk-4.0) is not installed; skipping" >&2
        exit 77
    }
    launch gtk4 env GDK_BACKEND=wayland WAYLAND_DEBUG=1 /usr/bin/python3 \
        "$(dirname "${BASH_SOURCE[0]}")/gtk4_target.py" "Glyphward GTK 4 target"
    gtk4Pid=$launchedPid
    waylandGeometry gtk4
    gtk4Point="$((windowX + windowWidth / 2)) $((windowY + windowHeight - 20))"
    step "GTK 4 entry on Wayland, ${windowWidth}x$windowHeight at $windowX $windowY: dropping at $gtk4Point"
}

# gtk4Holds TEXT: the GTK 4 entry's text is TEXT.
gtk4Holds()
{
    [[ $(tail -n 1 "$e2eTmp/gtk4.stdout" 2>/dev/null) == "$1" ]]
}
