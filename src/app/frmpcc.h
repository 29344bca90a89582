#pragma once

#include <QDate>
#include <QDialog>

#include <QPointer>

class QLabel;
class QPlainTextEdit;

// La finestra "Informazioni": titolo, versione, data e fonti dei dati, licenza. Non modale. Il
// pulsante «Licenza e fonti dei dati» apre accanto i testi interi: la licenza MIT e le fonti dei
// dati con le attribuzioni che le loro licenze chiedono.
class FrmPcc : public QDialog
{
    Q_OBJECT

public:
    // giornoImportato: il giorno dei dati dell'archivio dell'ANPR importato, se sono quelli in uso;
    // nullo per i dati forniti con il programma.
    FrmPcc(QDate giornoImportato, QWidget* genitore);

    // La data dei dati in uso, anche a finestra aperta: dopo un'importazione cambia.
    void mostraGiornoDati(QDate giornoImportato);

    // La licenza e le fonti dei dati, come le portano i pacchetti.
    static QString testoLicenzaEFonti();

protected:
    // I testi se ne vanno con la finestra.
    void hideEvent(QHideEvent* evento) override;

private:
    void mostraLicenza();

    QLabel* etichettaDati;
    QPointer<QDialog> licenza;
};
