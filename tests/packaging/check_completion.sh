#!/usr/bin/env bash
# Drives kelvane-convert's bash completion as bash-completion itself calls it:
# COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT set, the function called,
# COMPREPLY read.
# usage: check_completion.sh COMPLETION_FILE KELVANE_CONVERT
set -uo pipefail
completion=$1 program=$2
source /usr/share/bash-completion/bash_completion
source "$completion"

failures=0
said=$(mktemp)
trap 'rm -f "$said"' EXIT
# complete EXPECTED WORD... : the last word is the one completed; '=' is a
# word of its own, as readline splits at COMP_WORDBREAKS.
complete() {
  local expected=$1
  shift
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_LINE=${COMP_LINE// = /=}
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  # compopt works only in a completion readline started; all else it says is a failure.
  _kelvane_convert "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>"$said"
  if grep -v 'compopt: not currently executing completion function' "$said"; then
    echo "FAIL: kelvane-convert $*: the completion wrote to standard error"
    failures=$((failures + 1))
  fi
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  got=${got% }
  if [ "$got" != "$expected" ]; then
    echo "FAIL: kelvane-convert $*: got '${got:0:200}', expected '${expected:0:200}'"
    failures=$((failures + 1))
  fi
}

complete "Europe/Paris" --zone Europe/Pa
complete "Europe/Paris" --iso --zone = Europe/Pa
complete "America/New_York" --to-seconds --zone America/New_Y
complete "" --zone Europe/Pariss
complete "s" --unit s
complete "ms ns s us" --unit ''
complete "us" --iso --precision = u
complete "compatible earlier later reject" --disambiguation = ''
complete "later" --to-seconds --disambiguation l
complete "--disambiguation=" --dis
complete "--id= --in-text --iso" --i
complete "excel excel1904" --epoch exc
complete "filetime" --iso --epoch = fil
complete "snowflake=" --id sn
complete "--list-zones" --list
complete "--help" --he
complete "" --format ''
complete "" --no-such
# Words that are no option are texts: nothing to offer.
complete "" 12039

# Every option of --help, and only those, for "--".
expected=$("$program" --help | grep -oE '^  (-h, )?--[a-z-]*=?' | sed -E 's/^  (-h, )?//' | sort | tr '\n' ' ')
complete "${expected% }" --
# Every zone the program lists, for an empty zone.
zones=$("$program" --list-zones | sort | tr '\n' ' ')
complete "${zones% }" --zone ''
count=$("$program" --list-zones | wc -l)
[ "$count" -gt 400 ] || { echo "FAIL: only $count zones listed"; failures=$((failures + 1)); }

echo "$failures failures"
[ "$failures" -eq 0 ]
