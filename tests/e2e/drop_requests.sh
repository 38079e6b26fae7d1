#!/usr/bin/env bash
# The keypad answers every data request of its drag, however the target asks, and empties its field only when
# the password was handed over: a target that reports a move without asking for the data leaves it in place, and
# the field says so. A move that the target reports only as it finishes the drop counts too.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
# As a compositor bridging the drag to Wayland asks: TARGETS during the drag, then the text after the drop,
# at CurrentTime, from a window that is not the one the drop went to.
startXdndTarget bridge 700 600 --time current --requestor other --targets "$e2eTmp/bridge.targets"
startXdndTarget liar 700 760 --want none
startXdndTarget string 980 600 --want STRING
startXdndTarget text 980 760 --want TEXT
# As LibreOffice asks: from a window of a second connection of its own.
startXdndTarget connection 100 100 --requestor connection
# Expects a copy while the pointer is over it, and reports a move when it has finished the drop.
startXdndTarget late 400 100 --action copy --finish-action move
startTarget plain 700 900
startKeypad

clickKeys cmdH cmdU cmdN cmdT cmdE cmdR cmd2
dragToTarget bridge
expectDropped bridge 'hunter2'
expectFileBytes "$e2eTmp/bridge.targets" $'TARGETS\nUTF8_STRING\ntext/plain;charset=utf-8\ntext/plain\nSTRING\nTEXT\nx-kde-passwordManagerHint\n'
clickKeys cmdX
dragToTarget plain
expectDropped plain 'x'

# Reported as a move, never read: the password stays, and the keypad says why.
clickKeys cmdClear cmdS cmdE cmdC cmdR cmdE cmdT
dragToTarget liar
told() { grep -q "reported a move but did not receive the password" "$e2eTmp/keypad1.stderr"; }
poll 5 told || fail "the keypad did not report the move that handed nothing over"
expectNotice "$notTakenNotice"
clickKeys cmd9
dragToTarget plain
expectDropped plain 'secret9'

# The drop target is the process that read the password, on whichever of its connections: the field empties.
clickKeys cmdClear cmdL cmdI cmdB cmdR cmdE
dragToTarget connection
expectDropped connection 'libre'
clickKeys cmdY
dragToTarget plain
expectDropped plain 'y'

# A copy at the drop that the target finishes as a move, having read the password: a move after all. The
# copy's notice shows, and goes when the field empties (sooner than its own 4 s).
clickKeys cmdClear cmdL cmdA cmdT cmdE
dragToTarget late
expectDropped late 'late'
saidAndGone() { noticeWasShown "$copiedNotice" && ! noticeShown "$copiedNotice"; }
poll 3 saidAndGone || fail "the copy's notice was not shown, or it stayed"
clickKeys cmdZ
dragToTarget plain
expectDropped plain 'z'

# STRING and TEXT carry the same bytes: the password is ASCII.
for name in string text; do
    clickKeys cmdClear cmdP cmdW cmdD cmdComma
    dragToTarget "$name"
    expectDropped "$name" 'pwd,'
    clickKeys cmdQ
    dragToTarget plain
    expectDropped plain 'q'
done

# Dropped on the bare desktop: nothing takes it, and the field says so.
clickKeys cmdClear cmdN cmdO
dragField 40 1000
expectNotice "$notTakenNotice"
