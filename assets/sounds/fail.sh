# A lost level: a slow, gentle fall.
source "$(dirname "$0")/tone.inc"
chime "$1" 0.9 -5 0.2 $G4 $E4 $C4
