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
