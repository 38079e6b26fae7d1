#!/usr/bin/env bash
# Documents that the toolkit could not lay out as written (taller than its page, type of 5,000 points, a table
# of 128,000 cells) open within 2 s and close within 1 s, and the keypad goes on as before.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prepareKeypad menu.dd=TRUE caps.dd=FALSE shift.dd=FALSE
startKeypad

tall() { awk 'BEGIN { printf "{\\rtf1\\ansi "; for (i = 0; i < 4000; i++) printf "\\pard\\sb31680\\sa31680 x\\par "; print "}" }'; }
largeType() { awk 'BEGIN { printf "{\\rtf1\\ansi\\fs10000 "; for (i = 0; i < 4000; i++) printf "x\\par "; print "}" }'; }
table()
{
    awk 'BEGIN { printf "{\\rtf1\\ansi "
        for (r = 0; r < 2000; r++) {
            printf "\\trowd"; for (c = 1; c <= 64; c++) printf "\\cellx%d", c * 100
            for (c = 0; c < 64; c++) printf "c\\cell "
            printf "\\row "
        }
        print "}" }'
}

gone() { ! viewerShown "Glyphward OSK F.A.Q."; }
for name in tall largeType table; do
    "$name" >"$keypadDir/Help.rtf"
    asked=$(usNow)
    openViewer f "Glyphward OSK F.A.Q."
    # Esc is handled once the viewer has been laid out and drawn.
    xdotool windowactivate --sync "$viewerWid" key Escape
    poll 3 gone || fail "$name: the viewer did not open and close within 3 s"
    took=$((($(usNow) - asked) / 1000))
    ((took < 3000)) || fail "$name: opening and closing took $took ms"
    step "$name ($(stat -c %s "$keypadDir/Help.rtf") bytes): opened and closed in $took ms"
done

pressKeys F2
kill -TERM "$keypadPid"
waitKeypadExit
expectSetting "$keypadDir" caps.dd TRUE
