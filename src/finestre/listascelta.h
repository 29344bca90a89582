#pragma once

#include <QComboBox>
#include <QElapsedTimer>

// Una lista a discesa non modificabile che cambia voce solo quando la si sta usando: la rotella
// conta solo se la lista ha il fuoco (altrimenti passa alla finestra), e i caratteri scritti,
// spazi e apostrofi compresi, allungano la ricerca della voce finché non passa l'intervallo
// della tastiera. La ricerca non guarda maiuscole e accenti e prende l'apostrofo finale per
// l'accento ("FORLI'" trova FORLÌ); vale la voce uguale a quanto scritto, altrimenti la prima che
// comincia così. La lista si apre con Alt+Giù o F4.
class ListaScelta : public QComboBox
{
    Q_OBJECT

public:
    // Con soloVoceScritta, quando nessuna voce comincia con quanto scritto la lista resta senza
    // voce scelta e lo dice con nessunaVoce; altrimenti la voce resta quella di prima.
    explicit ListaScelta(QWidget* genitore = nullptr, bool soloVoceScritta = false);

signals:
    void nessunaVoce(const QString& scritto);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;

private:
    void cerca(const QString& testo);

    bool soloVoceScritta;
    QString scritto;     // i caratteri scritti dall'ultima pausa
    QElapsedTimer pausa; // dall'ultimo carattere
};
