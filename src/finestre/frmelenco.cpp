/*
 * Runs a calculation or a check over a CSV list from a modal dialog: the user sees the first rows,
 * corrects which column serves which role, and the work goes on in a separate thread. avvia starts
 * that thread, and finito, called when it ends, joins it and shows the outcome. riepilogo is
 * written by the worker, so the window reads it only after the join. fermato is the stop request
 * shared with the worker: annulla and reject merely raise it and leave the rest to finito, while
 * closing or destroying the window waits in ferma. mostraProblemi fills the lower table from the
 * finished riepilogo.
 */
#include "finestre/frmelenco.h"

#include "operazioni/messaggi.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString nessunaColonna = QStringLiteral("(nessuna)");

// The BOM matters only for UTF-8. Plain ASCII goes under the Windows-1252 name, since its bytes
// mean the same characters there.
QString nomeCodifica(const FormatoCsv& formato)
{
    switch (formato.codifica) {
    case FormatoCsv::Codifica::utf8:
        return formato.bom ? QStringLiteral("UTF-8 con BOM") : QStringLiteral("UTF-8");
    case FormatoCsv::Codifica::windows1252:
    case FormatoCsv::Codifica::ascii:
        break;
    }
    return QStringLiteral("Windows-1252");
}

// Makes a read-only table with no rows yet. Callers set the row count before using riempi, because
// setItem does not add rows.
QTableWidget* tabella(QWidget* genitore, const char* nome, const QStringList& intestazione)
{
    auto* tab = new QTableWidget(genitore);
    tab->setObjectName(QString::fromLatin1(nome));
    tab->setColumnCount(int(intestazione.size()));
    tab->setHorizontalHeaderLabels(intestazione);
    tab->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tab->verticalHeader()->setVisible(false);
    return tab;
}

void riempi(QTableWidget* tab, int riga, const QStringList& celle)
{
    // Stops at the shorter of the two: a preview row may carry more cells than the columns shown,
    // and a short row simply leaves its last cells without an item. The table owns the items.
    for (int colonna = 0; colonna < celle.size() && colonna < tab->columnCount(); ++colonna)
        tab->setItem(riga, colonna, new QTableWidgetItem(celle[colonna]));
}

} // namespace

