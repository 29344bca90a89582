#include "messaggiqt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == si;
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
