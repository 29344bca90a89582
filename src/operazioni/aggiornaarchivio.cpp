/*
 * Brings the archive up to the supplied table in two steps, confirmed and written separately:
 * first the existing records to mark, then the missing places to add. preparaAggiornamento works
 * out both lists, segnare asks about the first, and after a successful marking segnando updates
 * the plan for the second. The result counts what was written, so leaving after the first step
 * still reports its marks.
 */
#include "operazioni/aggiornaarchivio.h"

#include "archivio/aggiornamento.h"
#include "archivio/modifiche.h"
#include "operazioni/messaggi.h"

namespace {

// The singular is for 1 alone: 0 gives "0 luoghi".
QString luoghi(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 luogo") : QStringLiteral("%1 luoghi").arg(n);
}

QString record(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 record").arg(n);
}

// I nomi dei record, al più dieci.
QString nomi(const TabComuni& tab, const QList<int>& posizioni)
{
    // first() needs a length no greater than the list, hence the minimum with its size. With 13
    // records the text has ten names and " e altri 3"; with exactly ten there is no tail.
    constexpr int massimo = 10;
    QStringList testi;
    for (const int i : posizioni.first(std::min<qsizetype>(posizioni.size(), massimo)))
        testi << QStringLiteral("%1 (%2)").arg(tab.valore(i, Campo::comune),
                                               tab.valore(i, Campo::codiceCatastale));
    QString elenco = testi.join(QStringLiteral(", "));
    if (posizioni.size() > massimo)
        elenco += QStringLiteral(" e altri %1").arg(posizioni.size() - massimo);
    return elenco;
}

// La domanda sui record da segnare; true se l'utente li vuole segnati.
bool segnare(const Aggiornamento& aggiornamento, const TabComuni& tab, Messaggi& messaggi)
{
    QString testo =
        QStringLiteral("Nell'archivio ci sono %1 come li aveva la tabella fornita con una versione "
                       "precedente del programma, di comuni o stati che da allora sono cessati o "
                       "hanno cambiato nome. Vuoi segnarli con il nome di oggi (i cessati con \" "
                       "(FINO AL AAAA)\")?")
            .arg(record(aggiornamento.daSegnare.size()));
    // Records changed by hand are listed but not offered for marking, so the user knows which ones
    // the answer does not affect.
    if (!aggiornamento.cambiatiDallUtente.isEmpty())
        testo += QStringLiteral(" Restano come sono, perché cambiati a mano, %1: %2.")
                     .arg(record(aggiornamento.cambiatiDallUtente.size()),
                          nomi(tab, aggiornamento.cambiatiDallUtente));
    return messaggi.conferma(QStringLiteral("Conferma di aggiornamento"), testo);
}

} // namespace

EsitoAggiornamento aggiornaArchivio(Archivio& archivio, const QList<RecComune>& forniti,
                                    Messaggi& messaggi, const QList<RecComune>& precedenti)
{
    // Le due scritture sono una modifica sola per chi segue la tabella.
    const ModificaInCorso modifica(archivio.tabComuni);
    Aggiornamento aggiornamento = preparaAggiornamento(archivio.tabComuni, forniti, precedenti);
    EsitoAggiornamento risultato;
    // Prima i record da segnare: segnati, non mancano più i loro record di oggi.
    if (!aggiornamento.daSegnare.isEmpty() &&
        segnare(aggiornamento, archivio.tabComuni, messaggi)) {
        // If this write fails the update ends here: no places are added and both counts are zero,
        // but the caller still learns whether the table was reloaded. A refusal in segnare instead
        // goes on to the additions with the plan as prepared.
        const EsitoModifica esito = sostituisciRecordi(archivio, aggiornamento.daSegnare);
        if (!mostraEsitoModifica(messaggi, esito,
                                 QStringLiteral("L'archivio dei comuni non è stato aggiornato."),
                                 QStringLiteral("L'archivio dei comuni è stato aggiornato")))
            return {0, 0, esito.tabellaRicaricata()};
        // Counted before segnando replaces the plan that holds the list.
        risultato.segnati = int(aggiornamento.daSegnare.size());
        aggiornamento = segnando(aggiornamento);
    }

    const qsizetype quanti = aggiornamento.daAggiungere.size();
    if (quanti == 0) {
        // After a marking the user has already seen its success message, so this notice is left
        // for a run that has written nothing.
        if (risultato.segnati == 0)
            messaggi.informa(QStringLiteral("L'archivio dei comuni è già aggiornato: ha tutti i "
                                            "luoghi della tabella fornita con il programma."));
        return risultato;
    }
    // The places go in together or not at all: with 12 missing and room for 5, 7 would stay out
    // and none is added. Marks written in the first step remain, and risultato still reports them;
    // the same holds if the user refuses the question below.
    if (!aggiornamento.entra()) {
        messaggi.avviso(QStringLiteral("Mancano %1, ma nell'archivio c'è posto solo per %2: ne "
                                       "resterebbero fuori %3. Non è stato aggiunto nessun luogo.")
                            .arg(luoghi(quanti), luoghi(aggiornamento.postiLiberi))
                            .arg(aggiornamento.esclusi()));
        return risultato;
    }
    if (!messaggi.conferma(QStringLiteral("Conferma di aggiornamento"),
                           QStringLiteral("Sei sicuro di voler aggiornare l'archivio aggiungendo "
                                          "%1? Nessun Comune già presente verrà modificato o "
                                          "tolto.")
                               .arg(luoghi(quanti))))
        return risultato;

    const EsitoModifica esito = aggiungiInFondo(archivio, aggiornamento.daAggiungere);
    const bool aggiunti = mostraEsitoModifica(
        messaggi, esito, QStringLiteral("L'archivio dei comuni non è stato aggiornato."),
        QStringLiteral("L'archivio dei comuni è stato aggiornato"));
    // On failure aggiunti is 0 whatever number was proposed, while segnati keeps the count from
    // the first step.
    risultato.aggiunti = aggiunti ? int(quanti) : 0;
    risultato.ricaricata = esito.tabellaRicaricata();
    return risultato;
}
