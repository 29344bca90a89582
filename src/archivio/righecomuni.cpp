/*
 * Changes the archive rows held as one block of consecutive 87-byte records, and takes a new
 * version number at each change so that holders of derived data can notice it.
 */
#include "archivio/righecomuni.h"

void RigheComuni::fuoriTabella(int i) const
{
    qFatal("TabComuni: riga %d fuori dalle %d della tabella", i, int(numero()));
}

void RigheComuni::carica(QByteArray letti, qint16 n)
{
    // inizio(n + 1) is also the length of n records: for n = 2 it is 174. Bytes beyond that are
    // dropped.
    Q_ASSERT(letti.size() >= inizio(n + 1));
    if (letti.size() != inizio(n + 1))
        letti = letti.first(inizio(n + 1));
    byte = std::move(letti);
    numeroVersione = versione::nuova();
}

void RigheComuni::riscrivi(int i, QByteArrayView record)
{
    Q_ASSERT(record.size() == RecComune::lunghezza);
    byte.replace(inizio(i), RecComune::lunghezza, record);
    numeroVersione = versione::nuova();
}

void RigheComuni::aggiungi(QByteArrayView record)
{
    Q_ASSERT(record.size() == RecComune::lunghezza);
    byte += record;
    numeroVersione = versione::nuova();
}

void RigheComuni::togli(int i)
{
    Q_ASSERT(i >= 1 && i <= numero());
    byte.remove(inizio(i), RecComune::lunghezza);
    numeroVersione = versione::nuova();
}
