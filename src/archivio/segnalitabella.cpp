/*
 * Sends modificaIniziata on construction and modificaFinita on destruction, each only if the
 * table's signal object exists at that moment.
 */
#include "archivio/segnalitabella.h"

#include "archivio/tabcomuni.h"

ModificaInCorso::ModificaInCorso(TabComuni& tab) : tab(tab)
{
    if (SegnaliTabella* segnali = tab.seguaci.segnali.get())
        emit segnali->modificaIniziata();
}

ModificaInCorso::~ModificaInCorso()
{
    if (SegnaliTabella* segnali = tab.seguaci.segnali.get())
        emit segnali->modificaFinita();
}
