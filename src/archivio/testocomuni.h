#pragma once

#include "archivio/righecomuni.h"

#include <QAnyStringView>
#include <QString>

// Il testo delle celle di RigheComuni. Finché nessun byte sta fra 0x80 e 0x9F le celle si leggono
// dai byte come Latin-1; da quando ce n'è uno, da un testo tenuto qui, un carattere per byte, che
// segue ogni cambiamento delle righe.
class TestoComuni
{
public:
    // Il campo a tutta larghezza; vale fino al prossimo cambiamento.
    QAnyStringView cella(const RigheComuni& righe, int i, Campo campo) const;
    // Il campo senza gli spazi ai lati.
    QString valore(const RigheComuni& righe, int i, Campo campo) const;

    // Dopo che le righe sono state caricate da capo.
    void caricate(const RigheComuni& righe);
    // Dopo che quanti byte da da in poi sono cambiati o si sono aggiunti in fondo.
    void cambiati(const RigheComuni& righe, qsizetype da, qsizetype quanti);
    // Dopo che quanti byte da da in poi sono stati tolti.
    void tolti(qsizetype da, qsizetype quanti);

private:
    QStringView testoCella(const RigheComuni& righe, int i, Campo campo) const; // con conTesto

    QString testo;
    bool conTesto = false;
};
