# Chain beep 4 of 12.
source "$(dirname "$0")/tone.inc"
beep 4 "$1"
