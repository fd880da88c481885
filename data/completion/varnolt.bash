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

# The word being completed, up to the cursor, whole: bash splits it at the
# characters of COMP_WORDBREAKS, which hold "@", ":" and "=".
_varnolt_word()
{
    local line=${COMP_LINE:0:COMP_POINT}
    printf '%s' "${line##*[[:space:]]}"
}

# Readline replaces only the part of the word after its last break
# character: the replies lose what stands before it.
_varnolt_trim()
{
    local word=$1 i
    for ((i = ${#word} - 1; i >= 0; i--)); do
        if [[ $COMP_WORDBREAKS == *"${word:i:1}"* ]]; then
            local prefix=${word:0:i+1}
            COMPREPLY=("${COMPREPLY[@]#"$prefix"}")
            return
        fi
    done
}

_varnolt()
{
    local cur=${COMP_WORDS[COMP_CWORD]} word
    word=$(_varnolt_word)
    COMPREPLY=()
    case $word in
        @*:*)
            # @file:label or @:label (DEFAULT.RSP, whose labels a user calls
            # are the conversions SOURCETOTARGET, not the blocks they use)
            local file=${word#@} label rsp called='.'
            label=${file##*:}
            file=${file%:*}
            if [[ -z $file ]]; then
                rsp=$(_varnolt_default_rsp "${COMP_WORDS[0]}")
                called='^:[A-Z0-9]+TO[A-Z0-9]+$'
            else
                for rsp in "$file" "$file.rsp" "$file.RSP"; do [[ -f $rsp ]] && break; done
            fi
            local l
            while IFS= read -r l; do
                [[ $l == ":${label^^}"* && $l =~ $called ]] && COMPREPLY+=("@$file$l")
            done < <(_varnolt_labels "$rsp")
            _varnolt_trim "$word"
            ;;
        @*)
            local f
            while IFS= read -r f; do COMPREPLY+=("@$f"); done < <(compgen -f -- "${word#@}")
            _varnolt_trim "$word"
            ;;
        -*)
            mapfile -t COMPREPLY < <(compgen -W '--help --version -h -V -?' -- "$cur")
            ;;
        /*/*)
            # An absolute path: a file name.
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        /*)
            # A symbol, or the start of an absolute path.
            local symbols='/GFX /DEBUG /HELP /MIX /REMAP /SEED /FROM= /TO= /SOURCE= /DEST= /ONCE= /BOSSGATES /KEYDOORS /FITMONSTERS /OFFVERTEX /IWAD= /PATCHWAD= /SOURCEIWAD= /SAFE /SAFETEXTURE= /SAFEFLAT= /STRICT /DRYRUN /LEVELSONLY /LEVELS= /FORCE'
            mapfile -t COMPREPLY < <(compgen -W "$symbols" -- "${word^^}"; compgen -f -- "$word")
            [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace
            _varnolt_trim "$word"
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
