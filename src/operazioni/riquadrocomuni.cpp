/*
 * Carries out the insert, modify and delete actions of the municipality panel on the archive. Each
 * action checks the texts, asks for confirmation, hands one change to the archive functions and
 * reports how it went; a refusal or a failure along the way returns a default result, with fatto
 * false and riga 0. The actions share sceltaComune, the row chosen in the list, which settles
 * which of several municipalities with the same name is meant. When a change reloads the table,
 * that choice is found again before the outcome is shown.
 */
#include "operazioni/riquadrocomuni.h"

#include "archivio/caricamento.h"
#include "archivio/modifiche.h"
#include "operazioni/messaggi.h"

namespace {

// The numeric value of the field is the index into the texts, so the order of Campo must stay the
// order of the array.
const QString& testo(const RecComune::Testi& riquadro, Campo campo)
{
    return riquadro[static_cast<size_t>(campo)];
}

} // namespace

RiquadroComuni::RiquadroComuni(Archivio& archivio, Messaggi& messaggi, QObject* genitore)
    : QObject(genitore), archivio(archivio), messaggi(messaggi)
{
}

void RiquadroComuni::scegli(int riga)
{
    sceltaComune.scegli(archivio.tabComuni, riga);
}

// Stops at the first check that fails, so the user sees one message at a time; an empty string
// means all passed. Only the message for a missing name depends on the caller.
QString RiquadroComuni::controlla(const RecComune::Testi& riquadro, const QString& senzaNome)
{
    if (testo(riquadro, Campo::comune).isEmpty())
        return senzaNome;
    if (testo(riquadro, Campo::provincia).isEmpty())
        return QStringLiteral("Non c'è il nome della provincia a cui appartiene il Comune, per cui "
                              "non è possibile inserirlo nella lista.");
    // Only the length counts here: "R" and "ROM" are refused, while any two characters pass.
    if (testo(riquadro, Campo::sigla).size() != 2)
        return QStringLiteral("La sigla della provincia non è esatta, per cui non è possibile "
                              "inserirlo nella lista. Inserire due lettere.");
    if (testo(riquadro, Campo::regione).isEmpty())
        return QStringLiteral("Non c'è il nome della Regione a cui appartiene il Comune, per cui "
                              "non è possibile inserirlo nella lista.");
    return {};
}

// Insertion doesn't ask this, since it adds a record and needs no existing row to act on.
bool RiquadroComuni::sceltaPersa()
{
    if (sceltaComune.stato() != SceltaComune::Stato::persa)
        return false;
    messaggi.avviso(QStringLiteral("Il Comune scelto nell'elenco non c'è più nell'archivio: "
                                   "sceglierne uno nell'elenco."));
    return true;
}

// With positions 12 and 40, a chosen row 40 gives 40; a chosen row 7, or 0 for no choice, gives 40
// if ultima is true and 12 otherwise. The list must not be empty, because first() and last() need
// an element.
int RiquadroComuni::scegliFra(const QList<int>& posizioni, bool ultima) const
{
    const int scelta = sceltaComune.riga();
    if (scelta != 0 && posizioni.contains(scelta))
        return scelta;
    return ultima ? posizioni.last() : posizioni.first();
}

QString RiquadroComuni::ritrova(const RecComune::Testi& riquadro)
{
    const SceltaComune::Ritrovata ritrovata = sceltaComune.ritrova(archivio.tabComuni, riquadro);
    // A lost choice still emits the signal, with no fields and an empty record, so listeners hear
    // of every reload handled here.
    if (ritrovata.persa) {
        emit ritrovato({}, {});
        return ritrovata.descrizione({});
    }
    // Read only after the search above, which may have changed the row. Row 0 means no choice and
    // must not be looked up in the table, hence the empty record.
    const int riga = sceltaComune.riga();
    const RecComune record = riga ? archivio.tabComuni.riga(riga) : RecComune();
    emit ritrovato(ritrovata.dallArchivio, record);
    return ritrovata.descrizione(record);
}

bool RiquadroComuni::mostraEsito(const EsitoModifica& esito, const RecComune::Testi& riquadro,
                                 const QString& nonFatta, const QString& fatta)
{
    // This comes before the message because its text becomes part of it; ritrovato is therefore
    // emitted before the user reads the outcome.
    const QString nota = esito.tabellaRicaricata() ? ritrova(riquadro) : QString();
    return mostraEsitoModifica(messaggi, esito, nonFatta, fatta, nota);
}

