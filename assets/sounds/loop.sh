# A loop closes: a quick rising arpeggio.
source "$(dirname "$0")/tone.inc"
chime "$1" 0.6 -3 0.055 $C5 $E5 $G5 $C6 $E6
