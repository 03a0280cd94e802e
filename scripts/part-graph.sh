#!/bin/sh
# part-graph.sh [BUILD_DIR] — the platform's part graph, from cmake --graphviz:
# the parts (zpm-*), libzeplo-pm and libzeplo-pm-testing with the arrows among
# them, as BUILD_DIR/parts.dot and as "from -> to" lines on stdout.  Every
# arrow must run down the layers of platform/CMakeLists.txt.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-${TMPDIR:-/tmp}/zeplo-part-graph}
cmake -S "$src" -B "$out" -G Ninja -DZPM_BUILD_TESTS=OFF -DZPM_BUILD_BENCHMARKS=OFF --graphviz="$out/all.dot" >/dev/null
awk '
  # A node line: "node3" [ label = "zpm-dialog", shape = hexagon ];
  /^ *"node[0-9]+" \[ label = "/ {
    split($0, q, "\"")
    if (q[4] ~ /^zpm-/ && q[4] !~ /^zpm-check-/ || q[4] == "zeplo-pm" || q[4] == "zeplo-pm-testing") name[q[2]] = q[4]
    next
  }
  # An edge line: "node1" -> "node2"  // …
  /^ *"node[0-9]+" -> "node[0-9]+"/ {
    split($0, q, "\"")
    if ((q[2] in name) && (q[4] in name)) edge[name[q[2]] " -> " name[q[4]]] = 1
  }
  END {
    print "digraph \"zeplo-platform\" {" > dot
    for (e in edge) { split(e, p, " -> "); print "  \"" p[1] "\" -> \"" p[2] "\";" > dot; print e }
    print "}" > dot
  }' dot="$out/parts.dot" "$out/all.dot" | sort
