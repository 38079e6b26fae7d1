#!/usr/bin/env bash
# A termination signal while the window thread is stuck (here: in opening the F.A.Q., held by a preloaded
# library, as a layout that never ends would hold it) still ends the keypad within moments of the 2 s it is
# given, with the settings it held saved.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

[[ -f ${GLYPHWARD_STALL_OPEN:-} ]] || fail "GLYPHWARD_STALL_OPEN does not name the stall_open library"

prepareKeypad menu.dd=TRUE caps.dd=FALSE shift.dd=FALSE
export LD_PRELOAD=$GLYPHWARD_STALL_OPEN GLYPHWARD_TEST_STALL_OPEN=$keypadDir/Help.rtf
startKeypad
unset LD_PRELOAD
pressKeys F2 F3
xdotool windowactivate --sync "$keypadWid" key alt+h key f
sleep 0.5
kill -TERM "$keypadPid"
signalled=$(usNow)
gone() { ! kill -0 "$keypadPid" 2>/dev/null; }
poll 4 gone || fail "the keypad did not end within 4 s of SIGTERM with its window thread stuck"
step "ended $((($(usNow) - signalled) / 1000)) ms after SIGTERM"
status=0
wait "$keypadPid" || status=$?
((status == 1)) || fail "the keypad ended with status $status, expected 1"
grep -q "did not close within 2 s" "$e2eTmp/keypad1.stderr" || fail "the keypad did not say why it ended"
expectSetting "$keypadDir" menu.dd TRUE
expectSetting "$keypadDir" caps.dd TRUE
expectSetting "$keypadDir" shift.dd TRUE
