#pragma once

// Che cosa contengono davvero la tabella e i file dell'archivio, da confrontare con i byte
// scritti a mano dai test.

#include "archivio/caricamento.h"

#include <QByteArray>
#include <QString>

// I byte dei record della tabella, dalla prima riga all'ultima, tranne la riga salvo (se c'è).
inline QByteArray byteDellaTabella(const TabComuni& tabella, int salvo = 0)
{
    QByteArray byte;
    for (int i = 1; i <= tabella.numComuni(); ++i)
        if (i != salvo)
            byte += tabella.riga(i).inByte();
    return byte;
}

// I record in uso dell'archivio della cartella, ricaricato da capo dai file; "<non caricato>" se
// il caricamento non riesce.
inline QByteArray recordRiletti(const QString& cartella)
{
    Archivio archivio{cartella, {}};
    if (!caricaArchivio(archivio, [](const Esito&) { return false; }))
        return QByteArrayLiteral("<non caricato>");
    return byteDellaTabella(archivio.tabComuni);
}
