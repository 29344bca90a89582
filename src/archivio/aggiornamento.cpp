#include "aggiornamento.h"

#include "filearchivio.h"
#include "impost.h"
#include "scrittura.h"

#include <QDir>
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

Esito aggiungiInFondo(Archivio& archivio, const QList<RecComune>& record)
{
    const qint16 prima = archivio.numComuni();
    FileInScrittura impost(archivio.percorso, nomiFile::impost);
    FileInScrittura lista(archivio.percorso, nomiFile::lista);
    if (record.size() > TabComuni::capacita - prima)
        return Esito::fallito(
            QStringLiteral("aggiungere %1 record al file").arg(record.size()),
            QDir::toNativeSeparators(percorsoFile(archivio.percorso, nomiFile::lista)),
            QStringLiteral("l'archivio può tenere al più %1 comuni").arg(TabComuni::capacita));
    const auto dopo = static_cast<qint16>(prima + record.size());

    QByteArray byte;
    byte.reserve(record.size() * RecComune::lunghezza);
    for (const RecComune& r : record)
        byte += r.inByte();

    // Entrambi i file si aprono prima di scrivere: se uno è protetto non si scrive niente.
    Esito esito = impost.apri();
    if (esito)
        esito = lista.apri();
    if (esito)
        esito = lista.scrivi(qint64(prima) * RecComune::lunghezza, byte);
    if (esito)
        esito = lista.sincronizza();
    lista.chiudi();
    if (esito)
        esito = impost.scrivi(0, impost::codifica(dopo));
    impost.chiudi();
    if (esito)
        for (const RecComune& r : record)
            archivio.tabComuni.aggiungi(r);
    return esito;
}
