#pragma once

#include "archivio/reccomune.h"

#include <QList>

struct Archivio;
class Messaggi;

// "Aggiorna l'archivio dei comuni...": confronta l'archivio con la tabella fornita; se vi trova
// record come li aveva una tabella fornita prima, cessati o rinominati da allora, propone di
// segnarli con il nome di oggi (dicendo quali, cambiati dall'utente, restano come sono); poi dice
// quanti luoghi mancano e, dopo la conferma, li aggiunge in fondo. Un rifiuto o un errore si
// mostrano all'utente.
struct EsitoAggiornamento
{
    int aggiunti = 0;
    int segnati = 0;
    bool ricaricata = false; // un'altra copia aveva cambiato l'archivio: la tabella è stata riletta
};
EsitoAggiornamento aggiornaArchivio(Archivio& archivio, const QList<RecComune>& forniti,
                                    Messaggi& messaggi, const QList<RecComune>& precedenti = {});
