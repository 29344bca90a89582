#include "archivio/aggiornamento.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace {

// Codice catastale e nome senza spazi ai lati, come viste sul testo del record, che deve vivere
// quanto la chiave: l'aggiornamento confronta così migliaia di record senza copiarne i testi.
using Chiave = std::pair<QStringView, QStringView>;

Chiave chiave(const RecComune& record)
{
    return {senzaSpazi(record[Campo::codiceCatastale]), senzaSpazi(record[Campo::comune])};
}

QList<RecComune> mancanti(QSet<Chiave> presenti, const QList<RecComune>& forniti)
{
    QList<RecComune> daAggiungere;
    for (const RecComune& record : forniti) {
        const Chiave k = chiave(record);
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
    // Le righe della tabella, lette una volta: le chiavi guardano nei loro testi.
    std::vector<RecComune> righe;
    righe.reserve(size_t(tabComuni.numComuni()));
    for (int i = 1; i <= tabComuni.numComuni(); ++i)
        righe.push_back(tabComuni.riga(i));
    QSet<Chiave> presenti;
    presenti.reserve(qsizetype(righe.size()));
    for (const RecComune& r : righe)
        presenti.insert(chiave(r));

    Aggiornamento aggiornamento;
    aggiornamento.postiLiberi = tabComuni.postiLiberi();
    aggiornamento.daAggiungere = mancanti(presenti, forniti);

    aggiornamento.daAggiungereSegnando = aggiornamento.daAggiungere;
    if (precedenti.isEmpty())
        return aggiornamento;

    QHash<QStringView, const RecComune*> diOggi;
    for (const RecComune& r : forniti)
        diOggi.insert(senzaSpazi(r[Campo::codiceCatastale]), &r);
    // I record di prima servono solo per i codici il cui nome è cambiato: si guardano la prima
    // volta che uno lo è.
    QSet<QStringView> comeForniti;
    QSet<QStringView> codiciCambiati;
    auto precedentiVisti = [&, visti = false]() mutable {
        if (visti)
            return;
        visti = true;
        for (const RecComune& r : precedenti) {
            comeForniti.insert(r.inTesto());
            codiciCambiati.insert(senzaSpazi(r[Campo::codiceCatastale]));
        }
    };
    QSet<Chiave> segnati = presenti;
    for (int i = 1; i <= tabComuni.numComuni(); ++i) {
        const RecComune& record = righe[size_t(i - 1)];
        const QStringView codice = senzaSpazi(record[Campo::codiceCatastale]);
        const RecComune* oggi = diOggi.value(codice);
        if (!oggi || (*oggi)[Campo::comune] == record[Campo::comune])
            continue;
        precedentiVisti();
        if (!codiciCambiati.contains(codice))
            continue;
        if (!comeForniti.contains(record.inTesto())) {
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
