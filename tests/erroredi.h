#pragma once

#include "archivio/valoreoerrore.h"

// L'errore di una lettura, vuoto se ha dato il valore: le prove lo confrontano con quello atteso.
template <typename T> QString erroreDi(const ValoreOErrore<T>& letto)
{
    return letto ? QString() : letto.errore();
}
