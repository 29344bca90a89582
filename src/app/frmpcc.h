#pragma once

#include <QDate>
#include <QDialog>

#include <QPointer>

class QLabel;

// La finestra "Informazioni": titolo, versione, data e fonti dei dati, licenza. Non modale. Il
// pulsante «Licenza e fonti dei dati» apre, al centro della finestra principale, il testo per chi
// usa il programma: la licenza MIT e ogni fonte dei dati con la sua licenza, il suo indirizzo e
// le attribuzioni che le licenze chiedono.
class FrmPcc : public QDialog
{
    Q_OBJECT

public:
    // giornoImportato: il giorno dei dati dell'archivio dell'ANPR importato, se sono quelli in uso;
    // nullo per i dati forniti con il programma.
    FrmPcc(QDate giornoImportato, QWidget* genitore);

    // La data dei dati in uso, anche a finestra aperta: dopo un'importazione cambia.
    void mostraGiornoDati(QDate giornoImportato);

    // La licenza e le fonti dei dati, in Markdown, come le mostra l'installatore per Windows.
    static QString testoLicenzaEFonti();

protected:
    // I testi se ne vanno con la finestra.
    void hideEvent(QHideEvent* evento) override;

private:
    void mostraLicenza();

    QLabel* etichettaDati;
    QPointer<QDialog> licenza;
};
