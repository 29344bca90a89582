#pragma once

#include "caricamento.h"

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

// Aggiunge i record in fondo a lista, li porta sul disco e solo dopo scrive il nuovo numero in
// impost, così un'interruzione lascia l'archivio vecchio o quello nuovo; la tabella segue solo se
// i file sono stati scritti. Come le altre modifiche (modifiche.h) blocca l'archivio e, se
// un'altra copia del programma l'ha cambiato, ricarica la tabella e non aggiunge niente
// (cambiataAltrove); un errore lascia file e tabella come erano (nonFatta). Rifiuta, senza
// scrivere, record che non entrano nell'archivio.
EsitoModifica aggiungiInFondo(Archivio& archivio, const QList<RecComune>& record);
