/*
 * Imports an official file of places into the archive: importaArchivio reads the bytes, has
 * preparaImportazione work out the changes, asks what to do through chiedi and passes the chosen
 * changes to scriviImportazione. FrmImporta shows the summary and records the choice, but writes
 * nothing itself. Up to the write, the early exits return an empty result. The helpers at the top
 * turn the prepared import into lines for the list and into the validity periods to be saved.
 */
#include "finestre/importaarchivio.h"

#include "archivio/caricamento.h"
#include "archivio/modifiche.h"
#include "archivio/registro.h"
#include "archivio/sistema.h"
#include "archivio/tabellafornita.h"
#include "codice/lettura.h"
#include "finestre/aspetto.h"
#include "operazioni/messaggi.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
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
    // The code comes from the new record and must be a key of validita: for an unknown key value()
    // returns a default Validita, while last() needs at least one period. A place still in force
    // is dated from the start of the last period in its list.
    const QString codice = senzaSpazi(nuovo[Campo::codiceCatastale]).toString();
    const Validita v = validita.value(codice);
    const QString quando =
        v.cessato() ? QStringLiteral("cessato ") + conArticolo(u"il", v.ultimoGiorno())
                    : QStringLiteral("in vigore dal %1").arg(dataEstesa(v.periodi.last().dal));
    // The arg with several arguments replaces the markers in one pass, so a percent sign inside a
    // name is not taken for a marker. The table still gives the old name because nothing has been
    // written yet.
    return QStringLiteral("%1 (%2) → %3, %4")
        .arg(tab.valore(posizione, Campo::comune), codice, senzaSpazi(nuovo[Campo::comune]),
             quando);
}

// I periodi dei luoghi del file, con i nomi e i luoghi del suo registro, per il file validita.
ValiditaImportata validitaDelFile(const Importazione& importazione)
{
    ValiditaImportata validita{importazione.dataFile, {}};
    for (const LuogoUfficiale& l : importazione.luoghi.luoghi) {
        const RecComune::Testi& t = l.testi;
        validita.luoghi.insert(l.codice(),
                               {senzaSpazi(t[int(Campo::comune)]), senzaSpazi(t[int(Campo::sigla)]),
                                senzaSpazi(t[int(Campo::codiceIstat)]), l.validita});
    }
    // Merged after the loop, so that the registry meets the places of the file already in the map.
    unisciRegistro(validita.luoghi, importazione.registro);
    return validita;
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
    // Periods by code, for rigaSegnata: it receives the record to write, not the LuogoUfficiale
    // that carries the validity.
    QHash<QString, Validita> validita;
    for (const LuogoUfficiale& l : importazione.luoghi.luoghi)
        validita.insert(l.codice(), l.validita);

    auto* riepilogo = new QLabel(this);
    riepilogo->setObjectName(QStringLiteral("etcRiepilogo"));
    riepilogo->setWordWrap(true);
    const int segnabili = int(a.daSegnare.size());
    // The last count is a difference and so includes the records changed by hand: with 8000
    // records, 12 to mark and 3 changed by hand it says 7988, not 7985. The number of new places
    // is the one before any marking, so the places finally added can be fewer.
    riepilogo->setText(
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
             : QString()));

    auto* elenco = new QPlainTextEdit(this);
    elenco->setObjectName(QStringLiteral("Text1"));
    elenco->setReadOnly(true);
    // Records already in the archive come first, then the new places, then the notes on the file's
    // names; the order of the loops is the order the user reads.
    QStringList righe;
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
    elenco->setPlainText(righe.join(u'\n'));
    elenco->setAccessibleName(QStringLiteral("Record cessati o cambiati e luoghi nuovi"));

    // The choice is captured by value because the connection outlives this call. It is stored
    // before accept or reject, which end the dialog and let the caller read scelta(). Closing the
    // dialog in another way leaves the initial annulla.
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
    // With nothing to mark, this choice would give the same result as the plain addition.
    segna->setEnabled(segnabili > 0);
    // Enter takes the choice that adds places without touching the records already there.
    aggiungi->setDefault(true);

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(riepilogo);
    colonna->addWidget(elenco);
    auto* riga = new QHBoxLayout;
    // findChildren returns the buttons in the order they were created, which becomes their order
    // in the row. Any QPushButton created in this dialog before this point would end up here too.
    for (QPushButton* p : findChildren<QPushButton*>())
        riga->addWidget(p);
    colonna->addLayout(riga);
    resize(aspetto::rettangolo(0, 0, 7200, 4800).size());
}

