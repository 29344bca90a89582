#pragma once

// Come i test delle finestre trovano i controlli: per objectName, come un utente li trova per
// etichetta.

#include <QApplication>
#include <QObject>
#include <QWidget>

#include <cstdlib>

// Il controllo di nome dato sotto radice; un controllo mancante ferma il test.
template <typename T = QWidget> T* cerca(const QObject* radice, const QString& nome)
{
    T* trovato = radice->findChild<T*>(nome);
    if (!trovato)
        qFatal("controllo %s mancante", qPrintable(nome));
    return trovato;
}

// La finestra di primo livello visibile con quel nome, o nullptr.
inline QWidget* finestraVisibile(const QString& nome)
{
    for (QWidget* finestra : QApplication::topLevelWidgets())
        if (finestra->objectName() == nome && finestra->isVisible())
            return finestra;
    return nullptr;
}
