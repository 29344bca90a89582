#pragma once

#include <QDialog>

#include <QPointer>

class QPlainTextEdit;

// La finestra "Informazioni": titolo, versione, data e fonti dei dati, licenza. Non modale. Il
// pulsante «Licenza e fonti dei dati» apre accanto i testi interi: la licenza MIT e le fonti dei
// dati con le attribuzioni che le loro licenze chiedono.
class FrmPcc : public QDialog
{
    Q_OBJECT

public:
    explicit FrmPcc(QWidget* genitore);

    // La licenza e le fonti dei dati, come le portano i pacchetti.
    static QString testoLicenzaEFonti();

protected:
    // I testi se ne vanno con la finestra.
    void hideEvent(QHideEvent* evento) override;

private:
    void mostraLicenza();

    QPointer<QDialog> licenza;
};
