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
check "link to the source: message" $'Output file would overwrite input file\nvelmo: error: DEMO.VLM would be written over the source DEMO.SPIN2 itself; give output.type another type' "$err"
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

# Names as typed on a file system that tells case apart: the name typed
# wins over the other case, and messages name the file as opened, with its
# directory as typed.
fresh
mkdir "$work/src"
printf "'A ''' a\r\n nop 'b\r\n'''\r\n" >"$work/src/blink.spin2"
printf "'A ''' a\r\n nop 'a\r\n'''\r\n" >"$work/src/BLINK.SPIN2"
run_velmo src/blink.spin2
check "typed exactly: status" 1 "$status"
check "typed exactly: the file read" "src/blink.spin2:2: error: No label for b" "$(head -n 1 <<<"$err")"
check "typed exactly: console" $'Input  file = src/BLINK.SPIN2\nOutput file = src/BLINK.VLM\nWarnings = 0 \nErrors = 1 ' "$out"
run_velmo src/Blink.Spin2
check "derived name: status" 0 "$status"
check "derived name: no message" "" "$err"
rm "$work/src/BLINK.SPIN2"
run_velmo src/BLINK
check "found ignoring case: status" 1 "$status"
check "found ignoring case: the file named" "src/blink.spin2:2: error: No label for b" "$(head -n 1 <<<"$err")"
check "one output, in upper case" "BLINK.VLM blink.spin2" "$(cd "$work/src" && ls | tr '\n' ' ' | sed 's/ $//')"

# A source name that is a directory cannot be opened.
fresh
mkdir "$work/DEMO.SPIN2"
run_velmo demo
check "source is a directory: status" 2 "$status"
check "source is a directory: message" $'Input file not found\nvelmo: error: cannot read DEMO.SPIN2: Is a directory' "$err"

# The settings file is a directory.
fresh
rm "$work/VELMO.INI"
mkdir "$work/VELMO.INI"
demo_source >"$work/DEMO.SPIN2"
run_velmo demo
check "settings file is a directory: status" 2 "$status"
check "settings file is a directory: message" $'\nPath/File access error in VELMO.INI\nvelmo: error: cannot read VELMO.INI: Is a directory' "$err"

# The output name is a directory, or lies in one that does not exist.
fresh
demo_source >"$work/DEMO.SPIN2"
mkdir "$work/DEMO.VLM"
run_velmo demo
check "output is a directory: status" 2 "$status"
check "output is a directory: message" $'\nPath/File access error in DEMO.VLM\nvelmo: error: cannot create DEMO.VLM: Is a directory' "$err"
fresh
printf 'output.type = /nowhere/x.VLM\n' >"$work/VELMO.INI"
demo_source >"$work/DEMO.SPIN2"
run_velmo demo
check "output directory missing: status" 2 "$status"
check "output directory missing: message" $'\nPath not found in DEMO/nowhere/x.VLM\nvelmo: error: cannot create DEMO/nowhere/x.VLM: No such file or directory' "$err"

# An output and a listing that already hold the run's bytes are kept, the
# same files with their times set anew; one that differs is replaced.
fresh
demo_source >"$work/DEMO.SPIN2"
run_velmo -l demo
cp "$work/DEMO.VLM" "$scratch/first.VLM"
touch -d '2000-01-01' "$work/DEMO.VLM" "$work/DEMO.VLL"
before=$(stat -c %i "$work/DEMO.VLM" "$work/DEMO.VLL")
run_velmo -l demo
check "unchanged output and listing kept" "$before" "$(stat -c %i "$work/DEMO.VLM" "$work/DEMO.VLL")"
check "kept files' times set anew" "" "$(find "$work" -name 'DEMO.VL?' ! -newermt 2001-01-01)"
printf 'other\r\n' >"$work/DEMO.VLM"
before=$(stat -c %i "$work/DEMO.VLM")
run_velmo demo
check "changed output replaced" yes "$([ "$(stat -c %i "$work/DEMO.VLM")" != "$before" ] && echo yes)"
check "changed output's bytes" yes "$(cmp -s "$scratch/first.VLM" "$work/DEMO.VLM" && echo yes)"

finish
