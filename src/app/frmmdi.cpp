/*
 * Builds the main window and connects the menu commands to the archive of places, the data form
 * and the secondary windows. The constructor only lays out the window; avvia() then loads the
 * archive and creates the data form, and must succeed before commands such as the code check can
 * use that form. Updates, imports and downloads all work on the same archive and hand their
 * outcome to dopoLAggiornamento, which refreshes the information window and reports through
 * mostraResoconto. Window placement is computed twice, first with an estimated frame and then, at
 * the first showing, with the real one.
 */
#include "app/frmmdi.h"

#include "app/frmpcc.h"
#include "app/frmtemp.h"
#include "app/rigadistato.h"
#include "archivio/tabellafornita.h"
#include "codice/ricalcolo.h"
#include "finestre/aspetto.h"
#include "finestre/frmelenco.h"
#include "finestre/frmimporta.h"
#include "finestre/frminf.h"
#include "finestre/frmscarica.h"
#include "finestre/frmverifica.h"
#include "finestre/icona.h"
#include "finestre/titolo.h"
#include "operazioni/aggiornaarchivio.h"
#include "operazioni/messaggi.h"
#include "rete/indirizzoanpr.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Mostra una finestra non modale, o la riporta davanti se è già aperta.
void portaAvanti(QWidget* finestra)
{
    // On a window that is already visible show() changes nothing, so raise() and activateWindow()
    // do the work of bringing it forward and giving it the focus.
    finestra->show();
    finestra->raise();
    finestra->activateWindow();
}

// Il form nella sua misura, dentro un'area che scorre quando lo spazio è meno del form e che
// porta in vista il controllo che prende il fuoco, con il mouse, la tastiera o il programma.
// Con più spazio il form si allarga col suo sfondo e i controlli restano al loro posto.
QScrollArea* areaScorrevole(QWidget* form)
{
    // Created without a parent: the caller must give it one, as avvia() does by passing it to
    // addSubWindow.
    auto* scorrimento = new QScrollArea;
    scorrimento->setObjectName(QStringLiteral("scorrimento"));
    scorrimento->setFrameShape(QFrame::NoFrame);
    scorrimento->setFocusPolicy(Qt::NoFocus);
    scorrimento->setWidgetResizable(true);
    // The current size becomes the minimum before the form enters the area. A resizable area would
    // otherwise shrink the form to fit the view instead of showing scroll bars.
    form->setMinimumSize(form->size());
    scorrimento->setWidget(form);
    // The area is the context of the connection, so the connection ends with it and the lambda
    // cannot run on a deleted area. The new focus widget is null when the application loses the
    // focus, hence the test.
    QObject::connect(qApp, &QApplication::focusChanged, scorrimento,
                     [scorrimento](QWidget*, QWidget* ora) {
                         if (ora && scorrimento->widget()->isAncestorOf(ora))
                             scorrimento->ensureWidgetVisible(ora);
                     });
    return scorrimento;
}

// La cartella, se c'è; altrimenti la cartella dell'utente, da cui una scelta di file parte
// sempre.
QString cartellaCheEsiste(const QString& cartella)
{
    // An empty path is not a directory either, so it also falls back to the home folder.
    return QFileInfo(cartella).isDir() ? cartella : QDir::homePath();
}

// Che cosa ha scritto un'importazione: i luoghi aggiunti, i record segnati e, se sono cambiati,
// i periodi di validità in uso.
QString resocontoImportazione(const EsitoAggiornamento& esito, bool periodiNuovi)
{
    // Only what changed gets a part. With 1 place added and 3 records marked the text becomes
    // "Aggiunto 1 luogo nuovo, segnati 3 cessati."
    QStringList parti;
    if (esito.aggiunti > 0)
        parti << (esito.aggiunti == 1
                      ? QStringLiteral("aggiunto 1 luogo nuovo")
                      : QStringLiteral("aggiunti %1 luoghi nuovi").arg(esito.aggiunti));
    if (esito.segnati > 0)
        parti << (esito.segnati == 1 ? QStringLiteral("segnato 1 cessato")
                                     : QStringLiteral("segnati %1 cessati").arg(esito.segnati));
    if (periodiNuovi)
        parti << QStringLiteral("periodi di validità presi dal file");
    if (parti.isEmpty())
        return QStringLiteral("Nessun cambiamento.");
    QString testo = parti.join(QStringLiteral(", ")) + u'.';
    // The early return above guarantees that there is a first character to capitalise.
    testo[0] = testo[0].toUpper();
    return testo;
}

} // namespace

