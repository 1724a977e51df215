#!/usr/bin/env bash
# Takes screenshots of the program's windows on a virtual X server, as a user would see them:
# the main window, the analysis windows, a document failing validation and its list of
# errors, the ledger window with a 100,000-record import in progress, the question before its
# 25,000-page report and that report's preview, a question box, the file dialog and the help
# window.
#   scripts/screenshots.sh FOLDER [--no-wm] [LOCALE]     (LOCALE: pt_BR.UTF-8 by default)
# Uses the build in build/ (targets quintarelo, quintarelo-demo, quintarelo-gendocs) and a demo
# installation in a temporary folder; openbox manages the windows unless --no-wm is given.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "$1")
wm=yes
locale=pt_BR.UTF-8
for arg in "${@:2}"; do
    case "$arg" in
        --no-wm) wm=no ;;
        *) locale=$arg ;;
    esac
done
mkdir -p "$out"
cmake --build build -j2 --target quintarelo quintarelo-demo quintarelo-gendocs >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

build/tools/quintarelo-demo "$work/demo" "$PWD/tests/fixtures/xsd" >/dev/null
install -m 755 build/src/app/quintarelo "$work/demo/program/quintarelo"
build/tools/quintarelo-gendocs --kind ledger --year 2014 --month 4 --records 100000 --realistic \
    --output "$work/ledger-100000.xml"
# Two amounts the schema refuses.
sed '0,/<SaldoFinal>/s//<SaldoFinal>X/; 0,/<SaldoInicial>1/s//<SaldoInicial>X1/' \
    "$work/demo/documents/contas-contabeis-02.xml" >"$work/contas-contabeis-02-com-erros.xml"

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x900x24 -nolisten tcp 2>/dev/null)
read -r display <&3
pids+=($(pgrep -n Xvfb))
export DISPLAY=":$display"
if [ "$wm" = yes ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
fi

LC_ALL=$locale LANG=$locale QT_QPA_PLATFORM=xcb "$work/demo/program/quintarelo" >/dev/null 2>&1 &
program=$!
pids+=($program)
main=""
for _ in $(seq 50); do
    main=$(xdotool search --name "KELD 8.0" 2>/dev/null | head -1) && [ -n "$main" ] && break
    sleep 0.2
done
if [ "$wm" = no ]; then # nobody maximises it: the same layout as under a window manager
    xdotool windowmove "$main" 0 0 windowsize "$main" 1280 880
    xdotool windowfocus "$main" 2>/dev/null || true
fi
sleep 1
shot() { import -window root "$out/$1.png"; }
# Clicks at a point of the main window's client area.
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep "${3:-1}"; }

shot main
click 67 90 2                 # Contas Contábeis
shot ledger
click 763 171 2               # the browse button
shot file-dialog
xdotool key Escape; sleep 1
xdotool mousemove --window "$main" 500 171 click 1
sleep 0.5
xdotool type --delay 1 "$work/contas-contabeis-02-com-erros.xml"
click 840 171 2               # Inserir Dados
xdotool key Left Return; sleep 3  # validate
shot validation-failure
xdotool key Tab Return; sleep 2   # Detalhes, by keyboard
shot validation-details
xdotool key Escape; sleep 1
xdotool key Return; sleep 1       # OK, where the focus is back
xdotool key Return; sleep 1       # Operação Cancelada
xdotool mousemove --window "$main" 500 171 click 1
xdotool key ctrl+a
xdotool type --delay 1 "$work/ledger-100000.xml"
click 840 171 2               # Inserir Dados
shot question
xdotool key Return; sleep 2   # no validation; the import runs
shot ledger-import
# Until the summary box, captioned with the program's title as the untitled wait windows
# are, but wider than they are.
summary_shown() {
    for w in $(xdotool search --onlyvisible --name "^Vivozedado Ririra$" 2>/dev/null); do
        [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -gt 300 ] && return 0
    done
    return 1
}
for _ in $(seq 120); do
    summary_shown && break
    sleep 1
done
sleep 1
shot ledger-summary
xdotool key Return; sleep 2
shot ledger-imported
click 1088 171 3              # Imprimir Dados
shot long-report-question
xdotool key Left Return       # Sim
for _ in $(seq 180); do
    xdotool search --onlyvisible --name "^Visualizar" >/dev/null 2>&1 && break
    sleep 1
done
sleep 5
shot long-report-preview
xdotool key Escape; sleep 2
click 202 90 2                # Contas Correntes
shot current-account
click 337 90 2                # Contas Correntes (Mesmo Mês)
shot same-month
click 472 90 2                # Conferência do Balancete
shot balance-check
click 583 90 2                # Auda
shot help
xdotool key Escape; sleep 1
kill -TERM "$program"
echo "Screenshots in $out"
