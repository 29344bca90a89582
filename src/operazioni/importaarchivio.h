#pragma once

#include "operazioni/aggiornaarchivio.h"
#include "operazioni/importazione.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// "Importa l'archivio ufficiale ANPR...", senza finestre: il file, la scelta davanti al
// riepilogo e la scrittura in una sola modifica dell'archivio.

// Che cosa fare di quello che il file porterebbe.
enum class SceltaImportazione
{
    annulla,
    aggiungi,      // "Aggiungi i luoghi nuovi"
    aggiungiESegna // "Aggiungi e segna i cessati"
};

// Il riepilogo di un'importazione, prima di scrivere: la data del file, i luoghi nuovi (contati e,
// nell'elenco, per nome), i record che il file dice cessati o cambiati (con le date), quelli
// cambiati a mano che restano, quelli che restano come sono.
struct RiepilogoImportazione
{
    QString testo;
    QStringList righe;      // una per record da segnare, cambiato a mano, luogo nuovo o nota
    bool segnabili = false; // se c'è qualcosa da segnare
};
RiepilogoImportazione riepilogoImportazione(const Importazione& importazione,
                                            const TabComuni& tabComuni);

// Chi sta davanti all'importazione: sceglie davanti al riepilogo e, se c'è una finestra, mostra
// che si lavora mentre si prepara (occupato(true) prima, occupato(false) dopo).
struct InterlocutoreImportazione
{
    std::function<SceltaImportazione(const Importazione&)> chiedi;
    std::function<void(bool)> occupato = [](bool) {};
};

// Com'è finita un'importazione, per chi la lancia senza finestre (codicefiscale-elenco aggiorna).
struct EsitoImportazione : EsitoAggiornamento
{
    enum class Fine
    {
        scritta,   // l'archivio è cambiato (anche con un avviso dopo)
        niente,    // non c'era niente da scrivere
        annullata, // la scelta è stata Annulla
        rifiutata, // il file non è l'archivio, i luoghi non entrano, l'archivio è occupato o
                   // cambiato da un'altra copia
        errore     // il file non si legge, o la scrittura non è riuscita
    };
    Fine fine = Fine::niente;
};

// Legge il file scelto: solo un file regolare, così una FIFO non ferma il programma e un
// dispositivo senza fine (/dev/zero) non riempie la memoria, e mai più di un byte oltre il limite,
// che basta a dire che il file è troppo grande. Se non si legge lo dice e restituisce false.
bool leggiFileAnpr(const QString& percorso, QByteArray& byte, Messaggi& messaggi);

// Dai byte del file (fonte è il suo nome per l'utente, un percorso o un indirizzo): rifiuta con un
// messaggio ciò che non è l'archivio, senza scrivere niente; chiede che cosa fare con il
// riepilogo e scrive in una sola modifica dell'archivio, tutta o niente, i record da segnare, i
// luoghi nuovi in fondo e (se il file non è più vecchio dei dati in uso) i suoi periodi nel file
// validita. Se un'altra copia ha cambiato l'archivio dopo la preparazione, questa si rifà sotto
// il blocco con la stessa scelta (vedi scriviImportazione).
EsitoImportazione importaByte(Archivio& archivio, QByteArrayView byte, const QString& fonte,
                              Messaggi& messaggi, const InterlocutoreImportazione& interlocutore);

// Lo stesso dal file scelto, letto con leggiFileAnpr.
EsitoImportazione importaArchivio(Archivio& archivio, const QString& percorso, Messaggi& messaggi,
                                  const InterlocutoreImportazione& interlocutore);
