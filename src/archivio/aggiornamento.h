#pragma once

#include "caricamento.h"
#include "modifiche.h"

#include <QList>

// L'aggiornamento dell'archivio della cartella di lavoro con la tabella fornita: si aggiungono in
// fondo i luoghi che mancano, senza mai toccare i record che ci sono già.

// Che cosa porterebbe l'aggiornamento.
struct Aggiornamento
{
    QList<RecComune> daAggiungere; // nell'ordine della tabella fornita
    int postiLiberi = 0;           // sotto la capienza dell'archivio

    // Si aggiunge tutto o niente: se non c'è posto per tutti non si aggiunge nessuno.
    bool entra() const { return daAggiungere.size() <= postiLiberi; }
    int esclusi() const { return entra() ? 0 : int(daAggiungere.size()) - postiLiberi; }
};

// I record forniti il cui codice catastale e il cui nome, senza spazi ai lati, non stanno insieme
// in nessuna riga della tabella; ognuno una volta sola.
Aggiornamento preparaAggiornamento(const TabComuni& tabComuni, const QList<RecComune>& forniti);
