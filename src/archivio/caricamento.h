#pragma once

#include "esito.h"
#include "tabcomuni.h"

#include <functional>

// L'archivio dei comuni per tutta la durata del programma.
struct Archivio
{
    QString percorso; // la cartella di lavoro, fissata all'avvio
    TabComuni tabComuni;

    qint16 numComuni() const { return tabComuni.numComuni(); }
};

// Riceve il passo fallito; restituisce true per ripeterlo, false per rinunciare.
using GestoreErrore = std::function<bool(const Esito&)>;

// Legge da impost il numero dei comuni e da lista i loro record. Ogni azione (aprire un file,
// leggere il numero, leggere un record, chiudere un file) che fallisce va al gestore e, se questo
// lo chiede, viene ripetuta da sola; nulla di quanto già riuscito si rifà. Se lista contiene meno
// record di quanti ne annuncia impost, si caricano quelli interi che contiene. Restituisce false
// se il gestore rinuncia.
bool caricaArchivio(Archivio& archivio, const GestoreErrore& gestore);

// Riempie le righe da 1 a n da lista, senza leggere impost e senza ripetere nulla.
Esito riempiTabella(const QString& percorso, qint16 n, TabComuni& tabella);
