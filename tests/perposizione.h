#pragma once

// La ricerca di un nome e le modifiche di un record per posizione, che il programma fa solo per
// nome (sostituisciPerNome, eliminaPerNome): i test e le misure scelgono così la riga su cui
// agire, passando per le stesse modifiche dei pulsanti della finestra.

#include "archivio/modifiche.h"
#include "archivio/scrittura.h"

#include <QList>

// Le posizioni dei record con quel comune (confrontato come in posizioniDelNome), dai file: come
// le modifiche, la ricerca si accorge di un archivio cambiato da un'altra copia; senza bloccarlo.
inline EsitoModifica cercaNome(Archivio& archivio, const QString& nome, QList<int>& posizioni)
{
    posizioni.clear();
    const std::unique_ptr<FileArchivio> impost = archivio.file(nomiFile::impost);
    const std::unique_ptr<FileArchivio> lista = archivio.file(nomiFile::lista);
    QByteArray contenutoImpost;
    QByteArray record;
    for (FileArchivio* file : {impost.get(), lista.get()})
        if (Esito aperto = file->apri(FileArchivio::Modo::esistente); !aperto)
            return EsitoModifica::nonFatta(aperto);
    if (EsitoModifica esito = confrontaArchivio(archivio, *impost, *lista, contenutoImpost, record);
        esito.stato != EsitoModifica::Stato::fatta)
        return esito;
    for (FileArchivio* file : {impost.get(), lista.get()})
        if (Esito chiuso = file->chiudi(); !chiuso)
            return EsitoModifica::nonFatta(chiuso);
    posizioni = posizioniDelNome(record, nome);
    return EsitoModifica::fatta();
}

// Il comune della riga della tabella in memoria, scelto per posizione fra i suoi omonimi.
inline EsitoModifica eliminaRecord(Archivio& archivio, int posizione)
{
    int tolta = 0;
    return eliminaPerNome(
        archivio, archivio.tabComuni.valore(posizione, Campo::comune),
        [posizione](const QList<int>&) { return posizione; }, tolta);
}

inline EsitoModifica sostituisciRecord(Archivio& archivio, int posizione, const RecComune& record)
{
    int scritta = 0;
    return sostituisciPerNome(
        archivio, archivio.tabComuni.valore(posizione, Campo::comune),
        [posizione](const QList<int>&) { return posizione; }, [&](int) { return record; }, scritta);
}
