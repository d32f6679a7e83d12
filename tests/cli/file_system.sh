#!/usr/bin/env bash
# File names and the file system: case folding, links, directories, and the
# refusal to write over the source.
source "$(dirname "$0")/lib.bash" "$1"

# A lower-case source is found from an upper-case command tail; the output
# is created under the name as derived.
fresh
demo_source >"$work/demo.spin2"
run_velmo demo
check "lower-case source found" 0 "$status"
check "output created as derived" "DEMO.VLM" "$(cd "$work" && ls *.VLM)"

# The output name leads to the source through a link: refused, untouched.
fresh
demo_source >"$work/DEMO.SPIN2"
ln -s DEMO.SPIN2 "$work/DEMO.VLM"
before=$(md5sum <"$work/DEMO.SPIN2")
run_velmo demo
check "link to the source: status" 2 "$status"
check "link to the source: message" "Output file would overwrite input file" "$err"
check "link to the source: no name lines" "" "$out"
check "link to the source: source unchanged" "$before" "$(md5sum <"$work/DEMO.SPIN2")"

# Case folding in directory parts of the name.
fresh
mkdir "$work/src"
demo_source >"$work/src/Demo.Spin2"
run_velmo src/demo
check "folded directory: status" 0 "$status"
check "folded directory: output beside the source" "DEMO.VLM" "$(cd "$work/src" && ls *.VLM)"

# Of two names that fold alike, the first in byte order is taken: "D"
# (68) comes before "d" (100).
fresh
printf "'A ''' a\r\n nop 'a\r\n'''\r\n" >"$work/demo.SPIN2"
printf "'B ''' b\r\n nop 'b\r\n'''\r\n" >"$work/DEMO.spin2"
run_velmo Demo
check "first match in byte order" "B_		=	%0" "$(head -n 1 "$work/DEMO.VLM" | tr -d '\r')"

# A source name that is a directory cannot be opened.
fresh
mkdir "$work/DEMO.SPIN2"
run_velmo demo
check "source is a directory: status" 2 "$status"
check "source is a directory: message" "Input file not found" "$err"

# The settings file is a directory.
fresh
rm "$work/VELMO.INI"
mkdir "$work/VELMO.INI"
demo_source >"$work/DEMO.SPIN2"
run_velmo demo
check "settings file is a directory: status" 2 "$status"
check "settings file is a directory: message" $'\nPath/File access error in VELMO.INI' "$err"

# The output name is a directory, or lies in one that does not exist.
fresh
demo_source >"$work/DEMO.SPIN2"
mkdir "$work/DEMO.VLM"
run_velmo demo
check "output is a directory: status" 2 "$status"
check "output is a directory: message" $'\nPath/File access error in DEMO.VLM' "$err"
fresh
printf 'output.type = /nowhere/x.VLM\n' >"$work/VELMO.INI"
demo_source >"$work/DEMO.SPIN2"
run_velmo demo
check "output directory missing: status" 2 "$status"
check "output directory missing: message" $'\nPath not found in DEMO/nowhere/x.VLM' "$err"

finish
