#pragma once

#include "reccomune.h"

#include <QList>

struct Archivio;
class Messaggi;

// Com'è andato "Aggiorna l'archivio dei comuni...".
struct EsitoAggiornaArchivio
{
    int aggiunti = 0;             // i luoghi aggiunti in fondo all'archivio
    bool tabellaCambiata = false; // tabComuni è cambiata: aggiunti, o ricaricata dai file
};

// "Aggiorna l'archivio dei comuni...": confronta l'archivio con la tabella fornita, dice quanti
// luoghi mancano e, dopo la conferma, li aggiunge in fondo; un rifiuto o un errore si mostrano
// all'utente.
EsitoAggiornaArchivio aggiornaArchivio(Archivio& archivio, const QList<RecComune>& forniti,
                                       Messaggi& messaggi);
