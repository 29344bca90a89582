/*
 * Runs one download behind a modal dialog and turns its outcome into the dialog's result. exec()
 * starts the job and then enters the event loop, where progress signals update the bar and the
 * label. Cancel and Esc only ask the job to stop; its finito signal is what closes the window.
 */
#include "finestre/frmscarica.h"

#include "finestre/aspetto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

FrmScarica::FrmScarica(const QUrl& indirizzo, Scaricamento::Limiti limiti, QWidget* genitore)
    : QDialog(genitore), lavoro(new Scaricamento(indirizzo, limiti, this))
{
    setObjectName(QStringLiteral("frmScarica"));
    setWindowTitle(QStringLiteral("Scarica l'archivio dell'ANPR"));
    setFont(aspetto::sansSerif(8.25));

    auto* etcIndirizzo =
        new QLabel(QStringLiteral("Scaricamento da %1").arg(indirizzo.toDisplayString()), this);
    etcIndirizzo->setObjectName(QStringLiteral("etcIndirizzo"));
    etcIndirizzo->setWordWrap(true);
    barAvanzamento = new QProgressBar(this);
    barAvanzamento->setObjectName(QStringLiteral("barAvanzamento"));
    barAvanzamento->setAccessibleName(QStringLiteral("Avanzamento dello scaricamento"));
    // An empty range makes Qt show a busy bar, until a progress signal brings a known total.
    barAvanzamento->setRange(0, 0);
    etcRicevuti = new QLabel(this);
    etcRicevuti->setObjectName(QStringLiteral("etcRicevuti"));
    auto* cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    connect(cmdAnnulla, &QPushButton::clicked, this, &FrmScarica::reject);

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(etcIndirizzo);
    colonna->addWidget(barAvanzamento);
    colonna->addWidget(etcRicevuti);
    auto* riga = new QHBoxLayout;
    riga->addStretch();
    riga->addWidget(cmdAnnulla);
    colonna->addLayout(riga);
    resize(aspetto::rettangolo(0, 0, 6000, 1800).size());

    connect(lavoro, &Scaricamento::avanzamento, this, [this](qint64 ricevuti, qint64 totale) {
        // Senza la lunghezza del file la barra resta in movimento.
        if (totale > 0) {
            barAvanzamento->setRange(0, 1000);
            // Thousandths keep the value within int whatever the file size, as the product is
            // computed in 64 bits: 3000000 of 12000000 bytes gives 250.
            barAvanzamento->setValue(int(ricevuti * 1000 / totale));
        }
        etcRicevuti->setText(QStringLiteral("Ricevuti %1 KB").arg(ricevuti / 1024));
    });
    // The base reject() is named explicitly: the override would only call annulla() again and
    // leave the window open.
    connect(lavoro, &Scaricamento::finito, this,
            [this] { lavoro->riuscito() ? accept() : QDialog::reject(); });
}

int FrmScarica::exec()
{
    lavoro->avvia();
    return QDialog::exec();
}

void FrmScarica::reject()
{
    // La finestra si chiude quando lo scaricamento, fermato, finisce.
    lavoro->annulla();
}