// Fits the inside of a window into a space, leaving room for its frame. With a space of 1000x700
// at (0,0) and margins of 8, 31, 8 and 8, the usable part runs from (8,31) to (991,691). A 900x600
// inside wanted at (200,50) would end at x 1099, so it moves left to 92 and keeps its size and its
// top.
QRect entroLoSpazio(const QRect& voluto, const QRect& spazio, const QMargins& cornice)
{
    const QRect utile = spazio.marginsRemoved(cornice);
    // The size is cut before the position is adjusted: once it fits, the four moves below can
    // bring each edge inside without pushing the opposite one out.
    QRect posto(voluto.topLeft(), voluto.size().boundedTo(utile.size()));
    posto.moveRight(std::min(posto.right(), utile.right()));
    posto.moveBottom(std::min(posto.bottom(), utile.bottom()));
    posto.moveLeft(std::max(posto.left(), utile.left()));
    posto.moveTop(std::max(posto.top(), utile.top()));
    return posto;
}

// The wanted rectangle includes the frame, while entroLoSpazio works on the inside, so the margins
// are taken off first.
QRect aperturaFinestra(const QRect& disponibile, const QMargins& cornice)
{
    const QRect fuori = aspetto::rettangolo(105, 705, 15165, 10740);
    return entroLoSpazio(fuori.marginsRemoved(cornice), disponibile, cornice);
}

// The window keeps only a reference to messaggi, which must outlive it. No archive is read here:
// that is left to avvia(), which can fail and say so.
FrmMDI::FrmMDI(Messaggi& messaggi) : messaggi(messaggi)
{
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(titoloProgramma);
    setWindowIcon(iconaProgramma());
    // La misura voluta è quella di fuori, cornice compresa; la cornice non c'è ancora e se ne
    // stimano le misure, non meno di quelle di Windows 10 e 11 al 100%.
    const int bordo = std::max(style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth), 8);
    const int titolo = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), 23);
    // The top margin holds both the title bar and the border: with the minimum values, 23 + 8 =
    // 31.
    const QMargins cornice(bordo, titolo + bordo, bordo, bordo);
    const QRect posto = aperturaFinestra(screen()->availableGeometry(), cornice);
    // move() colloca la cornice: così anche i gestori di finestre che non rispettano il posto
    // chiesto per il solo interno la tengono nello spazio libero.
    resize(posto.size());
    // resize() sets the inside but move() places the frame, so the left and top margins are
    // subtracted: an inside wanted at (100,80) with margins 8 and 31 needs move(92,49).
    move(posto.topLeft() - QPoint(cornice.left(), cornice.top()));

    auto* centro = new QWidget(this);
    auto* colonna = new QVBoxLayout(centro);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(0);
    area = new QMdiArea(centro);
    area->setObjectName(QStringLiteral("area"));
    colonna->addWidget(area, 1);

    auto* picture2 = new QWidget(centro);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setFixedHeight(aspetto::twip(300));
    etcStato = new RigaDiStato(picture2);
    etcStato->setObjectName(QStringLiteral("etcStato"));
    // Larga quanto la finestra, a qualunque misura.
    auto* riga = new QVBoxLayout(picture2);
    // The strip has a fixed height, so the bottom margin leaves the label exactly the height given
    // by twip(260).
    riga->setContentsMargins(0, 0, 0, aspetto::twip(300) - aspetto::twip(260));
    riga->addWidget(etcStato);
    // Un testo più lungo della riga si taglia, invece di allargare la finestra.
    etcStato->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    etcStato->setFrameShape(QFrame::Box);
    etcStato->setFont(aspetto::sansSerif(8.25));
    QPalette nero = etcStato->palette();
    nero.setColor(QPalette::WindowText, Qt::black);
    etcStato->setPalette(nero);
    colonna->addWidget(picture2);
    setCentralWidget(centro);

    creaMenu();
}

FrmMDI::~FrmMDI() = default;

