#include "archivio/aggiornamento.h"

#include <QHash>
#include <QSet>

namespace {

QString chiave(const RecComune& record)
{
    const QStringView codice = senzaSpazi(record[Campo::codiceCatastale]);
    const QStringView comune = senzaSpazi(record[Campo::comune]);
    QString k;
    k.reserve(codice.size() + 1 + comune.size());
    return k.append(codice).append(u'\t').append(comune);
}

QList<RecComune> mancanti(QSet<QString> presenti, const QList<RecComune>& forniti)
{
    QList<RecComune> daAggiungere;
    for (const RecComune& record : forniti) {
        const QString k = chiave(record);
        if (!presenti.contains(k)) {
            presenti.insert(k);
            daAggiungere << record;
        }
    }
    return daAggiungere;
}

} // namespace

Aggiornamento preparaAggiornamento(const TabComuni& tabComuni, const QList<RecComune>& forniti,
                                   const QList<RecComune>& precedenti)
{
    QSet<QString> presenti;
    for (int i = 1; i <= tabComuni.numComuni(); ++i)
        presenti.insert(chiave(tabComuni.riga(i)));

    Aggiornamento aggiornamento;
    aggiornamento.postiLiberi = tabComuni.postiLiberi();
    aggiornamento.daAggiungere = mancanti(presenti, forniti);

    aggiornamento.daAggiungereSegnando = aggiornamento.daAggiungere;
    if (precedenti.isEmpty())
        return aggiornamento;

    QHash<QString, const RecComune*> diOggi;
    for (const RecComune& r : forniti)
        diOggi.insert(senzaSpazi(r[Campo::codiceCatastale]).toString(), &r);
    QSet<QByteArray> comeForniti;
    QSet<QString> codiciCambiati;
    for (const RecComune& r : precedenti) {
        comeForniti.insert(r.inByte());
        codiciCambiati.insert(senzaSpazi(r[Campo::codiceCatastale]).toString());
    }
    QSet<QString> segnati = presenti;
    for (int i = 1; i <= tabComuni.numComuni(); ++i) {
        const QString codice = tabComuni.valore(i, Campo::codiceCatastale);
        const RecComune* oggi = diOggi.value(codice);
        if (!oggi || !codiciCambiati.contains(codice))
            continue;
        const RecComune record = tabComuni.riga(i);
        if ((*oggi)[Campo::comune] == record[Campo::comune])
            continue;
        if (!comeForniti.contains(record.inByte())) {
            aggiornamento.cambiatiDallUtente << i;
        } else if (!segnati.contains(chiave(*oggi))) {
            aggiornamento.daSegnare << std::pair{i, *oggi};
            segnati.insert(chiave(*oggi));
        }
    }
    if (!aggiornamento.daSegnare.isEmpty())
        aggiornamento.daAggiungereSegnando = mancanti(segnati, forniti);
    return aggiornamento;
}

Aggiornamento segnando(Aggiornamento aggiornamento)
{
    aggiornamento.daAggiungere = aggiornamento.daAggiungereSegnando;
    return aggiornamento;
}
