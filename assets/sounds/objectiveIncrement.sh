# An objective counts up.
source "$(dirname "$0")/tone.inc"
chime "$1" 0.25 -5 0.05 $E6 $A6