RiquadroComuni::Risultato RiquadroComuni::inserisci(const RecComune::Testi& riquadro,
                                                    const Copiati& copiati)
{
    const QString errore = controlla(riquadro, QStringLiteral("Non c'è il nome del Comune, per "
                                                              "cui non è possibile inserirlo "
                                                              "nella lista."));
    if (!errore.isEmpty()) {
        messaggi.avviso(errore);
        return {};
    }
    // Checked before any question, so the user isn't asked to confirm an insertion that has no
    // room.
    if (archivio.tabComuni.postiLiberi() <= 0) {
        messaggi.avviso(QStringLiteral("L'archivio contiene già %1 Comuni, il massimo possibile, "
                                       "per cui non è possibile inserirne altri.")
                            .arg(TabComuni::capacita));
        return {};
    }
    // Un riquadro scritto sopra un comune scelto può portare con sé dati di quello.
    if (!copiati.campi.isEmpty() &&
        !messaggi.conferma(QStringLiteral("Conferma di inserimento"),
                           QStringLiteral("Alcuni dati vengono dal comune %1: %2. Inserire lo "
                                          "stesso?")
                               .arg(copiati.comune, copiati.campi.join(QStringLiteral(", "))),
                           Messaggi::Predefinito::no))
        return {};
    if (!messaggi.conferma(QStringLiteral("Conferma di inserimento"),
                           QStringLiteral("Sei sicuro di voler modificare la lista inserendo "
                                          "questo Comune?")))
        return {};

    if (!mostraEsito(aggiungiRecord(archivio, RecComune::daTesti(riquadro)), riquadro,
                     QStringLiteral("Il Comune non è stato inserito."),
                     QStringLiteral("Il Comune è stato inserito")))
        return {};
    // The count is read after the insertion and so includes the new record: going from 100 to 101
    // municipalities gives row 101.
    return {true, archivio.numComuni()};
}

RiquadroComuni::Risultato RiquadroComuni::modifica(const RecComune::Testi& riquadro)
{
    const QString errore =
        controlla(riquadro, QStringLiteral("Non è stato indicato il nome del Comune."));
    if (!errore.isEmpty()) {
        messaggi.avviso(errore);
        return {};
    }
    // Comes before the confirmation: with a lost choice, scegliFra would fall back to another row
    // with the same name.
    if (sceltaPersa())
        return {};
    if (!messaggi.conferma(QStringLiteral("Conferma di modifica"),
                           QStringLiteral("Sei sicuro di voler modificare la lista modificando i "
                                          "dati di questo Comune?")))
        return {};

    // Del comune scelto si scrivono soltanto i campi che l'utente ha cambiato.
    const auto nuovo = [&](int posizione) {
        // A row other than the chosen one has no earlier panel values to compare with, so it is
        // written whole from the texts.
        return posizione == sceltaComune.riga()
                   ? sceltaComune.daScrivere(archivio.tabComuni, riquadro)
                   : RecComune::daTesti(riquadro);
    };
    int posizione = 0;
    // The search uses the name now in the panel, so a name that no row has ends in nonTrovato.
    // Among several rows the chosen one wins, otherwise the last.
    const EsitoModifica esito = sostituisciPerNome(
        archivio, testo(riquadro, Campo::comune),
        [this](const QList<int>& posizioni) { return scegliFra(posizioni, true); }, nuovo,
        posizione);
    // Handled apart from mostraEsito because this case has its own message.
    if (esito.stato == EsitoModifica::Stato::nonTrovato) {
        messaggi.avviso(QStringLiteral(
            "Non ci sono, in archivio, Comuni con lo stesso nome di quello corrente."));
        return {};
    }
    if (!mostraEsito(esito, riquadro,
                     QStringLiteral("I dati del Comune non sono stati modificati."),
                     QStringLiteral("I dati del Comune sono stati modificati")))
        return {};
    // Only a rewrite of the chosen row concerns the choice; after changing another row with the
    // same name it stays as it was.
    if (posizione == sceltaComune.riga())
        sceltaComune.rigaRiscritta(archivio.tabComuni);
    return {true, posizione};
}

RiquadroComuni::Risultato RiquadroComuni::cancella(const RecComune::Testi& riquadro)
{
    // The name is the only text needed here, as the row is found by name and by the choice;
    // controlla would also demand province, code and region.
    if (testo(riquadro, Campo::comune).isEmpty()) {
        messaggi.avviso(QStringLiteral("Per riconoscere e cancellare un Comune dall'elenco c'è "
                                       "bisogno di inserire il nome esatto."));
        return {};
    }
    if (sceltaPersa())
        return {};
    if (!messaggi.conferma(QStringLiteral("Conferma di cancellazione"),
                           QStringLiteral("Sei sicuro di voler cancellare il Comune dall'elenco?")))
        return {};

    int posizione = 0;
    // Without a usable choice the first row with the name is removed, whereas modifica takes the
    // last.
    const EsitoModifica esito = eliminaPerNome(
        archivio, testo(riquadro, Campo::comune),
        [this](const QList<int>& posizioni) { return scegliFra(posizioni, false); }, posizione);
    if (esito.stato == EsitoModifica::Stato::nonTrovato) {
        messaggi.avviso(
            QStringLiteral("Il nome del Comune da cancellare non è mai stato salvato nell'elenco"));
        return {};
    }
    if (!mostraEsito(esito, riquadro, QStringLiteral("Il Comune non è stato cancellato."),
                     QStringLiteral("Il Comune è stato cancellato")))
        return {};
    // The choice is held as a row number, so it has to learn which row went, and only once the
    // deletion has succeeded.
    sceltaComune.rigaTolta(posizione);
    return {true, posizione};
}
