#pragma once

#include "archivio/caricamento.h"

#include <vector>

// Legge impost e lista, già aperti, e li confronta con quello che questa copia del programma ha
// letto o scritto per ultima. Se un'altra copia li ha cambiati, la tabella si ricarica da quanto
// letto e il risultato è cambiataAltrove. record riceve i byte dei record in uso di lista,
// impost il contenuto di impost.
EsitoModifica confrontaArchivio(Archivio& archivio, FileArchivio& fileImpost,
                                FileArchivio& fileLista, QByteArray& impost, QByteArray& record);

// Se la modifica non si è fatta perché un'altra copia del programma teneva bloccato l'archivio
// oltre l'attesa.
bool archivioOccupato(const Esito& esito);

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
    // Rifiuta lista o impost che siano collegamenti simbolici o che abbiano altri nomi
    // (collegamenti fisici): le modifiche scrivono soltanto i file della cartella di lavoro, che
    // nessun altro nome condivide. Poi conclude un'importazione interrotta: se non ci riesce, la
    // modifica non si fa.
    EsitoModifica inizia();
    // Dopo un cambiataAltrove di inizia, con il blocco ancora preso: rilegge e confronta di nuovo
    // lista e impost e, se non sono cambiati da quanto letto, conclude un'importazione interrotta
    // come inizia. Serve a chi rifà sulla tabella ricaricata quello che aveva preparato.
    EsitoModifica ricontrolla();

    FileArchivio& lista() { return *fileLista; }
    FileArchivio& impost() { return *fileImpost; }
    const QByteArray& recordInUso() const { return record; } // letti da inizia
    const QByteArray& impostLetto() const { return contenutoImpost; }

    // Scrive, dopo aver letto i byte che la scrittura ricopre.
    Esito scrivi(FileArchivio& file, qint64 posizione, QByteArrayView byte);
    // Rimette i byte di prima di ogni scrittura, dall'ultima, e li porta sul disco; restituisce
    // nonFatta con l'errore. Se nemmeno questo riesce lo aggiunge all'errore e segna l'impronta
    // come incerta, così la prossima modifica ricarica l'archivio e dice perché.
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

    // Prende il blocco, aspettando al più attesaBlocco che un'altra copia lo lasci.
    Esito blocca();
    // Un validita.nuovo rimasto da un'importazione interrotta: se appartiene all'archivio appena
    // letto (l'importazione aveva già sostituito lista) prende il posto di validita, e la
    // cartella va sul disco; altrimenti si toglie. Uno che non è un file regolare non è di
    // un'importazione: l'errore dice di toglierlo. Prima che una modifica cambi lista, dopo la
    // quale non si riconoscerebbe più.
    Esito concludiImportazione();

    Archivio& archivio;
    std::unique_ptr<FileArchivio> fileBlocco; // il primo preso, l'ultimo lasciato
    std::unique_ptr<FileArchivio> fileLista;
    std::unique_ptr<FileArchivio> fileImpost;
    QByteArray record;
    QByteArray contenutoImpost;
    std::vector<Scrittura> scritture;
};