// The two list commands share apriElenco and need a lambda to pass the kind of work; the others
// connect straight to their method.
void FrmMDI::creaMenu()
{
    QMenu* mnuf = menuBar()->addMenu(QStringLiteral("&File"));
    mnuf->setObjectName(QStringLiteral("mnuf"));
    QAction* mnufcalcola = mnuf->addAction(QStringLiteral("Calcola i codici di un elenco..."));
    mnufcalcola->setObjectName(QStringLiteral("mnufcalcola"));
    connect(mnufcalcola, &QAction::triggered, this, [this] { apriElenco(Lavoro::calcola); });
    QAction* mnufverifica = mnuf->addAction(QStringLiteral("Verifica i codici di un elenco..."));
    mnufverifica->setObjectName(QStringLiteral("mnufverifica"));
    connect(mnufverifica, &QAction::triggered, this, [this] { apriElenco(Lavoro::verifica); });
    mnuf->addSeparator();
    QAction* mnufesci = mnuf->addAction(QStringLiteral("Esci"));
    mnufesci->setObjectName(QStringLiteral("mnufesci"));
    connect(mnufesci, &QAction::triggered, this, &FrmMDI::esci);

    QMenu* mnustrumenti = menuBar()->addMenu(QStringLiteral("&Strumenti"));
    mnustrumenti->setObjectName(QStringLiteral("mnustrumenti"));
    QAction* mnuverifica = mnustrumenti->addAction(QStringLiteral("Verifica codice fiscale..."));
    mnuverifica->setObjectName(QStringLiteral("mnuverifica"));
    connect(mnuverifica, &QAction::triggered, this, &FrmMDI::mostraVerifica);
    QAction* mnuaggiorna =
        mnustrumenti->addAction(QStringLiteral("Aggiorna l'archivio dei comuni..."));
    mnuaggiorna->setObjectName(QStringLiteral("mnuaggiorna"));
    connect(mnuaggiorna, &QAction::triggered, this, &FrmMDI::aggiornaArchivio);
    QAction* mnuimporta =
        mnustrumenti->addAction(QStringLiteral("Importa l'archivio ufficiale ANPR..."));
    mnuimporta->setObjectName(QStringLiteral("mnuimporta"));
    connect(mnuimporta, &QAction::triggered, this, &FrmMDI::importaArchivio);
    QAction* mnuscarica =
        mnustrumenti->addAction(QStringLiteral("Scarica e importa l'archivio ANPR..."));
    mnuscarica->setObjectName(QStringLiteral("mnuscarica"));
    connect(mnuscarica, &QAction::triggered, this, &FrmMDI::scaricaArchivio);

    QMenu* mnucosa = menuBar()->addMenu(QStringLiteral("&?"));
    mnucosa->setObjectName(QStringLiteral("mnucosa"));
    QAction* mnuinf = mnucosa->addAction(QStringLiteral("Informazioni"));
    mnuinf->setObjectName(QStringLiteral("mnuinf"));
    connect(mnuinf, &QAction::triggered, this, &FrmMDI::mostraInformazioni);
}

// Loads the archive and puts the data form in the window. Returns false if loading fails, and then
// no data form has been created, so the caller must not go on to use the window.
bool FrmMDI::avvia()
{
    archivio.percorso = QDir::currentPath();

    // A local window: it disappears at whichever return ends the method.
    FrmTemp frmTemp;
    frmTemp.show();
    // Loading blocks the event loop, so the window just shown gets a chance to paint first. User
    // input is held back, so that no menu command can start on an archive that is not loaded yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const ValoreOErrore<QString, Esito> caricato =
        caricaArchivio(archivio, [this](const Esito& esito) {
            return messaggi.erroreAvvio(QStringLiteral("E' stato riscontrato un errore"),
                                        esito.descrizione());
        });
    if (!caricato)
        return false;
    QString avviso = caricato.valore();
    // I periodi dell'archivio importato: un file danneggiato si dice, e valgono quelli forniti.
    if (const QString nota = caricaValiditaImportata(archivio); !nota.isEmpty())
        avviso = avviso.isEmpty() ? nota : avviso + u' ' + nota;

    frmINF = new FrmINF(archivio, messaggi);
    // Connected before any notice is passed to the form, so a signal emitted in reply already
    // reaches the status line.
    connect(frmINF, &FrmINF::stato, this, &FrmMDI::mostraStato);
    // Un avviso del caricamento resta nella riga di stato al posto del testo del campo da cui si
    // parte.
    if (!avviso.isEmpty())
        mostraResoconto(avviso);
    // Spostare il form fra le finestre gli toglie il fuoco: lo si rimette dove il form lo aveva.
    QWidget* primoCampo = frmINF->focusWidget();
    // The area takes ownership of the subwindow and its contents. Without a frame and maximised,
    // the form looks like part of the main window.
    QMdiSubWindow* finestra = area->addSubWindow(areaScorrevole(frmINF), Qt::FramelessWindowHint);
    finestra->setFocusPolicy(Qt::NoFocus);
    finestra->showMaximized();
    // focusWidget() can be null, in which case the focus is left alone.
    if (primoCampo)
        primoCampo->setFocus();
    return true;
}