// Builds the whole window from the preview already read. The output path is worked out once, here,
// so the label, the overwrite question, the request to the worker and the open button all speak of
// the same file.
FrmElenco::FrmElenco(Lavoro lavoro, const QString& percorso, const Anteprima& anteprima,
                     const TabComuni& tabComuni, const LuoghiNoti& luoghiNoti, Messaggi& messaggi,
                     QWidget* genitore)
    : QDialog(genitore), lavoro(lavoro), ingresso(percorso),
      uscita(percorsoRisultato(percorso, lavoro)), tabComuni(tabComuni), luoghiNoti(luoghiNoti),
      messaggi(messaggi)
{
    setObjectName(QStringLiteral("frmElenco"));
    setWindowTitle(lavoro == Lavoro::calcola ? QStringLiteral("Calcola i codici di un elenco")
                                             : QStringLiteral("Verifica i codici di un elenco"));
    setWindowModality(Qt::ApplicationModal);
    // Closing destroys the dialog, so it must be created with new, and pointers to it expire at
    // that moment.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* colonna = new QVBoxLayout(this);

    // The three texts go into a single arg call: with chained calls, a path containing something
    // like "%2" would itself be taken for a placeholder.
    auto* etcFile = new QLabel(QStringLiteral("Elenco: %1 (separatore \"%2\", %3)")
                                   .arg(QDir::toNativeSeparators(percorso),
                                        QString(QChar::fromLatin1(anteprima.formato.separatore)),
                                        nomeCodifica(anteprima.formato)),
                               this);
    etcFile->setObjectName(QStringLiteral("etcFile"));
    etcFile->setWordWrap(true);
    colonna->addWidget(etcFile);

    // Di un file con migliaia di colonne se ne mostrano e se ne offrono le prime, più quelle
    // riconosciute oltre.
    const auto mostrate =
        int(std::min<qsizetype>(anteprima.intestazione.size(), massimoColonneAnteprima));
    if (mostrate < anteprima.intestazione.size()) {
        auto* etcTroppe =
            new QLabel(QStringLiteral("Il file ha %1 colonne: qui si mostrano le prime %2.")
                           .arg(QLocale(QLocale::Italian).toString(anteprima.intestazione.size()))
                           .arg(mostrate),
                       this);
        etcTroppe->setObjectName(QStringLiteral("etcTroppeColonne"));
        colonna->addWidget(etcTroppe);
    }
    tabAnteprima = tabella(this, "tabAnteprima", anteprima.intestazione.first(mostrate));
    tabAnteprima->setAccessibleName(QStringLiteral("Prime righe dell'elenco"));
    tabAnteprima->setRowCount(int(anteprima.righe.size()));
    for (int i = 0; i < anteprima.righe.size(); ++i)
        riempi(tabAnteprima, i, anteprima.righe[i]);
    // Ogni colonna larga quanto la sua intestazione e le sue celle: si scorre, non si taglia.
    tabAnteprima->resizeColumnsToContents();
    colonna->addWidget(tabAnteprima, 1);

    auto* etcColonne =
        new QLabel(QStringLiteral("Colonne riconosciute (si possono cambiare):"), this);
    etcColonne->setObjectName(QStringLiteral("etcColonne"));
    colonna->addWidget(etcColonne);
    auto* griglia = new QFormLayout;
    for (int r = 0; r < numRuoli; ++r) {
        const Ruolo ruolo = static_cast<Ruolo>(r);
        auto* scelta = new QComboBox(this);
        // "cmbCognome", "cmbDataDiNascita", ...
        QString nome = QStringLiteral("cmb");
        // Each word needs at least one character, since front() may not be called on an empty
        // string: role names must have single spaces between words.
        for (const QString& parola : nomeRuolo(ruolo).split(u' '))
            nome += parola.front().toUpper() + parola.mid(1);
        scelta->setObjectName(nome);
        // The item data is the column index in the file, -1 for no column. colonneScelte reads the
        // data back, not the position in the list, which is one higher for the ordinary columns.
        scelta->addItem(nessunaColonna, -1);
        for (int c = 0; c < mostrate; ++c)
            scelta->addItem(anteprima.intestazione[c], c);
        const int riconosciuta = anteprima.colonne[ruolo];
        // If 50 columns are shown and a role was recognised at index 79, the list gets an extra
        // entry ending in "(colonna 80)" with data 79. Without it findData would find nothing and
        // the box would stay blank, losing the recognised column.
        if (riconosciuta >= mostrate)
            scelta->addItem(QStringLiteral("%1 (colonna %2)")
                                .arg(anteprima.intestazione[riconosciuta])
                                .arg(riconosciuta + 1),
                            riconosciuta);
        scelta->setCurrentIndex(scelta->findData(riconosciuta));
        scelta->setAccessibleName(nomeRuolo(ruolo));
        scelte[size_t(r)] = scelta;
        griglia->addRow(nomeRuolo(ruolo), scelta);
    }
    colonna->addLayout(griglia);

    auto* etcUscita =
        new QLabel(QStringLiteral("Risultato: %1").arg(QDir::toNativeSeparators(uscita)), this);
    etcUscita->setObjectName(QStringLiteral("etcUscita"));
    etcUscita->setWordWrap(true);
    colonna->addWidget(etcUscita);

    barAvanzamento = new QProgressBar(this);
    barAvanzamento->setObjectName(QStringLiteral("barAvanzamento"));
    // Thousandths of the work rather than bytes: the byte counts are 64-bit, while the bar takes
    // int.
    barAvanzamento->setRange(0, 1000);
    barAvanzamento->setValue(0);
    barAvanzamento->setAccessibleName(QStringLiteral("Avanzamento"));
    colonna->addWidget(barAvanzamento);

    etcRiepilogo = new QLabel(this);
    etcRiepilogo->setObjectName(QStringLiteral("etcRiepilogo"));
    etcRiepilogo->setWordWrap(true);
    etcRiepilogo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    colonna->addWidget(etcRiepilogo);

    tabProblemi =
        tabella(this, "tabProblemi",
                {QStringLiteral("Riga"), QStringLiteral("Persona"), QStringLiteral("Nota")});
    tabProblemi->setAccessibleName(QStringLiteral("Righe con un problema"));
    // La nota, per intera: va a capo nella colonna che prende il resto della larghezza, e la
    // riga si alza quanto serve.
    tabProblemi->horizontalHeader()->setStretchLastSection(true);
    tabProblemi->setWordWrap(true);
    tabProblemi->setTextElideMode(Qt::ElideNone);
    // Una nota più stretta o più larga cambia le righe che prende: le altezze si rifanno.
    connect(tabProblemi->horizontalHeader(), &QHeaderView::sectionResized, this,
            &FrmElenco::alzaRighe);
    tabProblemi->hide();
    // Dopo un lavoro le righe con un problema contano più dell'anteprima.
    colonna->addWidget(tabProblemi, 3);

    auto* pulsanti = new QHBoxLayout;
    cmdAvvia = new QPushButton(
        lavoro == Lavoro::calcola ? QStringLiteral("&Calcola") : QStringLiteral("&Verifica"), this);
    cmdAvvia->setObjectName(QStringLiteral("cmdAvvia"));
    cmdAvvia->setDefault(true);
    cmdApri = new QPushButton(QStringLiteral("&Apri il risultato"), this);
    cmdApri->setObjectName(QStringLiteral("cmdApri"));
    cmdApri->setEnabled(false);
    cmdProblemi = new QPushButton(QStringLiteral("&Mostra le righe con un problema"), this);
    cmdProblemi->setObjectName(QStringLiteral("cmdProblemi"));
    cmdProblemi->setEnabled(false);
    chkAvvisi = new QCheckBox(QStringLiteral("anche quelle con un a&vviso"), this);
    chkAvvisi->setObjectName(QStringLiteral("chkAvvisi"));
    chkAvvisi->setEnabled(false);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    pulsanti->addWidget(cmdAvvia);
    pulsanti->addWidget(cmdApri);
    pulsanti->addWidget(cmdProblemi);
    pulsanti->addWidget(chkAvvisi);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdAnnulla);
    colonna->addLayout(pulsanti);

    connect(cmdAvvia, &QPushButton::clicked, this, &FrmElenco::avvia);
    connect(cmdAnnulla, &QPushButton::clicked, this, &FrmElenco::annulla);
    connect(cmdApri, &QPushButton::clicked, this, &FrmElenco::apriRisultato);
    connect(cmdProblemi, &QPushButton::clicked, this, &FrmElenco::mostraProblemi);
    // Con la tabella a vista, la scelta la rifà subito.
    connect(chkAvvisi, &QCheckBox::toggled, this, [this] {
        // finito also changes this box, but at that point the table is hidden, so the change does
        // not open it unasked.
        if (tabProblemi->isVisible())
            mostraProblemi();
    });
    resize(760, 640);
}

