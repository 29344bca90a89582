#include "tabcomuni.h"

void TabComuni::reimposta(qint16 n)
{
    righe.assign(static_cast<size_t>(n), RecComune());
}

void TabComuni::riempiRiga(int i, const RecComune& record)
{
    righe.at(static_cast<size_t>(i - 1)) = record;
}

void TabComuni::aggiungi(const RecComune& record)
{
    Q_ASSERT(righe.size() < capacita);
    righe.push_back(record);
}

void TabComuni::caricaDaByte(QByteArrayView byte, qint16 n)
{
    Q_ASSERT(byte.size() >= qsizetype(n) * RecComune::lunghezza);
    reimposta(n);
    for (int i = 1; i <= n; ++i)
        riempiRiga(i, RecComune::daByte(byte.sliced(qsizetype(i - 1) * RecComune::lunghezza)));
}
