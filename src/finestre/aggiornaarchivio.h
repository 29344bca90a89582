#pragma once

#include "reccomune.h"

#include <QList>

struct Archivio;
class Messaggi;

// "Aggiorna l'archivio dei comuni...": confronta l'archivio con la tabella fornita, dice quanti
// luoghi mancano e, dopo la conferma, li aggiunge in fondo; un rifiuto o un errore si mostrano
// all'utente. Restituisce quanti luoghi sono stati aggiunti (0 se nessuno).
int aggiornaArchivio(Archivio& archivio, const QList<RecComune>& forniti, Messaggi& messaggi);