// The two modeless windows are created on demand, so either pointer may be null. The event is
// accepted whatever they answer: neither can keep the main window open.
void FrmMDI::closeEvent(QCloseEvent* evento)
{
    if (frmpcc)
        frmpcc->close();
    if (frmVerifica)
        frmVerifica->close();
    evento->accept();
}

// Corrects the first placement now that the real frame is known. The flag is cleared before the
// maximised test, so even a first showing in maximised form uses up the single correction.
void FrmMDI::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    if (!std::exchange(primaApertura, false) || isMaximized())
        return;
    const QRect fuori = frameGeometry();
    const QRect spazio = screen()->availableGeometry();
    if (spazio.contains(fuori))
        return;
    const QRect dentro = geometry();
    // The real margins are the distances between the inside and the frame: an inside starting at x
    // 108 in a frame starting at 100 gives a left margin of 8.
    const QMargins cornice(dentro.left() - fuori.left(), dentro.top() - fuori.top(),
                           fuori.right() - dentro.right(), fuori.bottom() - dentro.bottom());
    const QRect posto = entroLoSpazio(dentro, spazio, cornice);
    resize(posto.size());
    move(posto.topLeft() - QPoint(cornice.left(), cornice.top()));
}

// close() goes through closeEvent, which closes the secondary windows; quit() then asks the
// application to end even if others, such as list windows, are still open.
void FrmMDI::esci()
{
    close();
    QCoreApplication::quit();
}

// The window is created once and reused. The day passed here is the one at creation;
// dopoLAggiornamento keeps it current afterwards.
void FrmMDI::mostraInformazioni()
{
    if (!frmpcc)
        frmpcc = new FrmPcc(giornoImportato(), this);
    portaAvanti(frmpcc);
}

void FrmMDI::aggiornaArchivio()
{
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // arguments, and hides the free function.
    dopoLAggiornamento(::aggiornaArchivio(archivio, tabellaFornita::comuni(), messaggi,
                                          tabellaFornita::precedenti()));
}

