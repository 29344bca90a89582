#pragma once

#include <QIODevice>
#include <QString>

class QFile;
class QFileDevice;

// Le sole chiamate che Qt e la libreria standard non offrono, divise per sistema operativo. Ogni
// funzione restituisce la spiegazione dell'errore data dal sistema, o una stringa vuota.
namespace sistema {

// Apre nel QFile il file del percorso senza mai restare in attesa: un percorso che non è un file
// regolare (una FIFO, un dispositivo, una cartella) non si apre e dà "non è un file regolare". Con
// QIODevice::NewOnly il file si crea in modo esclusivo, e un collegamento con quel nome fa
// fallire la creazione invece di essere seguito.
QString apri(QFile& file, const QString& percorso, QIODevice::OpenMode modo);

// Porta sul disco i dati già scritti nel file aperto.
QString sincronizzaSuDisco(QFileDevice& file);

// Mette il file origine al posto di destinazione in un solo passo (su Windows con una
// sostituzione a scrittura diretta, che porta sul disco anche il cambio di nome).
QString sostituisci(const QString& origine, const QString& destinazione);

// Porta sul disco i cambi di nome fatti nella cartella (su POSIX; su Windows li ha già portati
// sostituisci).
QString sincronizzaCartella(const QString& cartella);

// La memoria del processo che sta in RAM in questo momento, in byte; -1 se il sistema non la
// dice.
qint64 memoriaResidente();
// La memoria più alta che il processo ha tenuto in RAM dal suo avvio, in byte; -1 se il sistema
// non la dice.
qint64 memoriaResidenteMassima();

} // namespace sistema
