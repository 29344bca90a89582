/*
 * Puts notices and questions to the user in modal Qt boxes, implementing the Messaggi interface. A
 * box lives on the stack with the active window as parent, is filled by prepara, gets its buttons
 * and runs with exec(), which returns once the user has answered; where the answer matters it is
 * read from clickedButton(). Choosing and opening files go straight to Qt.
 */
#include "finestre/messaggiqt.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

namespace {

const QString titoloAttenzione = QStringLiteral("ATTENZIONE");

// The spacer sits in a new row across the columns, with zero height, and serves to widen the box.
// If the layout is not a grid, the box keeps the width Qt gives it.
void prepara(QMessageBox& box, const QString& titolo, const QString& testo,
             const QString& dettaglio)
{
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(titolo);
    box.setText(testo);
    box.setInformativeText(dettaglio);
    box.setWindowModality(Qt::ApplicationModal);
    // QMessageBox si fa largo quanto il testo, non quanto il titolo: un titolo lungo su un testo
    // breve verrebbe tagliato dal gestore delle finestre, che vi aggiunge i suoi pulsanti.
    if (auto* griglia = qobject_cast<QGridLayout*>(box.layout()))
        griglia->addItem(new QSpacerItem(larghezzaMinimaMessaggio(titolo), 0), griglia->rowCount(),
                         0, 1, griglia->columnCount());
}

// Enter and Esc both lead to this button. The pointer is returned so that the caller can compare
// it with clickedButton().
QPushButton* pulsanteOk(QMessageBox& box)
{
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    return ok;
}

} // namespace

int larghezzaMinimaMessaggio(const QString& titolo)
{
    // Il carattere del titolo è quello del sistema, un po' più largo di quello dei testi; accanto
    // stanno l'icona e i pulsanti della cornice.
    const QFontMetrics misure(QApplication::font());
    // Multiplies before dividing, since 5 / 4 alone is 1 in integers. A title 200 pixels wide in a
    // font 16 high gives 250 + 64 + 120 = 434.
    return misure.horizontalAdvance(titolo) * 5 / 4 + 4 * misure.height() + 120;
}

void MessaggiQt::avviso(const QString& testo, const QString& dettaglio)
{
    QMessageBox box(QApplication::activeWindow());
    prepara(box, titoloAttenzione, testo, dettaglio);
    pulsanteOk(box);
    box.exec();
}

void MessaggiQt::informa(const QString& testo)
{
    QMessageBox box(QApplication::activeWindow());
    prepara(box, QStringLiteral("Informazione"), testo, {});
    pulsanteOk(box);
    box.exec();
}

bool MessaggiQt::conferma(const QString& titolo, const QString& testo, Predefinito predefinito)
{
    QMessageBox box(QApplication::activeWindow());
    prepara(box, titolo, testo, {});
    QPushButton* si = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(predefinito == Predefinito::si ? si : no);
    // Whatever the default button, Esc or closing the window counts as No, so the result is true
    // only when Sì is chosen.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == si;
}

QString MessaggiQt::scegliFile(const QString& titolo, const QString& filtro,
                               const QString& cartella)
{
    // Returns an empty string if the user cancels, which the caller has to test.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titolo, cartella, filtro);
}

bool MessaggiQt::apriFile(const QString& percorso)
{
    // fromLocalFile keeps characters such as # as part of the path. True means that the request
    // was handed to the system, not that the other program managed to open the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(percorso));
}

void MessaggiQt::avvisoConPercorso(const QString& testo, const QString& dettaglio,
                                   const QString& percorso)
{
    QMessageBox box(QApplication::activeWindow());
    prepara(box, titoloAttenzione, testo, dettaglio);
    pulsanteOk(box);
    // This button closes the box too. Esc remains tied to OK, so it leaves the clipboard as it
    // was.
    QPushButton* copia =
        box.addButton(QStringLiteral("&Copia il percorso"), QMessageBox::ActionRole);
    copia->setObjectName(QStringLiteral("cmdCopiaPercorso"));
    box.exec();
    if (box.clickedButton() == copia)
        QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(percorso));
}

bool MessaggiQt::erroreAvvio(const QString& testo, const QString& dettaglio)
{
    QMessageBox box(QApplication::activeWindow());
    prepara(box, titoloAttenzione, testo, dettaglio);
    // Naming the escape button matters here: with a single RejectRole button, Qt would otherwise
    // tie Esc to Esci.
    QPushButton* ok = pulsanteOk(box);
    // Chiudere la finestra vale come OK: si riprova, come dopo ogni errore dell'avvio.
    box.addButton(QStringLiteral("Esci"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == ok;
}
