#pragma once

#include "archivio/esito.h"

#include <QString>

// Tutte le finestre di messaggio del programma passano da qui, così i test possono rispondere
// al posto dell'utente.
class Messaggi
{
public:
    virtual ~Messaggi() = default;

    // Rifiuto o errore: titolo "ATTENZIONE", solo OK, nessuna icona. Il dettaglio, se c'è,
    // compare come testo secondario.
    virtual void avviso(const QString& testo, const QString& dettaglio = {}) = 0;

    // Il pulsante che Invio preme in una conferma.
    enum class Predefinito
    {
        si,
        no // per le domande di cautela, dove il Sì va scelto apposta
    };

    // Conferma: Sì e No, nessuna icona, Sì predefinito se non si dice altro. true per Sì.
    virtual bool conferma(const QString& titolo, const QString& testo,
                          Predefinito predefinito = Predefinito::si) = 0;

    // Informazione che non rifiuta niente: titolo "Informazione", solo OK, nessuna icona.
    virtual void informa(const QString& testo) = 0;

    // Errore durante l'avvio: come avviso, con in più il pulsante "Esci" per abbandonare.
    // true per riprovare (OK), false per uscire dal programma.
    virtual bool erroreAvvio(const QString& testo, const QString& dettaglio) = 0;

    // La scelta di un file da leggere, partendo dalla cartella data (se c'è): il percorso, o vuoto
    // se l'utente rinuncia. Di norma nessun file.
    virtual QString scegliFile(const QString& titolo, const QString& filtro,
                               const QString& cartella = {});

    // Come avviso, con in più un pulsante che copia percorso negli appunti: per dire dove sta un
    // file che il programma non ha potuto aprire. Di norma un avviso e basta.
    virtual void avvisoConPercorso(const QString& testo, const QString& dettaglio,
                                   const QString& percorso);

    // Apre il file con il programma che il sistema associa al suo tipo (un foglio di calcolo per
    // un CSV); false se non ci riesce. Di norma non apre niente.
    virtual bool apriFile(const QString& percorso);
};

// Dice all'utente com'è andata una modifica dell'archivio: niente se è fatta, altrimenti perché
// non lo è o che cosa non è riuscito dopo. nonFatta e fatta sono le frasi dei due casi ("Il
// Comune non è stato inserito.", "Il Comune è stato inserito"). dopoRicarica, se c'è, è il
// dettaglio del messaggio di una tabella ricaricata. true se l'archivio è cambiato.
bool mostraEsitoModifica(Messaggi& messaggi, const EsitoModifica& esito, const QString& nonFatta,
                         const QString& fatta, const QString& dopoRicarica = {});
