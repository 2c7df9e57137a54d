# A block loses a layer: a crumbly thud under a low struck note.
source "$(dirname "$0")/tone.inc"
tmp=$(mktemp -d)
"$SOX" -n -r $RATE -c 1 -b 16 "$tmp/crumble.wav" synth 0.18 brownnoise fade l 0.002 0.18 0.17 lowpass 1800 gain -4
tone $C4 0.25 "$tmp/thud.wav" -4
"$SOX" -m "$tmp/crumble.wav" "$tmp/thud.wav" "$1" reverb 10 norm -4
rm -rf "$tmp"
