/*
 * Imports an ANPR archive file: importaArchivio reads it, has the changes worked out, asks through
 * chiedi what to do and only then writes. FrmImporta shows the summary and records the button
 * pressed in sceltaFatta; it writes nothing itself. Writing takes two separate steps, first the
 * records to mark and then the new places at the end, and a failure in the first one prevents the
 * second. The result tells how many records each step wrote.
 */
#include "finestre/importaarchivio.h"

#include "archivio/caricamento.h"
#include "archivio/modifiche.h"
#include "archivio/tabellafornita.h"
#include "codice/lettura.h"
#include "finestre/aspetto.h"
#include "operazioni/messaggi.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString nonFatta()
{
    return QStringLiteral("L'archivio dei comuni non è stato aggiornato.");
}

// Una riga dell'elenco dei record da segnare: il nome di prima, quello di oggi e da quando.
QString rigaSegnata(const TabComuni& tab, int posizione, const RecComune& nuovo,
                    const QHash<QString, Validita>& validita)
{
    // The code without spaces is the key into validita, which the dialog fills from the places in
    // the file. If the place is not cessato, periodi must hold at least one period, because last()
    // requires it.
    const QString codice = senzaSpazi(nuovo[Campo::codiceCatastale]).toString();
    const Validita v = validita.value(codice);
    const QString quando =
        v.cessato() ? QStringLiteral("cessato ") + conArticolo(u"il", v.ultimoGiorno())
                    : QStringLiteral("in vigore dal %1").arg(dataEstesa(v.periodi.last().dal));
    // One arg call with all the values: they are replaced in a single pass, so a % inside a name
    // is not taken for a placeholder.
    return QStringLiteral("%1 (%2) → %3, %4")
        .arg(tab.valore(posizione, Campo::comune), codice, senzaSpazi(nuovo[Campo::comune]),
             quando);
}

} // namespace

FrmImporta::FrmImporta(const Importazione& importazione, const TabComuni& tabComuni,
                       QWidget* genitore)
    : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmImporta"));
    setWindowTitle(QStringLiteral("Importa l'archivio ufficiale ANPR"));
    setFont(aspetto::sansSerif(8.25));
    const Aggiornamento& a = importazione.aggiornamento;
    QHash<QString, Validita> validita;
    // insert replaces an existing key: if a code occurs twice, the validity of the last place
    // stays.
    for (const LuogoUfficiale& l : importazione.luoghi.luoghi)
        validita.insert(l.codice(), l.validita);

    auto* riepilogo = new QLabel(this);
    riepilogo->setObjectName(QStringLiteral("etcRiepilogo"));
    riepilogo->setWordWrap(true);
    // The last count in the summary is the total minus these, so it includes the records changed
    // by hand. With 8000 records, 30 to mark and 5 changed by hand, it shows 7970.
    const int segnabili = int(a.daSegnare.size());
    riepilogo->setText(
        QStringLiteral("Archivio dell'ANPR aggiornato al %1.\nLuoghi nuovi: %2.\nRecord cessati o "
                       "cambiati da allora: %3; cambiati a mano, che restano come sono: %4.\n"
                       "Record che restano come sono: %5.")
            .arg(importazione.dataFile.isValid() ? dataEstesa(importazione.dataFile)
                                                 : QStringLiteral("giorno non indicato"))
            .arg(a.daAggiungere.size())
            .arg(segnabili)
            .arg(a.cambiatiDallUtente.size())
            .arg(tabComuni.numComuni() - segnabili));

    auto* elenco = new QPlainTextEdit(this);
    elenco->setObjectName(QStringLiteral("Text1"));
    elenco->setReadOnly(true);
    QStringList righe;
    for (const auto& [posizione, nuovo] : a.daSegnare)
        righe << rigaSegnata(tabComuni, posizione, nuovo, validita);
    for (const int posizione : a.cambiatiDallUtente)
        righe << QStringLiteral("%1 (%2): cambiato a mano, resta com'è")
                     .arg(tabComuni.valore(posizione, Campo::comune),
                          tabComuni.valore(posizione, Campo::codiceCatastale));
    for (const QString& t : importazione.traslitterati)
        righe << QStringLiteral("Lettere vicine: ") + t;
    elenco->setPlainText(righe.join(u'\n'));
    elenco->setAccessibleName(QStringLiteral("Record cessati o cambiati"));

    // The choice is stored before the dialog closes, so whoever waits on it finds it in scelta().
    // Closing with Esc or from the title bar does not pass through here and leaves the initial
    // value, annulla.
    const auto pulsante = [&](const char* nome, const QString& testo, Scelta scelta) {
        auto* p = new QPushButton(testo, this);
        p->setObjectName(QString::fromLatin1(nome));
        connect(p, &QPushButton::clicked, this, [this, scelta] {
            sceltaFatta = scelta;
            scelta == Scelta::annulla ? reject() : accept();
        });
        return p;
    };
    auto* aggiungi =
        pulsante("Command1", QStringLiteral("&Aggiungi i luoghi nuovi"), Scelta::aggiungi);
    auto* segna =
        pulsante("Command2", QStringLiteral("Aggiungi e &segna i cessati"), Scelta::aggiungiESegna);
    pulsante("Command3", QStringLiteral("Annulla"), Scelta::annulla);
    // With nothing to mark, this button would do the same as the first one.
    segna->setEnabled(segnabili > 0);
    aggiungi->setDefault(true);

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(riepilogo);
    colonna->addWidget(elenco);
    auto* riga = new QHBoxLayout;
    // The children come in order of creation, so the order of the three calls above is also the
    // order of the buttons on screen.
    for (QPushButton* p : findChildren<QPushButton*>())
        riga->addWidget(p);
    colonna->addLayout(riga);
    resize(aspetto::rettangolo(0, 0, 7200, 4800).size());
}

