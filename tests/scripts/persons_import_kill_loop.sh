#!/usr/bin/env bash
# Kills `persons import FILE --clear yes` at random moments, again and again, and checks
# after each kill that the persons registry holds either all its former persons or all the
# imported ones, never none and never a mixture. Slow, so not part of `make test`.
#
#   tests/scripts/persons_import_kill_loop.sh [LOOPS] [BUILD_DIR]
set -u
loops=${1:-100}
build=${2:-build}
cli="$(cd "$build" && pwd)/bin/zvit1df-cli"
[ -x "$cli" ] || { echo "no $cli: build it first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/prog"
"$cli" init "$home" >/dev/null || exit 2

# Two persons files: 200 former persons and 3000 new ones (large enough to be killed mid-way).
python3 - "$work" <<'PY'
import struct, sys
def person(i, name):
    r = bytearray(342)
    num = str(1000000000 + i).encode()
    r[0:len(num)] = num
    text = name.encode('cp1125')
    r[11:11 + len(text)] = text
    r[72] = 1
    struct.pack_into('<i', r, 73, 1)
    struct.pack_into('<i', r, 337, i)
    r[341] = 2
    return bytes(r)
for file, count, name in (('old.fzl', 200, 'Стара'), ('new.fzl', 3000, 'Нова')):
    with open(sys.argv[1] + '/' + file, 'wb') as f:
        f.write(struct.pack('<i', count))
        for i in range(count):
            f.write(person(i, '%s %d' % (name, i)))
PY

run() { "$cli" --home "$home" "$@"; }
reset_registry() { run persons import "$work/old.fzl" --clear yes >/dev/null 2>&1 || { echo "reset failed" >&2; exit 2; }; }
# "old", "new" or what else the registry holds.
registry_state() {
    local listed old new total
    listed=$(run persons list 2>&1) || { echo "unreadable: $listed"; return; }
    total=$(($(printf '%s\n' "$listed" | wc -l) - 1))
    old=$(printf '%s\n' "$listed" | grep -c 'Стара')
    new=$(printf '%s\n' "$listed" | grep -c 'Нова')
    if [ "$total" -eq 200 ] && [ "$old" -eq 200 ]; then echo old
    elif [ "$total" -eq 3000 ] && [ "$new" -eq 3000 ]; then echo new
    else echo "mixed: $total persons, $old former, $new new"; fi
}

reset_registry
start=$(date +%s%N)
run persons import "$work/new.fzl" --clear yes >/dev/null 2>&1
whole_ms=$((($(date +%s%N) - start) / 1000000))
[ "$(registry_state)" = new ] || { echo "an import run to its end did not give the new registry" >&2; exit 1; }
echo "one whole import: ${whole_ms} ms; killing within 0..$((whole_ms + whole_ms / 5)) ms"

old=0 new=0 bad=0 leftovers=0 killed=0
for ((i = 1; i <= loops; i++)); do
    reset_registry
    delay=$(python3 -c "import random; print('%.4f' % (random.uniform(0, $whole_ms * 1.2) / 1000))")
    # The binary itself in the background, not a function's subshell: the kill must reach it.
    "$cli" --home "$home" persons import "$work/new.fzl" --clear yes >/dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ $? -eq 137 ] && killed=$((killed + 1))
    state=$(registry_state)
    case "$state" in
    old) old=$((old + 1)) ;;
    new) new=$((new + 1)) ;;
    *) bad=$((bad + 1)); echo "loop $i (killed after ${delay}s): $state" ;;
    esac
    # The next command tidies what the killed one left.
    left=$(ls -a "$home/DB" "$home" | grep 'zvit-tmp')
    if [ -n "$left" ]; then leftovers=$((leftovers + 1)); echo "loop $i: left after the next command: $left"; fi
done
echo "loops: $loops, killed while running: $killed, former registry: $old, new registry: $new, anything else: $bad, temporary files left: $leftovers"
[ "$bad" -eq 0 ] && [ "$leftovers" -eq 0 ]
