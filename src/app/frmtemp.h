#pragma once

#include <QWidget>

// La finestrella "Attendere" che resta a video mentre l'archivio si carica.
class FrmTemp : public QWidget
{
    Q_OBJECT

public:
    FrmTemp();
};
