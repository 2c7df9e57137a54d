# Chain beep 7 of 12.
source "$(dirname "$0")/tone.inc"
beep 7 "$1"
