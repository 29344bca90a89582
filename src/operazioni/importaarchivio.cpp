/*
 * Brings the bytes of an official list of places into the archive in three steps: prepara()
 * compares them with the archive, decidi() turns the user's choice into content, and
 * scriviImportazione() writes it. importaArchivio() reads a file and hands its bytes to
 * importaByte(), which runs those steps and stops early on a refusal, a cancelled choice or
 * nothing to write. If the archive is reread meanwhile, prepara() and decidi() run again on it, so
 * both passes follow the same rules.
 */
#include "operazioni/importaarchivio.h"

#include "archivio/modifiche.h"
#include "archivio/scrittura.h"
#include "archivio/sistema.h"
#include "archivio/tabellafornita.h"
#include "codice/lettura.h"
#include "operazioni/messaggi.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

QString nonFatta()
{
    return QStringLiteral("L'archivio dei comuni non è stato aggiornato.");
}

// Una riga dell'elenco dei record da segnare: il nome di prima, quello di oggi e da quando.
QString rigaSegnata(const TabComuni& tab, int posizione, const RecComune& nuovo,
                    const QHash<QString, Validita>& validita)
{
    const QString codice = senzaSpazi(nuovo[Campo::codiceCatastale]).toString();
    // An unknown code gives a default Validita, and last() needs at least one period, so nuovo
    // must come from the import that filled validita.
    const Validita v = validita.value(codice);
    const QString quando =
        v.cessato() ? QStringLiteral("cessato ") + conArticolo(u"il", v.ultimoGiorno())
                    : QStringLiteral("in vigore dal %1").arg(dataEstesa(v.periodi.last().dal));
    return QStringLiteral("%1 (%2) → %3, %4")
        .arg(tab.valore(posizione, Campo::comune), codice, senzaSpazi(nuovo[Campo::comune]),
             quando);
}

// I periodi dei luoghi del file, per il file validita.
ValiditaImportata validitaDelFile(const Importazione& importazione)
{
    ValiditaImportata validita{importazione.dataFile, {}};
    for (const LuogoUfficiale& l : importazione.luoghi.luoghi) {
        const RecComune::Testi& t = l.testi;
        validita.luoghi.insert(l.codice(),
                               {senzaSpazi(t[int(Campo::comune)]), senzaSpazi(t[int(Campo::sigla)]),
                                senzaSpazi(t[int(Campo::codiceIstat)]), l.validita});
    }
    return validita;
}

Importazione prepara(QByteArrayView byte, const Archivio& archivio)
{
    // The day and places of the data in use come from the same archive and let
    // preparaImportazione() recognise an older file and set aside places named differently there.
    // A reread archive renews that comparison too.
    return preparaImportazione(
        byte, archivio.tabComuni, tabellaFornita::supplemento(),
        tabellaFornita::comuni() + tabellaFornita::precedenti(),
        {tabellaFornita::giornoDatiInUso(archivio), &tabellaFornita::luoghiInUso(archivio)});
}

// Quello che la scelta dell'utente fa scrivere di un'importazione preparata.
struct Decisione
{
    ContenutoImportazione contenuto;
    Aggiornamento aggiornamento; // con i record da segnare già segnati, se si segnano

    bool vuota() const
    {
        // Periods alone are enough to write: a file no older than the data in use, with no record
        // to mark and no place to add, still isn't empty because it carries its validita.
        return contenuto.daSegnare.isEmpty() && contenuto.daAggiungere.isEmpty() &&
               !contenuto.validita;
    }
};

// annulla has no branch here and would act like aggiungi, so importaByte() returns before calling
// this. With 12 records to mark and 5 places to add, aggiungi leaves daSegnare empty and takes the
// 5; aggiungiESegna takes the 12 as well, and reads the places from what segnando() returns.
Decisione decidi(const Importazione& importazione, SceltaImportazione scelta)
{
    Decisione decisione{{}, importazione.aggiornamento};
    if (scelta == SceltaImportazione::aggiungiESegna &&
        !decisione.aggiornamento.daSegnare.isEmpty()) {
        decisione.contenuto.daSegnare = decisione.aggiornamento.daSegnare;
        decisione.aggiornamento = segnando(decisione.aggiornamento);
    }
    decisione.contenuto.daAggiungere = decisione.aggiornamento.daAggiungere;
    // Un file più vecchio dei dati in uso non li riporta indietro: i periodi restano quelli.
    if (!importazione.piuVecchio())
        decisione.contenuto.validita = validitaDelFile(importazione);
    return decisione;
}

} // namespace

