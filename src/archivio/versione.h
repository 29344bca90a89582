#pragma once

#include <QtGlobal>

// Un numero che nessun altro stato ha avuto in questa esecuzione del programma, da 1 in su: chi
// lo prende a ogni cambiamento si riconosce cambiato da chi ricorda il numero di prima.
namespace versione {

quint64 nuova();

} // namespace versione
