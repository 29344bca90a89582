/*
 * Turns the outcome of an archive change into at most one warning and a yes or no for the caller,
 * and gives the optional file operations defaults that act like a cancelled choice or a failed
 * opening.
 */
#include "operazioni/messaggi.h"

QString Messaggi::scegliFile(const QString&, const QString&, const QString&)
{
    return {};
}

bool Messaggi::apriFile(const QString&)
{
    return false;
}

// True means the archive changed, not that every step succeeded: fattaConAvviso warns and still
// returns true.
bool mostraEsitoModifica(Messaggi& messaggi, const EsitoModifica& esito, const QString& nonFatta,
                         const QString& fatta, const QString& dopoRicarica)
{
    switch (esito.stato) {
    case EsitoModifica::Stato::fatta:
        return true;
    case EsitoModifica::Stato::fattaConAvviso:
        // fatta is continued with a comma, so it must come without a final full stop, while
        // nonFatta is shown as it is.
        messaggi.avviso(fatta + QStringLiteral(", ma l'ultimo passo non è riuscito; l'archivio "
                                               "resta comunque valido."),
                        esito.errore.descrizione());
        return true;
    case EsitoModifica::Stato::nonFatta:
        messaggi.avviso(nonFatta, esito.errore.descrizione());
        return false;
    case EsitoModifica::Stato::nonTrovato: // chi cercava il nome dice che non c'è
        return false;
    case EsitoModifica::Stato::cambiataAltrove:
    case EsitoModifica::Stato::ricaricata: {
        // ricaricata viene dopo un errore di cui l'utente sa già, e non da un'altra copia.
        QString testo = esito.stato == EsitoModifica::Stato::ricaricata
                            ? QStringLiteral("L'archivio non è come questa copia lo ha lasciato: "
                                             "ricaricato. L'elenco ora mostra i dati dei file e "
                                             "l'operazione non è stata fatta. Ripeterla, se serve.")
                            : QStringLiteral("L'archivio dei Comuni è stato cambiato da un'altra "
                                             "copia del programma: l'elenco ora mostra i dati "
                                             "aggiornati e l'operazione non è stata fatta. "
                                             "Ripeterla, se serve.");
        if (!esito.nota.isEmpty())
            testo += u' ' + esito.nota;
        // The detail here is the caller's dopoRicarica; esito.errore is not shown in these two
        // cases.
        messaggi.avviso(testo, dopoRicarica);
        return false;
    }
    }
    // Every case above returns, so only a value outside those listed gets here, and it counts as
    // unchanged.
    return false;
}
