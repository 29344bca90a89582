#pragma once

#include "caricamento.h"

#include <QLockFile>

#include <vector>

// Legge impost e lista, già aperti, e li confronta con quello che questa copia del programma ha
// letto o scritto per ultima. Se un'altra copia li ha cambiati, la tabella si ricarica da quanto
// letto e il risultato è cambiataAltrove. record riceve i byte dei record in uso di lista,
// impost il contenuto di impost.
EsitoModifica confrontaArchivio(Archivio& archivio, FileArchivio& fileImpost,
                                FileArchivio& fileLista, QByteArray& impost, QByteArray& record);

// Il lavoro sui file di una modifica dell'archivio. Finché esiste tiene bloccato l'archivio, con
// un file di blocco accanto a lista che le altre copie del programma rispettano; ricorda i byte
// che ogni scrittura ricopre, per rimetterli se un passo successivo fallisce.
class ScritturaArchivio
{
public:
    // Quanto si aspetta che un'altra copia del programma finisca di scrivere.
    static constexpr int attesaBlocco = 2000; // millisecondi

    explicit ScritturaArchivio(Archivio& archivio);

    // Blocca l'archivio, apre in scrittura lista e impost e li confronta (confrontaArchivio).
    // Rifiuta lista o impost che siano collegamenti simbolici: le modifiche scrivono soltanto i
    // file veri della cartella di lavoro.
    EsitoModifica inizia();

    FileArchivio& lista() { return *fileLista; }
    FileArchivio& impost() { return *fileImpost; }
    const QByteArray& recordInUso() const { return record; } // letti da inizia
    const QByteArray& impostLetto() const { return contenutoImpost; }

    // Scrive, dopo aver letto i byte che la scrittura ricopre.
    Esito scrivi(FileArchivio& file, qint64 posizione, QByteArrayView byte);
    // Rimette i byte di prima di ogni scrittura, dall'ultima, e li porta sul disco; restituisce
    // nonFatta con l'errore. Se nemmeno questo riesce lo aggiunge all'errore e dimentica
    // l'impronta, così la prossima modifica ricarica l'archivio.
    EsitoModifica annulla(Esito errore);
    // Chiude lista e impost; il primo errore.
    Esito chiudi();

private:
    struct Scrittura
    {
        FileArchivio* file;
        qint64 posizione;
        QByteArray vecchi;
        qint64 dimensionePrima;
    };

    Archivio& archivio;
    QLockFile blocco;
    std::unique_ptr<FileArchivio> fileLista;
    std::unique_ptr<FileArchivio> fileImpost;
    QByteArray record;
    QByteArray contenutoImpost;
    std::vector<Scrittura> scritture;
};