FrmElenco::~FrmElenco()
{
    // Also covers destruction without a close event, for example together with the parent. The
    // worker writes into members of this object, so it must have ended before they go.
    ferma();
}

Colonne FrmElenco::colonneScelte() const
{
    Colonne colonne;
    // The same r indexes scelte and colonne.indice; both follow the numeric order of Ruolo used
    // when the boxes were created.
    for (int r = 0; r < numRuoli; ++r)
        colonne.indice[size_t(r)] = scelte[size_t(r)]->currentData().toInt();
    return colonne;
}

void FrmElenco::avvia()
{
    // A second start would overwrite thread while the first worker still runs, and nobody would
    // join that one.
    if (inCorso())
        return;
    // Asked before anything is touched, so a refusal leaves the window and the previous outcome as
    // they were.
    if (risultatoEsiste(uscita) &&
        !messaggi.conferma(QStringLiteral("Sostituire il risultato"),
                           QStringLiteral("Il file %1 esiste già. Sostituirlo con il nuovo "
                                          "risultato?")
                               .arg(QDir::toNativeSeparators(uscita))))
        return;

    for (QComboBox* scelta : scelte)
        scelta->setEnabled(false);
    cmdAvvia->setEnabled(false);
    cmdApri->setEnabled(false);
    // The controls that lead to mostraProblemi go off because it reads riepilogo, which the worker
    // is about to write.
    cmdProblemi->setEnabled(false);
    chkAvvisi->setEnabled(false);
    tabProblemi->hide();
    barAvanzamento->setValue(0);
    etcRiepilogo->setText(lavoro == Lavoro::calcola ? QStringLiteral("Calcolo in corso...")
                                                    : QStringLiteral("Verifica in corso..."));
    // Must come before the start: a run cancelled earlier leaves the flag raised, and the new one
    // would begin with a stop already requested.
    fermato = false;

    RichiestaElenco richiesta;
    richiesta.lavoro = lavoro;
    richiesta.ingresso = ingresso;
    richiesta.uscita = uscita;
    // Points to a member of the dialog, which is one reason why ferma joins the thread before the
    // dialog is destroyed.
    richiesta.annulla = &fermato;
    richiesta.avanzamento = [this](qint64 letti, qint64 totale) {
        // Multiplied before dividing, or integer division would give 0 until the end: 512 of 2048
        // gives 512000 / 2048 = 250, a quarter of the bar. A total of zero stays at 0.
        const int valore = totale > 0 ? int(letti * 1000 / totale) : 0;
        // This callback is for code running in the worker, and widgets may be touched only from
        // the GUI thread, so the value is posted. With the bar as context, a call still pending
        // when the bar is destroyed is dropped.
        QMetaObject::invokeMethod(
            barAvanzamento, [barra = barAvanzamento, valore] { barra->setValue(valore); },
            Qt::QueuedConnection);
    };
    // Columns, table and known places are copied into the closure here, on the GUI thread, so the
    // worker has its own and changes made meanwhile do not reach it.
    thread = QThread::create([this, richiesta, colonne = colonneScelte(), copia = tabComuni,
                              luoghi = luoghiNoti]() mutable {
        // Set inside the body because the closure is moved into the thread: only here do the
        // captured copies have their final addresses. Writing to the captured richiesta is what
        // requires mutable.
        richiesta.colonne = &colonne;
        richiesta.luoghiNoti = &luoghi;
        riepilogo = elaboraElenco(richiesta, copia);
    });
    thread->setObjectName(QStringLiteral("elenco"));
    connect(thread, &QThread::finished, this, &FrmElenco::finito);
    thread->start();
}

