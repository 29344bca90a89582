// Scrive l'elenco realistico delle misure (elencorealistico.h), per provare il programma a mano
// sugli stessi dati:
//
//     generaelenco RIGHE ELENCO.csv

#include "elencorealistico.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char* argv[])
{
    QCoreApplication applicazione(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    bool numero = false;
    const qint64 righe = argomenti.size() == 3 ? argomenti[1].toLongLong(&numero) : 0;
    if (!numero || righe < 0)
        return 2;
    QFile file(argomenti[2]);
    const QByteArray byte = elencoRealistico(righe);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(byte) == byte.size()
               ? 0
               : 1;
}
