/*
 * Shows what an import would change in a modal dialog and hands the user's decision back to the
 * code running the import. The buttons store their choice and close the dialog, so the caller runs
 * exec() first and reads scelta() afterwards. interlocutoreFinestra packs this sequence and the
 * wait cursor into two callbacks.
 */
#include "finestre/frmimporta.h"

#include "archivio/tabcomuni.h"
#include "finestre/aspetto.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmImporta::FrmImporta(const Importazione& importazione, const TabComuni& tabComuni,
                       QWidget* genitore)
    : QDialog(genitore)
{
    setObjectName(QStringLiteral("frmImporta"));
    setWindowTitle(QStringLiteral("Importa l'archivio ufficiale ANPR"));
    setFont(aspetto::sansSerif(8.25));
    const RiepilogoImportazione r = riepilogoImportazione(importazione, tabComuni);

    auto* riepilogo = new QLabel(this);
    riepilogo->setObjectName(QStringLiteral("etcRiepilogo"));
    riepilogo->setWordWrap(true);
    riepilogo->setText(r.testo);

    auto* elenco = new QPlainTextEdit(this);
    elenco->setObjectName(QStringLiteral("Text1"));
    elenco->setReadOnly(true);
    elenco->setPlainText(r.righe.join(u'\n'));
    elenco->setAccessibleName(QStringLiteral("Record cessati o cambiati e luoghi nuovi"));

    const auto pulsante = [&](const char* nome, const QString& testo, Scelta scelta) {
        auto* p = new QPushButton(testo, this);
        p->setObjectName(QString::fromLatin1(nome));
        // The choice is stored before accept() or reject() ends exec(). Esc and the window's close
        // button reach reject() without passing here, and so leave the initial Scelta::annulla.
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
    segna->setEnabled(r.segnabili);
    aggiungi->setDefault(true);

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(riepilogo);
    colonna->addWidget(elenco);
    auto* riga = new QHBoxLayout;
    // findChildren returns the buttons in creation order, so the order of the pulsante calls
    // decides their places from left to right.
    for (QPushButton* p : findChildren<QPushButton*>())
        riga->addWidget(p);
    colonna->addLayout(riga);
    resize(aspetto::rettangolo(0, 0, 7200, 4800).size());
}

InterlocutoreImportazione interlocutoreFinestra(const TabComuni& tabComuni, QWidget* genitore)
{
    // tabComuni is captured by reference and genitore as a bare pointer, so both must outlive the
    // returned callbacks.
    return {[&tabComuni, genitore](const Importazione& importazione) {
                FrmImporta riepilogo(importazione, tabComuni, genitore);
                riepilogo.exec();
                return riepilogo.scelta();
            },
            // Il cursore d'attesa basta a dire che si lavora: la preparazione è breve.
            [](bool occupato) {
                // Qt stacks override cursors, so a call with true needs a matching one with false.
                if (occupato)
                    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                else
                    QGuiApplication::restoreOverrideCursor();
            }};
}
