#!/usr/bin/env bash
# Writes the seed containers of the compression fuzz targets into fuzz/corpus/:
#   lzh_decompress/          LZH containers
#   lzrw1_decompress/        LZRW1/KH containers
#   lzrw1_decompress_block/  single LZRW1/KH blocks (the data part of one-block containers)
# usage: fuzz/lzrw1_seeds.sh PATH_TO_VENEER_TOOL
set -euo pipefail
cd "$(dirname "$0")/.."
veneer=${1:?usage: fuzz/lzrw1_seeds.sh PATH_TO_VENEER_TOOL}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

repeat() {  # repeat COUNT STRING
  local i
  for ((i = 0; i < $1; ++i)); do printf '%s' "$2"; done
}

: > "$work/empty"
printf 'x' > "$work/one"
repeat 200 A > "$work/run200"
printf '   spaces first, then text' > "$work/spaces"
repeat 15 q > "$work/equal15"
for i in $(seq 1 40); do printf 'line %d: the image list holds %d cells of the slider\n' "$i" $((i * 7)); done > "$work/text"
# Image-like pixels: a blue-green ramp with opaque alpha, then a flat transparent area.
for ((y = 0; y < 8; ++y)); do
  for ((x = 0; x < 32; ++x)); do printf "\\$(printf '%03o' $((x * 8)))\\$(printf '%03o' $((y * 32)))\\100\\377"; done
done > "$work/pixels"
head -c 512 /dev/zero >> "$work/pixels"
repeat 2600 'abcdefghijklmno' > "$work/blocks"  # 39000 bytes: two blocks

for name in empty one run200 spaces equal15 text pixels blocks; do
  mkdir -p fuzz/corpus/lzh_decompress fuzz/corpus/lzrw1_decompress fuzz/corpus/lzrw1_decompress_block
  "$veneer" compress --method good "$work/$name" "fuzz/corpus/lzh_decompress/$name.lz" > /dev/null
  "$veneer" compress --method fast "$work/$name" "fuzz/corpus/lzrw1_decompress/$name.lz" > /dev/null
  if [[ $name != blocks ]]; then
    tail -c +15 "fuzz/corpus/lzrw1_decompress/$name.lz" > "fuzz/corpus/lzrw1_decompress_block/$name.block"
  fi
done
echo "seeds written to fuzz/corpus/{lzh_decompress,lzrw1_decompress,lzrw1_decompress_block}"
