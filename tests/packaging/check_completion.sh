#!/usr/bin/env bash
# Drives kelvane-convert's bash completion as bash-completion itself calls it:
# COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT set, the function called,
# COMPREPLY read.
# usage: check_completion.sh COMPLETION_FILE KELVANE_CONVERT
set -uo pipefail
completion=$1 program=$(realpath "$2")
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
complete "" app
# After "--" every word is a text, one that starts with '-' too.
complete "" -- --i

# With --in-text they are files to read, after its other options too, and
# after its shortest start (--in); "--" keeps them files, '-' and all.
files=$(mktemp -d)
trap 'rm -f "$said"; rm -rf "$files"' EXIT
touch "$files/app.log" "$files/app.log.1" "$files/db.log" "$files/-x.log"
mkdir "$files/logs"
cd "$files" || exit 1
complete "app.log app.log.1" --in-text app
complete "-x.log app.log app.log.1 db.log logs" --in-text ''
complete "app.log app.log.1" --in app
complete "app.log app.log.1" --in-text --dates --from-zone UTC app
complete "app.log.1" --in-text --merge app.log app.log.
complete "db.log" --in-text --from-zone UTC app.log --from-zone Europe/Berlin d
complete "logs" --in-text lo
complete "-x.log" --in-text -- -x
complete "" app -- --in-text
# Its options still complete as options; a value still completes as one.
complete "--id= --in-text --iso" --in-text --i
complete "Europe/Paris" --in-text --dates --from-zone Europe/Pa
complete "" --in-text --format ap
cd - >/dev/null || exit 1

# Every option of --help, and only those, for "--".
expected=$("$program" --help | grep -oE '^  (-[a-zA-Z], )?--[a-z-]*=?' | sed -E 's/^  (-[a-zA-Z], )?//' | sort | tr '\n' ' ')
complete "${expected% }" --
# Every zone the program lists, for an empty zone.
zones=$("$program" --list-zones | sort | tr '\n' ' ')
complete "${zones% }" --zone ''
count=$("$program" --list-zones | wc -l)
[ "$count" -gt 400 ] || { echo "FAIL: only $count zones listed"; failures=$((failures + 1)); }

echo "$failures failures"
[ "$failures" -eq 0 ]