RiepilogoImportazione riepilogoImportazione(const Importazione& importazione,
                                            const TabComuni& tabComuni)
{
    // tabComuni must be the table the import was prepared from: daSegnare and cambiatiDallUtente
    // hold positions in it, which on another table could name other records.
    const Aggiornamento& a = importazione.aggiornamento;
    QHash<QString, Validita> validita;
    for (const LuogoUfficiale& l : importazione.luoghi.luoghi)
        validita.insert(l.codice(), l.validita);

    RiepilogoImportazione riepilogo;
    const int segnabili = int(a.daSegnare.size());
    riepilogo.segnabili = segnabili > 0;
    // The count of records that stay as they are takes away only those to mark, so the ones
    // changed by hand are in it too: 7,900 records with 12 to mark and 3 changed by hand give
    // 7,888.
    riepilogo.testo =
        QStringLiteral("Archivio dell'ANPR aggiornato al %1.\nLuoghi nuovi: %2.\nRecord cessati o "
                       "cambiati da allora: %3; cambiati a mano, che restano come sono: %4.\n"
                       "Record che restano come sono: %5.")
            .arg(importazione.dataFile.isValid() ? dataEstesa(importazione.dataFile)
                                                 : QStringLiteral("giorno non indicato"))
            .arg(a.daAggiungere.size())
            .arg(segnabili)
            .arg(a.cambiatiDallUtente.size())
            .arg(tabComuni.numComuni() - segnabili) +
        (importazione.piuVecchio()
             ? QStringLiteral("\nIl file è più vecchio dei dati in uso, del %1: si aggiungono "
                              "i luoghi che mancano, ma i periodi di validità restano quelli "
                              "in uso e i luoghi che quei dati chiamano con un altro nome (%2) "
                              "non si aggiungono né si segnano.")
                   .arg(dataEstesa(importazione.giornoInUso))
                   .arg(importazione.superati.size())
             : QString());

    QStringList& righe = riepilogo.righe;
    for (const auto& [posizione, nuovo] : a.daSegnare)
        righe << rigaSegnata(tabComuni, posizione, nuovo, validita);
    for (const int posizione : a.cambiatiDallUtente)
        righe << QStringLiteral("%1 (%2): cambiato a mano, resta com'è")
                     .arg(tabComuni.valore(posizione, Campo::comune),
                          tabComuni.valore(posizione, Campo::codiceCatastale));
    // Ogni luogo nuovo per nome, anche quello che un'altra copia aveva cancellato e che
    // l'importazione riporta.
    for (const RecComune& r : a.daAggiungere)
        righe << QStringLiteral("Luogo nuovo: %1 (%2, %3)")
                     .arg(senzaSpazi(r[Campo::comune]), senzaSpazi(r[Campo::sigla]),
                          senzaSpazi(r[Campo::codiceCatastale]));
    for (const QString& s : importazione.superati)
        righe << QStringLiteral("Più vecchio dei dati in uso: ") + s;
    for (const QString& t : importazione.traslitterati)
        righe << QStringLiteral("Lettere vicine: ") + t;
    return riepilogo;
}

bool leggiFileAnpr(const QString& percorso, QByteArray& byte, Messaggi& messaggi)
{
    QFile file;
    QString motivo = sistema::apri(file, percorso, QIODevice::ReadOnly);
    if (motivo.isEmpty()) {
        byte = file.read(massimoFileAnpr + 1);
        if (file.error() != QFileDevice::NoError)
            motivo = file.errorString();
        // motivo already holds its own copy of the explanation, since close() can clear the file's
        // error. On failure byte may hold only part of the file and is not to be used.
        file.close();
    }
    if (motivo.isEmpty())
        return true;
    messaggi.avviso(QStringLiteral("Non è stato possibile leggere il file."),
                    QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(percorso), motivo));
    return false;
}

