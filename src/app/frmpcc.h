#pragma once

#include <QDialog>

// La finestra "Informazioni": titolo, fonti dei dati, licenza. Non modale.
class FrmPcc : public QDialog
{
    Q_OBJECT

public:
    explicit FrmPcc(QWidget* genitore);
};
