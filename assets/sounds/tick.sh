# The clock runs low.
source "$(dirname "$0")/tone.inc"
tone $A6 0.06 "$1" -8
