#!/usr/bin/env bash
# Under GNOME's compositor, with the keypad on Xwayland: a password dragged into a Wayland program's password
# box arrives exactly and the field empties; a target that reports a move without reading the data leaves the
# password in the field. The pointer is mutter's own, driven through its remote-desktop API: XTEST moves only
# Xwayland's pointer, which cannot carry a drag to a Wayland window.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

source "$(dirname "${BASH_SOURCE[0]}")/mutter_lib.sh"

startWaylandDialog

# --- the keypad and an X target, clear of the dialog ---------------------------------------------------------

prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
startKeypad
timeout 5 xdotool windowmove --sync "$keypadWid" 40 40 >/dev/null 2>&1 || xdotool windowmove "$keypadWid" 40 40
poll 5 isPlaced "$keypadWid" || fail "the keypad did not settle after the move"
keypadOrigin=$(clientOrigin "$keypadWid")
step "keypad moved, client area at $keypadOrigin"
startXdndTarget liar 60 560 --want none
startXdndTarget reader 900 560

# --- the drops -----------------------------------------------------------------------------------------------

clickKeysWayland cmdH cmdU cmdN cmdT cmdE cmdR cmd2 cmdShift cmd7 cmdShift cmdCaps cmdQ cmdCaps
dragTo $dialogBox
sleep 0.5
click $dialogOk
waitExit "$dialogPid" "zenity"
expectFileBytes "$e2eTmp/dialog.stdout" $'hunter2&Q\n'
step "zenity on Wayland answered the password"

# The field emptied: a new key is all that the next drag carries. The liar keeps it there.
clickKeysWayland cmdX
dragToXTarget liar
told() { grep -q "reported a move but did not receive the password" "$e2eTmp/keypad1.stderr"; }
poll 5 told || fail "the keypad did not report the move that handed nothing over"
dragToXTarget reader
expectDropped reader 'x'
