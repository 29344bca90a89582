#pragma once

#include "reccomune.h"

#include <vector>

// L'archivio in memoria: le righe da 1 a numComuni, nell'ordine del file lista.
class TabComuni
{
public:
    static constexpr int capacita = 9000;

    qint16 numComuni() const { return static_cast<qint16>(righe.size()); }

    // i da 1 a numComuni
    const RecComune& riga(int i) const { return righe.at(static_cast<size_t>(i - 1)); }
    const QString& cella(int i, Campo campo) const { return riga(i)[campo]; }

    // Porta la tabella a n righe vuote, da riempire con riempiRiga.
    void reimposta(qint16 n);
    void riempiRiga(int i, const RecComune& record);
    void aggiungi(const RecComune& record);
    // Porta la tabella a n righe, dai primi n record di 87 byte.
    void caricaDaByte(QByteArrayView byte, qint16 n);

    bool operator==(const TabComuni&) const = default;

private:
    std::vector<RecComune> righe;
};
