#include "caricamento.h"

#include "filearchivio.h"

#include <algorithm>

namespace {

template <typename Passo> bool esegui(Passo&& passo, const GestoreErrore& gestore)
{
    for (;;) {
        const Esito esito = passo();
        if (esito)
            return true;
        if (!gestore(esito))
            return false;
    }
}

// I passi 2-4 del caricamento: aprire lista, leggerne i record, chiuderla.
bool leggiLista(const QString& percorso, qint16 n, TabComuni& tabella, const GestoreErrore& gestore)
{
    LetturaLista lista(percorso);
    if (!esegui([&] { return lista.apri(); }, gestore))
        return false;

    const auto presenti = static_cast<qint16>(std::min<qint64>(n, lista.recordPresenti()));
    tabella.reimposta(presenti);
    for (int i = 1; i <= presenti; ++i) {
        RecComune record;
        if (!esegui([&] { return lista.leggiRecord(i, record); }, gestore))
            return false;
        tabella.riempiRiga(i, record);
    }
    return esegui([&] { return lista.chiudi(); }, gestore);
}

} // namespace

bool caricaArchivio(Archivio& archivio, const GestoreErrore& gestore)
{
    LetturaImpost impost(archivio.percorso);
    qint16 numComuni = 0;
    if (!esegui([&] { return impost.apri(); }, gestore) ||
        !esegui([&] { return impost.leggiConteggio(numComuni); }, gestore) ||
        !esegui([&] { return impost.chiudi(); }, gestore))
        return false;

    return leggiLista(archivio.percorso, numComuni, archivio.tabComuni, gestore);
}

Esito riempiTabella(const QString& percorso, qint16 n, TabComuni& tabella)
{
    Esito primoErrore;
    leggiLista(percorso, n, tabella, [&](const Esito& esito) {
        primoErrore = esito;
        return false;
    });
    return primoErrore;
}
