# Typing click.
source "$(dirname "$0")/tone.inc"
tone $G6 0.03 "$1" -14
