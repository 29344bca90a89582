#include "modifiche.h"

#include "filearchivio.h"
#include "impost.h"
#include "scrittura.h"

namespace {

qint64 inizio(int posizione)
{
    return qint64(posizione - 1) * RecComune::lunghezza;
}

// Esegue i passi in ordine, fermandosi al primo che fallisce.
template <typename... Passi> Esito inOrdine(Passi&&... passi)
{
    Esito esito;
    ((esito = passi()) && ...);
    return esito;
}

} // namespace

Esito cercaNome(const Archivio& archivio, const QString& nome, QList<int>& posizioni)
{
    posizioni.clear();
    const qint16 numero = archivio.numComuni();
    QByteArray byte;
    // Il file si legge tutto in una volta: è piccolo, e così si apre una volta sola.
    FileInLettura file(percorsoFile(archivio.percorso, nomiFile::lista));
    if (Esito esito = inOrdine([&] { return file.apri(); },
                               [&] { return file.leggi(0, inizio(numero + 1), byte); },
                               [&] { return file.chiudi(); });
        !esito)
        return esito;

    const QString cercato = togliSpazi(nome);
    for (int i = 1; i <= numero; ++i) {
        const RecComune record = RecComune::daByte(QByteArrayView(byte).sliced(inizio(i)));
        if (togliSpazi(record[Campo::comune]) == cercato)
            posizioni << i;
    }
    return Esito::riuscito();
}

Esito aggiungiRecord(Archivio& archivio, const RecComune& record)
{
    const auto numero = static_cast<qint16>(archivio.numComuni() + 1);
    FileInScrittura impost(archivio.percorso, nomiFile::impost);
    FileInScrittura lista(archivio.percorso, nomiFile::lista);
    // Entrambi i file si aprono prima di scrivere: se uno è protetto non si scrive niente.
    const Esito esito = inOrdine([&] { return impost.apri(); }, [&] { return lista.apri(); },
                                 [&] { return lista.scrivi(inizio(numero), record.inByte()); },
                                 [&] {
                                     lista.chiudi();
                                     return impost.scrivi(0, impost::codifica(numero));
                                 });
    impost.chiudi();
    if (esito)
        archivio.tabComuni.aggiungi(record);
    return esito;
}

Esito sostituisciRecord(Archivio& archivio, int posizione, const RecComune& record)
{
    FileInScrittura lista(archivio.percorso, nomiFile::lista);
    const Esito esito = inOrdine([&] { return lista.apri(); },
                                 [&] { return lista.scrivi(inizio(posizione), record.inByte()); });
    lista.chiudi();
    if (esito)
        archivio.tabComuni.riempiRiga(posizione, record);
    return esito;
}

Esito eliminaRecord(Archivio& archivio, int posizione)
{
    const qint16 numero = archivio.numComuni();
    const auto nuovoNumero = static_cast<qint16>(numero - 1);
    FileInScrittura lista(archivio.percorso, nomiFile::lista);
    FileInScrittura impost(archivio.percorso, nomiFile::impost);
    FileInScrittura canc(archivio.percorso, nomiFile::canc);
    QByteArray vecchi;
    QByteArray nuovi;

    Esito esito = inOrdine(
        [&] { return lista.apri(); }, [&] { return lista.leggi(0, inizio(numero + 1), vecchi); },
        [&] {
            lista.chiudi();
            return impost.apri();
        },
        [&] {
            nuovi = vecchi.left(inizio(posizione)) + vecchi.mid(inizio(posizione + 1));
            return canc.creaVuoto();
        },
        [&] { return canc.scrivi(0, nuovi); }, [&] { return canc.sincronizza(); },
        [&] {
            canc.chiudi();
            return canc.sostituisci(nomiFile::lista);
        });
    if (!esito) {
        canc.elimina();
        return esito;
    }

    // Da qui lista è già quella nuova: un impost non aggiornato annuncia un record in più, che il
    // caricamento ignora. La tabella segue comunque i file.
    esito = impost.scrivi(0, impost::codifica(nuovoNumero));
    impost.chiudi();
    TabComuni nuova;
    if (!riempiTabella(archivio.percorso, nuovoNumero, nuova)) {
        nuova.reimposta(nuovoNumero);
        for (int i = 1; i <= nuovoNumero; ++i)
            nuova.riempiRiga(i, RecComune::daByte(QByteArrayView(nuovi).sliced(inizio(i))));
    }
    archivio.tabComuni = std::move(nuova);
    return esito;
}
