#pragma once

#include "archivio/luoghiufficiali.h"
#include "archivio/tabcomuni.h"
#include "archivio/tabellatsv.h"

// La tabella dei comuni e degli stati fornita con il programma, con la validità di ogni luogo:
// viaggia dentro l'eseguibile e si legge la prima volta che serve.
namespace tabellaFornita {

const QList<RecComune>& comuni();
const LuoghiNoti& luoghi();
// Quello che l'archivio dell'ANPR non ha, da cui la tabella è stata costruita.
const Supplemento& supplemento();
// I record che le tabelle fornite prima avevano per i codici che oggi hanno un altro nome.
const QList<RecComune>& precedenti();
// Gli stessi comuni come archivio in memoria, per chi non ne ha uno suo.
TabComuni tabComuni();

} // namespace tabellaFornita
