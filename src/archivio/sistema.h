#pragma once

#include <QString>

class QFileDevice;

// Le sole chiamate che Qt e la libreria standard non offrono, divise per sistema operativo.
namespace sistema {

// Porta sul disco i dati già scritti nel file aperto; restituisce la spiegazione dell'errore, o
// una stringa vuota.
QString sincronizzaSuDisco(QFileDevice& file);

// La memoria del processo che sta in RAM in questo momento, in byte; -1 se il sistema non la
// dice.
qint64 memoriaResidente();

} // namespace sistema
