#!/usr/bin/env bash
# --help, -h and --version anywhere on the command line; the usage, the
# manual page's OPTIONS and the bash completion name the same options.
source "$(dirname "$0")/lib.bash" "$1"

version=$(sed -n 's/^project(velmo VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
rm "$work/VELMO.INI" 2>/dev/null  # none is needed
run_velmo --version
check "--version status" 0 "$status"
check "--version text" "velmo $version" "$out"
check "--version stderr" "" "$err"

run_velmo --help
help=$out
check "--help status" 0 "$status"
check "--help stderr" "" "$err"
check "--help names the man page" 1 "$(grep -c 'man velmo' <<<"$help")"
run_velmo -h
check "-h status" 0 "$status"
check "-h gives the same text" "$help" "$out"
run_velmo demo -h
check "-h after a source" "$help" "$out"

# Written to a closed standard output, the text is a failed write.
(cd "$work" && "$velmo" --help >/dev/full 2>"$scratch/err")
check "--help to a full device" 2 "$?"
check "--help failure report" $'\nDisk full in standard output\nvelmo: error: cannot write to standard output: No space left on device' "$(cat "$scratch/err")"

# Options are matched whole and in their case.
run_velmo --HELP
check "--HELP is unknown" "velmo: error: unknown option --HELP (velmo --help lists them)" "$err"
check "--HELP status" 2 "$status"
check "no file was written" "" "$(ls "$work")"

# Every option the usage lists is described in the manual page and offered
# by the completion.
options=$(grep '^  -' <<<"$help" | cut -c1-26 | grep -oE -- '-{1,2}[A-Za-z][-A-Za-z]*' | sort -u)
check "the usage lists options" 1 "$([ "$(wc -l <<<"$options")" -ge 10 ] && echo 1)"
man_page=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$top/docs/velmo.1")
for option in $options; do
  # An item of OPTIONS: ".TP" and then a line that names the option.
  awk '/^\.SH OPTIONS/ { on = 1; next } /^\.SH/ { on = 0 }
       on && prev == ".TP" { print } { prev = $0 }' <<<"$man_page" |
    grep -q -- "$option\b" ||
    check "man page describes $option" "described" "missing"
  grep -q -- "$option" "$top/packaging/completion/velmo" ||
    check "completion offers $option" "offered" "missing"
done

# The completion, with the words split as bash splits them ("=" breaks a
# word): values after "=", names with spaces as one word, and directories
# completed as file names (readline adds their "/").
offered() {  # words of the line, the last one being completed
  (cd "$work" && source "$top/packaging/completion/velmo" &&
    COMP_WORDS=("$@") && COMP_CWORD=$(($# - 1)) && _velmo &&
    printf '[%s]' "${COMPREPLY[@]}")
}
mkdir "$work/my src" "$work/sub"
touch "$work/a.spin2" "$work/b.txt"
check "completion of --color=" "[auto][always][never]" "$(offered velmo --color =)"
check "completion of --color=a" "[auto][always]" "$(offered velmo --color = a)"
check "completion of a name with a space" "[my src]" "$(offered velmo my)"
check "completion of sources and folders" "[a.spin2][my src][sub]" "$(offered velmo '')"
check "completion of --listing=" "[a.spin2][b.txt][my src][sub]" "$(offered velmo --listing = '' | tr ']' '\n' | sort | tr '\n' ']')"
check "completion as file names" "complete -o filenames -F _velmo velmo" \
  "$(source "$top/packaging/completion/velmo" && complete -p velmo)"
finish
