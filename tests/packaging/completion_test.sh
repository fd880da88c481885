#!/bin/bash
# The bash completion typed into a real interactive bash (in tmux) under the
# default COMP_WORDBREAKS, which splits "@:DTOH" into three words.
set -u
source_dir=$1
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
tmp=$(mktemp -d)
socket=vvcompletion-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; echo "--- screen:"; printf '%s\n' "$screen"; exit 1; }

breaks=$(bash --norc --noprofile -ic 'printf %s "$COMP_WORDBREAKS"' 2>/dev/null)
[[ $breaks == *@* && $breaks == *:* ]] || { echo "FAIL: default COMP_WORDBREAKS lacks @ or :"; exit 1; }

# A varnolt on the PATH with the shipped DEFAULT.RSP beside it.
mkdir -p "$tmp/bin" "$tmp/work"
printf '#!/bin/sh\n' >"$tmp/bin/varnolt"
chmod +x "$tmp/bin/varnolt"
cp "$source_dir/data/DEFAULT.RSP" "$tmp/bin/"
touch "$tmp/work/x.wad" "$tmp/work/y.wad"

tmux -L "$socket" -f /dev/null new-session -d -x 200 -y 50 \
    "env -i HOME=$tmp HISTFILE=/dev/null TERM=xterm PATH=$tmp/bin:/usr/bin:/bin bash --norc --noprofile -i"
keys() { tmux -L "$socket" send-keys "$@"; sleep 0.5; }
screen=
grab() { screen=$(tmux -L "$socket" capture-pane -p); }
keys "PS1='\$ '; source '$source_dir/data/completion/varnolt.bash'; cd '$tmp/work'; clear" Enter

# Two tabs list the labels a user calls; the line stays as typed.
keys "varnolt x.wad y.wad @:" Tab Tab
grab
[[ $screen == *'$ varnolt x.wad y.wad @:'* ]] || fail "the line changed"
[[ $screen != *'@:@:'* ]] || fail "the label separator was doubled"
for label in DTOD2 UDTOD2 DTOH UDTOH D2TOD D2TOUD D2TOH HTOD HTOUD HTOD2; do
    [[ $screen =~ (^|[[:space:]])$label([[:space:]]|$) ]] || fail "label $label is not offered"
done
for block in OBJECTS TEX_D_H_GFX WEAK_D_H D2_TO_D THINGS_D_H; do
    [[ $screen != *$block* ]] || fail "the rule block $block is offered"
done

# A unique start is completed in place, with a blank after it (the "#"
# shows it: the screen's lines come without their trailing blanks).
keys C-u; keys "clear" Enter
keys "varnolt x.wad y.wad @:udtod" Tab "#"
grab
[[ $screen == *'$ varnolt x.wad y.wad @:UDTOD2 #'* ]] || fail "@:udtod was not completed to @:UDTOD2"

# A symbol with a value after its "=", and a file name.
keys C-u; keys "clear" Enter
keys "varnolt /LEVELSO" Tab "x." Tab "#"
grab
[[ $screen == *'$ varnolt /LEVELSONLY x.wad #'* ]] || fail "the symbol or the file name was not completed"

echo "completion is fine"
