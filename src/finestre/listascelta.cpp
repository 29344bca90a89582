#include "finestre/listascelta.h"

#include "archivio/nomeridotto.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

ListaScelta::ListaScelta(QWidget* genitore, bool soloVoceScritta)
    : QComboBox(genitore), soloVoceScritta(soloVoceScritta)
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
    const QString testo = evento->text();
    if (!scorciatoia && !testo.isEmpty() && testo.at(0).isPrint()) {
        cerca(testo);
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

void ListaScelta::cerca(const QString& testo)
{
    if (!pausa.isValid() || pausa.elapsed() > QApplication::keyboardInputInterval())
        scritto.clear();
    pausa.start();
    scritto += testo;
    QString cercato = nomeRidotto(scritto);
    if (scritto.endsWith(u' ') && !cercato.isEmpty())
        cercato += u' ';
    if (cercato.isEmpty())
        return;
    int trovata = -1;
    for (int i = 0; i < count(); ++i) {
        const QString voce = nomeRidotto(itemText(i));
        if (voce == cercato.trimmed()) {
            trovata = i;
            break;
        }
        if (trovata < 0 && voce.startsWith(cercato))
            trovata = i;
    }
    if (trovata < 0) {
        if (!soloVoceScritta)
            return;
        setCurrentIndex(-1);
        emit nessunaVoce(scritto);
        return;
    }
    if (trovata == currentIndex())
        return;
    setCurrentIndex(trovata);
    emit activated(trovata);
    emit textActivated(currentText());
}
