# Chain beep 3 of 12.
source "$(dirname "$0")/tone.inc"
beep 3 "$1"
