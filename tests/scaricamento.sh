#!/usr/bin/env bash
# codicefiscale-elenco aggiorna sotto Wine contro due server di Python sul computer stesso: il
# file vero da http, e un https con un certificato firmato da sé, che il TLS di Windows deve
# rifiutare senza leggere niente. Gira nell'ambiente di Wine che prepara scripts/windows.sh.
#
#     scaricamento.sh codicefiscale-elenco.exe archivio-fornito cartella-dei-sorgenti
set -euo pipefail
programma="$1"
archivioFornito="$2"
radice="$3"
# shellcheck source=scripts/lib/wine.sh
source "$radice/scripts/lib/wine.sh"

prova=$(mktemp -d /tmp/codicefiscale-scarica.XXXXXX)
cp "$radice/tools/dati/fonti/ANPR_archivio_comuni_2023-10-03.csv" "$prova/ANPR_archivio_comuni.csv"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$prova/chiave.pem" -out "$prova/certificato.pem" \
    -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1
cat >"$prova/server.py" <<'FINE'
import functools, http.server, ssl, sys
cartella, porte = sys.argv[1], sys.argv[2]
gestore = functools.partial(http.server.SimpleHTTPRequestHandler, directory=cartella)
chiaro = http.server.ThreadingHTTPServer(("127.0.0.1", 0), gestore)
cifrato = http.server.ThreadingHTTPServer(("127.0.0.1", 0), gestore)
contesto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contesto.load_cert_chain(cartella + "/certificato.pem", cartella + "/chiave.pem")
cifrato.socket = contesto.wrap_socket(cifrato.socket, server_side=True)
with open(porte, "w") as f:
    f.write("%d %d\n" % (chiaro.server_address[1], cifrato.server_address[1]))
import threading
threading.Thread(target=cifrato.serve_forever, daemon=True).start()
chiaro.serve_forever()
FINE
python3 "$prova/server.py" "$prova" "$prova/porte" 2>/dev/null &
server=$!
for _ in $(seq 50); do [ -s "$prova/porte" ] && break; sleep 0.1; done
read -r chiaro cifrato <"$prova/porte"
mkdir -p "$prova/archivio"
cp "$archivioFornito/lista" "$archivioFornito/impost" "$prova/archivio/"
elenco=$(percorsoWindows "$programma")
esito=0
wine "$elenco" aggiorna -a "$(percorsoWindows "$prova/archivio")" \
    --scarica "https://127.0.0.1:$cifrato/ANPR_archivio_comuni.csv" >"$prova/https.txt" 2>&1 || esito=$?
if [ "$esito" -ne 2 ] || ! grep -q "il certificato del server non è valido" "$prova/https.txt"; then
    cat "$prova/https.txt" >&2
    kill "$server"
    echo "scaricamento: il certificato firmato da sé non è stato rifiutato (uscita $esito)" >&2
    exit 1
fi
esito=0
wine "$elenco" aggiorna -a "$(percorsoWindows "$prova/archivio")" \
    --scarica "http://127.0.0.1:$chiaro/ANPR_archivio_comuni.csv" >"$prova/http.txt" 2>&1 || esito=$?
kill "$server"
# La copia del 2023 è più vecchia dei dati forniti: scaricata e letta, si rifiuta con 1.
if [ "$esito" -ne 1 ] || ! grep -q "Archivio dell'ANPR aggiornato al 16 maggio 2023" "$prova/http.txt"; then
    cat "$prova/http.txt" >&2
    echo "scaricamento: il file da http non è arrivato intero (uscita $esito)" >&2
    exit 1
fi
cmp -s "$archivioFornito/lista" "$prova/archivio/lista" ||
    { echo "scaricamento: l'archivio è cambiato" >&2; exit 1; }
rm -rf "$prova"
echo "Scaricamento provato: https firmato da sé rifiutato, il file da http letto per intero"
