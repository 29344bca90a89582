#include "aggiornaarchivio.h"

#include "aggiornamento.h"
#include "messaggi.h"
#include "modifiche.h"

namespace {

QString luoghi(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 luogo") : QStringLiteral("%1 luoghi").arg(n);
}

} // namespace

EsitoAggiornamento aggiornaArchivio(Archivio& archivio, const QList<RecComune>& forniti,
                                    Messaggi& messaggi)
{
    const Aggiornamento aggiornamento = preparaAggiornamento(archivio.tabComuni, forniti);
    const qsizetype quanti = aggiornamento.daAggiungere.size();
    if (quanti == 0) {
        messaggi.informa(QStringLiteral("L'archivio dei comuni è già aggiornato: ha tutti i luoghi "
                                        "della tabella fornita con il programma."));
        return {};
    }
    if (!aggiornamento.entra()) {
        messaggi.avviso(QStringLiteral("Mancano %1, ma nell'archivio c'è posto solo per %2: ne "
                                       "resterebbero fuori %3. Non è stato aggiunto nessun luogo.")
                            .arg(luoghi(quanti), luoghi(aggiornamento.postiLiberi))
                            .arg(aggiornamento.esclusi()));
        return {};
    }
    if (!messaggi.conferma(QStringLiteral("Conferma di aggiornamento"),
                           QStringLiteral("Sei sicuro di voler aggiornare l'archivio aggiungendo "
                                          "%1? Nessun Comune già presente verrà modificato o "
                                          "tolto.")
                               .arg(luoghi(quanti))))
        return {};

    const EsitoModifica esito = aggiungiInFondo(archivio, aggiornamento.daAggiungere);
    const bool aggiunti = mostraEsitoModifica(
        messaggi, esito, QStringLiteral("L'archivio dei comuni non è stato aggiornato."),
        QStringLiteral("L'archivio dei comuni è stato aggiornato"));
    return {aggiunti ? int(quanti) : 0, esito.tabellaRicaricata()};
}
