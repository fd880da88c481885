#!/bin/bash
# Installs the build into a temporary prefix and checks what a user gets: the
# manual pages render without warnings, the bash completion completes labels
# and options, and the installed varnolt finds DEFAULT.RSP under share/varnolt
# from another directory.
set -u
build=$1
cmake=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
for f in bin/varnolt bin/vellumar share/varnolt/DEFAULT.RSP share/man/man1/varnolt.1 share/man/man1/vellumar.1 \
         share/bash-completion/completions/varnolt share/bash-completion/completions/vellumar; do
    [[ -e $prefix/$f ]] || fail "not installed: $f"
done
[[ -e $prefix/bin/DEFAULT.RSP ]] && fail "DEFAULT.RSP installed into bin"

# Labels of DEFAULT.RSP, the symbols, vellumar's options. The replies are
# what readline puts after the last break character ("@:" is two of them);
# completion_test.sh types the same into a real bash.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             "_${1}" 2>/dev/null; printf "%s\n" "${COMPREPLY[@]}" | sort' \
        _ "$prefix/share/bash-completion/completions/$1" "$@"
}
export PATH="$prefix/bin:$PATH"
got=$(complete_words varnolt in.wad @:D2T | tr '\n' ' ')
[[ $got == "D2TOD D2TOH D2TOUD " ]] || fail "@:D2T completes to: $got"
got=$(complete_words varnolt /GF | tr '\n' ' ')
[[ $got == "/GFX " ]] || fail "/GF completes to: $got"
got=$(complete_words vellumar --target her | tr '\n' ' ')
[[ $got == "HERETIC " ]] || fail "--target her completes to: $got"
got=$(complete_words vellumar --do | tr '\n' ' ')
[[ $got == "--doom --doom2 " ]] || fail "--do completes to: $got"

# Run from elsewhere, the installed program opens share/varnolt/DEFAULT.RSP.
mkdir "$prefix/work"
out=$(cd "$prefix/work" && "$prefix/bin/varnolt" @:NOPE)
code=$?
[[ $code == 6 && $out == *"not found in $prefix/share/varnolt/DEFAULT.RSP; labels: :DTOD2 "* ]] ||
    fail "installed varnolt: exit $code, $out"

if ! command -v groff >/dev/null; then
    echo "groff is not installed: the manual pages are not checked"
    exit 77
fi
for page in varnolt vellumar; do
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$page.1: $warnings"
    if command -v man >/dev/null; then
        man -l "$prefix/share/man/man1/$page.1" 2>&1 | grep -q "^NAME" || fail "man -l $page.1 shows no NAME"
    fi
done
echo "installed layout, manual pages and completion are fine"