void FrmElenco::finito()
{
    // finished is emitted shortly before the thread has really ended, and destroying a QThread
    // that is still running aborts the program. The join also makes riepilogo ready to be read
    // here.
    thread->wait();
    delete thread;
    thread = nullptr;
    for (QComboBox* scelta : scelte)
        scelta->setEnabled(true);
    cmdAvvia->setEnabled(true);
    // Dopo un lavoro, annullato o no, il pulsante non annulla più niente: chiude.
    cmdAnnulla->setText(QStringLiteral("Chiudi"));
    // The outcome is what the worker reported, not fermato, which only says that a stop was
    // requested. Both this branch and the error one return early, leaving the result and problem
    // buttons disabled as avvia set them.
    if (riepilogo.annullato) {
        barAvanzamento->setValue(0);
        etcRiepilogo->setText(
            QStringLiteral("Lavoro annullato: nessun risultato è stato scritto."));
        return;
    }
    if (!riepilogo.errore.isEmpty()) {
        barAvanzamento->setValue(0);
        etcRiepilogo->setText(riepilogo.errore);
        messaggi.avviso(riepilogo.errore);
        return;
    }
    // Filled explicitly, because the last progress value received need not have been 1000.
    barAvanzamento->setValue(barAvanzamento->maximum());
    etcRiepilogo->setText(testoRiepilogo(lavoro, riepilogo));
    cmdApri->setEnabled(true);
    cmdProblemi->setEnabled(riepilogo.conProblema > 0 || riepilogo.conAvviso > 0);
    // With 0 problems and 3 warnings the box gets ticked, so the button has something to show;
    // with 2 problems and 3 warnings it is unticked and the problems come first alone.
    chkAvvisi->setEnabled(riepilogo.conAvviso > 0);
    // Senza problemi, le righe da mostrare sono quelle con un avviso.
    chkAvvisi->setChecked(riepilogo.conProblema == 0 && riepilogo.conAvviso > 0);
}

