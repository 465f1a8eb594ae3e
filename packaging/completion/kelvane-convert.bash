# bash completion for kelvane-convert                        -*- shell-script -*-
# Made by kelvane-convert --generate=complete-bash from its own table of options.

_kelvane_convert()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --unit)
            COMPREPLY=($(compgen -W 's ms us ns' -- "$cur"))
            return
            ;;
        --epoch)
            COMPREPLY=($(compgen -W 'unix filetime ldap ntfs ticks dotnet webkit chrome cocoa apple mac-absolute hfs ntp gps excel excel1904 ole' -- "$cur"))
            return
            ;;
        --id)
            COMPREPLY=($(compgen -W 'uuid ulid objectid twitter discord snowflake=' -- "$cur"))
            [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
            return
            ;;
        --date-order)
            COMPREPLY=($(compgen -W 'dmy mdy ymd' -- "$cur"))
            return
            ;;
        --precision)
            COMPREPLY=($(compgen -W 's ms us ns' -- "$cur"))
            return
            ;;
        --disambiguation)
            COMPREPLY=($(compgen -W 'compatible earlier later reject' -- "$cur"))
            return
            ;;
        --from-zone | --zone)
            # The names of the installed tzdata, as the program reads them.
            COMPREPLY=($(compgen -W '$("$1" --list-zones 2>/dev/null)' -- "$cur"))
            return
            ;;
        --format | --since | --until | --date-format | --year | --threads)
            return
            ;;
    esac

    $split && return

    # With --in-text every word that is no option is a file to read, and
    # after "--" every word is; without it they are texts.
    local word files=false ended=false
    for word in "${words[@]:1:cword-1}"; do
        if [[ $word == -- ]]; then
            ended=true
            break
        fi
        [[ $word == --in* && --in-text == "$word"* ]] && files=true
    done

    if [[ $cur == -* ]] && ! $ended; then
        # The options of --help, so that a new one completes without an edit here.
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    elif $files; then
        _filedir
    fi
} &&
    complete -F _kelvane_convert kelvane-convert

# ex: filetype=sh
