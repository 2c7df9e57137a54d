# Chain beep 1 of 12.
source "$(dirname "$0")/tone.inc"
beep 1 "$1"
