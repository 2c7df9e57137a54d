# The board is dealt anew: a ripple down and back up the scale.
source "$(dirname "$0")/tone.inc"
chime "$1" 0.3 -5 0.035 $A6 $G6 $E6 $D6 $C6 $A5 $G5 $A5 $C6 $D6 $E6 $G6
