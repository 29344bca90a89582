#pragma once

#include <QString>

// Un elenco di persone come ne arrivano davvero, sempre lo stesso per lo stesso numero di righe:
// cognomi e nomi veri, con accenti, apostrofi e le lettere che hanno due forme; i luoghi della
// tabella fornita presi qua e là, scritti in maiuscolo o no, con la sigla o senza; gli stati
// esteri, i comuni cessati, quelli con lo stesso nome in più province e quelli dai periodi lunghi
// (CORIGLIANO-ROSSANO per chi è nato nel 1985, RIPOSTO nel 1944); una riga su venti sbagliata
// (data impossibile o illeggibile, sesso mancante, codice cambiato) e una su cento con un comune
// che non c'è (scritto male, fra qualche centinaio di forme, con la sigla del comune vero).
// Separatore ";", righe chiuse da CR LF, UTF-8, con la colonna del codice fiscale: serve al calcolo
// e alla verifica.
// Lo scrive in percorso, a blocchi: anche dieci milioni di righe non stanno in memoria; false se
// la scrittura non riesce.
bool scriviElencoRealistico(const QString& percorso, qint64 righe);
