#pragma once

#include "reccomune.h"

#include <QList>

struct Archivio;
class Messaggi;

// "Aggiorna l'archivio dei comuni...": confronta l'archivio con la tabella fornita, dice quanti
// luoghi mancano e, dopo la conferma, li aggiunge in fondo; un rifiuto o un errore si mostrano
// all'utente.
struct EsitoAggiornamento
{
    int aggiunti = 0;
    bool ricaricata = false; // un'altra copia aveva cambiato l'archivio: la tabella è stata riletta
};
EsitoAggiornamento aggiornaArchivio(Archivio& archivio, const QList<RecComune>& forniti,
                                    Messaggi& messaggi);
