#pragma once

#include "archivio/caricamento.h"
#include "archivio/modifiche.h"

#include <QList>

// L'aggiornamento dell'archivio della cartella di lavoro con la tabella fornita: si aggiungono in
// fondo i luoghi che mancano e, se l'utente lo vuole, si segnano con il nome di oggi i record
// che una tabella fornita prima aveva così e che da allora sono cessati o rinominati. Un record
// che l'utente ha cambiato non si tocca mai.

// Che cosa porterebbe l'aggiornamento.
struct Aggiornamento
{
    QList<RecComune> daAggiungere; // nell'ordine della tabella fornita
    int postiLiberi = 0;           // sotto la capienza dell'archivio
    // I record byte per byte come li aveva una tabella fornita prima, il cui codice oggi ha un
    // altro nome, con la posizione e il record di oggi; e quello che mancherebbe dopo averli
    // segnati.
    QList<std::pair<int, RecComune>> daSegnare;
    QList<RecComune> daAggiungereSegnando;
    // Le posizioni dei record di quei codici che l'utente ha cambiato: restano come sono.
    QList<int> cambiatiDallUtente;

    // Si aggiunge tutto o niente: se non c'è posto per tutti non si aggiunge nessuno.
    bool entra() const { return daAggiungere.size() <= postiLiberi; }
    int esclusi() const { return entra() ? 0 : int(daAggiungere.size()) - postiLiberi; }
};

// I record forniti il cui codice catastale e il cui nome, senza spazi ai lati, non stanno insieme
// in nessuna riga della tabella, ognuno una volta sola; precedenti sono i record che le tabelle
// fornite prima avevano per i codici che oggi hanno un altro nome. Un record da segnare il cui
// record di oggi è già nell'archivio resta com'è.
Aggiornamento preparaAggiornamento(const TabComuni& tabComuni, const QList<RecComune>& forniti,
                                   const QList<RecComune>& precedenti = {});

// Con i record segnati: daAggiungere diventa daAggiungereSegnando.
Aggiornamento segnando(Aggiornamento aggiornamento);
