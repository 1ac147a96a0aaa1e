#!/bin/sh
# Regenerates the stored test forms of the controls from their skeletons (*.in): the frame
# images of frames.py are appended to each skeleton's image list "Images".
#   tests/controls/forms/make_forms.sh build/dev/tools/veneer
set -e
veneer=$(realpath "$1")
here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$here/frames.py" "$tmp/32" 32 32
python3 "$here/frames.py" "$tmp/50" 50 50
"$veneer" images import "$here/ButtonForm.in" Images "$here/ButtonForm.txt" "$tmp"/32/Frame*.png
"$veneer" images import "$here/CheckBoxForm.in" Images "$here/CheckBoxForm.txt" "$tmp"/50/Frame*.png
