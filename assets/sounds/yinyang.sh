# Yin Yang: two colours answering each other.
source "$(dirname "$0")/tone.inc"
chime "$1" 0.7 -4 0.11 $C5 $G5 $C6 $G5 $C6 $G6