void FrmElenco::mostraProblemi()
{
    // Le righe in ordine di file; quelle con un avviso in corsivo, con "avviso" nel suggerimento.
    QList<std::pair<RigaConProblema, bool>> righe;
    // The flag beside each row tells a warning from a problem once the two lists are mixed.
    for (const RigaConProblema& problema : riepilogo.problemi)
        righe.append({problema, false});
    if (chkAvvisi->isChecked()) {
        for (const RigaConProblema& avviso : riepilogo.avvisi)
            righe.append({avviso, true});
        // Needed because the warnings were appended after all the problems. Being stable, it keeps
        // a problem ahead of a warning on the same row: problems at 4 and 9 with warnings at 4 and
        // 7 give 4 (problem), 4 (warning), 7, 9.
        std::stable_sort(righe.begin(), righe.end(),
                         [](const auto& a, const auto& b) { return a.first.riga < b.first.riga; });
    }
    tabProblemi->setRowCount(int(righe.size()));
    for (int i = 0; i < righe.size(); ++i) {
        const auto& [riga, avviso] = righe[i];
        riempi(tabProblemi, i, {QString::number(riga.riga), riga.persona, riga.nota});
        tabProblemi->item(i, 2)->setToolTip(avviso ? QStringLiteral("Avviso: ") + riga.nota
                                                   : riga.nota);
        if (avviso) {
            for (int colonna = 0; colonna < tabProblemi->columnCount(); ++colonna) {
                // riempi has just replaced the items with new ones, so italics from an earlier
                // filling do not linger on rows that now hold a problem.
                QFont corsivo = tabProblemi->item(i, colonna)->font();
                corsivo.setItalic(true);
                tabProblemi->item(i, colonna)->setFont(corsivo);
            }
        }
    }
    // conProblema counts them all, while problemi may hold fewer: with 2500 counted and 1000 held,
    // the note says that the first 1000 are here. The text is rebuilt from testoRiepilogo instead
    // of extended, so showing the table again does not add the sentence twice.
    if (riepilogo.conProblema > riepilogo.problemi.size())
        etcRiepilogo->setText(
            testoRiepilogo(lavoro, riepilogo) +
            QStringLiteral(". Qui sono le prime %1: tutte hanno la loro nota nel risultato.")
                .arg(QLocale(QLocale::Italian).toString(riepilogo.problemi.size())));
    // La riga e la persona larghe quanto il loro testo; la nota prende il resto e va a capo.
    tabProblemi->resizeColumnToContents(0);
    tabProblemi->resizeColumnToContents(1);
    tabProblemi->show();
    // Comes last, once the first two columns have settled how much width is left for the note.
    // Later width changes arrive through sectionResized.
    alzaRighe();
}

void FrmElenco::annulla()
{
    // One button, two jobs: during a run it only asks for a stop and returns at once, keeping the
    // window responsive until finito reports the end.
    if (inCorso())
        fermato = true;
    else
        close();
}

void FrmElenco::ferma()
{
    if (!thread)
        return;
    // Raised before waiting; otherwise wait would block the window for the whole remaining run.
    fermato = true;
    thread->wait();
    delete thread;
    thread = nullptr;
}

void FrmElenco::reject()
{
    // Esc durante il lavoro lo annulla, come il pulsante; la finestra resta a dire com'è finita.
    if (inCorso())
        fermato = true;
    else
        QDialog::reject();
}

void FrmElenco::closeEvent(QCloseEvent* evento)
{
    // Must precede the base call: QDialog::closeEvent calls reject on a visible dialog, and with
    // work still in progress reject would only raise the flag and the window would stay open.
    ferma();
    QDialog::closeEvent(evento);
}

void FrmElenco::alzaRighe()
{
    // Ogni riga alta quanto la sua nota a capo nella larghezza della colonna, misurata qui: non
    // tutti gli stili lo fanno da sé per le celle che vanno a capo.
    const int margine =
        tabProblemi->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabProblemi) + 1;
    // The height, 1048576 pixels, is just room enough not to limit the text; the width is what
    // makes it wrap. With a 400 pixel column and a margine of 3, the note wraps at 394.
    const QRect spazio(0, 0, tabProblemi->columnWidth(2) - 2 * margine, 1 << 20);
    for (int riga = 0; riga < tabProblemi->rowCount(); ++riga) {
        const QTableWidgetItem* nota = tabProblemi->item(riga, 2);
        const int altezza = QFontMetrics(nota->font())
                                .boundingRect(spazio, Qt::TextWordWrap, nota->text())
                                .height() +
                            2 * margine;
        // The default height is the floor, so an empty or one-line note does not give a row lower
        // than the usual one. A text 45 pixels high with a margine of 3 asks for 51.
        tabProblemi->setRowHeight(
            riga, std::max(altezza, tabProblemi->verticalHeader()->defaultSectionSize()));
    }
}

void FrmElenco::apriRisultato()
{
    // The button is enabled only after a run that ended without an error or a cancel. The file may
    // have been moved or deleted since, so on failure its existence is checked again to choose the
    // explanation.
    if (messaggi.apriFile(uscita))
        return;
    // Il sistema non dice perché: o il file non c'è più, o nessun programma apre i CSV.
    const QString perche =
        QFileInfo::exists(uscita)
            ? QStringLiteral("il sistema non ha un programma per i file CSV (per esempio un "
                             "foglio di calcolo), o quel programma non è partito.")
            : QStringLiteral("il file non c'è più.");
    messaggi.avvisoConPercorso(
        QStringLiteral("Non è stato possibile aprire il risultato: ") + perche,
        QStringLiteral("Il risultato è in %1").arg(QDir::toNativeSeparators(uscita)), uscita);
}
