#!/bin/sh
# Checks that the shared library exports the kit's C names and no C++ ones.
set -eu
lib="$1"
defined=$(nm -D --defined-only "$lib" | awk '{print $3}')
for name in wk_init wk_exit wk_kernel WK_CONTROL COLOUR_CHECK_CHAR COLOUR_END_POS IPATH EXITPATH _NODE_NUMBER; do
  echo "$defined" | grep -qx "$name" || { echo "missing export: $name"; exit 1; }
done
cxx=$(echo "$defined" | grep '^_Z' || true)
if [ -n "$cxx" ]; then
  echo "C++ names exported:"; echo "$cxx" | head -20; exit 1
fi
echo "exports ok: $(echo "$defined" | wc -l) names"
