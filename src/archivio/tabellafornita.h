#pragma once

#include "archivio/archivio.h"
#include "archivio/luoghiufficiali.h"
#include "archivio/tabcomuni.h"
#include "archivio/tabellatsv.h"

// La tabella dei comuni e degli stati fornita con il programma, con la validità di ogni luogo:
// viaggia dentro l'eseguibile e si legge la prima volta che serve.
namespace tabellaFornita {

const QList<RecComune>& comuni();
// I luoghi della tabella con la loro validità e i nomi del registro, e i luoghi del registro che
// la tabella non ha (i comuni cessati prima del 1940), con il loro nome ufficiale.
const LuoghiNoti& luoghi();
// Il registro dei luoghi fornito (vedi registro.h): ogni codice dell'archivio dell'ANPR.
const LuoghiNoti& registro();
// L'indice delle successioni dei luoghi forniti, uno per tutto il programma.
const Successioni& successioni();
// Quello che l'archivio dell'ANPR non ha, da cui la tabella è stata costruita.
const Supplemento& supplemento();
// I record che le tabelle fornite prima avevano per i codici che oggi hanno un altro nome.
const QList<RecComune>& precedenti();
// Gli stessi comuni come archivio in memoria, per chi non ne ha uno suo.
TabComuni tabComuni();

// I periodi di validità che valgono per l'archivio: quelli dell'archivio dell'ANPR importato, se
// c'è, altrimenti quelli forniti; e il giorno di quei dati.
const LuoghiNoti& luoghiInUso(const Archivio& archivio);
// L'indice delle successioni di quei periodi, lo stesso finché non cambiano: quello che il
// ricalcolo e la verifica interrogano, e i suoi luoghi sono quelli di luoghiInUso.
const Successioni& successioniInUso(const Archivio& archivio);
QDate giornoDatiInUso(const Archivio& archivio);

} // namespace tabellaFornita
