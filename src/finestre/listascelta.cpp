#include "finestre/listascelta.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QWheelEvent>

ListaScelta::ListaScelta(QWidget* genitore) : QComboBox(genitore)
{
    // Senza la presa del fuoco alla rotella: una rotella di passaggio non sceglie niente.
    setFocusPolicy(Qt::StrongFocus);
}

void ListaScelta::keyPressEvent(QKeyEvent* evento)
{
    // QComboBox apre la lista allo spazio: qui lo spazio fa parte del nome cercato, come ogni
    // altro carattere. Con Ctrl, Alt o Meta resta una scorciatoia.
    const bool scorciatoia =
        evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (evento->key() == Qt::Key_Space && !scorciatoia) {
        cerca(evento->text());
        return;
    }
    QComboBox::keyPressEvent(evento);
}

void ListaScelta::wheelEvent(QWheelEvent* evento)
{
    if (!hasFocus()) {
        evento->ignore();
        return;
    }
    QComboBox::wheelEvent(evento);
}

// Come QComboBox cerca le lettere: con la ricerca della sua vista, che tiene il testo scritto
// finora e lo ricomincia dopo una pausa più lunga dell'intervallo della tastiera.
void ListaScelta::cerca(const QString& testo)
{
    QAbstractItemView* vista = view();
    vista->setCurrentIndex(model()->index(currentIndex(), modelColumn(), rootModelIndex()));
    const int prima = vista->currentIndex().row();
    vista->keyboardSearch(testo);
    const int dopo = vista->currentIndex().row();
    if (dopo == prima)
        return;
    setCurrentIndex(dopo);
    emit activated(dopo);
    emit textActivated(currentText());
}
