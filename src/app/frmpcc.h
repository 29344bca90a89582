#pragma once

#include <QDialog>

// La finestra "Informazioni": titolo, versione, data e fonti dei dati, licenza. Non modale.
class FrmPcc : public QDialog
{
    Q_OBJECT

public:
    explicit FrmPcc(QWidget* genitore);
};
