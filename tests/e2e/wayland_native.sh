#!/usr/bin/env bash
# Under GNOME's compositor, the keypad as a Wayland client of its own (-platform wayland): a password dropped into
# a Wayland program's password box arrives and the field empties, as it does in an X11 program on Xwayland; and a
# click logger on Xwayland, which records every click on the keypad as an X11 program, records none.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/mutter_lib.sh"

[[ -x ${GLYPHWARD_PRESS_RECORDER:-} ]] || fail "GLYPHWARD_PRESS_RECORDER does not name the press_recorder executable"
# The Qt drop target is an X11 program on Xwayland; the keypad is told its platform on its command line.
export QT_QPA_PLATFORM=xcb

# --- the keypad on Wayland, moved out of the middle ----------------------------------------------------------

prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
step "starting the keypad on Wayland"
launch keypad1 env WAYLAND_DEBUG=1 "$keypadDir/glyphward" -platform wayland
keypadPid=$launchedPid
mapped() { grep -q 'set_window_geometry' "$e2eTmp/keypad1.stderr"; }
poll 10 mapped || fail "the keypad did not show its window on Wayland within 10s"
sleep 0.5
read -r kw kh < <(grep -o 'set_window_geometry([0-9, ]*)' "$e2eTmp/keypad1.stderr" | tail -n 1 | tr -dc '0-9,\n' |
    awk -F, '{ print $3, $4 }')
# Alone on the screen, mutter puts it in the middle. Its title bar is its own, 30 pixels at its top.
kx=$(((1280 - kw) / 2))
ky=$(((800 - kh) / 2))
step "keypad ${kw}x$kh at $kx $ky"

# Its title bar, dragged a little at a time, takes it to the top left corner.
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

# --- the other windows: zenity on Wayland in the middle, a Qt drop target on Xwayland, a click logger ---------

startWaylandDialog
startTarget plain 900 620
launch logger "$GLYPHWARD_PRESS_RECORDER"
logger=$launchedPid
listening() { grep -q ready "$e2eTmp/logger.stderr"; }
poll 5 listening || fail "the click logger did not start"

# --- the drops -----------------------------------------------------------------------------------------------

clickKeysWayland cmdH cmdU cmdN cmdT cmdE cmdR cmd2
dragTo $dialogBox
sleep 0.5
click $dialogOk
waitExit "$dialogPid" "zenity"
expectFileBytes "$e2eTmp/dialog.stdout" $'hunter2\n'
step "zenity on Wayland answered the password"

# The field emptied: a new key is all that the next drag carries, here into an X11 program.
clickKeysWayland cmdX
dragTo ${targetPoint[plain]} test -e "${targetHover[plain]}"
expectDropped plain 'x'

kill "$logger"
presses=$(wc -l <"$e2eTmp/logger.stdout")
((presses == 0)) || fail "the click logger on Xwayland recorded $presses presses on the keypad"
step "the click logger recorded no press"

grep -q "cannot keep itself above" "$e2eTmp/keypad1.stderr" || fail "the keypad did not say that it cannot stay on top"
kill -TERM "$keypadPid"
waitKeypadExit
