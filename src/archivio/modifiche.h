#pragma once

#include "caricamento.h"

#include <QList>

// Le modifiche dell'archivio. Ognuna scrive subito lista e impost e, solo se i file sono stati
// scritti, aggiorna tabComuni; se fallisce lascia tabella e file come erano. L'ordine delle
// scritture fa sì che un'interruzione in qualunque punto lasci sul disco l'archivio vecchio o
// quello nuovo (al più con un impost che annuncia un record in più, che il caricamento corregge).

// Le posizioni in lista (da 1 a numComuni) dei record il cui comune, senza spazi ai lati, è
// uguale a nome senza spazi ai lati; maiuscole e minuscole contano.
Esito cercaNome(const Archivio& archivio, const QString& nome, QList<int>& posizioni);

// Aggiunge il record in fondo: prima in lista, poi il nuovo numero in impost.
Esito aggiungiRecord(Archivio& archivio, const RecComune& record);

// Riscrive il record alla posizione data.
Esito sostituisciRecord(Archivio& archivio, int posizione, const RecComune& record);

// Toglie il record alla posizione data: lista viene ricostruita per intero in canc, portata sul
// disco e messa al posto di lista in un solo passo; poi si scrive il numero e si ricarica la
// tabella.
Esito eliminaRecord(Archivio& archivio, int posizione);
