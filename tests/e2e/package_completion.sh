#!/usr/bin/env bash
# Bash completion of vellory2-cli: options, and command words in any case,
# and every option and command word the program knows is offered.
source "$(dirname "$0")/lib/sandbox.bash" "$@"
source "$(dirname "$0")/lib/checks.bash"
top=$(cd "$(dirname "$0")/../.." && pwd)
completion=/usr/share/bash-completion/bash_completion
[ -r "$completion" ] || { echo "package_completion: bash-completion is not installed, skipped"; exit 0; }

# complete LINE: the completions bash offers at the end of LINE, sorted, on one line.
complete_line() {
  bash --norc -c '
    source "$1"; source "$2"
    COMP_LINE=$3; COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _vellory2_cli vellory2-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
    _ "$completion" "$top/packaging/vellory2-cli.bash-completion" "$1"
}

# expect LINE WANT
expect() {
  local got
  got=$(complete_line "$1")
  [ "$got" = "$2" ] || fail "completing [$1]: [$got] want [$2]"
}

expect "vellory2-cli --li" "--list --list-drives "
expect "vellory2-cli dup" "DUPLICATE= DUPLICATE_CONFIRM DUPLICATE_NOCONFIRM "
expect "vellory2-cli SOURCE=C cop" "COPY/DELETE= COPY/DELETE_CONFIRM COPY/DELETE_NOCONFIRM COPY= "
expect "vellory2-cli --home /tmp EXE" "EXECUTE "
# Options end at the first command word.
expect "vellory2-cli EXECUTE --li" ""

# Every option of --help, and every backup and [OPTIONS] word, is offered.
offered=" $(complete_line 'vellory2-cli -') $(complete_line 'vellory2-cli ') "
"$cli" --help >"$tmp/help"
for option in $(sed -n 's/^  \(-[^ ,]*\)\(, \(-[^ ,]*\)\)\{0,1\}.*/\1 \3/p' "$tmp/help"); do
  [[ $offered == *" $option "* ]] || fail "option $option is not completed"
done
for word in $(sed -n 's/^ *{"\([A-Z/._]*\)", *Word::.*/\1/p' "$top/src/backup/backup_commands.cpp") \
  $(sed -n 's/.*{"\([A-Z]\{2,\}\)", *Command::.*/\1/p;s/.*}, *{"\([A-Z]\{2,\}\)", *Command::.*/\1/p' \
    "$top/src/settings/view_options.cpp"); do
  [[ $offered == *" $word "* || $offered == *" $word= "* ]] || fail "command word $word is not completed"
done

finish package_completion