EsitoImportazione importaByte(Archivio& archivio, QByteArrayView byte, const QString& fonte,
                              Messaggi& messaggi, const InterlocutoreImportazione& interlocutore)
{
    const ModificaInCorso modifica(archivio.tabComuni);
    using Fine = EsitoImportazione::Fine;
    EsitoImportazione risultato;
    // Circa due decimi di secondo sul file intero.
    interlocutore.occupato(true);
    const Importazione importazione = prepara(byte, archivio);
    interlocutore.occupato(false);
    if (!importazione.rifiuto.isEmpty()) {
        messaggi.avviso(importazione.rifiuto, fonte);
        risultato.fine = Fine::rifiutata;
        return risultato;
    }
    // chiedi has no default, unlike occupato: an empty std::function throws when called, so the
    // caller must set it.
    const SceltaImportazione scelta = interlocutore.chiedi(importazione);
    if (scelta == SceltaImportazione::annulla) {
        risultato.fine = Fine::annullata;
        return risultato;
    }

    Decisione decisione = decidi(importazione, scelta);
    // Asked of the decision and not of the prepared import, since segnando() may have replaced the
    // Aggiornamento. Returning here also drops the records to mark, so nothing is written.
    if (!decisione.aggiornamento.entra()) {
        messaggi.avviso(QStringLiteral("Mancano %1 luoghi, ma nell'archivio c'è posto solo per %2: "
                                       "non è stato aggiunto nessun luogo.")
                            .arg(decisione.aggiornamento.daAggiungere.size())
                            .arg(decisione.aggiornamento.postiLiberi));
        risultato.fine = Fine::rifiutata;
        return risultato;
    }
    // fine keeps its initial value, niente. This is reached when the file is older than the data
    // in use and the choice leaves nothing to mark or add.
    if (decisione.vuota())
        return risultato;

    // Un'altra copia ha cambiato l'archivio mentre l'utente guardava il riepilogo: sotto il
    // blocco, la stessa scelta sull'archivio appena riletto. Se non c'è più niente da scrivere,
    // o i luoghi non entrano più, l'importazione rinuncia come per ogni modifica.
    const RifaiImportazione rifai =
        [&](const Archivio& riletto) -> std::optional<ContenutoImportazione> {
        // Set before the checks, so it stays true even when this gives up. The lambda captures by
        // reference, so byte must stay valid until scriviImportazione() returns.
        risultato.ricaricata = true;
        const Importazione rifatta = prepara(byte, riletto);
        if (!rifatta.rifiuto.isEmpty())
            return std::nullopt;
        Decisione nuova = decidi(rifatta, scelta);
        if (!nuova.aggiornamento.entra() || nuova.vuota())
            return std::nullopt;
        // Replaced only after the new decision passes the checks. The final counts are read from
        // it, so they follow the redone import and not the summary the user saw.
        decisione = std::move(nuova);
        return decisione.contenuto;
    };
    const ContenutoImportazione& c = decisione.contenuto;
    const EsitoModifica esito =
        scriviImportazione(archivio, c.daSegnare, c.daAggiungere, c.validita, rifai);
    risultato.ricaricata = risultato.ricaricata || esito.tabellaRicaricata();
    if (mostraEsitoModifica(messaggi, esito, nonFatta(),
                            QStringLiteral("L'archivio dei comuni è stato aggiornato"))) {
        risultato.segnati = int(decisione.contenuto.daSegnare.size());
        risultato.aggiunti = int(decisione.contenuto.daAggiungere.size());
        risultato.fine = Fine::scritta;
    } else {
        // A reloaded table or a busy archive counts as a refusal even though the write was
        // attempted; the other failures are errore.
        risultato.fine = esito.tabellaRicaricata() || archivioOccupato(esito.errore)
                             ? Fine::rifiutata
                             : Fine::errore;
    }
    return risultato;
}

EsitoImportazione importaArchivio(Archivio& archivio, const QString& percorso, Messaggi& messaggi,
                                  const InterlocutoreImportazione& interlocutore)
{
    QByteArray byte;
    // The reason has already been shown by leggiFileAnpr(). An unreadable file ends as errore,
    // while a readable one that prepara() refuses ends as rifiutata.
    if (!leggiFileAnpr(percorso, byte, messaggi)) {
        EsitoImportazione risultato;
        risultato.fine = EsitoImportazione::Fine::errore;
        return risultato;
    }
    // importaByte() gets only a view, so the buffer stays owned here for the whole call, a second
    // preparation included.
    return importaByte(archivio, byte, QDir::toNativeSeparators(percorso), messaggi, interlocutore);
}
