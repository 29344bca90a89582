/*
 * Shows messages and questions in Qt boxes and turns the outcome of an archive change into a
 * message and a yes or no for the caller. The MessaggiQt methods build a box on the stack, set it
 * up with prepara, add the buttons and block in exec() until the answer. mostraEsitoModifica uses
 * only the Messaggi interface, so it works with any implementation of it.
 */
#include "messaggi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

const QString titoloAttenzione = QStringLiteral("ATTENZIONE");

void prepara(QMessageBox& box, const QString& titolo, const QString& testo,
             const QString& dettaglio)
{
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(titolo);
    box.setText(testo);
    box.setInformativeText(dettaglio);
    box.setWindowModality(Qt::ApplicationModal);
}

QPushButton* pulsanteOk(QMessageBox& box)
{
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Needed when there is a second button: in erroreAvvio Qt would otherwise pick "Esci", the
    // only one with the reject role, for Esc and for closing the window.
    box.setEscapeButton(ok);
    return ok;
}

} // namespace

void MessaggiQt::avviso(const QString& testo, const QString& dettaglio)
{
    QMessageBox box(QApplication::activeWindow());
    prepara(box, titoloAttenzione, testo, dettaglio);
    pulsanteOk(box);
    box.exec();
}

bool MessaggiQt::conferma(const QString& titolo, const QString& testo)
{
    QMessageBox box(QApplication::activeWindow());
    prepara(box, titolo, testo, {});
    QPushButton* si = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(si);
    // Closing without answering counts as No: clickedButton() is then this button and the result
    // is false.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == si;
}

// Base behaviour for implementations that do not override it: the empty string is also what
// MessaggiQt returns when the user cancels the choice.
QString Messaggi::scegliFile(const QString&, const QString&)
{
    return {};
}

bool Messaggi::apriFile(const QString&)
{
    return false;
}

QString MessaggiQt::scegliFile(const QString& titolo, const QString& filtro)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titolo, QString(), filtro);
}

bool MessaggiQt::apriFile(const QString& percorso)
{
    // True means that the system accepted the request, not that the external program managed to
    // open the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(percorso));
}

bool MessaggiQt::erroreAvvio(const QString& testo, const QString& dettaglio)
{
    QMessageBox box(QApplication::activeWindow());
    prepara(box, titoloAttenzione, testo, dettaglio);
    QPushButton* ok = pulsanteOk(box);
    // Chiudere la finestra vale come OK: si riprova, come dopo ogni errore dell'avvio.
    box.addButton(QStringLiteral("Esci"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == ok;
}

bool mostraEsitoModifica(Messaggi& messaggi, const EsitoModifica& esito, const QString& nonFatta,
                         const QString& fatta, const QString& dopoRicarica)
{
    // True means that the change has been written, even with a warning: importaArchivio relies on
    // it to count the records and to go on to the next step.
    switch (esito.stato) {
    case EsitoModifica::Stato::fatta:
        return true;
    case EsitoModifica::Stato::fattaConAvviso:
        // fatta must come without a final full stop, because the sentence continues: "L'archivio
        // dei comuni è stato aggiornato" + ", ma l'ultimo passo...". nonFatta is shown as it is
        // and needs its own.
        messaggi.avviso(fatta + QStringLiteral(", ma l'ultimo passo non è riuscito; l'archivio "
                                               "resta comunque valido."),
                        esito.errore.descrizione());
        return true;
    case EsitoModifica::Stato::nonFatta:
        messaggi.avviso(nonFatta, esito.errore.descrizione());
        return false;
    case EsitoModifica::Stato::cambiataAltrove:
    case EsitoModifica::Stato::ricaricata:
        // ricaricata viene dopo un errore di cui l'utente sa già, e non da un'altra copia.
        messaggi.avviso(esito.stato == EsitoModifica::Stato::ricaricata
                            ? QStringLiteral("L'archivio non è come questa copia lo ha lasciato: "
                                             "ricaricato. L'elenco ora mostra i dati dei file e "
                                             "l'operazione non è stata fatta. Ripeterla, se serve.")
                            : QStringLiteral("L'archivio dei Comuni è stato cambiato da un'altra "
                                             "copia del programma: l'elenco ora mostra i dati "
                                             "aggiornati e l'operazione non è stata fatta. "
                                             "Ripeterla, se serve."),
                        dopoRicarica);
        return false;
    }
    // The switch has no default, so the compiler can warn about a state left out; a value outside
    // the enum counts as not done.
    return false;
}
