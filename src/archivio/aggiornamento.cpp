#include "aggiornamento.h"

#include "impost.h"
#include "scrittura.h"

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
    aggiornamento.postiLiberi = TabComuni::capacita - tabComuni.numComuni();
    for (const RecComune& record : forniti) {
        const QString k = chiave(record);
        if (!presenti.contains(k)) {
            presenti.insert(k);
            aggiornamento.daAggiungere << record;
        }
    }
    return aggiornamento;
}

EsitoModifica aggiungiInFondo(Archivio& archivio, const QList<RecComune>& record)
{
    ScritturaArchivio scrittura(archivio);
    if (EsitoModifica esito = scrittura.inizia(); esito.stato != EsitoModifica::Stato::fatta)
        return esito;
    const qint16 prima = archivio.numComuni();
    if (record.size() > TabComuni::capacita - prima)
        return EsitoModifica::nonFatta(Esito::fallito(
            QStringLiteral("aggiungere %1 record al file").arg(record.size()),
            scrittura.lista().nomeNativo(),
            QStringLiteral("l'archivio può tenere al più %1 comuni").arg(TabComuni::capacita)));

    QByteArray nuovi;
    nuovi.reserve(record.size() * RecComune::lunghezza);
    for (const RecComune& r : record)
        nuovi += r.inByte();
    const QByteArray contenutoImpost = impost::codifica(static_cast<qint16>(prima + record.size()));

    // Tutti i record sul disco prima che impost li annunci.
    Esito esito = scrittura.scrivi(scrittura.lista(), qint64(prima) * RecComune::lunghezza, nuovi);
    if (esito)
        esito = scrittura.lista().sincronizza();
    if (esito)
        esito = scrittura.scrivi(scrittura.impost(), 0, contenutoImpost);
    if (esito)
        esito = scrittura.impost().sincronizza();
    if (!esito)
        return scrittura.annulla(esito);

    for (const RecComune& r : record)
        archivio.tabComuni.aggiungi(r);
    archivio.impronta = Impronta::di(contenutoImpost, scrittura.lista().dimensione(),
                                     scrittura.recordInUso() + nuovi);
    if (Esito chiuso = scrittura.chiudi(); !chiuso)
        return EsitoModifica::conAvviso(chiuso);
    return EsitoModifica::fatta();
}
