#pragma once

#include <QLabel>

// La riga di stato: un'etichetta che la tecnologia assistiva riconosce come barra di stato, con
// il testo come nome. Un lettore di schermo la legge così a richiesta (con NVDA, Ins+Fine), e
// a ogni cambiamento del testo QLabel fa sapere da sé che il nome è cambiato.
class RigaDiStato : public QLabel
{
    Q_OBJECT

public:
    explicit RigaDiStato(QWidget* genitore);
};
