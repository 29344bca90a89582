#pragma once

#include "tabcomuni.h"
#include "tabellatsv.h"

// La tabella dei comuni e degli stati fornita con il programma, con la validità di ogni luogo:
// viaggia dentro l'eseguibile e si legge la prima volta che serve.
namespace tabellaFornita {

const QList<RecComune>& comuni();
const LuoghiNoti& luoghi();
// Gli stessi comuni come archivio in memoria, per chi non ne ha uno suo.
TabComuni tabComuni();

} // namespace tabellaFornita
