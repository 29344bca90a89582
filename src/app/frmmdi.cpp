#include "frmmdi.h"

#include "aspetto.h"
#include "frminf.h"
#include "frmpcc.h"
#include "frmtemp.h"
#include "frmverifica.h"
#include "icona.h"
#include "messaggi.h"
#include "titolo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// Mostra una finestra non modale, o la riporta davanti se è già aperta.
void portaAvanti(QWidget* finestra)
{
    finestra->show();
    finestra->raise();
    finestra->activateWindow();
}

} // namespace

FrmMDI::FrmMDI(Messaggi& messaggi) : messaggi(messaggi)
{
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(titoloProgramma);
    setWindowIcon(iconaProgramma());
    setGeometry(aspetto::rettangolo(105, 705, 15165, 10740));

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
    etcStato = new QLabel(picture2);
    etcStato->setObjectName(QStringLiteral("etcStato"));
    etcStato->setGeometry(aspetto::rettangolo(0, 0, 15015, 260));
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

void FrmMDI::creaMenu()
{
    QMenu* mnuf = menuBar()->addMenu(QStringLiteral("&File"));
    mnuf->setObjectName(QStringLiteral("mnuf"));
    QAction* mnufesci = mnuf->addAction(QStringLiteral("Esci"));
    mnufesci->setObjectName(QStringLiteral("mnufesci"));
    connect(mnufesci, &QAction::triggered, this, &FrmMDI::esci);

    QMenu* mnustrumenti = menuBar()->addMenu(QStringLiteral("Strumenti"));
    mnustrumenti->setObjectName(QStringLiteral("mnustrumenti"));
    QAction* mnuverifica = mnustrumenti->addAction(QStringLiteral("Verifica codice fiscale..."));
    mnuverifica->setObjectName(QStringLiteral("mnuverifica"));
    connect(mnuverifica, &QAction::triggered, this, &FrmMDI::mostraVerifica);

    QMenu* mnucosa = menuBar()->addMenu(QStringLiteral("?"));
    mnucosa->setObjectName(QStringLiteral("mnucosa"));
    QAction* mnuinf = mnucosa->addAction(QStringLiteral("Informazioni"));
    mnuinf->setObjectName(QStringLiteral("mnuinf"));
    connect(mnuinf, &QAction::triggered, this, &FrmMDI::mostraInformazioni);
}

bool FrmMDI::avvia()
{
    archivio.percorso = QDir::currentPath();

    FrmTemp frmTemp;
    frmTemp.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QString avviso;
    const bool caricato = caricaArchivio(
        archivio,
        [this](const Esito& esito) {
            return messaggi.erroreAvvio(QStringLiteral("E' stato riscontrato un errore"),
                                        esito.descrizione());
        },
        &avviso);
    if (!caricato)
        return false;

    frmINF = new FrmINF(archivio, messaggi);
    // Un avviso del caricamento resta nella riga di stato al posto del primo testo, quello del
    // campo da cui si parte.
    etcStato->setText(avviso);
    connect(frmINF, &FrmINF::stato, etcStato, [this, avviso](const QString& testo) mutable {
        etcStato->setText(avviso.isEmpty() ? testo : std::exchange(avviso, QString()));
    });
    QMdiSubWindow* finestra = area->addSubWindow(frmINF, Qt::FramelessWindowHint);
    finestra->showMaximized();
    return true;
}

void FrmMDI::closeEvent(QCloseEvent* evento)
{
    if (frmpcc)
        frmpcc->close();
    if (frmVerifica)
        frmVerifica->close();
    evento->accept();
}

void FrmMDI::esci()
{
    close();
    QCoreApplication::quit();
}

void FrmMDI::mostraInformazioni()
{
    if (!frmpcc)
        frmpcc = new FrmPcc(this);
    portaAvanti(frmpcc);
}

void FrmMDI::mostraVerifica()
{
    if (!frmVerifica) {
        frmVerifica = new FrmVerifica(archivio, this);
        connect(frmVerifica, &FrmVerifica::stato, etcStato, &QLabel::setText);
    }
    portaAvanti(frmVerifica);
}
