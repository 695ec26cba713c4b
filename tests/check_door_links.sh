#!/bin/sh
# Checks that the door takes the kit from the shared library alone: it
# needs libjambkit.so and defines none of the kit's names, C or C++.
set -eu
door="$1"
readelf -d "$door" | grep -q 'NEEDED.*libjambkit\.so' || { echo "the door does not load libjambkit.so"; exit 1; }
kit=$(nm -C --defined-only "$door" | cut -c20- | grep -E '^(wk::|plat::|wk_|phys_|pdef_|option_)' || true)
if [ -n "$kit" ]; then
  echo "kit code built into the door:"; echo "$kit" | head -20; exit 1
fi
echo "the door links the kit only from libjambkit.so"
