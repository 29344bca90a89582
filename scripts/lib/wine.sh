# shellcheck shell=bash
# Letto (source) da scripts/windows.sh e dai test che girano sotto Wine: Wine senza schermo.

# Un percorso di Linux come lo vede Windows sotto Wine, dall'unità Z:.
percorsoWindows() { local p="${1//\//\\}"; echo "Z:$p"; }
# La cartella da cui MinGW-w64 prende una sua libreria (libstdc++-6.dll, libwinpthread-1.dll...).
cartellaDi() { dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")"; }

# ambienteWine PREFISSO QT CARATTERI: Wine con il prefisso tutto suo PREFISSO, le librerie del Qt
# per Windows in QT/bin e quelle di MinGW, e i caratteri di Qt senza schermo in CARATTERI. Wine
# toglie dall'ambiente di Windows le variabili che cominciano con QT_: WINEQT_xxx diventa QT_xxx.
ambienteWine() {
    # Wine mette Documenti e Desktop nella cartella di casa: una sua, accanto al prefisso.
    export WINEPREFIX="$1" HOME="$1-casa" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$HOME"
    export WINEPATH="$(percorsoWindows "$2/bin");$(percorsoWindows "$(cartellaDi libstdc++-6.dll)");$(percorsoWindows "$(cartellaDi libwinpthread-1.dll)")"
    export WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1
    export WINEQT_QPA_FONTDIR="$(percorsoWindows "$3")"
    unset DISPLAY
}
