// Scrive l'elenco realistico delle misure (elencorealistico.h), per provare il programma a mano
// sugli stessi dati:
//
//     generaelenco RIGHE ELENCO.csv

#include "elencorealistico.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication applicazione(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    bool numero = false;
    const qint64 righe = argomenti.size() == 3 ? argomenti[1].toLongLong(&numero) : 0;
    if (!numero || righe < 0)
        return 2;
    return scriviElencoRealistico(argomenti[2], righe) ? 0 : 1;
}
