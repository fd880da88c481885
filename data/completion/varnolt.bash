# bash completion for varnolt, vellumar and vvplay          -*- shell-script -*-

# The default response file of the varnolt that would run: beside the
# program, or in ../share/varnolt; else beside this completion file.
_varnolt_default_rsp()
{
    local program dir
    program=$(type -P -- "$1" 2>/dev/null)
    if [[ -n $program ]]; then
        program=$(readlink -f -- "$program" 2>/dev/null || printf '%s' "$program")
        dir=${program%/*}
        for f in "$dir/DEFAULT.RSP" "$dir/../share/varnolt/DEFAULT.RSP"; do
            [[ -f $f ]] && { printf '%s\n' "$f"; return; }
        done
    fi
    dir=${BASH_SOURCE[0]%/*}
    [[ -f $dir/../../varnolt/DEFAULT.RSP ]] && printf '%s\n' "$dir/../../varnolt/DEFAULT.RSP"
}

# The labels of a response file, upper-cased, in file order.
_varnolt_labels()
{
    [[ -r $1 ]] || return
    sed -n 's/^[[:space:]]*\(:[^[:space:];]*\).*/\1/p' -- "$1" | tr '[:lower:]' '[:upper:]'
}

_varnolt()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    case $cur in
        @*:*)
            # @file:label or @:label (DEFAULT.RSP)
            local file=${cur#@} label rsp
            label=${file##*:}
            file=${file%:*}
            if [[ -z $file ]]; then
                rsp=$(_varnolt_default_rsp "${COMP_WORDS[0]}")
            else
                for rsp in "$file" "$file.rsp" "$file.RSP"; do [[ -f $rsp ]] && break; done
            fi
            local l
            while IFS= read -r l; do
                [[ $l == ":${label^^}"* ]] && COMPREPLY+=("@$file$l")
            done < <(_varnolt_labels "$rsp")
            ;;
        @*)
            local f
            while IFS= read -r f; do COMPREPLY+=("@$f"); done < <(compgen -f -- "${cur#@}")
            ;;
        -*)
            mapfile -t COMPREPLY < <(compgen -W '--help --version -h -?' -- "$cur")
            ;;
        /*/*)
            # An absolute path: a file name.
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        /*)
            # A symbol, or the start of an absolute path.
            local symbols='/GFX /DEBUG /HELP /MIX /REMAP /SEED /FROM= /TO= /SOURCE= /DEST= /ONCE= /BOSSGATES /KEYDOORS /FITMONSTERS /IWAD= /PATCHWAD= /SOURCEIWAD= /SAFE /SAFETEXTURE= /SAFEFLAT= /STRICT /DRYRUN /LEVELSONLY /FORCE'
            mapfile -t COMPREPLY < <(compgen -W "$symbols" -- "${cur^^}"; compgen -f -- "$cur")
            [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace
            ;;
        *)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
    esac
}
complete -F _varnolt varnolt

_vellumar()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    case $prev in
        --target)
            mapfile -t COMPREPLY < <(compgen -W 'DOOM DOOM2 HERETIC' -- "${cur^^}")
            return
            ;;
        --doom|--doom2|--heretic|--dest)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return
            ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W '--target --doom --doom2 --heretic --dest --help --version' -- "$cur")
}
complete -F _vellumar vellumar

_vvplay()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    case $prev in
        --from)
            mapfile -t COMPREPLY < <(compgen -W 'doom ultimate doom2 heretic' -- "${cur,,}")
            return
            ;;
        --cache)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return
            ;;
        --engine)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -c -- "$cur")
            return
            ;;
        --levels)
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--print --levels --look-alike --engine --from --cache --help --version' -- "$cur")
        return
    fi
    # The level WAD first, then the game.
    local i words=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --levels|--engine|--from|--cache) ((i++)) ;;
            -*) ;;
            *) ((words++)) ;;
        esac
    done
    if ((words == 1)); then
        mapfile -t COMPREPLY < <(compgen -W 'doom ultimate doom2 heretic' -- "${cur,,}")
    else
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}
complete -F _vvplay vvplay
