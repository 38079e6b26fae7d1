#!/usr/bin/env bash
# Under KDE's compositor, the keypad as the program starts itself in a KDE Plasma session: a Wayland client of its
# own, since KWin never tells an X11 program of a drop into a Wayland program. A password dropped into a Wayland
# program's password box (zenity with GTK 3, a GTK 4 entry) or into an X11 program on Xwayland arrives exactly and
# the field empties; a target that reports a move without reading the data leaves the password in the field.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/kwin_lib.sh"

# --- the keypad, moved out of the middle ---------------------------------------------------------------------

prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
step "starting the keypad"
launch keypad1 env WAYLAND_DEBUG=1 "$keypadDir/glyphward"
keypadPid=$launchedPid
# Its window geometry comes from its own Wayland connection: it did not go to Xwayland.
waylandGeometry keypad1
kx=$windowX
ky=$windowY
step "keypad on Wayland, ${windowWidth}x$windowHeight at $kx $ky"
grep -q "cannot keep itself above.*KDE Plasma" "$e2eTmp/keypad1.stderr" ||
    fail "the keypad did not say that it cannot stay on top, and what KDE offers instead"

# Its own title bar, 30 pixels at its top, dragged a little at a time, takes it to the top left corner.
pointer move $((kx + 40)) $((ky + 12))
sleep 0.2
pointer down
for ((i = 1; i <= 10; i++)); do
    pointer move $((kx + 40 - (kx - 20) * i / 10)) $((ky + 12 - (ky - 20) * i / 10))
    sleep 0.03
done
pointer up
sleep 0.5

# Where it is now: the pointer over it, and the place on its surface that the keypad is told.
surfaceAt()
{
    grep -oE 'wl_pointer@[0-9]+\.(enter\([0-9]+, wl_surface@[0-9]+, |motion\([0-9]+, )[0-9.]+, [0-9.]+' \
        "$e2eTmp/keypad1.stderr" | tail -n 1 | awk -F', ' '{ printf "%d %d", $(NF - 1), $NF }'
}
pointer move 120 100
sleep 0.2
pointer move 121 100
sleep 0.2
read -r lx ly <<<"$(surfaceAt)"
[[ -n $lx ]] || fail "the pointer at 121 100 is not over the keypad"
keypadOrigin="$((121 - lx)) $((100 - ly + 30))"
step "keypad moved, client area at $keypadOrigin"

# --- X11 targets on Xwayland: a Qt password box, and one that reports a move without reading -------------------

# The keypad chose its platform itself; these are told theirs.
export QT_QPA_PLATFORM=xcb
startTarget plain 900 620
startXdndTarget liar 60 620 --want none

# --- the drops -----------------------------------------------------------------------------------------------

startWaylandDialog
clickKeysWayland cmdK cmdD cmdE cmd5 cmdShift cmd7 cmdShift
dragTo $dialogBox
sleep 0.5
click $dialogOk
waitExit "$dialogPid" "zenity"
expectFileBytes "$e2eTmp/dialog.stdout" $'kde5&\n'
step "zenity on Wayland answered the password"

# Each drop below carries only the keys clicked after the one before: the field emptied each time.
clickKeysWayland cmdX
dragToXTarget plain
expectDropped plain 'x'

startGtk4Wayland
clickKeysWayland cmdG cmdT cmdK cmd4
dragTo $gtk4Point
poll 5 gtk4Holds 'gtk4' ||
    fail "the GTK 4 entry holds '$(tail -n 1 "$e2eTmp/gtk4.stdout" 2>/dev/null)', expected 'gtk4'"
step "the GTK 4 entry on Wayland received the password"

# The liar keeps it in the field: the next drop carries it along.
clickKeysWayland cmdL
dragToXTarget liar
told() { grep -q "reported a move but did not receive the password" "$e2eTmp/keypad1.stderr"; }
poll 5 told || fail "the keypad did not report the move that handed nothing over"
dragToXTarget plain
expectDropped plain 'l'

kill -TERM "$keypadPid"
waitKeypadExit
