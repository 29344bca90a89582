#include "aggiornamento.h"

#include <QSet>

namespace {

QString chiave(const RecComune& record)
{
    return togliSpazi(record[Campo::codiceCatastale]) + u'\t' + togliSpazi(record[Campo::comune]);
}

} // namespace

Aggiornamento preparaAggiornamento(const TabComuni& tabComuni, const QList<RecComune>& forniti)
{
    QSet<QString> presenti;
    for (int i = 1; i <= tabComuni.numComuni(); ++i)
        presenti.insert(chiave(tabComuni.riga(i)));

    Aggiornamento aggiornamento;
    aggiornamento.postiLiberi = tabComuni.postiLiberi();
    for (const RecComune& record : forniti) {
        const QString k = chiave(record);
        if (!presenti.contains(k)) {
            presenti.insert(k);
            aggiornamento.daAggiungere << record;
        }
    }
    return aggiornamento;
}
