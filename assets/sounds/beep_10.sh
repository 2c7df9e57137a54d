# Chain beep 10 of 12.
source "$(dirname "$0")/tone.inc"
beep 10 "$1"