EsitoAggiornamento
importaArchivio(Archivio& archivio, const QString& percorso, Messaggi& messaggi,
                const std::function<FrmImporta::Scelta(const Importazione&)>& chiedi)
{
    // Stays in scope until the function returns, so the question and the write fall within the
    // same change, whichever exit is taken.
    const ModificaInCorso modifica(archivio.tabComuni);
    // Come lista: solo un file regolare, così una FIFO non ferma la finestra e un dispositivo
    // senza fine (/dev/zero) non riempie la memoria; e mai più di un byte oltre il limite, che
    // basta a dire che il file è troppo grande.
    QFile file;
    // The string holds the reason for a failure and is empty when the file is open. A read error
    // goes into the same string, so one test further down covers both cases.
    QString motivo = sistema::apri(file, percorso, QIODevice::ReadOnly);
    QByteArray byte;
    if (motivo.isEmpty()) {
        byte = file.read(massimoFileAnpr + 1);
        if (file.error() != QFileDevice::NoError)
            motivo = file.errorString();
        file.close();
    }
    if (!motivo.isEmpty()) {
        messaggi.avviso(QStringLiteral("Non è stato possibile leggere il file."),
                        QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(percorso), motivo));
        return {};
    }

    // Circa due decimi di secondo sul file intero: il cursore d'attesa basta a dire che si lavora.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Importazione importazione = preparaImportazione(
        byte, archivio.tabComuni, tabellaFornita::supplemento(),
        tabellaFornita::comuni() + tabellaFornita::precedenti(),
        {tabellaFornita::giornoDatiInUso(archivio), &tabellaFornita::luoghiInUso(archivio)});
    // Restored before any message or question, which would otherwise appear under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!importazione.rifiuto.isEmpty()) {
        messaggi.avviso(importazione.rifiuto, QDir::toNativeSeparators(percorso));
        return {};
    }
    const FrmImporta::Scelta scelta = chiedi(importazione);
    if (scelta == FrmImporta::Scelta::annulla)
        return {};

    // A copy, because segnando may replace it below while importazione is still needed for the
    // periods.
    Aggiornamento aggiornamento = importazione.aggiornamento;
    QList<std::pair<int, RecComune>> daSegnare;
    if (scelta == FrmImporta::Scelta::aggiungiESegna && !aggiornamento.daSegnare.isEmpty()) {
        // Set aside before segnando replaces the plan. Marked records take today's names, so the
        // matching places no longer count as missing. With the choice aggiungi this list stays
        // empty and the plan remains as prepared.
        daSegnare = aggiornamento.daSegnare;
        aggiornamento = segnando(aggiornamento);
    }
    // Checked after segnando, since marking can reduce the places to add. If 12 are missing and 5
    // fit, nothing is written, not even the marks.
    if (!aggiornamento.entra()) {
        messaggi.avviso(QStringLiteral("Mancano %1 luoghi, ma nell'archivio c'è posto solo per %2: "
                                       "non è stato aggiunto nessun luogo.")
                            .arg(aggiornamento.daAggiungere.size())
                            .arg(aggiornamento.postiLiberi));
        return {};
    }
    // Un file più vecchio dei dati in uso non li riporta indietro: i periodi restano quelli.
    std::optional<ValiditaImportata> validita;
    if (!importazione.piuVecchio())
        validita = validitaDelFile(importazione);
    // A file that is not older goes on to the write even with no record to mark or add, because
    // its periods still have to be saved. An older file with nothing to contribute stops here.
    if (daSegnare.isEmpty() && aggiornamento.daAggiungere.isEmpty() && !validita)
        return {};

    const EsitoModifica esito =
        scriviImportazione(archivio, daSegnare, aggiornamento.daAggiungere, validita);
    EsitoAggiornamento risultato;
    // Recorded whatever the outcome, so the caller learns of a reload even after a failed change;
    // the counts below are filled in only on success.
    risultato.ricaricata = esito.tabellaRicaricata();
    if (mostraEsitoModifica(messaggi, esito, nonFatta(),
                            QStringLiteral("L'archivio dei comuni è stato aggiornato"))) {
        risultato.segnati = int(daSegnare.size());
        risultato.aggiunti = int(aggiornamento.daAggiungere.size());
    }
    return risultato;
}