void FrmMDI::importaArchivio()
{
    const QString percorso = messaggi.scegliFile(
        QStringLiteral("Importa l'archivio ufficiale ANPR"),
        QStringLiteral("Archivio dei comuni (*.csv);;Tutti i file (*)"),
        cartellaCheEsiste(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    if (percorso.isEmpty())
        return;
    // Read before the import, which can replace the validity data in the archive; afterwards there
    // would be nothing to compare with.
    const QDate giornoPrima = giornoImportato();
    dopoLImportazione(::importaArchivio(archivio, percorso, messaggi,
                                        interlocutoreFinestra(archivio.tabComuni, this)),
                      giornoPrima);
}

void FrmMDI::scaricaArchivio()
{
    // The address is checked before the download window opens, so a refused one produces a notice
    // and no request.
    const QUrl indirizzo = indirizzoAnpr::impostato();
    if (const QString rifiuto = indirizzoAnpr::rifiuto(indirizzo); !rifiuto.isEmpty()) {
        messaggi.avviso(QStringLiteral("Non si scarica l'archivio dell'ANPR da questo indirizzo."),
                        QStringLiteral("%1: %2").arg(indirizzo.toDisplayString(), rifiuto));
        return;
    }
    FrmScarica frmScarica(indirizzo, {massimoFileAnpr, indirizzoAnpr::attesaImpostata() * 1000},
                          this);
    frmScarica.exec();
    // The result is a reference obtained from the local window, which lives until the end of the
    // method, so the bytes are still there for the import below.
    const Scaricamento& scaricamento = frmScarica.scaricamento();
    if (!scaricamento.errore().isEmpty())
        messaggi.avviso(
            QStringLiteral("Lo scaricamento dell'archivio dell'ANPR non è riuscito: "
                           "l'archivio dei comuni non è stato aggiornato."),
            QStringLiteral("%1: %2").arg(indirizzo.toDisplayString(), scaricamento.errore()));
    // A download that did not succeed but has no error text ends here without a notice.
    if (!scaricamento.riuscito())
        return;
    const QDate giornoPrima = giornoImportato();
    dopoLImportazione(importaByte(archivio, scaricamento.byte(), indirizzo.toDisplayString(),
                                  messaggi, interlocutoreFinestra(archivio.tabComuni, this)),
                      giornoPrima);
}

// The general update comes first, since it also refreshes the information window. For the two
// outcomes below its status text is then replaced by the import's own; for the others it stays.
// The periods count as new only if their day differs, so importing data of the same day again does
// not mention them.
void FrmMDI::dopoLImportazione(const EsitoImportazione& esito, QDate giornoPrima)
{
    dopoLAggiornamento(esito);
    // Dopo una scelta, la riga di stato dice che cosa è stato scritto.
    if (esito.fine == EsitoImportazione::Fine::scritta ||
        esito.fine == EsitoImportazione::Fine::niente)
        mostraResoconto(resocontoImportazione(esito, giornoImportato() != giornoPrima));
}

// Without imported data the date is null. Two null dates are equal, so an import that leaves
// things that way is not taken for a change.
QDate FrmMDI::giornoImportato() const
{
    return archivio.validitaImportata ? archivio.validitaImportata->giornoDati : QDate();
}

// With nothing added and nothing marked the status line keeps its text.
void FrmMDI::dopoLAggiornamento(const EsitoAggiornamento& esito)
{
    // Le informazioni, non modali, possono essere aperte: i dati in uso possono essere cambiati.
    if (frmpcc)
        frmpcc->mostraGiornoDati(giornoImportato());
    QStringList resoconto;
    if (esito.aggiunti > 0)
        resoconto
            << QStringLiteral("Luoghi aggiunti all'archivio dei comuni: %1.").arg(esito.aggiunti);
    if (esito.segnati > 0)
        resoconto << QStringLiteral("Record segnati con il nome di oggi: %1.").arg(esito.segnati);
    if (!resoconto.isEmpty())
        mostraResoconto(resoconto.join(u' '));
}

// The preview is read before the window is built, so an unreadable file gives a notice and no
// window. Each successful call opens a new window, so several lists can be open together.
void FrmMDI::apriElenco(Lavoro lavoro)
{
    const QString percorso = messaggi.scegliFile(
        lavoro == Lavoro::calcola ? QStringLiteral("Calcola i codici di un elenco")
                                  : QStringLiteral("Verifica i codici di un elenco"),
        QStringLiteral("Elenchi CSV (*.csv *.txt);;Tutti i file (*)"));
    if (percorso.isEmpty())
        return;
    const ValoreOErrore<Anteprima> anteprima = leggiAnteprima(percorso, righeAnteprima);
    if (!anteprima) {
        messaggi.avviso(anteprima.errore());
        return;
    }
    auto* frmElenco = new FrmElenco(lavoro, percorso, anteprima.valore(), archivio.tabComuni,
                                    tabellaFornita::luoghiInUso(archivio), messaggi, this);
    frmElenco->show();
}

// The window starts with the code shown at the first opening; later calls only bring it forward.
// It gets a function instead of a copy of the data, so each comparison reads what the form holds
// at that moment, and datiCambiati tells it when to compare again. Both need frmINF, hence a
// successful avvia().
void FrmMDI::mostraVerifica()
{
    if (!frmVerifica) {
        frmVerifica = new FrmVerifica(archivio, frmINF->codiceMostrato(), this);
        connect(frmVerifica, &FrmVerifica::stato, this, &FrmMDI::mostraStato);
        frmVerifica->confrontaCon([this] { return frmINF->datiInseriti(); });
        connect(frmINF, &FrmINF::datiCambiati, frmVerifica, &FrmVerifica::aggiornaConfronto);
    }
    portaAvanti(frmVerifica);
}

void FrmMDI::mostraStato(const QString& testo)
{
    etcStato->setText(testo);
}

// Notices normally go through the data form; before it exists they are written straight to the
// label.
void FrmMDI::mostraResoconto(const QString& testo)
{
    if (frmINF)
        frmINF->mostraEsito(testo);
    else
        mostraStato(testo);
}
