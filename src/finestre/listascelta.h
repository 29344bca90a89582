#pragma once

#include <QComboBox>

// Una lista a discesa non modificabile che cambia voce solo quando la si sta usando: la rotella
// conta solo se la lista ha il fuoco (altrimenti passa alla finestra), e i caratteri scritti,
// spazi e apostrofi compresi, allungano la ricerca della voce finché non passa l'intervallo
// della tastiera. La lista si apre con Alt+Giù o F4.
class ListaScelta : public QComboBox
{
    Q_OBJECT

public:
    explicit ListaScelta(QWidget* genitore = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;

private:
    void cerca(const QString& testo);
};
