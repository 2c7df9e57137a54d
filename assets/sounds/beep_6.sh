# Chain beep 6 of 12.
source "$(dirname "$0")/tone.inc"
beep 6 "$1"