EsitoAggiornamento
importaArchivio(Archivio& archivio, const QString& percorso, Messaggi& messaggi,
                const std::function<FrmImporta::Scelta(const Importazione&)>& chiedi)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) {
        messaggi.avviso(
            QStringLiteral("Non è stato possibile leggere il file."),
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(percorso), file.errorString()));
        return {};
    }
    // Un file troppo grande non si legge nemmeno.
    const QByteArray byte =
        file.size() > massimoFileAnpr ? QByteArray(massimoFileAnpr + 1, ' ') : file.readAll();
    file.close();

    Importazione importazione =
        preparaImportazione(byte, archivio.tabComuni, tabellaFornita::supplemento(),
                            tabellaFornita::comuni() + tabellaFornita::precedenti());
    // Up to the user's choice nothing has been written, so a refusal or a cancellation returns an
    // empty result.
    if (!importazione.rifiuto.isEmpty()) {
        messaggi.avviso(importazione.rifiuto, QDir::toNativeSeparators(percorso));
        return {};
    }
    const FrmImporta::Scelta scelta = chiedi(importazione);
    if (scelta == FrmImporta::Scelta::annulla)
        return {};

    EsitoAggiornamento risultato;
    Aggiornamento& aggiornamento = importazione.aggiornamento;
    // The list is checked here too, because chiedi can be any function and not just the dialog
    // with its disabled button.
    if (scelta == FrmImporta::Scelta::aggiungiESegna && !aggiornamento.daSegnare.isEmpty()) {
        // If this write fails the new places are not attempted either: the plan was worked out on
        // the table as it was before, and the table may have been reloaded in the meantime.
        const EsitoModifica esito = sostituisciRecordi(archivio, aggiornamento.daSegnare);
        if (!mostraEsitoModifica(messaggi, esito, nonFatta(),
                                 QStringLiteral("L'archivio dei comuni è stato aggiornato")))
            return {0, 0, esito.tabellaRicaricata()};
        // Counted before the next line replaces the plan. From there on, places to add and free
        // slots are read from the plan that segnando returns.
        risultato.segnati = int(aggiornamento.daSegnare.size());
        aggiornamento = segnando(aggiornamento);
    }
    if (aggiornamento.daAggiungere.isEmpty())
        return risultato;
    // All or nothing: with 10 places to add and 4 free slots none is added. Records already marked
    // stay marked and are still counted in the result.
    if (!aggiornamento.entra()) {
        messaggi.avviso(QStringLiteral("Mancano %1 luoghi, ma nell'archivio c'è posto solo per %2: "
                                       "non è stato aggiunto nessun luogo.")
                            .arg(aggiornamento.daAggiungere.size())
                            .arg(aggiornamento.postiLiberi));
        return risultato;
    }
    // A second write, independent of the first: if it fails, aggiunti stays 0 while segnati keeps
    // its count.
    const EsitoModifica esito = aggiungiInFondo(archivio, aggiornamento.daAggiungere);
    if (mostraEsitoModifica(messaggi, esito, nonFatta(),
                            QStringLiteral("L'archivio dei comuni è stato aggiornato")))
        risultato.aggiunti = int(aggiornamento.daAggiungere.size());
    risultato.ricaricata = esito.tabellaRicaricata();
    return risultato;
}
